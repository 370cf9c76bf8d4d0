/*
 * Resolves a program name by converting its separators first, then testing either the name itself
 * or each directory joined with it, stopping at the first hit; nothing is cached between calls.
 */
#include "platform/posix/program_search.h"

#include <algorithm>
#include <sys/stat.h>

namespace orv::platform::posix {

namespace {

// Follows symbolic links, so a dangling link is no file; execute permission is not checked.
bool IsFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace

std::string ToPosixPath(std::string_view windowsPath) {
    std::string path(windowsPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string WithProgramExtension(std::string_view name) {
    const std::size_t lastPart = name.find_last_of("/\\") + 1; // 0 when there is no directory
    // Starting at the last part keeps a dot in a directory from counting: "a.b\run" becomes
    // "a.b\run.exe".
    if (name.find('.', lastPart) != std::string_view::npos)
        return std::string(name);
    return std::string(name) + ".exe";
}

std::vector<std::string> PathDirectories(std::string_view pathValue) {
    std::vector<std::string> directories;
    while (!pathValue.empty()) {
        const std::size_t colon = std::min(pathValue.find(':'), pathValue.size());
        if (colon > 0)
            directories.emplace_back(pathValue.substr(0, colon));
        // The last entry has no colon after it, and removing more than the size is undefined: for
        // "/bin", colon is 4 and 4 characters go, not 5.
        pathValue.remove_prefix(std::min(colon + 1, pathValue.size()));
    }
    return directories;
}

std::optional<std::string> FindFile(std::string_view name,
                                    const std::vector<std::string>& directories) {
    const std::string file = ToPosixPath(name);
    if (file.empty())
        return std::nullopt;
    // Backslashes are already slashes here, so "bin\run" is tested relative to the working
    // directory.
    if (file.find('/') != std::string::npos)
        return IsFile(file) ? std::optional(file) : std::nullopt;
    for (const std::string& directory : directories) {
        std::string candidate = directory + '/' + file;
        if (IsFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace orv::platform::posix
