// input.dat: the checked, numbered model that the preprocessor hands to the solver.
//
// Plain text, one record a line, fields separated by one blank. Numbers are written in their
// shortest form that reads back to the same double bit for bit (decimal point, never a comma);
// texts are in double quotes, with \" \\ and \xHH (two hex digits) for a quote, a backslash
// and any byte below 32 or 127. The first line names the format and its version, so a solver
// of another version refuses the file instead of misreading it. The last line carries the
// CRC-32 (crc32.h) of every byte before it, as eight lowercase hex digits: a file truncated,
// or changed by hand after the preprocessor wrote it, is refused as such whatever else the
// change did to it.
//
//   ORVANDIS-INPUT 3
//   source "<model file name>"
//   dialect "<separator>" "<decimal mark>"
//   nodes <n>               then n lines: id x y
//   materials <n>           then n lines: id E G gamma
//   sections <n>            then n lines: id A I As
//   members <n>             then n lines: id node_i node_j material section hinge_i hinge_j
//   restraints <n>          then n lines: node ux uy rz              (1 restrained, 0 free)
//   springs <n>             then n lines: node kx ky kr
//   cases <n>               then n lines: "<load case>"              (first appearance order)
//   settlements <n>         then n lines: "<case>" node ux uy rz
//   nodal_loads <n>         then n lines: "<case>" node Fx Fy Mz
//   member_loads <n>        then n lines: "<case>" member kind direction qi qj a
//                                 kind: distribuito | concentrato | coppia
//                                 direction: locale | assiale | X | Y
//   self_weights <n>        then n lines: "<case>" factor
//   combinations <n>        then n lines: "<combination>" "<case>" coefficient
//   case_actions <n>        only when the model has CASI; then n lines: "<case>" type category
//                                 psi0 psi1 psi2 gamma_unfavourable gamma_favourable
//                                 type: G1 | G2 | P | Q; category: a word of CASI or - for none
//   families <n>            only when the model has COMBINAZIONI_NTC; then n lines: the family
//                                 (SLU | RARA | FREQUENTE | QUASI_PERMANENTE | SISMICA)
//   thermal_expansion <n>   then n lines: alfa, one per material in order      (*)
//   section_depths <n>      then n lines: h, one per section in order          (*)
//   thermal_loads <n>       then n lines: "<case>" member dTu dTm              (*)
//   stability <n>           then n lines: "<combination>" second_order (0/1)   (*)
//   unknowns <count>        then one line per node, in the order of "nodes": the unknown
//                           numbers of ux uy rz, -1 restrained, -2 no stiffness there
//                           (see unknown_numbering.h); every number from 0 to count - 1
//                           used once
//   units <n>               then n lines: "<force>" "<length>"       (UNITA, at most one)
//   source_bytes <size>     the size of the model file, for the report's heading
//   warnings <n>            then n lines: "<warning>"   (the preprocessor's, as it showed them)
//   masses <n>              then n lines: "<case>" factor     (this block and the next two
//   nodal_masses <n>        then n lines: node m J             only for a model with any of
//   spectra <n>             then n lines: "<name>" direction    them)
//                                 ag F0 Tc soil topography q damping g modes
//   end
//   checksum <crc32>
//
// (*) Only when the model has any: the file of a model without them is that of before.
//
// Items keep the user's ids and the order of the spreadsheet; every reference in the file
// names an existing item (the preprocessor writes the file only for a model that passed its
// checks).
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/unknown_numbering.h"

namespace orv::model {

inline constexpr int kInputFileVersion = 3;

// What the preprocessor knows beyond the model and passes on for the solver's report, since the
// launcher deletes the preprocessor's own reports after a successful run.
struct PreprocessorNotes {
    std::uint64_t sourceBytes = 0;
    std::vector<std::string> warnings;

    friend bool operator==(const PreprocessorNotes&, const PreprocessorNotes&) = default;
};

struct InputFile {
    Model model;
    UnknownNumbering unknowns;
    PreprocessorNotes notes;
};

// A file that cannot be read as input.dat of this version; the message (Italian, ASCII) says
// why and where, and is meant for the user.
class InputFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

void WriteInputFile(const Model& model, const UnknownNumbering& unknowns, std::ostream& out,
                    const PreprocessorNotes& notes = {});

// Reads the whole stream. Throws InputFileError for an empty, foreign or other-version file,
// one whose checksum does not hold, and a malformed one.
InputFile ReadInputFile(std::istream& in);

} // namespace orv::model
