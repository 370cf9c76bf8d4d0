/*
 * Carries one solver run from the input file to the finished result files, telling the user about
 * it in Italian on a stream. RunSolver wraps that stream in a Console and calls Run, which clears
 * old results, reads the model, analyses and tabulates it, hands the tables to WriteResults and
 * then prints a summary. One Analysis object passes through these steps and gathers states,
 * envelopes and timings, so their order matters: the envelopes and the finiteness check come
 * before the first file is written. Failures foreseen in Run become exit codes there; RunSolver
 * catches what escapes it.
 */
#include "solver/run_solver.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <fstream>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contract/results_folder.h"
#include "model/counted.h"
#include "model/design_actions.h"
#include "model/input_file.h"
#include "model/result_files.h"
#include "solver/analysis/combinations_ntc.h"
#include "solver/analysis/conditioning.h"
#include "solver/analysis/envelopes.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/mechanism.h"
#include "solver/analysis/stability.h"
#include "solver/reports/drawing_index.h"
#include "solver/reports/envelope_drawing.h"
#include "solver/reports/report_tables.h"
#include "solver/reports/reports.h"
#include "solver/reports/seismic_drawing.h"
#include "solver/reports/stability_report.h"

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

    // Adds the closing line itself, so a caller passes just the cause, which may span several
    // lines. It does not end the run: the caller still has to return an exit code.
    void Fail(const std::string& message) const {
        out_ << "\nERRORE: " << message << std::endl;
        out_ << "Nessun risultato scritto." << std::endl;
    }

    // The callbacks hold this Console's address, so the Console must outlive the Progress
    // returned. Without showPercent, percent keeps its default value and just the step names are
    // printed.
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
    // Held by reference: the caller's stream must outlive the Console. It also lets const methods
    // write, so the Console can be passed around as const.
    std::ostream& out_;
};

// The reader's messages begin with the file's bare name: the console names it once, with its
// folder as the other messages do.
std::string InputFileProblem(const std::string& message) {
    const std::string_view name = contract::kSolverInput;
    // A message "input.dat: riga 3" loses its first nine characters and becomes the path followed
    // by ": riga 3"; a plain "riga 3" gets the ": " from here, so both read alike.
    const bool named = message.compare(0, name.size(), name) == 0;
    return contract::ResultPath(name) + (named ? message.substr(name.size()) : ": " + message);
}

// Results of an earlier run must not pass for results of this one: its drawings included, whose
// names follow its cases.
void RemoveEarlierResults(const fs::path& results) {
    // Removal is best effort: a missing file or folder is no error for the run, and a missing
    // input file is reported later by Run.
    std::error_code ignored;
    for (std::string_view stale : {contract::kTextReport, contract::kCsvReport}) {
        fs::remove(results / stale, ignored);
    }
    // Paths are collected first and removed after the loop, because it is unspecified whether a
    // directory iterator notices files deleted while it runs.
    std::vector<fs::path> drawings;
    // The error_code overloads keep this from throwing: if the folder cannot be opened or a step
    // fails, the scan stops and the drawings found so far are still removed.
    for (fs::directory_iterator it(results, ignored), end; !ignored && it != end;
         it.increment(ignored)) {
        const std::string name = it->path().filename().string();
        const std::string extension = it->path().extension().string();
        // Prefix and extension must both match, so other files the user keeps in the folder stay.
        // rfind with position 0 tests the start of the name alone.
        if (name.rfind(contract::kDrawingPrefix, 0) == 0 &&
            (extension == ".svg" || extension == ".html")) {
            drawings.push_back(it->path());
        }
    }
    for (const fs::path& drawing : drawings) {
        fs::remove(drawing, ignored);
    }
}

// Every result file under its temporary name first, then all renamed together.
void WriteResults(const fs::path& results, const ReportContext& context, Analysis& analysis,
                  const std::vector<StateTable>& tables, const Console& console) {
    model::ResultFiles files(results);
    // Times each file as it is written. The timing is appended after Write returns, so a writer
    // sees the times of the files before its own but not its own; this is why analysis is not
    // const here.
    const auto write = [&](std::string_view name, const model::WriteBody& body,
                           std::ios::openmode mode = model::kTextFile) {
        const auto start = std::chrono::steady_clock::now();
        files.Write(name, mode, body);
        analysis.record.timings.push_back(
            {"scrittura di " + std::string(name),
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    };
    // Kept apart from write so that one console line can stand for many drawings, and the work
    // record can be written without one.
    const auto announce = [&](std::string_view name) {
        console.Say("Scrittura di " + contract::ResultPath(name));
    };
    announce(contract::kTextReport);
    // The stability section goes to the same stream, after the main report, so both end up in one
    // file.
    write(contract::kTextReport, [&](std::ostream& o) {
        WriteTextReport(context, analysis, tables, o);
        WriteStabilityText(analysis, o);
    });
    announce(contract::kCsvReport);
    // Its rows end in CR LF on every system already, as spreadsheets read them.
    write(
        contract::kCsvReport,
        [&](std::ostream& o) {
            WriteCsvReport(context, analysis, tables, o);
            WriteStabilityCsv(analysis, o);
        },
        model::kDataFile);
    // The same names object goes through each step that adds drawings, so file names are handed
    // out in one place. At this stage the drawings are entries with a file name, a title and a
    // write callback; the loop below runs the callbacks.
    DrawingNames names;
    std::vector<DrawingFile> drawings = StateDrawings(context, analysis, tables, names);
    AddBucklingDrawings(analysis, names, drawings);
    // Other analyses add their drawings here, one line each, to be listed by the index page:
    //   drawings.push_back({names.Take("modi"), "Modi di vibrare", [&](std::ostream& o) {...}});
    AddSeismicDrawings(analysis, names, drawings);
    for (const FamilyEnvelope& e : analysis.envelopes) {
        const std::string family =
            FamilyLabel(analysis.frame, analysis.frame.designFamilies[e.family]);
        // The callback refers to this envelope inside analysis.envelopes, so that vector must not
        // change until the drawings have been written.
        drawings.push_back({names.Take("inviluppo_" + family),
                            "Inviluppi delle combinazioni " + family,
                            [&](std::ostream& o) { WriteEnvelopeDrawing(analysis, e, o); }});
    }
    // One console line for all of them: a model may have dozens of combinations.
    console.Say("Scrittura di " + model::Counted(drawings.size(), "disegno", "disegni") + " e di " +
                contract::ResultPath(contract::kDrawingIndex));
    for (const DrawingFile& d : drawings) {
        write(d.file, d.write);
    }
    // Needs the finished list of drawings, so a new kind of drawing has to be added above, before
    // the loop that writes them.
    write(contract::kDrawingIndex,
          [&](std::ostream& o) { WriteDrawingIndex(context, drawings, o); });
    // Last, so that it records the time the others took; it is for whoever maintains the solver,
    // and the console does not name it.
    write(contract::kWorkRecord, [&](std::ostream& o) { WriteWorkRecord(analysis, o); });
    // Reached when each write above has returned; an exception from one of them skips it and goes
    // up to Run.
    files.Commit();
}

void Summarise(const ReportContext& context, const Analysis& analysis,
               const std::vector<StateTable>& tables, const Console& console) {
    const Frame& f = analysis.frame;
    double largest = 0.0, worstError = 0.0, worstResidual = 0.0;
    const StateTable* where = nullptr;
    for (const StateTable& t : tables) {
        // The null test makes the first table count even if its displacement is 0, so where stays
        // null just when there are no tables. On a tie the earlier state is kept.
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
        // where->state is an index into analysis.states and largestNode one into the frame's
        // nodes; the user is shown the node's id, not its index.
        const LoadState& s = analysis.states[where->state];
        console.Say("  Spostamento massimo: " + Scientific(largest) + " al nodo " +
                    std::to_string(f.nodes[where->largestNode].id) +
                    (s.combination ? " (combinazione \"" : " (caso \"") + s.name + "\")");
    }
    for (const StabilityCheck& c : analysis.stability) {
        // A check without compression has no alpha to print, so a dash with the reason replaces
        // it. The second-order note appears if that analysis was asked for and left a problem
        // text.
        console.Say("  Stabilita' di \"" + c.name + "\": alfa_cr = " +
                    (c.compressed ? Scientific(c.alpha) : std::string("- (nessuna compressione)")) +
                    ", verifica " + StabilityVerdict(c) +
                    (c.secondOrder && !c.secondOrderProblem.empty()
                         ? "; secondo ordine non eseguito: " + c.secondOrderProblem
                         : ""));
    }
    console.Say("  Verifica di equilibrio: errore relativo massimo " + Scientific(worstError));
    console.Say("  Residuo massimo della soluzione: " + Scientific(worstResidual));
    const std::size_t warnings = RunWarnings(context, analysis).size();
    console.Say("  Avvisi: " + (warnings == 0 ? std::string("nessuno")
                                              : std::to_string(warnings) + ", elencati in " +
                                                    std::string(contract::kTextReport)));
    const std::string warning = ConditionWarning(analysis.record.conditionEstimate);
    if (!warning.empty()) {
        console.Say("");
        console.Say(warning);
    }
}

int Run(const fs::path& directory, const Console& console, const RunClock& clock) {
    console.Say("SOLUTORE - analisi elastica lineare di telai piani (aste di Timoshenko)");
    console.Say("");
    const fs::path results = directory / contract::kResultsFolder;
    // Comes before the input is opened, so a run that fails at reading does not leave the old
    // reports looking current.
    RemoveEarlierResults(results);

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
    console.Say("  Modello \"" + model.sourceFile +
                "\": " + model::Counted(model.nodes.size(), "nodo", "nodi") + ", " +
                model::Counted(model.members.size(), "asta", "aste") + ", " +
                model::Counted(model.loadCases.size(), "caso di carico", "casi di carico") + ".");

    Analysis analysis;
    try {
        Frame frame = BuildFrame(model, input.unknowns);
        console.Say("  Incognite: " + std::to_string(frame.unknowns) +
                    ", combinazioni: " + std::to_string(frame.combinations.size()) + ".");
        // Must be computed before the frame is moved into Analyse. With 10 states and 10000
        // members the work is 100000, which does not exceed kLongWork, so no percentages appear;
        // one member more gives 100010 and they do.
        const std::size_t work =
            (frame.cases.size() + frame.combinations.size()) * frame.members.size();
        analysis = Analyse(std::move(frame), console.ProgressLines(work > kLongWork));
        // Inside the same try, so a ModelError or MechanismError from the stability check gets the
        // same exit codes as one from the solution.
        CheckStability(analysis, model.stability, console.ProgressLines(false));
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
    if (!analysis.frame.designFamilies.empty()) {
        console.Say("  Inviluppi delle combinazioni della norma...");
        const auto start = std::chrono::steady_clock::now();
        // Runs only for a frame with design families; otherwise analysis.envelopes stays as
        // Analyse left it and no time is recorded.
        analysis.envelopes = Envelopes(analysis);
        analysis.record.timings.push_back(
            {"inviluppi",
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    }
    // Checked before the first file is opened, so infinite or undefined numbers end the run here
    // instead of reaching the reports.
    if (!AllFinite(analysis, tables)) {
        console.Fail("i risultati contengono valori non finiti:\n"
                     "il modello e' numericamente mal condizionato.");
        return kNotSolved;
    }

    // The clock is read once, so all reports given this context carry the same time, even if
    // writing them is slow.
    const ReportContext context{model, input.notes, clock()};
    try {
        WriteResults(results, context, analysis, tables, console);
    } catch (const model::ResultWriteError& e) {
        console.Fail(std::string(e.what()) + ".");
        return kResultsNotWritten;
    }
    Summarise(context, analysis, tables, console);
    console.Say("Calcolo completato: " + std::string(contract::kTextReport) + ", " +
                std::string(contract::kCsvReport) + ", " + std::string(contract::kDrawingIndex) +
                " in " + std::string(contract::kResultsFolder) + ".");
    return kResultsWritten;
}

} // namespace

// The text takes 19 characters and a terminator, within the 32 of the buffer. strftime returns 0
// if it does not fit, and localtime may return null; both give the fallback text, so the report
// still gets a heading.
std::string LocalDateTime() {
    const std::time_t now = std::time(nullptr);
    char text[32];
    const std::tm* local = std::localtime(&now);
    if (local == nullptr || std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", local) == 0) {
        return "non disponibile";
    }
    return text;
}

// The Console lives here, around the whole of Run, because the progress callbacks point to it.
// bad_alloc derives from std::exception, so its handler must come first to give its own message;
// both paths end in kNotSolved.
int RunSolver(const fs::path& directory, std::ostream& console, const RunClock& clock) {
    const Console lines(console);
    try {
        return Run(directory, lines, clock);
    } catch (const std::bad_alloc&) {
        lines.Fail("memoria insufficiente per questo modello.");
    } catch (const std::exception& e) {
        lines.Fail(std::string("errore inatteso: ") + e.what());
    }
    return kNotSolved;
}

} // namespace orv::solver
