/*
 * Turns the port's text views into zero-ended strings and its integer handles into HANDLEs, then
 * makes the matching Win32 call. A child is run by CreateProcess, WaitForProcess and
 * GetExitCodeProcess in that order, after which the caller closes both handles with CloseHandle;
 * nothing here keeps them or closes them on its own.
 */
#include "platform/win32/win32_system.h"

#include <string>

#include "platform/win32/windows_api.h"

namespace orv::platform {

namespace {

// The text widened from the system's ANSI code page, ended by a zero character.
std::wstring Widen(std::string_view text) {
    // MultiByteToWideChar treats a size of 0 as an error, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    const int size = static_cast<int>(text.size());
    // The first call only measures. As the size is passed explicitly, the count leaves out the
    // zero character, which the string supplies itself.
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, result.data(), wide);
    return result;
}

HANDLE ToHandle(SystemHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

SystemHandle FromHandle(HANDLE handle) {
    return reinterpret_cast<SystemHandle>(handle);
}

} // namespace

bool Win32System::CreateDirectory(std::string_view path) {
    return CreateDirectoryW(Widen(path).c_str(), nullptr) != 0;
}

bool Win32System::DeleteFile(std::string_view path) {
    return DeleteFileA(std::string(path).c_str()) != 0;
}

std::string Win32System::CommandInterpreterPath() {
    std::string directory(MAX_PATH, '\0');
    const UINT length = GetSystemDirectoryA(directory.data(), MAX_PATH);
    // On success the length leaves out the zero character, so this cuts the buffer to the path and
    // the file name lands directly behind it.
    directory.resize(length < MAX_PATH ? length : 0);
    return directory + "\\cmd.exe";
}

std::uint32_t Win32System::CreateProcess(std::string_view applicationName,
                                         std::string_view commandLine,
                                         ProcessInformation& started) {
    const std::wstring application = Widen(applicationName);
    // The system may write into the command line, so it gets a buffer of its own.
    std::wstring line = Widen(commandLine);
    // FALSE keeps the new process and thread handles from passing to later children. The TRUE in
    // the call below concerns the launcher's own inheritable handles, which this child receives.
    SECURITY_ATTRIBUTES processAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    SECURITY_ATTRIBUTES threadAttributes{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION information{};
    // A null application name makes Windows take the program from the command line. `started` is
    // written only on success.
    if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(),
                        &processAttributes, &threadAttributes, TRUE,
                        CREATE_UNICODE_ENVIRONMENT | NORMAL_PRIORITY_CLASS, nullptr, nullptr,
                        &startup, &information))
        return GetLastError();
    started = {FromHandle(information.hProcess), FromHandle(information.hThread)};
    return 0;
}

void Win32System::WaitForProcess(SystemHandle process) {
    WaitForSingleObject(ToHandle(process), INFINITE);
}

// Call it after WaitForProcess: for a process still running Windows succeeds and reports 259
// (STILL_ACTIVE), which looks like an ordinary code.
bool Win32System::GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(ToHandle(process), &code))
        return false;
    exitCode = code;
    return true;
}

void Win32System::CloseHandle(SystemHandle handle) {
    ::CloseHandle(ToHandle(handle));
}

} // namespace orv::platform
