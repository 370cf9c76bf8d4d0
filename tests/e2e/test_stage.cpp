// Stage programs of the test suite, standing in for the preprocessor and the solver so that the
// launcher is tested alone. One source, three programs (ORV_STAGE):
//   files     writes the four intermediate files and a result into RISULTATI, says so, ends with 0
//   fails     says so and ends with 3
//   scrolls   writes 40 numbered lines, more than the window holds, and ends with 0
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "contract/results_folder.h"

namespace {

// Each program uses one of these.
[[maybe_unused]] int WriteFiles() {
    const std::filesystem::path results = orv::contract::kResultsFolder;
    for (std::string_view name : orv::contract::kIntermediateFiles)
        std::ofstream(results / name) << "intermediate\n";
    std::ofstream(results / orv::contract::kTextReport) << "result\n";
    std::printf("Stage: files written.\n");
    return 0;
}

[[maybe_unused]] int Fail() {
    std::printf("Stage: failing.\n");
    return 3;
}

[[maybe_unused]] int Scroll() {
    for (int line = 1; line <= 40; ++line)
        std::printf("Stage line %d\n", line);
    return 0;
}

} // namespace

int main() {
    const std::string_view kind = ORV_STAGE;
    if (kind == "files")
        return WriteFiles();
    if (kind == "fails")
        return Fail();
    return Scroll();
}
