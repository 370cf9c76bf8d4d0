// Finding a program or script named in a Windows command line among the files of this system.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::platform::posix {

// A Windows path with its backslashes read as directory separators.
std::string ToPosixPath(std::string_view windowsPath);

// ".exe" added when the last part of the name has no extension, as Windows starts programs.
std::string WithProgramExtension(std::string_view name);

// The directories of a PATH value, in order; empty entries are left out.
std::vector<std::string> PathDirectories(std::string_view pathValue);

// The first of `directories` that holds a file (not a directory) called `name`. A name that
// holds a directory part is taken as it stands and not looked for.
std::optional<std::string> FindFile(std::string_view name,
                                    const std::vector<std::string>& directories);

} // namespace orv::platform::posix
