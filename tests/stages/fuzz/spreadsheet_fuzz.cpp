// libFuzzer target: any bytes as a spreadsheet, through the reader, the checks, the numbering
// and the solver's input file. Nothing may crash; a model that passes must come back from
// input.dat exactly as written; any bytes given to the input.dat reader are read or refused
// with InputFileError, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "model/crc32.h"
#include "model/input_file.h"
#include "model/model_checks.h"
#include "model/spreadsheet_reader.h"
#include "model/unknown_numbering.h"

using namespace orv::model;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    FaultList faults("fuzz.csv");
    FaultList warnings("fuzz.csv");
    const SpreadsheetRead read = ReadSpreadsheet(bytes, "fuzz.csv", faults);
    CheckModel(read.model, read.places, faults, warnings);
    for (const Fault& fault : faults.Kept()) {
        (void)faults.Format(fault);
    }
    if (faults.Empty()) {
        const UnknownNumbering numbering = NumberUnknowns(read.model);
        CheckLoadsAgainstUnknowns(read.model, read.places, numbering, faults);
        (void)MeasureBand(read.model, numbering);
        std::stringstream file;
        WriteInputFile(read.model, numbering, file);
        const InputFile back = ReadInputFile(file);
        if (!(back.model == read.model) || !(back.unknowns == numbering)) {
            std::abort();
        }
    }

    // The bytes as they are, and once more with a checksum line that holds for them, so that
    // the reading goes on past the checksum.
    Crc32 crc;
    crc.Add(bytes);
    char seal[32];
    std::snprintf(seal, sizeof seal, "checksum %08x\n", static_cast<unsigned>(crc.Value()));
    for (const std::string& text : {std::string(bytes), std::string(bytes) + seal}) {
        std::istringstream raw(text);
        try {
            (void)ReadInputFile(raw);
        } catch (const InputFileError&) {
        }
    }
    return 0;
}
