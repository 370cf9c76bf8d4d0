/*
 * Pins down the text rules behind the program search: adding an extension, splitting PATH and
 * converting separators.
 */
#include "platform/posix/program_search.h"

#include <gtest/gtest.h>

namespace orv::platform::posix {
namespace {

TEST(ProgramSearchTest, ANameWithoutExtensionIsAProgramFile) {
    EXPECT_EQ(WithProgramExtension("preproc"), "preproc.exe");
    EXPECT_EQ(WithProgramExtension("preproc.exe"), "preproc.exe");
    EXPECT_EQ(WithProgramExtension("a.cmd"), "a.cmd");
    // Only a dot in the last path component counts as an extension. The dots in `..` and in
    // `stages.d` do not, with either kind of separator.
    EXPECT_EQ(WithProgramExtension("..\\bin\\solutore"), "..\\bin\\solutore.exe");
    EXPECT_EQ(WithProgramExtension("./stages.d/solutore"), "./stages.d/solutore.exe");
}

TEST(ProgramSearchTest, PathListsItsDirectoriesInOrderWithoutEmptyOnes) {
    // A shell reads an empty PATH entry as the current directory; here the ones made by `::` and
    // the trailing colon are dropped.
    EXPECT_EQ(PathDirectories("/usr/bin::/bin:"), (std::vector<std::string>{"/usr/bin", "/bin"}));
    EXPECT_TRUE(PathDirectories("").empty());
}

TEST(ProgramSearchTest, WindowsSeparatorsBecomeDirectorySeparators) {
    EXPECT_EQ(ToPosixPath("RISULTATI\\Dati_RAM.txt"), "RISULTATI/Dati_RAM.txt");
}

} // namespace
} // namespace orv::platform::posix
