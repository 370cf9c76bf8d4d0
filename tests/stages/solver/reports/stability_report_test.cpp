// The stability section of the reports: the code's verdict at its limits, and the CSV rows in the
// model's own dialect.
#include <gtest/gtest.h>

#include <sstream>

#include "solver/reports/stability_report.h"

namespace orv::solver {
namespace {

TEST(StabilityReport, VerdictFollowsTheCodesLimits) {
    const struct {
        bool compressed;
        double alpha;
        const char* verdict;
    } cases[] = {
        {true, 10.0, "ok"},       {true, 9.999, "secondo_ordine"}, {true, 1.0001, "secondo_ordine"},
        {true, 1.0, "instabile"}, {true, 0.5, "instabile"},        {false, 0.0, "ok"}};
    for (const auto& c : cases) {
        StabilityCheck check;
        check.compressed = c.compressed;
        check.alpha = c.alpha;
        EXPECT_EQ(StabilityVerdict(check), c.verdict) << c.alpha;
    }
}

TEST(StabilityReport, CsvSectionInTheModelsDialect) {
    Analysis a;
    a.frame.dialect = {';', ','};
    StabilityCheck slu;
    slu.name = "SLU; vento";
    slu.compressed = true;
    slu.alpha = 4.25;
    slu.secondOrder = true;
    slu.swayAmplification = 1.5;
    StabilityCheck pull;
    pull.name = "tiro";
    a.stability = {slu, pull};
    std::ostringstream out;
    WriteStabilityCsv(a, out);
    EXPECT_EQ(out.str(), "\r\nSTABILITA\r\n"
                         "combinazione;alfa_cr;verifica;amplificazione_II_ordine\r\n"
                         "\"SLU; vento\";4,25000e+00;secondo_ordine;1,50000e+00\r\n"
                         "tiro;;ok;\r\n");
}

// Only a shape that exists is drawn, under a name no drawing of a case already took.
TEST(StabilityReport, BucklingDrawingsTakeSafeUniqueNames) {
    Analysis a;
    StabilityCheck slu;
    slu.name = "SLU; vento";
    slu.compressed = true;
    StabilityCheck pull;
    pull.name = "tiro";
    a.stability = {slu, pull};
    DrawingNames names;
    EXPECT_EQ(names.Take("instabilita_SLU__vento"), "telaio_instabilita_SLU__vento.svg");
    std::vector<DrawingFile> drawings;
    AddBucklingDrawings(a, names, drawings);
    ASSERT_EQ(drawings.size(), 1u);
    EXPECT_EQ(drawings[0].file, "telaio_instabilita_SLU__vento_2.svg");
    EXPECT_EQ(drawings[0].title, "Forma critica di \"SLU; vento\"");
}

} // namespace
} // namespace orv::solver
