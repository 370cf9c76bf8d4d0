// solutore.exe: reads RISULTATI\input.dat written by the preprocessor, solves every load case and
// combination, and writes risultati.txt, risultati.csv, telaio.svg and the working record
// test9m.dat into RISULTATI. Exit code 0 when the results are written; 1 for an input it cannot
// use; 2 for a frame free to move; 3 when a result file cannot be written.
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
#include <string>

#include "model/heap_pages.h"
#include "model/input_file.h"
#include "solver/analysis/frame_analysis.h"
#include "solver/analysis/mechanism.h"
#include "solver/reports/report_tables.h"
#include "solver/reports/reports.h"
#include "solver/reports/svg_drawing.h"

namespace {

namespace fs = std::filesystem;
using namespace orv::solver;

// A relative path: it is resolved against the working directory of the process, so the program has
// to be started in the folder that contains RISULTATI.
const fs::path kResults = "RISULTATI";
// Above this much work the console shows percentages.
constexpr std::size_t kLongWork = 100000;

// endl flushes each line, so the messages of a long solve show up as they are produced.
void Say(const std::string& line) {
    std::cout << line << std::endl;
}

// Prints the cause and the closing line but does not stop the program; the caller returns the exit
// code.
void Fail(const std::string& message) {
    std::cout << "\nERRORE: " << message << std::endl;
    std::cout << "Nessun risultato scritto." << std::endl;
}

// The reader's messages begin with the file's bare name: the console names it once, with its
// folder as the other messages do.
std::string InputFileProblem(const std::string& message) {
    const std::string name = "input.dat";
    // "input.dat: riga 3" is cut after the name and gives "RISULTATI\input.dat: riga 3"; a message
    // without the name gets ": " put before it and reads the same.
    const bool named = message.compare(0, name.size(), name) == 0;
    return "RISULTATI\\input.dat" + (named ? message.substr(name.size()) : ": " + message);
}

// Writes through a temporary name, so that a file of that name is always complete.
bool WriteResultFile(const std::string& name, const std::function<void(std::ostream&)>& write,
                     SolveRecord& record) {
    const auto start = std::chrono::steady_clock::now();
    Say("Scrittura di RISULTATI\\" + name);
    const fs::path target = kResults / name;
    const fs::path partial = kResults / (name + ".tmp");
    {
        // The inner block closes the stream before the rename below, since Windows does not
        // normally rename a file that is still open. Binary mode leaves line ends as the writer
        // produced them.
        std::ofstream out(partial, std::ios::binary);
        if (out) {
            write(out);
            // Output is buffered, so a full disk may show only when it is flushed; the test of the
            // stream after this covers opening, writing and flushing together.
            out.flush();
        }
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            Fail("impossibile scrivere RISULTATI\\" + name + ".");
            return false;
        }
    }
    std::error_code error;
    fs::remove(target, error);
    // Sets error afresh, so the result of the removal before it does not count: success is judged
    // by the rename alone.
    fs::rename(partial, target, error);
    if (error) {
        Fail("impossibile scrivere RISULTATI\\" + name + ".");
        return false;
    }
    // Added once the file is in place, so a writer that prints the record sees the times of
    // earlier files but not its own.
    record.timings.push_back(
        {"scrittura di " + name,
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()});
    return true;
}

// The callbacks capture nothing, as Say is a free function, so the Progress may be copied and kept
// freely. Without showPercent, percent is left at its default.
Progress ConsoleProgress(bool showPercent) {
    Progress progress;
    progress.step = [](const std::string& step) { Say("  " + step + "..."); };
    if (showPercent) {
        progress.percent = [](int percent) {
            Say("    " + std::to_string(percent) + "% completato");
        };
    }
    return progress;
}

void Summarise(const Analysis& analysis, const std::vector<StateTable>& tables) {
    const Frame& f = analysis.frame;
    double largest = 0.0, worstError = 0.0, worstResidual = 0.0;
    const StateTable* where = nullptr;
    for (const StateTable& t : tables) {
        // The first table is taken whatever its value, so a model with no displacement still names
        // a node; where is null just when tables is empty.
        if (where == nullptr || t.largestDisplacement > largest) {
            largest = t.largestDisplacement;
            where = &t;
        }
    }
    for (const LoadState& s : analysis.states) {
        worstError = std::max(worstError, s.equilibrium.relativeError);
        worstResidual = std::max(worstResidual, s.residual);
    }
    Say("");
    Say("RIEPILOGO");
    if (where != nullptr) {
        const LoadState& s = analysis.states[where->state];
        // largestNode is an index into the frame's nodes; the id printed is the number the model
        // gives that node.
        Say("  Spostamento massimo: " + Scientific(largest) + " al nodo " +
            std::to_string(f.nodes[where->largestNode].id) +
            (s.combination ? " (combinazione \"" : " (caso \"") + s.name + "\")");
    }
    Say("  Verifica di equilibrio: errore relativo massimo " + Scientific(worstError));
    Say("  Residuo massimo della soluzione: " + Scientific(worstResidual));
}

// Returns the process exit code. Each stage needs the one before it: the frame comes from the
// model read, the tables from the solved analysis, and the files from tables found to be finite.
int Run() {
    Say("SOLUTORE - analisi elastica lineare di telai piani (aste di Timoshenko)");
    Say("");
    // Results of an earlier run must not pass for results of this one.
    for (const char* stale : {"risultati.txt", "risultati.csv", "telaio.svg"}) {
        std::error_code ignored;
        fs::remove(kResults / stale, ignored);
    }

    Say("Lettura di RISULTATI\\input.dat");
    std::ifstream in(kResults / "input.dat", std::ios::binary);
    if (!in) {
        Fail("il file RISULTATI\\input.dat non esiste o non si puo' leggere.\n"
             "Eseguire prima il preprocessore (preproc.exe).");
        return 1;
    }
    orv::model::InputFile input;
    try {
        input = orv::model::ReadInputFile(in);
    } catch (const orv::model::InputFileError& e) {
        Fail(InputFileProblem(e.what()));
        return 1;
    }
    const orv::model::Model& model = input.model;
    Say("  Modello \"" + model.sourceFile + "\": " + std::to_string(model.nodes.size()) +
        " nodi, " + std::to_string(model.members.size()) + " aste, " +
        std::to_string(model.loadCases.size()) + " casi di carico.");

    Analysis analysis;
    try {
        Frame frame = BuildFrame(model, input.unknowns);
        Say("  Incognite: " + std::to_string(frame.unknowns) +
            ", combinazioni: " + std::to_string(frame.combinations.size()) + ".");
        // Taken before the frame is moved away. 4 cases and 6 combinations on 10000 members give
        // 100000, not above kLongWork, so no percentages; 10001 members give 100010 and they
        // appear.
        const std::size_t work =
            (frame.cases.size() + frame.combinations.size()) * frame.members.size();
        const Progress progress = ConsoleProgress(work > kLongWork);
        analysis = Analyse(std::move(frame), progress);
    } catch (const MechanismError& e) {
        // A frame free to move has its own exit code, 2, so that a calling program can tell it
        // from an input that cannot be used.
        Fail(e.what());
        return 2;
    } catch (const ModelError& e) {
        Fail(e.what());
        return 1;
    }
    const SolveRecord& r = analysis.record;
    Say("  Matrice: " + std::to_string(r.stiffnessNonZeros) +
        " termini non nulli; fattore L: " + std::to_string(r.factorNonZeros) + " termini.");

    const std::size_t work = analysis.states.size() * analysis.frame.members.size();
    Say("  Estremi delle sollecitazioni lungo le aste...");
    const std::vector<StateTable> tables = Tabulate(analysis, ConsoleProgress(work > kLongWork));
    // Stops before the first file is written, so values that are not finite do not reach the
    // reports.
    if (!AllFinite(analysis, tables)) {
        Fail("i risultati contengono valori non finiti:\n"
             "il modello e' numericamente mal condizionato.");
        return 1;
    }

    using Writer = std::function<void(std::ostream&)>;
    // The writers refer to analysis and tables, which live until Run ends. They run in this order,
    // and the first failure ends the run with code 3; WriteResultFile has already told the user
    // why.
    const std::pair<const char*, Writer> files[] = {
        {"risultati.txt", [&](std::ostream& o) { WriteTextReport(analysis, tables, o); }},
        {"risultati.csv", [&](std::ostream& o) { WriteCsvReport(analysis, tables, o); }},
        {"telaio.svg", [&](std::ostream& o) { WriteDrawing(analysis, tables, o); }},
    };
    for (const auto& [name, write] : files) {
        if (!WriteResultFile(name, write, analysis.record)) {
            return 3;
        }
    }
    // Written after the other three so that the timings it records include theirs.
    if (!WriteResultFile(
            "test9m.dat", [&](std::ostream& o) { WriteWorkRecord(analysis, o); },
            analysis.record)) {
        return 3;
    }
    Summarise(analysis, tables);
    Say("Calcolo completato: risultati.txt, risultati.csv e telaio.svg in RISULTATI.");
    return 0;
}

} // namespace

// PrepareHeap comes before Run, ahead of the allocations for the model and its solution. The
// bad_alloc handler must precede the one for std::exception, its base class; after either message
// the exit code is 1.
int main() {
    orv::model::PrepareHeap();
    try {
        return Run();
    } catch (const std::bad_alloc&) {
        Fail("memoria insufficiente per questo modello.");
    } catch (const std::exception& e) {
        Fail(std::string("errore inatteso: ") + e.what());
    }
    return 1;
}
