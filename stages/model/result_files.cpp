/*
 * Each Write streams one file into a temporary beside its place and lists its name in pending_.
 * Commit then walks that list and renames the temporaries in order. Both report failure through
 * Abandon, which words the cause, deletes the temporaries still listed and throws. A batch is
 * therefore any number of Write calls followed by one Commit; without the Commit, the destructor
 * deletes what was written.
 */
#include "model/result_files.h"

#include <cerrno>
#include <fstream>
#include <system_error>
#include <utility>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "contract/results_folder.h"

namespace orv::model {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDiskFull = "disco pieno";
constexpr std::string_view kAccessRefused = "accesso negato";
constexpr std::string_view kInUse = "file aperto in un altro programma";

// Takes both errno values (generic category) and, on Windows, the rename's system codes. A zero
// error still gets a general text, because a stream can fail without setting errno.
std::string CauseText(const std::error_code& error) {
    if (!error) {
        return "errore di scrittura";
    }
#ifdef _WIN32
    // The rename reports the system's own codes, which alone tell a file in use.
    if (error.category() == std::system_category()) {
        switch (error.value()) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return std::string(kDiskFull);
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
            return std::string(kAccessRefused);
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_USER_MAPPED_FILE:
            return std::string(kInUse);
        default:
            return "errore del sistema " + std::to_string(error.value());
        }
    }
#endif
    // Maps either category to portable conditions, so that one set of comparisons serves both.
    const std::error_condition condition = error.default_error_condition();
    if (condition == std::errc::no_space_on_device) {
        return std::string(kDiskFull);
    }
#ifdef EDQUOT
    // An exhausted disk quota counts as a full disk; std::errc has no name for it.
    if (condition == std::error_condition(EDQUOT, std::generic_category())) {
        return std::string(kDiskFull);
    }
#endif
    if (condition == std::errc::permission_denied ||
        condition == std::errc::operation_not_permitted ||
        condition == std::errc::read_only_file_system) {
        return std::string(kAccessRefused);
    }
    if (condition == std::errc::device_or_resource_busy || condition == std::errc::text_file_busy) {
        return std::string(kInUse);
    }
    return "errore del sistema " + std::to_string(error.value());
}

// Renames `from` to `to`, replacing a file of that name in one step.
std::error_code Replace(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        return {};
    }
    // Read at once, since a later system call may overwrite it.
    DWORD error = GetLastError();
    // A file that another program holds open refuses to be replaced as access denied; opening
    // it for ourselves alone tells the two apart.
    if (error == ERROR_ACCESS_DENIED) {
        // Share mode 0 makes the open fail with a sharing violation while another handle is open,
        // and OPEN_EXISTING creates nothing if the target is absent.
        const HANDLE held = CreateFileW(to.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held != INVALID_HANDLE_VALUE) {
            CloseHandle(held);
        } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
            error = ERROR_SHARING_VIOLATION;
        }
    }
    return {static_cast<int>(error), std::system_category()};
#else
    std::error_code error;
    fs::rename(from, to, error);
    return error;
#endif
}

} // namespace

ResultFiles::ResultFiles(fs::path folder) : folder_(std::move(folder)) {}

ResultFiles::~ResultFiles() {
    RemovePartials();
}

// Removal errors are dropped, so that the first cause is the one reported. Clearing the list makes
// a second call, such as the destructor's after Abandon, do nothing.
void ResultFiles::RemovePartials() {
    for (const std::string& file : pending_) {
        std::error_code ignored;
        fs::remove(Partial(file), ignored);
    }
    pending_.clear();
}

fs::path ResultFiles::Partial(const std::string& file) const {
    return folder_ / (file + std::string(kPartialSuffix));
}

// The message is built before the cleanup, which empties pending_; callers pass a copy of the
// name, not an element of that list.
void ResultFiles::Abandon(const std::string& file, const std::error_code& cause) {
    const std::string message =
        "impossibile scrivere " + contract::ResultPath(file) + ": " + CauseText(cause);
    RemovePartials();
    throw ResultWriteError(message);
}

// Give each name once per batch: a second entry would find its temporary already renamed, and
// Commit would fail.
void ResultFiles::Write(std::string_view file, std::ios::openmode mode, const WriteBody& body) {
    const std::string name(file);
    // Listed before it is opened, so that whatever stops the batch removes it.
    pending_.push_back(name);
    // The stream keeps no cause: the system's is taken as the step that failed left it.
    errno = 0;
    std::ofstream out(Partial(name), std::ios::out | std::ios::trunc | mode);
    if (out) {
        // A successful open may still leave errno set, and that would be taken for the cause of a
        // later failure.
        errno = 0;
        body(out);
    }
    if (out) {
        // Closing flushes the buffer, so a full disk may show only here; the destructor would
        // swallow that failure.
        out.close();
    }
    if (!out) {
        // Saved before the close below, which may change errno.
        const std::error_code cause(errno, std::generic_category());
        out.close(); // Windows removes no file that is open
        Abandon(name, cause);
    }
}

void ResultFiles::Commit() {
    for (std::size_t placed = 0; placed < pending_.size(); ++placed) {
        const std::error_code error =
            Replace(Partial(pending_[placed]), folder_ / pending_[placed]);
        if (error) {
            const std::string file = pending_[placed];
            // With a, b, c pending and b failing, placed is 1: a is removed under its own name and
            // dropped from the list, and Abandon deletes the temporaries of b and c.
            for (std::size_t k = 0; k < placed; ++k) {
                std::error_code ignored;
                fs::remove(folder_ / pending_[k], ignored);
            }
            pending_.erase(pending_.begin(), pending_.begin() + placed);
            Abandon(file, error);
        }
    }
    pending_.clear();
}

void WriteResultFile(const fs::path& folder, std::string_view file, std::ios::openmode mode,
                     const WriteBody& body) {
    ResultFiles files(folder);
    files.Write(file, mode, body);
    files.Commit();
}

} // namespace orv::model
