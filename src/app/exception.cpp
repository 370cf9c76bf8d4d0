/*
 * Rethrows the error in flight to sort it by type; converted errors keep raise address 0.
 */
#include "app/exception.h"

#include <exception>
#include <new>

namespace orv::app {

void UseErrorInFlight(const std::function<void(const Exception&)>& use) {
    try {
        throw;
    } catch (const Exception& error) {
        use(error);
    } catch (const std::bad_alloc&) {
        // Caught ahead of its base std::exception, which would otherwise take it.
        use(EOutOfMemory("Out of memory"));
    } catch (const std::exception& error) {
        use(Exception(error.what()));
    } catch (...) {
        use(Exception("Unknown error"));
    }
}

} // namespace orv::app
