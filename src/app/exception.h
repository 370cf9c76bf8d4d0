// Errors that reach the run loop: a class name and a message, and where the error was raised.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orv::app {

class Exception {
  public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    virtual ~Exception() = default;

    virtual std::string_view ClassName() const { return "Exception"; }
    const std::string& Message() const { return message_; }

    // The code address at which the error was raised; 0 for an error that was never raised.
    std::uint64_t RaiseAddress() const { return raiseAddress_; }
    void SetRaiseAddress(std::uint64_t address) { raiseAddress_ = address; }

  private:
    std::string message_;
    std::uint64_t raiseAddress_ = 0;
};

// Declares an error class that adds nothing to Exception but its name.
#define ORV_DECLARE_ERROR_CLASS(Name)                                                              \
    class Name : public ::orv::app::Exception {                                                    \
      public:                                                                                      \
        using Exception::Exception;                                                                \
        std::string_view ClassName() const override { return #Name; }                              \
    }

ORV_DECLARE_ERROR_CLASS(EOutOfMemory);

// Hands the error in flight to `use` as an Exception; an error of another kind is given the
// Exception that describes it. Must be called while an exception is being handled.
void UseErrorInFlight(const std::function<void(const Exception&)>& use);

// Throws `error`, recording the address of the code that raised it.
template <class E> [[noreturn, gnu::noinline]] void Raise(E error) {
    error.SetRaiseAddress(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
    throw error;
}

} // namespace orv::app
