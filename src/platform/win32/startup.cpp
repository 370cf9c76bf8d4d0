#include "platform/startup.h"

#include "platform/win32/win32_console.h"
#include "platform/win32/win32_system.h"

namespace orv::platform {

StartupArguments GetStartupArguments(int /*argc*/, char** /*argv*/) {
    // Windows keeps the command line as one text; the program splits it by its own rules.
    return StartupArguments{GetCommandLineA(), {}};
}

std::string GetModuleFileName() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A result that fills the whole buffer may have been cut: try again with more room.
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::unique_ptr<ConsolePort> OpenSystemConsole() {
    return std::make_unique<Win32Console>();
}

std::unique_ptr<SystemPort> OpenSystemServices() {
    return std::make_unique<Win32System>();
}

} // namespace orv::platform
