// Starts a Windows program with exactly the command line held in the environment variable
// ORV_COMMAND_LINE (the program's own path first), waits for it and ends with its exit code.
// Wine re-quotes the arguments it is given from a Linux shell, so the end-to-end tests that must
// hand the program an exact command line start it through here.
#include <windows.h>

#include <string>

int main() {
    std::string commandLine(32768, '\0');
    const DWORD length = GetEnvironmentVariableA("ORV_COMMAND_LINE", commandLine.data(),
                                                 static_cast<DWORD>(commandLine.size()));
    if (length == 0 || length >= commandLine.size()) {
        return 2;
    }
    commandLine.resize(length);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(exitCode);
}
