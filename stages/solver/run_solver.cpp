#include "solver/run_solver.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/results_folder.h"
#include "model/input_file.h"
#include "model/result_files.h"
#include "solver/analysis/conditioning.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/mechanism.h"
#include "solver/reports/report_tables.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_drawing.h"
#include "solver/reports/svg_drawing.h"

namespace orv::solver {
namespace fs = std::filesystem;
using namespace contract::solver_exit;

namespace {

// Above this much work the console shows percentages.
constexpr std::size_t kLongWork = 100000;

// Every line is flushed, so that the user follows a long solve as it goes.
class Console {
  public:
    explicit Console(std::ostream& out) : out_(out) {}

    void Say(const std::string& line) const { out_ << line << std::endl; }

    void Fail(const std::string& message) const {
        out_ << "\nERRORE: " << message << std::endl;
        out_ << "Nessun risultato scritto." << std::endl;
    }

    Progress ProgressLines(bool showPercent) const {
        Progress progress;
        progress.step = [this](const std::string& step) { Say("  " + step + "..."); };
        if (showPercent) {
            progress.percent = [this](int percent) {
                Say("    " + std::to_string(percent) + "% completato");
            };
        }
        return progress;
    }

  private:
    std::ostream& out_;
};

// The reader's messages begin with the file's bare name: the console names it once, with its
// folder as the other messages do.
std::string InputFileProblem(const std::string& message) {
    const std::string_view name = contract::kSolverInput;
    const bool named = message.compare(0, name.size(), name) == 0;
    return contract::ResultPath(name) + (named ? message.substr(name.size()) : ": " + message);
}

// Every result file under its temporary name first, then all renamed together.
void WriteResults(const fs::path& results, Analysis& analysis,
                  const std::vector<StateTable>& tables, const Console& console) {
    model::ResultFiles files(results);
    const auto write = [&](std::string_view name, const model::WriteBody& body) {
        const auto start = std::chrono::steady_clock::now();
        console.Say("Scrittura di " + contract::ResultPath(name));
        files.Write(name, std::ios::binary, body);
        analysis.record.timings.push_back(
            {"scrittura di " + std::string(name),
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    };
    write(contract::kTextReport, [&](std::ostream& o) { WriteTextReport(analysis, tables, o); });
    write(contract::kCsvReport, [&](std::ostream& o) { WriteCsvReport(analysis, tables, o); });
    write(contract::kDrawing, [&](std::ostream& o) { WriteDrawing(analysis, tables, o); });
    if (!analysis.seismic.Empty()) {
        write(kModeDrawing, [&](std::ostream& o) { WriteModeDrawing(analysis, o); });
        for (std::size_t s = 0; s < analysis.seismic.spectra.size(); ++s) {
            write(SpectrumDrawingName(analysis.seismic.spectra[s].spectrum.name),
                  [&](std::ostream& o) { WriteSpectrumDrawing(analysis, s, o); });
        }
    }
    // Last, so that it records the time the others took.
    write(contract::kWorkRecord, [&](std::ostream& o) { WriteWorkRecord(analysis, o); });
    files.Commit();
}

void Summarise(const Analysis& analysis, const std::vector<StateTable>& tables,
               const Console& console) {
    const Frame& f = analysis.frame;
    double largest = 0.0, worstError = 0.0, worstResidual = 0.0;
    const StateTable* where = nullptr;
    for (const StateTable& t : tables) {
        if (where == nullptr || t.largestDisplacement > largest) {
            largest = t.largestDisplacement;
            where = &t;
        }
    }
    for (const LoadState& s : analysis.states) {
        worstError = std::max(worstError, s.equilibrium.relativeError);
        worstResidual = std::max(worstResidual, s.residual);
    }
    console.Say("");
    console.Say("RIEPILOGO");
    if (where != nullptr) {
        const LoadState& s = analysis.states[where->state];
        console.Say("  Spostamento massimo: " + Scientific(largest) + " al nodo " +
                    std::to_string(f.nodes[where->largestNode].id) +
                    (s.combination ? " (combinazione \"" : " (caso \"") + s.name + "\")");
    }
    console.Say("  Verifica di equilibrio: errore relativo massimo " + Scientific(worstError));
    console.Say("  Residuo massimo della soluzione: " + Scientific(worstResidual));
    const std::string warning = ConditionWarning(analysis.record.conditionEstimate);
    if (!warning.empty()) {
        console.Say("");
        console.Say(warning);
    }
}

int Run(const fs::path& directory, const Console& console) {
    console.Say("SOLUTORE - analisi elastica lineare di telai piani (aste di Timoshenko)");
    console.Say("");
    const fs::path results = directory / contract::kResultsFolder;
    // Results of an earlier run must not pass for results of this one.
    for (std::string_view stale :
         {contract::kTextReport, contract::kCsvReport, contract::kDrawing}) {
        std::error_code ignored;
        fs::remove(results / stale, ignored);
    }

    const std::string inputName = contract::ResultPath(contract::kSolverInput);
    console.Say("Lettura di " + inputName);
    std::ifstream in(results / contract::kSolverInput, std::ios::binary);
    if (!in) {
        console.Fail("il file " + inputName + " non esiste o non si puo' leggere.\n" +
                     "Eseguire prima il preprocessore (preproc.exe).");
        return kNotSolved;
    }
    model::InputFile input;
    try {
        input = model::ReadInputFile(in);
    } catch (const model::InputFileError& e) {
        console.Fail(InputFileProblem(e.what()));
        return kNotSolved;
    }
    const model::Model& model = input.model;
    console.Say("  Modello \"" + model.sourceFile + "\": " + std::to_string(model.nodes.size()) +
                " nodi, " + std::to_string(model.members.size()) + " aste, " +
                std::to_string(model.loadCases.size()) + " casi di carico.");

    Analysis analysis;
    try {
        Frame frame = BuildFrame(model, input.unknowns);
        console.Say("  Incognite: " + std::to_string(frame.unknowns) +
                    ", combinazioni: " + std::to_string(frame.combinations.size()) + ".");
        const std::size_t work =
            (frame.cases.size() + frame.combinations.size()) * frame.members.size();
        analysis = Analyse(std::move(frame), console.ProgressLines(work > kLongWork));
    } catch (const MechanismError& e) {
        console.Fail(e.what());
        return kFrameMoves;
    } catch (const ModelError& e) {
        console.Fail(e.what());
        return kNotSolved;
    }
    for (const std::string& warning : analysis.seismic.warnings) {
        console.Say("  ATTENZIONE: " + warning);
    }
    const SolveRecord& r = analysis.record;
    console.Say("  Matrice: " + std::to_string(r.stiffnessNonZeros) +
                " termini non nulli; fattore L: " + std::to_string(r.factorNonZeros) + " termini.");

    const std::size_t work = analysis.states.size() * analysis.frame.members.size();
    console.Say("  Estremi delle sollecitazioni lungo le aste...");
    const std::vector<StateTable> tables =
        Tabulate(analysis, console.ProgressLines(work > kLongWork));
    if (!AllFinite(analysis, tables)) {
        console.Fail("i risultati contengono valori non finiti:\n"
                     "il modello e' numericamente mal condizionato.");
        return kNotSolved;
    }

    try {
        WriteResults(results, analysis, tables, console);
    } catch (const model::ResultWriteError& e) {
        console.Fail(std::string(e.what()) + ".");
        return kResultsNotWritten;
    }
    Summarise(analysis, tables, console);
    console.Say("Calcolo completato: " + std::string(contract::kTextReport) + ", " +
                std::string(contract::kCsvReport) + " e " + std::string(contract::kDrawing) +
                " in " + std::string(contract::kResultsFolder) + ".");
    return kResultsWritten;
}

} // namespace

int RunSolver(const fs::path& directory, std::ostream& console) {
    const Console lines(console);
    try {
        return Run(directory, lines);
    } catch (const std::bad_alloc&) {
        lines.Fail("memoria insufficiente per questo modello.");
    } catch (const std::exception& e) {
        lines.Fail(std::string("errore inatteso: ") + e.what());
    }
    return kNotSolved;
}

} // namespace orv::solver
