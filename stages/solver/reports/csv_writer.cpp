/*
 * Formats a CSV number in place after its separator, quoted where its decimal mark needs it.
 */
#include "solver/reports/csv_writer.h"

namespace orv::solver {

CsvWriter& CsvWriter::AnyNumber(double value) {
    char* const at = StartCell(kNumberRoom);
    AppendNumber(at, PutScientific(at, value, mark_));
    return *this;
}

} // namespace orv::solver
