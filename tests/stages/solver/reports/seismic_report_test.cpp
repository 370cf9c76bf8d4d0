// The seismic sections of risultati.csv read back: the modes' columns, shapes scaled to a
// largest translation of 1, each spectrum's magnitudes among the rows of results under its name;
// and the drawings' names.
#include <numbers>
#include <sstream>

#include "frame_fixture.h"
#include "solver/analysis/pseudo_acceleration.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_drawing.h"

namespace orv::solver::testing {
namespace {

// The lines of the CSV section `name`, after its name, up to the blank line that ends it.
std::vector<std::string> Section(const std::string& csv, const std::string& name) {
    std::istringstream in(csv);
    std::vector<std::string> lines;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (inside && line.empty()) {
            break;
        }
        if (inside) {
            lines.push_back(line);
        }
        inside = inside || line == name;
    }
    return lines;
}

TEST(SeismicReport, CsvCarriesModesShapesAndTheSpectrumsEffects) {
    const double L = 3.0, m = 40.0;
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, L).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G", 2, 0.0, -10.0, 0.0);
    model::Model model = b.model();
    model.nodalMasses = {{2, m, 0.0}};
    model.spectra = {{"SLV x", model::SpectrumDirection::kHorizontal, 0.25, 2.5, 0.3,
                      model::SoilCategory::kA, model::Topography::kT1, 2.0, 5.0, 9.81, 0}};
    const Analysis a = Analyse(BuildFrame(model, model::NumberUnknowns(model)));
    const model::PreprocessorNotes notes;
    const ReportContext context{model, notes, ""};
    std::ostringstream out;
    WriteCsvReport(context, a, Tabulate(a), out);
    const std::string csv = out.str();

    const std::vector<std::string> modes = Section(csv, "MODI");
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[0], "modo;T;f;mx;my;mx_cumulata;my_cumulata");
    const double T = 2 * std::numbers::pi * std::sqrt(m * (L * L * L / (3 * kEI) + L / kGAs));
    EXPECT_EQ(modes[1], "1;" + Scientific(T) + ";" + Scientific(1 / T) +
                            ";1.00000e+00;0.00000e+00;1.00000e+00;0.00000e+00");
    const std::vector<std::string> shapes = Section(csv, "FORME_MODALI");
    ASSERT_EQ(shapes.size(), 5u);
    EXPECT_EQ(shapes[0], "modo;nodo;ux;uy;rz");
    EXPECT_EQ(shapes[2].substr(0, 27), "1;2;1.00000e+00;0.00000e+00");

    // One mode: the base shear is m Sd(T), the tip displacement mu_d Sd / omega^2.
    const SpectrumShape shape = ShapeOf(model.spectra[0]);
    const double sd = DesignAcceleration(model.spectra[0], shape, T);
    const double omega2 = std::pow(2 * std::numbers::pi / T, 2);
    const double mu = DisplacementFactor(model.spectra[0], shape, T);
    const std::vector<std::string> reactions = Section(csv, "REAZIONI");
    EXPECT_EQ(reactions.back().substr(0, 20), "SLV x;1;" + Scientific(m * sd) + ";");
    const std::vector<std::string> moved = Section(csv, "SPOSTAMENTI");
    EXPECT_EQ(moved.back().substr(0, 20), "SLV x;2;" + Scientific(mu * sd / omega2) + ";");
    EXPECT_EQ(Section(csv, "SOLLECITAZIONI").back().substr(0, 8), "SLV x;1;");
}

// Names fit for any file system and unique: after a load case "MODI", and for two spectra whose
// names differ only in a character no file name takes.
TEST(SeismicReport, DrawingsTakeSafeNamesOfTheirOwn) {
    ModelBuilder b;
    b.Node(1, 0, 0).Node(2, 0, 3).Member(1, 1, 2).Support(1, 1, 1, 1);
    b.NodalLoad("G", 2, 0.0, -10.0, 0.0);
    model::Model model = b.model();
    model.nodalMasses = {{2, 40.0, 0.0}};
    const model::ResponseSpectrum spectrum = SiteSpectrum("SLV x");
    model.spectra = {spectrum, spectrum};
    model.spectra[1].name = "SLV/x";
    const Analysis a = Analyse(BuildFrame(model, model::NumberUnknowns(model)));
    DrawingNames names;
    EXPECT_EQ(names.Take("MODI"), "telaio_MODI.svg");
    std::vector<DrawingFile> drawings;
    AddSeismicDrawings(a, names, drawings);
    ASSERT_EQ(drawings.size(), 3u);
    EXPECT_EQ(drawings[0].file, "telaio_modi_2.svg");
    EXPECT_EQ(drawings[1].file, "telaio_spettro_SLV_x.svg");
    EXPECT_EQ(drawings[2].file, "telaio_spettro_SLV_x_2.svg");
    EXPECT_EQ(drawings[2].title, "Spettro di progetto \"SLV/x\"");
}

} // namespace
} // namespace orv::solver::testing
