#include "platform/startup.h"

#include <climits>
#include <filesystem>
#include <unistd.h>

#include "platform/posix/posix_system.h"
#include "platform/posix/terminal_console.h"
#include "platform/posix/windows_1252.h"

namespace orv::platform {

// The program works in the ANSI code page, as on Windows; the terminal and the file system
// hand over UTF-8.
StartupArguments GetStartupArguments(int argc, char** argv) {
    StartupArguments arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.argv.push_back(posix::Utf8ToWindows1252(argv[i]));
    }
    return arguments;
}

std::string GetModuleFileName() {
    std::string path(PATH_MAX, '\0');
    while (true) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return posix::Utf8ToWindows1252(path);
        }
        path.resize(path.size() * 2); // the name may have been cut short
    }
}

std::unique_ptr<ConsolePort> OpenSystemConsole() {
    return std::make_unique<posix::TerminalConsole>();
}

std::unique_ptr<SystemPort> OpenSystemServices() {
    return std::make_unique<posix::PosixSystem>(
        std::filesystem::path(GetModuleFileName()).parent_path().string());
}

} // namespace orv::platform
