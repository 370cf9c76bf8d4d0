/*
 * Stands in for the file system and process calls with sets of names and a table of functions.
 * CreateProcess only registers a child; its function runs inside WaitForProcess, and until then
 * GetExitCodeProcess returns false. CloseHandle just drops the handle from `openHandles`, so an
 * exit code can still be read afterwards.
 */
#include "platform/memory/memory_system.h"

namespace orv::platform {

bool MemorySystem::CreateDirectory(std::string_view path) {
    // Logged before the outcome is known, so refused calls appear too.
    journal.push_back("CreateDirectory " + std::string(path));
    const std::string name(path);
    if (!directoriesCreatable || directories.contains(name) || files.contains(name))
        return false;
    directories.insert(name);
    return true;
}

bool MemorySystem::DeleteFile(std::string_view path) {
    journal.push_back("DeleteFile " + std::string(path));
    return files.erase(std::string(path)) > 0;
}

std::uint32_t MemorySystem::CreateProcess(std::string_view applicationName,
                                          std::string_view commandLine,
                                          ProcessInformation& started) {
    journal.push_back("CreateProcess " + std::string(applicationName) + "|" +
                      std::string(commandLine));
    // Without a space, find gives npos and substr keeps the whole line; "calc.exe /q" looks up
    // "calc.exe".
    const std::string name(applicationName.empty() ? commandLine.substr(0, commandLine.find(' '))
                                                   : applicationName);
    const auto program = programs.find(name);
    if (program == programs.end())
        return kErrorFileNotFound;
    // Handles are given out in pairs, 4 and 5, then 6 and 7; a failed start uses none up.
    started = {nextHandle_, nextHandle_ + 1};
    nextHandle_ += 2;
    children_[started.process] = Child{program->second, std::nullopt};
    openHandles.insert(started.process);
    openHandles.insert(started.thread);
    return 0;
}

void MemorySystem::WaitForProcess(SystemHandle process) {
    const auto child = children_.find(process);
    if (child == children_.end() || child->second.exitCode)
        return;
    // Whatever the function journals lands between its CreateProcess and Exit entries. The stored
    // exit code keeps a second wait from running it again.
    child->second.exitCode = child->second.program();
    journal.push_back("Exit " + std::to_string(*child->second.exitCode));
}

bool MemorySystem::GetExitCodeProcess(SystemHandle process, std::uint32_t& exitCode) {
    const auto child = children_.find(process);
    if (child == children_.end() || !child->second.exitCode)
        return false;
    exitCode = *child->second.exitCode;
    return true;
}

void MemorySystem::CloseHandle(SystemHandle handle) {
    openHandles.erase(handle);
}

} // namespace orv::platform
