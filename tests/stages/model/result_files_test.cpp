#include "model/result_files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contract/results_folder.h"

namespace orv::model {
namespace {
namespace fs = std::filesystem;

const std::vector<std::string> kBatch = {"a.txt", "b.csv", "c.dat"};

class ResultFilesTest : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("orv-results-" + std::to_string(std::random_device{}())) / "RISULTATI";
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_.parent_path()); }

    std::string Get(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything in the folder, directories with a trailing "/".
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Writes kBatch with its own name as each file's text; the file `failing` fails part way
    // as a full disk makes a stream fail, with `cause` as the system's error.
    void WriteBatch(ResultFiles& files, const std::string& failing = {}, int cause = 0) {
        for (const std::string& name : kBatch) {
            files.Write(name, std::ios::binary, [&](std::ostream& out) {
                out << name;
                if (name == failing) {
                    errno = cause;
                    out.setstate(std::ios::badbit);
                }
            });
        }
    }
    // The message of the batch's failure. The batch is the caller's, still alive while the
    // folder is looked at, so what is left is what the failure itself left.
    std::string Failure(ResultFiles& files, const std::string& failing = {}, int cause = 0) {
        try {
            WriteBatch(files, failing, cause);
            files.Commit();
        } catch (const ResultWriteError& error) {
            return error.what();
        }
        ADD_FAILURE() << "no failure reported";
        return {};
    }

    fs::path folder_;
};

TEST_F(ResultFilesTest, ABatchIsPutInPlaceWholeOverAnEarlierRunsFiles) {
    std::ofstream(folder_ / "b.csv") << "an earlier run's file, longer than the new one";
    ResultFiles files(folder_);
    WriteBatch(files);
    EXPECT_EQ(Listing(), (std::vector<std::string>{"a.txt.parziale", "b.csv", "b.csv.parziale",
                                                   "c.dat.parziale"}));
    files.Commit();
    EXPECT_EQ(Listing(), kBatch);
    for (const std::string& name : kBatch) {
        EXPECT_EQ(Get(name), name);
    }
}

// Text files end their lines as the system does, data files the same on every system.
TEST_F(ResultFilesTest, TextFilesTakeTheSystemsLineEndsDataFilesNone) {
#ifdef _WIN32
    const std::string textLines = "uno\r\ndue\r\n";
#else
    const std::string textLines = "uno\ndue\n";
#endif
    ResultFiles files(folder_);
    files.Write("a.txt", kTextFile, [](std::ostream& out) { out << "uno\ndue\n"; });
    files.Write("c.dat", kDataFile, [](std::ostream& out) { out << "uno\ndue\n"; });
    files.Commit();
    EXPECT_EQ(Get("a.txt"), textLines);
    EXPECT_EQ(Get("c.dat"), "uno\ndue\n");
}

TEST_F(ResultFilesTest, AWriteFailingPartWayLeavesNothingAndNamesTheCause) {
    struct Case {
        const char* failing;
        int cause;
        std::string shown;
    };
    const Case cases[] = {
        {"a.txt", ENOSPC, "disco pieno"},
        {"b.csv", EACCES, "accesso negato"},
        {"c.dat", EBUSY, "file aperto in un altro programma"},
        {"c.dat", EIO, "errore del sistema " + std::to_string(EIO)},
        {"b.csv", 0, "errore di scrittura"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ResultFiles files(folder_);
        const std::string message = Failure(files, c.failing, c.cause);
        EXPECT_EQ(message,
                  "impossibile scrivere " + contract::ResultPath(c.failing) + ": " + c.shown);
        EXPECT_EQ(Listing(), std::vector<std::string>{});
    }
}

TEST_F(ResultFilesTest, ARenameFailingTakesBackTheFilesAlreadyInPlace) {
    // A folder where the second file belongs: the rename cannot replace it.
    fs::create_directories(folder_ / "b.csv" / "inside");
    ResultFiles files(folder_);
    const std::string message = Failure(files);
    EXPECT_EQ(message.rfind("impossibile scrivere " + contract::ResultPath("b.csv") + ": ", 0), 0u)
        << message;
    EXPECT_EQ(Listing(), std::vector<std::string>{"b.csv/"});
}

TEST_F(ResultFilesTest, AnythingThatStopsTheBatchRemovesItsTemporaries) {
    EXPECT_THROW(
        {
            ResultFiles files(folder_);
            files.Write("a.txt", std::ios::binary, [](std::ostream& out) { out << "a"; });
            files.Write("b.csv", std::ios::binary,
                        [](std::ostream&) { throw std::runtime_error("stopped"); });
        },
        std::runtime_error);
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}

#ifdef __linux__
// A real full disk: the temporary leads to /dev/full, whose every write fails for want of space.
TEST_F(ResultFilesTest, TheSystemsCauseIsTakenFromTheWriteThatFailed) {
    fs::create_symlink("/dev/full", folder_ / "b.csv.parziale");
    ResultFiles files(folder_);
    const std::string message = Failure(files);
    EXPECT_EQ(message, "impossibile scrivere " + contract::ResultPath("b.csv") + ": disco pieno");
    EXPECT_EQ(Listing(), std::vector<std::string>{});
}
#endif

} // namespace
} // namespace orv::model
