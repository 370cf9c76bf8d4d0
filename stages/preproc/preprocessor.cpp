/*
 * Runs the preprocessing stage from the user's directory to an exit code. Run clears the old
 * solver input, finds and reads the model, collects faults and warnings from the checks, numbers
 * the unknowns if it may, and writes the two reports in either case; the solver's input follows
 * only when no fault remains. RunPreprocessor puts a RowCounter between the program and the
 * console, so that ShowFaults knows how many rows of the screen are left. It also turns the
 * expected exceptions into a message and kCannotRun.
 */
#include "preproc/preprocessor.h"

#include <exception>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "contract/results_folder.h"
#include "model/counted.h"
#include "model/input_file.h"
#include "model/model_checks.h"
#include "model/result_files.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"
#include "preproc/model_file.h"
#include "preproc/reports.h"

namespace orv::preproc {
namespace fs = std::filesystem;
using namespace contract::preprocessor_exit;

namespace {

// The window the launcher runs the stages in: what the preprocessor prints, with the launcher's
// closing lines after it, stays on its first screen. The report lists every fault kept.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kLauncherClosingRows = 7;
// Files smaller than this are read too fast for progress lines to help.
constexpr std::size_t kProgressFrom = 4u << 20;

void ShowCounts(const model::Model& m, std::ostream& console) {
    using model::Counted;
    console << "Letti " << Counted(m.nodes.size(), "nodo", "nodi") << ", "
            << Counted(m.members.size(), "asta", "aste") << ", "
            << Counted(m.materials.size(), "materiale", "materiali") << ", "
            << Counted(m.sections.size(), "sezione", "sezioni") << ", "
            << Counted(m.restraints.size(), "vincolo", "vincoli") << ", "
            << Counted(m.springs.size(), "molla", "molle") << "\n"
            << "Carichi: " << Counted(m.nodalLoads.size(), "nodale", "nodali") << ", "
            << m.memberLoads.size() << " sulle aste, "
            << Counted(m.settlements.size(), "cedimento", "cedimenti") << ", "
            << Counted(m.selfWeights.size(), "peso proprio", "pesi propri") << ", in "
            << Counted(m.loadCases.size(), "caso di carico", "casi di carico") << "; "
            << Counted(m.combinations.size(), "termine di combinazione", "termini di combinazione")
            << "\n";
}

// The warnings as the solver's report repeats them: the launcher deletes this stage's reports
// after a successful run.
model::PreprocessorNotes NotesFor(const model::FaultList& warnings, std::size_t modelBytes) {
    model::PreprocessorNotes notes;
    notes.sourceBytes = modelBytes;
    for (const model::Fault& warning : warnings.Kept()) {
        notes.warnings.push_back(warnings.Format(warning));
    }
    // The list may keep fewer warnings than it counted; one closing note stands for the rest. With
    // 12 counted and 10 kept, it speaks of 2 others.
    if (const std::size_t more = warnings.Total() - notes.warnings.size(); more > 0) {
        notes.warnings.push_back("... " + model::AndOthers(more) +
                                 (more == 1 ? " avviso" : " avvisi"));
    }
    return notes;
}

// Rows a line takes on the screen; a line that fills the width wraps before its end.
int RowsOf(std::string_view line) {
    // Takes one byte as one column. 79 characters give 1 row and 80 give 2; an empty line still
    // takes 1.
    return static_cast<int>(line.size()) / kScreenColumns + 1;
}

// Counts the rows of the screen the text passing through takes.
class RowCounter : public std::streambuf {
  public:
    // The target buffer is not owned and must outlive the counter.
    explicit RowCounter(std::streambuf* out) : out_(out) {}
    int Rows() const { return rows_; }

  private:
    // No put area is set up, so characters arrive here one at a time and the count is up to date
    // without a flush.
    int_type overflow(int_type c) override {
        // A full row is counted at its 80th character and a newline right after it counts once
        // more, giving 2 rows for that line, as RowsOf does.
        if (c == '\n' || ++column_ == kScreenColumns) {
            ++rows_;
            column_ = 0;
        }
        // Hands on the target's result, so a failed write reaches the stream above.
        return out_->sputc(static_cast<char>(c));
    }
    int sync() override { return out_->pubsync(); }

    std::streambuf* out_;
    int rows_ = 0;
    int column_ = 0;
};

// The faults the screen has room for, in the order of the file, then how many more there are
// and the one line that counts the faults following from them.
void ShowFaults(const model::FaultList& faults, int rowsFree, std::ostream& console) {
    // Decides what to show before printing anything, because the title and the closing lines need
    // their rows set aside first.
    const std::string consequences = faults.ConsequenceLine();
    // The title, the consequences and the line that says more are in the report.
    rowsFree -= 2 + (consequences.empty() ? 0 : RowsOf("  " + consequences));
    std::vector<std::string> shown;
    for (const model::Fault& fault : faults.Kept()) {
        const std::string line = "  " + faults.Format(fault);
        // If this is the very last fault, no line about others will follow and its reserved row is
        // free. With 10 rows and no consequences, 8 remain for faults: nine faults of one row all
        // fit, while of ten only 8 are shown, then the line for the other 2.
        const bool last = shown.size() + 1 == faults.Total();
        if (RowsOf(line) > rowsFree + (last ? 1 : 0)) {
            break;
        }
        rowsFree -= RowsOf(line);
        shown.push_back(line);
    }
    // Consequences are included in this number though they are not listed one by one.
    console << "Errori nel modello: " << faults.Total() + faults.Consequences() << "\n";
    for (const std::string& line : shown) {
        console << line << "\n";
    }
    if (shown.size() < faults.Total()) {
        console << "  ... " << model::AndOthers(faults.Total() - shown.size()) << ": elenco in "
                << contract::ResultPath(contract::kCheckReport) << "\n";
    }
    if (!consequences.empty()) {
        console << "  " << consequences << "\n";
    }
}

// The console passed in must write through rows, or the space left for faults would be computed
// from the wrong count.
int Run(const fs::path& directory, const RowCounter& rows, std::ostream& console) {
    const fs::path results = directory / contract::kResultsFolder;
    std::error_code error;
    if (!fs::is_directory(results, error)) {
        throw StopError("manca la cartella " + std::string(contract::kResultsFolder) +
                        " nella cartella corrente: il preprocessore va avviato dal programma "
                        "principale, che la crea");
    }
    const fs::path inputFile = results / contract::kSolverInput;
    // An input.dat of an earlier run must not reach the solver if this run fails.
    fs::remove(inputFile, error);
    // Removing a file that does not exist is no error, so a first run passes; this catches an old
    // file that could not be deleted.
    if (error) {
        throw StopError("impossibile cancellare il vecchio " +
                        contract::ResultPath(contract::kSolverInput) +
                        ": il file e' aperto in un altro programma");
    }

    const fs::path modelFile = FindModelFile(directory);
    const std::string name = DisplayName(modelFile);
    const std::string bytes = ReadModelFile(modelFile);
    console << "Modello: " << name << " (" << bytes.size() << " byte)\n" << std::flush;

    model::FaultList faults(name);
    model::FaultList warnings(name);
    model::ReadProgress progress;
    // Captured by reference in the progress callback, as console is, so it must live until the
    // reading is over.
    int lastQuarter = 0;
    if (bytes.size() >= kProgressFrom) {
        progress = [&](std::size_t done, std::size_t total) {
            // Integer division gives completed quarters: 5 MB of 8 give 2, printed as 50%. A
            // quarter is announced once, and the fourth is left out because the counts follow at
            // once.
            const int quarter = static_cast<int>(4 * done / total);
            if (quarter > lastQuarter && quarter < 4) {
                lastQuarter = quarter;
                console << "Lettura: " << 25 * quarter << "% (" << (done >> 20) << " di "
                        << (total >> 20) << " MB)\n"
                        << std::flush;
            }
        };
    }
    model::SpreadsheetRead read = model::ReadSpreadsheet(bytes, name, faults, progress);
    const model::Model& m = read.model;
    console << "Separatore \"" << m.dialect.separator << "\", segno decimale \""
            << m.dialect.decimalMark << "\"\n";
    ShowCounts(m, console);

    model::CheckModel(m, read.places, faults, warnings);
    model::UnknownNumbering numbering;
    // Numbering looks up nodes by id and needs references that hold, so it waits for a faultless
    // check. The flag is stored because the load check below can add faults: the report then shows
    // both the numbering and the errors.
    const bool numbered = faults.Empty();
    if (numbered) {
        numbering = model::NumberUnknowns(m);
        model::CheckLoadsAgainstUnknowns(m, read.places, numbering, faults);
    }

    // Both reports are written before the outcome is decided, so a faulty model gets them too.
    model::WriteResultFile(results, contract::kModelReport, model::kTextFile,
                           [&m](std::ostream& out) { WriteModelReport(m, out); });
    model::WriteResultFile(
        results, contract::kCheckReport, model::kTextFile, [&](std::ostream& out) {
            WriteCheckReport(m, {faults, warnings, numbered ? &numbering : nullptr}, out);
        });
    if (!faults.Empty()) {
        const std::string closing = "Il modello non e' pronto per il calcolo: correggere " + name +
                                    " e ripetere il calcolo";
        // Rows left once the launcher's lines, those already printed and the closing line are set
        // aside. With 6 rows printed and a closing line that wraps to 2, that is 25 - 7 - 6 - 2 =
        // 10.
        ShowFaults(faults, kScreenRows - kLauncherClosingRows - rows.Rows() - RowsOf(closing),
                   console);
        console << closing << "\n";
        return kModelFaulty;
    }
    // Warnings are announced but do not stop the run.
    if (!warnings.Empty()) {
        console << "Avvisi: " << warnings.Total() << ", vedere "
                << contract::ResultPath(contract::kCheckReport) << " (ripetuti in "
                << contract::kTextReport << ")\n";
    }
    console << "Controlli superati; incognite: " << numbering.count << "\n";
    const model::PreprocessorNotes notes = NotesFor(warnings, bytes.size());
    // Comes last, after the checks and both reports, so a failure in writing a report leaves no
    // new solver input behind.
    model::WriteResultFile(
        results, contract::kSolverInput, model::kDataFile,
        [&](std::ostream& out) { model::WriteInputFile(m, numbering, out, notes); });
    console << "Scritti " << contract::ResultPath(contract::kModelReport) << ", "
            << contract::ResultPath(contract::kCheckReport) << ", "
            << contract::ResultPath(contract::kSolverInput) << "\n";
    return kModelReady;
}

// A reason to stop that the user can act on.
int Stopped(const std::exception& reason, std::ostream& console) {
    console << "Errore: " << reason.what() << "\n" << std::flush;
    return kCannotRun;
}

} // namespace

int RunPreprocessor(const fs::path& directory, std::ostream& console) {
    // The counter wraps the console's own buffer without changing the caller's stream. It is
    // declared before the stream that uses it and so is destroyed after it.
    RowCounter rows(console.rdbuf());
    std::ostream screen(&rows);
    screen << "PREPROCESSORE: lettura e controllo del modello\n" << std::flush;
    // Only these two kinds of failure are given a message here; others, such as lack of memory,
    // pass on to the caller.
    try {
        const int code = Run(directory, rows, screen);
        screen << std::flush;
        return code;
    } catch (const StopError& stop) {
        return Stopped(stop, screen);
    } catch (const model::ResultWriteError& failure) {
        return Stopped(failure, screen);
    }
}

} // namespace orv::preproc
