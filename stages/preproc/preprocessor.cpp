#include "preproc/preprocessor.h"

#include <exception>
#include <string>
#include <system_error>

#include "contract/results_folder.h"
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

// Faults shown in the console; the report lists all that were kept.
constexpr std::size_t kFaultsShown = 20;
// Files smaller than this are read too fast for progress lines to help.
constexpr std::size_t kProgressFrom = 4u << 20;

void ShowCounts(const model::Model& m, std::ostream& console) {
    console << "Letti " << m.nodes.size() << " nodi, " << m.members.size() << " aste, "
            << m.materials.size() << " materiali, " << m.sections.size() << " sezioni, "
            << m.restraints.size() << " vincoli, " << m.springs.size() << " molle\n"
            << "Carichi: " << m.nodalLoads.size() << " nodali, " << m.memberLoads.size()
            << " sulle aste, " << m.settlements.size() << " cedimenti, " << m.selfWeights.size()
            << " pesi propri, in " << m.loadCases.size() << " casi di carico; "
            << m.combinations.size() << " termini di combinazione\n";
}

void ShowFaults(const model::FaultList& faults, std::ostream& console) {
    console << "Errori nel modello: " << faults.Total() << "\n";
    std::size_t shown = 0;
    for (const model::Fault& fault : faults.Kept()) {
        if (shown++ == kFaultsShown) {
            break;
        }
        console << "  " << faults.Format(fault) << "\n";
    }
    if (faults.Total() > kFaultsShown) {
        console << "  ... e altri " << faults.Total() - kFaultsShown << ": elenco in "
                << contract::ResultPath(contract::kCheckReport) << "\n";
    }
}

int Run(const fs::path& directory, std::ostream& console) {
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
    int lastQuarter = 0;
    if (bytes.size() >= kProgressFrom) {
        progress = [&](std::size_t done, std::size_t total) {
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
    const bool numbered = faults.Empty();
    if (numbered) {
        numbering = model::NumberUnknowns(m);
        model::CheckLoadsAgainstUnknowns(m, read.places, numbering, faults);
    }

    // The reports are text for the user's editor; input.dat is the same bytes on every system.
    constexpr std::ios::openmode kText{};
    model::WriteResultFile(results, contract::kModelReport, kText,
                           [&m](std::ostream& out) { WriteModelReport(m, out); });
    model::WriteResultFile(results, contract::kCheckReport, kText, [&](std::ostream& out) {
        WriteCheckReport(m, {faults, warnings, numbered ? &numbering : nullptr}, out);
    });
    if (!faults.Empty()) {
        ShowFaults(faults, console);
        console << "Il modello non e' pronto per il calcolo: correggere " << name
                << " e ripetere il calcolo\n";
        return kModelFaulty;
    }
    if (!warnings.Empty()) {
        console << "Avvisi: " << warnings.Total() << ", vedere "
                << contract::ResultPath(contract::kCheckReport) << "\n";
    }
    console << "Controlli superati; incognite: " << numbering.count << "\n";
    model::WriteResultFile(results, contract::kSolverInput, std::ios::binary,
                           [&](std::ostream& out) { model::WriteInputFile(m, numbering, out); });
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
    console << "PREPROCESSORE: lettura e controllo del modello\n" << std::flush;
    try {
        const int code = Run(directory, console);
        console << std::flush;
        return code;
    } catch (const StopError& stop) {
        return Stopped(stop, console);
    } catch (const model::ResultWriteError& failure) {
        return Stopped(failure, console);
    }
}

} // namespace orv::preproc
