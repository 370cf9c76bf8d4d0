#include "preproc/preprocessor.h"

#include <fstream>
#include <string>
#include <system_error>

#include "model/input_file.h"
#include "model/model_checks.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"
#include "preproc/model_file.h"
#include "preproc/reports.h"

namespace orv::preproc {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kResults = "RISULTATI";
// Faults shown in the console; the report lists all that were kept.
constexpr std::size_t kFaultsShown = 20;
// Files smaller than this are read too fast for progress lines to help.
constexpr std::size_t kProgressFrom = 4u << 20;

// A file of the results directory as messages name it, relative to the working directory
// with the platform's separator ("RISULTATI\\input.dat" on Windows).
std::string ResultName(const fs::path& path) {
    return (fs::path(kResults) / path.filename()).make_preferred().string();
}

// Writes a file whole, or throws StopError. Written beside its place and then renamed, so a
// file cut short by a full disk never stands under the real name.
template <typename WriteBody>
void WriteFile(const fs::path& path, std::ios::openmode mode, WriteBody writeBody) {
    fs::path partial = path;
    partial += ".parziale";
    {
        std::ofstream out(partial, mode | std::ios::trunc);
        if (out) {
            writeBody(out);
            out.close();
        }
        if (!out) {
            std::error_code ignored;
            fs::remove(partial, ignored);
            throw StopError("impossibile scrivere " + ResultName(path) +
                            ": disco pieno, file aperto in un altro programma o cartella "
                            "protetta");
        }
    }
    std::error_code error;
    fs::rename(partial, path, error);
    if (error) {
        fs::remove(partial, error);
        throw StopError("impossibile scrivere " + ResultName(path) +
                        ": il file e' aperto in un altro programma");
    }
}

void ShowCounts(const model::Model& m, std::ostream& console) {
    console << "Letti " << m.nodes.size() << " nodi, " << m.members.size() << " aste, "
            << m.materials.size() << " materiali, " << m.sections.size() << " sezioni, "
            << m.restraints.size() << " vincoli, " << m.springs.size() << " molle\n"
            << "Carichi: " << m.nodalLoads.size() << " nodali, " << m.memberLoads.size()
            << " sulle aste, " << m.settlements.size() << " cedimenti, " << m.selfWeights.size()
            << " pesi propri, in " << m.loadCases.size() << " casi di carico; "
            << m.combinations.size() << " termini di combinazione\n";
}

void ShowFaults(const model::FaultList& faults, const fs::path& report, std::ostream& console) {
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
                << ResultName(report) << "\n";
    }
}

int Run(const fs::path& directory, std::ostream& console) {
    const fs::path results = directory / kResults;
    std::error_code error;
    if (!fs::is_directory(results, error)) {
        throw StopError("manca la cartella " + std::string(kResults) +
                        " nella cartella corrente: il preprocessore va avviato dal programma "
                        "principale, che la crea");
    }
    const fs::path inputFile = results / "input.dat";
    const fs::path modelReport = results / "preinput1.txt";
    const fs::path checkReport = results / "preinput2.txt";
    // An input.dat of an earlier run must not reach the solver if this run fails.
    fs::remove(inputFile, error);
    if (error) {
        throw StopError("impossibile cancellare il vecchio " + ResultName(inputFile) +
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

    WriteFile(modelReport, std::ios::out, [&m](std::ostream& out) { WriteModelReport(m, out); });
    WriteFile(checkReport, std::ios::out, [&](std::ostream& out) {
        WriteCheckReport(m, {faults, warnings, numbered ? &numbering : nullptr}, out);
    });
    if (!faults.Empty()) {
        ShowFaults(faults, checkReport, console);
        console << "Il modello non e' pronto per il calcolo: correggere " << name
                << " e ripetere il calcolo\n";
        return kModelFaulty;
    }
    if (!warnings.Empty()) {
        console << "Avvisi: " << warnings.Total() << ", vedere " << ResultName(checkReport) << "\n";
    }
    console << "Controlli superati; incognite: " << numbering.count << "\n";
    WriteFile(inputFile, std::ios::out | std::ios::binary,
              [&](std::ostream& out) { model::WriteInputFile(m, numbering, out); });
    console << "Scritti " << ResultName(modelReport) << ", " << ResultName(checkReport) << ", "
            << ResultName(inputFile) << "\n";
    return kModelReady;
}

} // namespace

int RunPreprocessor(const fs::path& directory, std::ostream& console) {
    console << "PREPROCESSORE: lettura e controllo del modello\n" << std::flush;
    try {
        const int code = Run(directory, console);
        console << std::flush;
        return code;
    } catch (const StopError& stop) {
        console << "Errore: " << stop.what() << "\n" << std::flush;
        return kCannotRun;
    }
}

} // namespace orv::preproc
