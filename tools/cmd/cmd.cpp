// cmd.exe for Linux: the package's stand-in for the Windows command interpreter. It runs
// "cmd.exe /c [redirections] script [arguments]": the redirections of standard input and output
// first, then the script, found in the current directory, beside this program and then on PATH,
// and run by the shell (the package's .cmd scripts are shell scripts here); any other program
// file is run directly.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

#include "interpreter_command.h"
#include "platform/posix/program_search.h"

namespace {

using orv::tools::Redirection;

constexpr int kFailure = 1;

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kFailure;
}

bool Redirect(const Redirection& redirection) {
    const std::string path = orv::platform::posix::ToPosixPath(redirection.path);
    int flags = O_WRONLY | O_CREAT | O_TRUNC;
    if (redirection.kind == Redirection::Kind::kAppend)
        flags = O_WRONLY | O_CREAT | O_APPEND;
    else if (redirection.kind == Redirection::Kind::kInput)
        flags = O_RDONLY;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const int target = redirection.kind == Redirection::Kind::kInput ? STDIN_FILENO : STDOUT_FILENO;
    const bool redirected = ::dup2(fd, target) >= 0;
    ::close(fd);
    return redirected;
}

bool IsScript(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : path.substr(dot);
    return ::strcasecmp(extension.c_str(), ".cmd") == 0 ||
           ::strcasecmp(extension.c_str(), ".bat") == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || ::strcasecmp(argv[1], "/c") != 0)
        return Fail("This command interpreter only runs \"cmd.exe /c command\".");
    const std::optional<orv::tools::InterpreterCommand> command =
        orv::tools::ReadInterpreterCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (!command)
        return Fail("The syntax of the command is incorrect.");
    for (const Redirection& redirection : command->redirections)
        if (!Redirect(redirection))
            return Fail("The system cannot find the path specified.");
    if (command->words.empty())
        return 0;

    const std::string& name = command->words.front();
    // The package's own scripts lie beside this interpreter: a working folder of the user's own,
    // with the launcher reached through PATH, needs no copy of them.
    std::error_code noOwnFolder;
    const std::string ownFolder =
        std::filesystem::read_symlink("/proc/self/exe", noOwnFolder).parent_path().string();
    std::vector<std::string> directories{"."};
    if (!noOwnFolder)
        directories.push_back(ownFolder);
    if (const char* path = std::getenv("PATH"))
        for (std::string& directory : orv::platform::posix::PathDirectories(path))
            directories.push_back(std::move(directory));
    const std::optional<std::string> file = orv::platform::posix::FindFile(name, directories);
    if (!file)
        return Fail("'" + name + "' is not recognized as an internal or external command,\n" +
                    "operable program or batch file.");

    std::vector<std::string> words = command->words;
    words.front() = *file;
    if (IsScript(*file))
        words.insert(words.begin(), "sh");
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    ::execv(IsScript(*file) ? "/bin/sh" : file->c_str(), arguments.data());
    return Fail("'" + name + "' cannot be run: " + std::strerror(errno));
}
