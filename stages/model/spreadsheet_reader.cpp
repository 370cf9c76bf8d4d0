#include "model/spreadsheet_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>
#include <unordered_set>
#include <utility>

#include "model/csv_text.h"
#include "model/decimal_marks.h"
#include "model/design_actions.h"
#include "model/load_words.h"
#include "model/number_text.h"
#include "model/seismic_words.h"
#include "model/usable_magnitude.h"

namespace orv::model {

int SectionPlaces::Column(std::string_view name) const {
    for (const auto& [columnName, number] : columns) {
        if (columnName == name) {
            return number;
        }
    }
    return 0;
}

namespace {

// Names are ASCII: other bytes stay as they are, as in the C locale, at no call per byte.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

// Compares ASCII letters in any case; called for every row, so it allocates nothing, and
// lowers only letters that differ: words mostly come as they are written.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return x == y || LowerAscii(x) == LowerAscii(y);
           });
}

// What the reader carries from row to row.
struct ReadState {
    Model model;
    std::unordered_set<std::string> knownCases;
    DecimalMarks marks;

    explicit ReadState(char separator) : marks(separator) {}

    void NoteCase(const std::string& name) {
        if (knownCases.insert(name).second) {
            model.loadCases.push_back(name);
        }
    }
};

// Whether the header row must name a column.
enum class Need {
    kRequired,
    kOptional,
    // One of the section's two alternative columns: the header names at least one, each row
    // fills exactly one.
    kAlternative,
};

struct ColumnLayout {
    std::string_view name; // as messages write it; matched in any case
    Need need;
};

// The names of the section's alternative columns, `between` each two.
std::string AlternativeNames(const std::vector<ColumnLayout>& columns, std::string_view between) {
    std::string names;
    for (const ColumnLayout& column : columns) {
        if (column.need == Need::kAlternative) {
            names += (names.empty() ? "" : std::string(between)) + std::string(column.name);
        }
    }
    return names;
}

std::string OutOfUsableRange() {
    return " e' fuori dai valori che il calcolo puo' usare (in valore assoluto da " +
           FormatNumber(kSmallestMagnitude) + " a " + FormatNumber(kLargestMagnitude) + ")";
}

enum class Bound {
    kAny,
    kNotNegative,
    // Moduli, areas and inertias: greater than zero and usable by the solver.
    kUsablePositive,
    // The shear area: zero (no shear deformation) or usable.
    kUsableOrZero,
    // A coordinate: any sign, no larger than usable.
    kCoordinate,
};

// The cells of one data row, by the column's position in its section's table, each read with
// its own fault message.
class RowReader {
  public:
    RowReader(const std::vector<ColumnLayout>& columns, const std::vector<int>& cellOfColumn,
              const CsvRow& row, FaultList& faults, ReadState& state)
        : columns_(columns), cellOfColumn_(cellOfColumn), row_(row), faults_(faults),
          state_(state) {}

    bool Ok() const { return ok_; }
    ReadState& State() { return state_; }

    bool HasColumn(std::size_t column) const { return cellOfColumn_[column] >= 0; }
    std::string_view Cell(std::size_t column) const {
        const int cell = cellOfColumn_[column];
        return cell >= 0 && static_cast<std::size_t>(cell) < row_.cells.size()
                   ? row_.cells[static_cast<std::size_t>(cell)]
                   : std::string_view();
    }
    bool Filled(std::size_t column) const { return !Cell(column).empty(); }

    void Fault(std::size_t column, const std::string& message) {
        ok_ = false;
        faults_.Add(row_.line, cellOfColumn_[column] + 1,
                    std::string(columns_[column].name) + ": " + message);
    }

    // A positive whole number: an item's own number or a reference to one.
    std::optional<int> Id(std::size_t column) {
        const std::string_view text = Cell(column);
        // Digits alone, as from_chars would take them and give a positive int: read in place.
        constexpr std::uint64_t kMost = std::numeric_limits<int>::max();
        std::uint64_t value = 0;
        bool digits = !text.empty();
        for (const char c : text) {
            if (c < '0' || c > '9' || value > kMost) {
                digits = false;
                break;
            }
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (!digits || value == 0 || value > kMost) {
            Fault(column, text.empty() ? "cella vuota, atteso un numero intero positivo"
                                       : "atteso un numero intero positivo, trovato \"" +
                                             Shown(text) + "\"");
            return std::nullopt;
        }
        return static_cast<int>(value);
    }

    // A number; an empty cell gives `whenEmpty`, or a fault when there is none.
    double Number(std::size_t column, Bound bound, std::optional<double> whenEmpty = std::nullopt) {
        const std::string_view text = Cell(column);
        if (text.empty()) {
            if (!whenEmpty) {
                Fault(column, "cella vuota, atteso " + Expected(bound));
            }
            return whenEmpty.value_or(0.0);
        }
        const std::optional<double> value =
            state_.marks.Read(text, row_.line, cellOfColumn_[column] + 1, columns_[column].name);
        if (!value) {
            Fault(column, "atteso " + Expected(bound) + ", trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        if (!std::isfinite(*value)) {
            Fault(column, "atteso un numero finito, trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        if ((bound == Bound::kUsablePositive && !(*value > 0.0)) ||
            ((bound == Bound::kNotNegative || bound == Bound::kUsableOrZero) && *value < 0.0)) {
            Fault(column, "atteso " + Expected(bound) + ", trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        // A coordinate near zero is a place, not a magnitude: only members too short for the
        // solver are refused, by the rule of member lengths.
        if (((bound == Bound::kUsablePositive || bound == Bound::kUsableOrZero) && *value != 0.0 &&
             !UsableMagnitude(*value)) ||
            (bound == Bound::kCoordinate && std::abs(*value) > kLargestMagnitude)) {
            Fault(column,
                  "\"" + Shown(text) + "\"" +
                      (bound == Bound::kCoordinate
                           ? " supera in valore assoluto " + FormatNumber(kLargestMagnitude) +
                                 ", il massimo che il calcolo puo' usare"
                           : OutOfUsableRange()) +
                      ": controllare le unita' di misura");
            return 0.0;
        }
        return *value;
    }

    // 1 or 0; an empty cell or an absent column is 0.
    bool Flag(std::size_t column) {
        const std::string_view text = Cell(column);
        if (text.empty() || text == "0") {
            return false;
        }
        if (text == "1") {
            return true;
        }
        Fault(column, "atteso 0 o 1, trovato \"" + Shown(text) + "\"");
        return false;
    }

    // A name (of a load case or a combination); `whenAbsent` where the column is absent.
    std::string Name(std::size_t column, std::optional<std::string_view> whenAbsent) {
        if (!HasColumn(column) && whenAbsent) {
            return std::string(*whenAbsent);
        }
        const std::string_view text = Cell(column);
        if (text.empty()) {
            Fault(column, "cella vuota, atteso un nome");
        }
        return std::string(text);
    }

    // One of `values`, by its word in any case; the first of them after a fault.
    template <typename Value, std::size_t count>
    Value OneOf(std::size_t column, const std::array<Value, count>& values) {
        const std::string_view text = Cell(column);
        // Words mostly come as they are written: those are found at one comparison each.
        for (const Value value : values) {
            if (text == LoadWord(value)) {
                return value;
            }
        }
        for (const Value value : values) {
            if (SameWord(text, LoadWord(value))) {
                return value;
            }
        }
        std::string list;
        for (const Value value : values) {
            list += (list.empty() ? "\"" : ", \"") + std::string(LoadWord(value)) + "\"";
        }
        Fault(column, "atteso uno fra " + list + ", trovato \"" + Shown(text) + "\"");
        return values[0];
    }

    // The alternative column the row fills, when it fills exactly one; a fault otherwise, at
    // the second one filled or else at the first one present.
    std::optional<std::size_t> FilledAlternative() {
        std::vector<std::size_t> alternatives;
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            if (columns_[k].need == Need::kAlternative) {
                alternatives.push_back(k);
            }
        }
        std::optional<std::size_t> filled;
        for (const std::size_t k : alternatives) {
            if (!Filled(k)) {
                continue;
            }
            if (filled) {
                Fault(k, "dare " + AlternativeNames(columns_, " oppure ") + ", non entrambi");
                return std::nullopt;
            }
            filled = k;
        }
        if (!filled) {
            Fault(HasColumn(alternatives.front()) ? alternatives.front() : alternatives.back(),
                  "cella vuota, atteso " + AlternativeNames(columns_, " oppure "));
        }
        return filled;
    }

  private:
    static std::string Expected(Bound bound) {
        switch (bound) {
        case Bound::kUsablePositive:
            return "un numero maggiore di zero";
        case Bound::kNotNegative:
        case Bound::kUsableOrZero:
            return "un numero maggiore o uguale a zero";
        case Bound::kAny:
        case Bound::kCoordinate:
            break;
        }
        return "un numero";
    }

    const std::vector<ColumnLayout>& columns_;
    const std::vector<int>& cellOfColumn_;
    const CsvRow& row_;
    FaultList& faults_;
    ReadState& state_;
    bool ok_ = true;
};

// Reads the cell of a column into the item; false when the item must be left out because its
// own number or a reference is unreadable. Every cell of a row is read whatever the others
// gave, so that all faults of the row are reported.
template <typename Item> using CellReader = bool (*)(RowReader& row, std::size_t column, Item&);

// The ways a cell fills a field of its item.
namespace cell {

// The item's own number, or a reference to another item.
template <auto field, typename Item> bool Id(RowReader& row, std::size_t column, Item& item) {
    const std::optional<int> id = row.Id(column);
    item.*field = id.value_or(0);
    return id.has_value();
}

// A number the row must give.
template <auto field, Bound bound, typename Item>
bool Number(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.Number(column, bound);
    return true;
}

// A number, 0 when empty.
template <auto field, Bound bound, typename Item>
bool NumberOrZero(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.Number(column, bound, 0.0);
    return true;
}

template <auto field, typename Item> bool Flag(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.Flag(column);
    return true;
}

template <auto field, typename Item> bool Name(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.Name(column, std::nullopt);
    return true;
}

// The load case of a load, "1" without the column. The case becomes known to the model even
// when the row is faulty, so that combinations naming it add no faults of their own.
template <auto field, typename Item> bool LoadCase(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.Name(column, "1");
    row.State().NoteCase(item.*field);
    return true;
}

template <auto field, const auto& values, typename Item>
bool OneOf(RowReader& row, std::size_t column, Item& item) {
    item.*field = row.OneOf(column, values);
    return true;
}

// nu in place of G: G = E / (2 (1 + nu)), with E read from its column before.
bool ShearModulusFromPoisson(RowReader& row, std::size_t column, Material& material) {
    const double nu = row.Number(column, Bound::kAny);
    if (!(nu > -1.0 && nu <= 0.5)) {
        row.Fault(column, "atteso un coefficiente di Poisson fra -1 (escluso) e 0,5, trovato \"" +
                              Shown(row.Cell(column)) + "\"");
    }
    material.G = material.E / (2.0 * (1.0 + nu));
    // With E refused (read as zero) G says nothing more.
    if (material.E != 0.0 && !UsableMagnitude(material.G)) {
        row.Fault(column,
                  "G = E / (2 (1 + nu)) = " + FormatNumber(material.G) + OutOfUsableRange());
        material.G = 0.0;
    }
    return true;
}

// The direction of a load; a couple turns in the frame's plane and has none.
bool Direction(RowReader& row, std::size_t column, MemberLoad& load) {
    if (load.kind != MemberLoadKind::kCouple) {
        load.direction = row.OneOf(column, kLoadDirections);
    } else if (row.Filled(column)) {
        row.Fault(column, "una coppia agisce nel piano del telaio e non ha direzione: lasciare "
                          "la cella vuota");
    }
    return true;
}

// q_j of a distributed load, q_i when empty: a uniform load. A point load or a couple has none.
bool EndIntensity(RowReader& row, std::size_t column, MemberLoad& load) {
    if (load.kind == MemberLoadKind::kDistributed) {
        load.qj = row.Number(column, Bound::kAny, load.qi);
    } else if (row.Number(column, Bound::kAny, 0.0) != 0.0) {
        row.Fault(column, load.kind == MemberLoadKind::kPoint
                              ? "un carico concentrato non usa q_j (la forza e' q_i): lasciare "
                                "la cella vuota o 0"
                              : "una coppia non usa q_j (la coppia e' q_i): lasciare la cella "
                                "vuota o 0");
    }
    return true;
}

// Where a point load or a couple stands; a distributed load has no such place, and a user who
// gave one meant a load on part of the member, which this load is not.
bool PointPlace(RowReader& row, std::size_t column, MemberLoad& load) {
    if (load.kind != MemberLoadKind::kDistributed) {
        load.a = row.Number(column, Bound::kNotNegative);
    } else if (row.Number(column, Bound::kAny, 0.0) != 0.0) {
        row.Fault(column, "un carico distribuito agisce su tutta l'asta e non usa a: lasciare la "
                          "cella vuota o 0 (per un carico su un tratto, dividere l'asta con un "
                          "nodo)");
    }
    return true;
}

// The values a parameter of the code may take: from `low` (excluded when `lowOpen`) to `high`;
// an empty cell gives `whenEmpty` when `optional`.
struct Range {
    double low;
    double high;
    bool lowOpen;
    bool optional = false;
    double whenEmpty = 0.0;
};

template <auto field, Range range, typename Item>
bool Within(RowReader& row, std::size_t column, Item& item) {
    const std::optional<double> whenEmpty =
        range.optional ? std::optional(range.whenEmpty) : std::nullopt;
    const double value = row.Number(column, Bound::kAny, whenEmpty);
    if (row.Filled(column) &&
        (value < range.low || (range.lowOpen && value == range.low) || value > range.high)) {
        row.Fault(column, std::string("atteso un numero ") +
                              (range.lowOpen ? "maggiore di " : "da ") + FormatNumber(range.low) +
                              (range.lowOpen ? " e non oltre " : " a ") + FormatNumber(range.high) +
                              ", trovato \"" + Shown(row.Cell(column)) + "\"");
    }
    item.*field = value;
    return true;
}

// The most modes a spectrum combines: a positive whole number, or empty for no limit.
bool ModeLimit(RowReader& row, std::size_t column, ResponseSpectrum& spectrum) {
    spectrum.modes = row.Filled(column) ? row.Id(column).value_or(0) : 0;
    return true;
}

// The columns of CASI, by their place in its table.
enum CaseColumn : std::size_t {
    kCaseName,
    kCaseType,
    kCaseCategory,
    kCasePsi0,
    kCasePsi1,
    kCasePsi2,
    kCaseGammaUnfavourable,
    kCaseGammaFavourable,
};

// The category of a variable action; none when the cell is empty. Other actions have none.
bool Category(RowReader& row, std::size_t column, CaseAction& action) {
    if (!row.Filled(column)) {
        return true;
    }
    action.category = row.OneOf(column, kVariableCategories);
    if (action.type != ActionType::kQ) {
        row.Fault(column, "la categoria vale solo per le azioni variabili (tipo Q)");
        action.category = VariableCategory::kNone;
    }
    return true;
}

// A psi given in the row, in [0, 1], or the category's. The first of the three columns also
// requires all three where the category has none (I, K, or no category).
template <double CaseAction::*field, double PsiFactors::*fromCategory>
bool Psi(RowReader& row, std::size_t column, CaseAction& action) {
    const std::optional<PsiFactors> table = CategoryPsi(action.category);
    if (column == kCasePsi0 && action.type == ActionType::kQ && !table &&
        !(row.Filled(kCasePsi0) && row.Filled(kCasePsi1) && row.Filled(kCasePsi2))) {
        const std::string_view category = LoadWord(action.category);
        row.Fault(row.HasColumn(kCaseCategory) ? kCaseCategory : kCaseType,
                  (category.empty() ? std::string("senza categoria")
                                    : "con la categoria " + std::string(category)) +
                      " vanno dati psi0, psi1 e psi2");
    }
    if (row.Filled(column)) {
        action.*field = row.Number(column, Bound::kAny);
        if (!(action.*field >= 0.0 && action.*field <= 1.0)) {
            row.Fault(column, "atteso un coefficiente psi fra 0 e 1, trovato \"" +
                                  Shown(row.Cell(column)) + "\"");
        }
        if (action.type != ActionType::kQ) {
            row.Fault(column, "i coefficienti psi valgono solo per le azioni variabili (tipo Q)");
        }
        return true;
    }
    action.*field = table ? (*table).*fromCategory : 0.0;
    return true;
}

// A partial factor given in the row, or the code's for the action type.
template <double CaseAction::*field, double PartialFactors::*byDefault>
bool Gamma(RowReader& row, std::size_t column, CaseAction& action) {
    action.*field = row.Number(column, Bound::kNotNegative, DefaultGamma(action.type).*byDefault);
    return true;
}

} // namespace cell

template <typename Item> struct Column {
    std::string_view name;
    Need need;
    CellReader<Item> read;
};

struct SectionLayout {
    std::string_view name;
    bool required;
    std::vector<ColumnLayout> columns;
    SectionPlaces SourcePlaces::*places;
    // Reads one data row into the model; returns false when the row gave no item.
    std::function<bool(RowReader& row)> read;
    // Makes room in the model for that many items of the section.
    void (*reserve)(Model& model, std::size_t count);
};

template <auto list> void Reserve(Model& model, std::size_t count) {
    (model.*list).reserve(count);
}

template <auto list>
using ItemOf = typename std::remove_cvref_t<decltype(std::declval<Model&>().*list)>::value_type;

// A section whose rows become items of the model's `list`, its columns read in table order.
template <auto list>
SectionLayout SectionOf(std::string_view name, bool required, SectionPlaces SourcePlaces::*places,
                        std::vector<Column<ItemOf<list>>> columns) {
    using Item = ItemOf<list>;
    SectionLayout layout{name, required, {}, places, {}, Reserve<list>};
    for (const Column<Item>& column : columns) {
        layout.columns.push_back({column.name, column.need});
    }
    layout.read = [columns = std::move(columns)](RowReader& row) {
        Item item{};
        bool whole = true;
        bool alternativeRead = false;
        for (std::size_t k = 0; k < columns.size(); ++k) {
            std::size_t read = k;
            // The alternative columns are read as one, at the first of them: the one filled.
            if (columns[k].need == Need::kAlternative) {
                if (std::exchange(alternativeRead, true)) {
                    continue;
                }
                const std::optional<std::size_t> filled = row.FilledAlternative();
                if (!filled) {
                    continue;
                }
                read = *filled;
            }
            whole = columns[read].read(row, read, item) && whole;
        }
        if (whole) {
            (row.State().model.*list).push_back(std::move(item));
        }
        return whole;
    };
    return layout;
}

constexpr bool kRequiredSection = true;
constexpr bool kOptionalSection = false;

// The spreadsheet's sections and their columns, in the order messages list them. A column is
// read by its place in this table and named by it in every message.
const std::vector<SectionLayout>& Sections() {
    using cell::Id, cell::Number, cell::NumberOrZero, cell::Flag, cell::LoadCase;
    constexpr Need kRequired = Need::kRequired;
    constexpr Need kOptional = Need::kOptional;
    static const std::vector<SectionLayout> sections = {
        SectionOf<&Model::nodes>("NODI", kRequiredSection, &SourcePlaces::nodes,
                                 {{"id", kRequired, Id<&Node::id>},
                                  {"x", kRequired, Number<&Node::x, Bound::kCoordinate>},
                                  {"y", kRequired, Number<&Node::y, Bound::kCoordinate>}}),
        SectionOf<&Model::materials>(
            "MATERIALI", kRequiredSection, &SourcePlaces::materials,
            {{"id", kRequired, Id<&Material::id>},
             {"E", kRequired, Number<&Material::E, Bound::kUsablePositive>},
             {"G", Need::kAlternative, Number<&Material::G, Bound::kUsablePositive>},
             {"nu", Need::kAlternative, cell::ShearModulusFromPoisson},
             {"gamma", kOptional, NumberOrZero<&Material::gamma, Bound::kNotNegative>},
             {"alfa", kOptional, NumberOrZero<&Material::alfa, Bound::kUsableOrZero>}}),
        SectionOf<&Model::sections>(
            "SEZIONI", kRequiredSection, &SourcePlaces::sections,
            {{"id", kRequired, Id<&Section::id>},
             {"A", kRequired, Number<&Section::A, Bound::kUsablePositive>},
             {"I", kRequired, Number<&Section::I, Bound::kUsablePositive>},
             {"As", kOptional, NumberOrZero<&Section::As, Bound::kUsableOrZero>},
             {"h", kOptional, NumberOrZero<&Section::h, Bound::kUsableOrZero>}}),
        SectionOf<&Model::members>("ASTE", kRequiredSection, &SourcePlaces::members,
                                   {{"id", kRequired, Id<&Member::id>},
                                    {"nodo_i", kRequired, Id<&Member::nodeI>},
                                    {"nodo_j", kRequired, Id<&Member::nodeJ>},
                                    {"materiale", kRequired, Id<&Member::material>},
                                    {"sezione", kRequired, Id<&Member::section>},
                                    {"cerniera_i", kOptional, Flag<&Member::hingeI>},
                                    {"cerniera_j", kOptional, Flag<&Member::hingeJ>}}),
        SectionOf<&Model::restraints>("VINCOLI", kOptionalSection, &SourcePlaces::restraints,
                                      {{"nodo", kRequired, Id<&Restraint::node>},
                                       {"ux", kOptional, Flag<&Restraint::ux>},
                                       {"uy", kOptional, Flag<&Restraint::uy>},
                                       {"rz", kOptional, Flag<&Restraint::rz>}}),
        SectionOf<&Model::springs>(
            "MOLLE", kOptionalSection, &SourcePlaces::springs,
            {{"nodo", kRequired, Id<&Spring::node>},
             {"kx", kOptional, NumberOrZero<&Spring::kx, Bound::kNotNegative>},
             {"ky", kOptional, NumberOrZero<&Spring::ky, Bound::kNotNegative>},
             {"kr", kOptional, NumberOrZero<&Spring::kr, Bound::kNotNegative>}}),
        SectionOf<&Model::settlements>(
            "CEDIMENTI", kOptionalSection, &SourcePlaces::settlements,
            {{"caso", kOptional, LoadCase<&Settlement::loadCase>},
             {"nodo", kRequired, Id<&Settlement::node>},
             {"ux", kOptional, NumberOrZero<&Settlement::ux, Bound::kAny>},
             {"uy", kOptional, NumberOrZero<&Settlement::uy, Bound::kAny>},
             {"rz", kOptional, NumberOrZero<&Settlement::rz, Bound::kAny>}}),
        SectionOf<&Model::nodalLoads>(
            "CARICHI_NODALI", kOptionalSection, &SourcePlaces::nodalLoads,
            {{"caso", kOptional, LoadCase<&NodalLoad::loadCase>},
             {"nodo", kRequired, Id<&NodalLoad::node>},
             {"Fx", kOptional, NumberOrZero<&NodalLoad::Fx, Bound::kAny>},
             {"Fy", kOptional, NumberOrZero<&NodalLoad::Fy, Bound::kAny>},
             {"Mz", kOptional, NumberOrZero<&NodalLoad::Mz, Bound::kAny>}}),
        SectionOf<&Model::memberLoads>(
            "CARICHI_ASTE", kOptionalSection, &SourcePlaces::memberLoads,
            {{"caso", kOptional, LoadCase<&MemberLoad::loadCase>},
             {"asta", kRequired, Id<&MemberLoad::member>},
             {"tipo", kRequired, cell::OneOf<&MemberLoad::kind, kMemberLoadKinds>},
             {"direzione", kRequired, cell::Direction},
             {"q_i", kRequired, Number<&MemberLoad::qi, Bound::kAny>},
             {"q_j", kOptional, cell::EndIntensity},
             {"a", kOptional, cell::PointPlace}}),
        SectionOf<&Model::selfWeights>(
            "PESO_PROPRIO", kOptionalSection, &SourcePlaces::selfWeights,
            {{"caso", kOptional, LoadCase<&SelfWeight::loadCase>},
             {"fattore", kRequired, Number<&SelfWeight::factor, Bound::kAny>}}),
        SectionOf<&Model::combinations>(
            "COMBINAZIONI", kOptionalSection, &SourcePlaces::combinations,
            {{"nome", kRequired, cell::Name<&CombinationTerm::combination>},
             {"caso", kRequired, cell::Name<&CombinationTerm::loadCase>},
             {"coefficiente", kRequired, Number<&CombinationTerm::coefficient, Bound::kAny>}}),
        SectionOf<&Model::massCases>(
            "MASSE", kOptionalSection, &SourcePlaces::massCases,
            {{"caso", kRequired, cell::Name<&MassCase::loadCase>},
             {"fattore", kRequired, Number<&MassCase::factor, Bound::kNotNegative>}}),
        SectionOf<&Model::nodalMasses>(
            "MASSE_NODALI", kOptionalSection, &SourcePlaces::nodalMasses,
            {{"nodo", kRequired, Id<&NodalMass::node>},
             {"m", kRequired, Number<&NodalMass::m, Bound::kNotNegative>},
             {"J", kOptional, NumberOrZero<&NodalMass::J, Bound::kNotNegative>}}),
        SectionOf<&Model::spectra>(
            "SPETTRO", kOptionalSection, &SourcePlaces::spectra,
            {{"nome", kRequired, cell::Name<&ResponseSpectrum::name>},
             {"direzione", kRequired,
              cell::OneOf<&ResponseSpectrum::direction, kSpectrumDirections>},
             {"ag", kRequired, cell::Within<&ResponseSpectrum::ag, cell::Range{0.0, 1.0, true}>},
             {"F0", kRequired, cell::Within<&ResponseSpectrum::F0, cell::Range{1.0, 5.0, false}>},
             {"Tc", kRequired,
              cell::Within<&ResponseSpectrum::TcStar, cell::Range{0.0, 2.0, true}>},
             {"suolo", kRequired, cell::OneOf<&ResponseSpectrum::soil, kSoilCategories>},
             {"topografia", kRequired, cell::OneOf<&ResponseSpectrum::topography, kTopographies>},
             {"q", kRequired, cell::Within<&ResponseSpectrum::q, cell::Range{1.0, 10.0, false}>},
             {"smorzamento", kOptional,
              cell::Within<&ResponseSpectrum::damping, cell::Range{0.0, 30.0, true, true, 5.0}>},
             {"g", kOptional,
              cell::Within<&ResponseSpectrum::g, cell::Range{0.0, 1e6, true, true, 9.81}>},
             {"modi", kOptional, cell::ModeLimit}}),
        SectionOf<&Model::caseActions>(
            "CASI", kOptionalSection, &SourcePlaces::caseActions,
            {{"caso", kRequired, cell::Name<&CaseAction::loadCase>},
             {"tipo", kRequired, cell::OneOf<&CaseAction::type, kActionTypes>},
             {"categoria", kOptional, cell::Category},
             {"psi0", kOptional, cell::Psi<&CaseAction::psi0, &PsiFactors::psi0>},
             {"psi1", kOptional, cell::Psi<&CaseAction::psi1, &PsiFactors::psi1>},
             {"psi2", kOptional, cell::Psi<&CaseAction::psi2, &PsiFactors::psi2>},
             {"gamma_sfav", kOptional,
              cell::Gamma<&CaseAction::gammaUnfavourable, &PartialFactors::unfavourable>},
             {"gamma_fav", kOptional,
              cell::Gamma<&CaseAction::gammaFavourable, &PartialFactors::favourable>}}),
        SectionOf<&Model::families>(
            "COMBINAZIONI_NTC", kOptionalSection, &SourcePlaces::families,
            {{"tipo", kRequired, cell::OneOf<&FamilyRequest::family, kCombinationFamilies>}}),
        SectionOf<&Model::units>("UNITA", kOptionalSection, &SourcePlaces::units,
                                 {{"forza", kRequired, cell::Name<&Units::force>},
                                  {"lunghezza", kRequired, cell::Name<&Units::length>}}),
        SectionOf<&Model::thermalLoads>(
            "CARICHI_TERMICI", kOptionalSection, &SourcePlaces::thermalLoads,
            {{"caso", kOptional, LoadCase<&ThermalLoad::loadCase>},
             {"asta", kRequired, Id<&ThermalLoad::member>},
             {"dT", kOptional, NumberOrZero<&ThermalLoad::dTu, Bound::kAny>},
             {"dT_facce", kOptional, NumberOrZero<&ThermalLoad::dTm, Bound::kAny>}}),
        SectionOf<&Model::stability>(
            "STABILITA", kOptionalSection, &SourcePlaces::stability,
            {{"combinazione", kRequired, cell::Name<&StabilityRequest::combination>},
             {"secondo_ordine", kOptional, Flag<&StabilityRequest::secondOrder>}}),
    };
    return sections;
}

// Whether a cell could be a section's name at all: a word as long as one of them. Most rows
// begin with a number or a short name, and are told from a section's name at this alone.
bool MayNameSection(std::string_view cell) {
    static const auto [shortest, longest] = [] {
        std::size_t least = std::string_view::npos;
        std::size_t most = 0;
        for (const SectionLayout& layout : Sections()) {
            least = std::min(least, layout.name.size());
            most = std::max(most, layout.name.size());
        }
        return std::pair(least, most);
    }();
    return cell.size() >= shortest && cell.size() <= longest && LowerAscii(cell[0]) >= 'a' &&
           LowerAscii(cell[0]) <= 'z';
}

const SectionLayout* FindSection(std::string_view cell) {
    if (!MayNameSection(cell)) {
        return nullptr;
    }
    for (const SectionLayout& layout : Sections()) {
        if (SameWord(cell, layout.name)) {
            return &layout;
        }
    }
    return nullptr;
}

// The most columns a section has: no row needs more cells.
std::size_t WidestSection() {
    std::size_t widest = 0;
    for (const SectionLayout& layout : Sections()) {
        widest = std::max(widest, layout.columns.size());
    }
    return widest;
}

std::string SectionList() {
    std::string list;
    for (const SectionLayout& layout : Sections()) {
        list += (list.empty() ? "" : ", ") + std::string(layout.name);
    }
    return list;
}

bool IsBlankRow(const CsvRow& row) {
    return std::all_of(row.cells.begin(), row.cells.end(),
                       [](std::string_view cell) { return cell.empty(); });
}

// Looks like the name of a section: letters and underscores alone in the first cell. In a
// section of one column such a row is a row of data.
bool LooksLikeSectionName(const CsvRow& row) {
    const std::string_view first = row.cells[0];
    return !first.empty() && std::all_of(first.begin(), first.end(), [](unsigned char c) {
        return std::isalpha(c) || c == '_';
    }) && std::all_of(row.cells.begin() + 1, row.cells.end(), [](std::string_view cell) {
        return cell.empty();
    });
}

// The line ends (CR or LF) of a text, found in order: each kind is searched for afresh only
// once passed, so that finding every line end costs one pass over the text, not one per line.
class LineEnds {
  public:
    LineEnds(std::string_view text, std::size_t from)
        : text_(text), lf_(Next('\n', from)), cr_(Next('\r', from)) {}

    // The first line end at or after `at`, the text's size when none; `at` never goes back.
    std::size_t From(std::size_t at) {
        if (lf_ < at) {
            lf_ = Next('\n', at);
        }
        if (cr_ < at) {
            cr_ = Next('\r', at);
        }
        return std::min(lf_, cr_);
    }

  private:
    std::size_t Next(char c, std::size_t at) const {
        return std::min(text_.find(c, at), text_.size());
    }

    std::string_view text_;
    std::size_t lf_;
    std::size_t cr_;
};

// The row-by-row reading: which section we are in and what its header said.
class SectionReader {
  public:
    SectionReader(std::string_view text, char separator, FaultList& faults, SpreadsheetRead& read,
                  ReadState& state)
        : text_(text), separator_(separator), faults_(faults), read_(read), state_(state) {}

    void Row(const CsvRow& row) {
        if (IsBlankRow(row) || IsCommentRow(row)) {
            return;
        }
        if (const SectionLayout* layout = FindSection(row.cells[0])) {
            Start(*layout, row);
        } else if (LooksLikeSectionName(row) &&
                   (!layout_ || (headerRead_ && layout_->columns.size() > 1)) && !NameAlone()) {
            faults_.Add(row.line, 1,
                        "sezione sconosciuta \"" + Shown(row.cells[0]) + "\"; le sezioni sono " +
                            SectionList());
            Skip();
        } else if (skipping_) {
            return;
        } else if (!layout_) {
            faults_.Add(row.line, 1,
                        "atteso il nome di una sezione (" + SectionList() + "), trovato \"" +
                            Shown(row.cells[0]) + "\"");
            Skip();
        } else if (!headerRead_) {
            Header(row);
        } else {
            Data(row);
        }
    }

    void Finish() {
        if (layout_ && !headerRead_ && !skipping_) {
            MissingHeader(sectionRow_);
        }
    }

  private:
    // Whether the first cell is a name that makes a whole row (a stability check's combination),
    // not a section's.
    bool NameAlone() const {
        if (!layout_ || !headerRead_) {
            return false;
        }
        for (std::size_t k = 0; k < cellOfColumn_.size(); ++k) {
            if (cellOfColumn_[k] == 0) {
                return layout_->columns[k].name == "combinazione";
            }
        }
        return false;
    }

    void Skip() {
        layout_ = nullptr;
        skipping_ = true;
    }

    void Start(const SectionLayout& layout, const CsvRow& row) {
        if (layout_ && !headerRead_ && !skipping_) {
            MissingHeader(sectionRow_);
        }
        for (std::size_t k = 1; k < row.cells.size(); ++k) {
            if (!row.cells[k].empty()) {
                faults_.Add(row.line, static_cast<int>(k) + 1,
                            "nella riga col nome della sezione " + std::string(layout.name) +
                                " le altre celle devono essere vuote, trovato \"" +
                                Shown(row.cells[k]) + "\"");
            }
        }
        SectionPlaces& places = read_.places.*layout.places;
        if (places.row != 0) {
            faults_.Add(row.line, 1,
                        "sezione " + std::string(layout.name) + " ripetuta (gia' alla riga " +
                            std::to_string(places.row) + ")");
            places.rowsRefused = true;
            Skip();
            return;
        }
        places.row = row.line;
        layout_ = &layout;
        sectionRow_ = row.line;
        headerRead_ = false;
        skipping_ = false;
    }

    void MissingHeader(int row) {
        faults_.Add(row, 0,
                    "dopo il nome della sezione " + std::string(layout_->name) +
                        " manca la riga con i nomi delle colonne");
    }

    void Header(const CsvRow& row) {
        headerRead_ = true;
        cellOfColumn_.assign(layout_->columns.size(), -1);
        cellInColumns_.assign(row.cells.size(), false);
        SectionPlaces& places = read_.places.*layout_->places;
        bool complete = true;
        for (std::size_t cell = 0; cell < row.cells.size(); ++cell) {
            if (row.cells[cell].empty()) {
                continue;
            }
            const std::string name = Lower(row.cells[cell]);
            std::size_t k = 0;
            while (k < layout_->columns.size() && !SameWord(layout_->columns[k].name, name)) {
                ++k;
            }
            const int column = static_cast<int>(cell) + 1;
            if (k == layout_->columns.size()) {
                faults_.Add(row.line, column,
                            "colonna sconosciuta \"" + Shown(row.cells[cell]) +
                                "\" nella sezione " + std::string(layout_->name) +
                                "; le colonne sono " + ColumnList());
                complete = false;
            } else if (cellOfColumn_[k] >= 0) {
                faults_.Add(row.line, column,
                            "colonna \"" + std::string(layout_->columns[k].name) +
                                "\" ripetuta (gia' nella colonna " +
                                std::to_string(cellOfColumn_[k] + 1) + ")");
                complete = false;
            } else {
                cellOfColumn_[k] = static_cast<int>(cell);
                cellInColumns_[cell] = true;
                places.columns.emplace_back(name, column);
            }
        }
        bool hasAlternatives = false;
        bool alternativePresent = false;
        for (std::size_t k = 0; k < layout_->columns.size(); ++k) {
            const Need need = layout_->columns[k].need;
            if (need == Need::kRequired && cellOfColumn_[k] < 0) {
                faults_.Add(row.line, 0,
                            "nella sezione " + std::string(layout_->name) + " manca la colonna \"" +
                                std::string(layout_->columns[k].name) + "\"");
                complete = false;
            }
            hasAlternatives = hasAlternatives || need == Need::kAlternative;
            alternativePresent =
                alternativePresent || (need == Need::kAlternative && cellOfColumn_[k] >= 0);
        }
        if (hasAlternatives && !alternativePresent) {
            faults_.Add(row.line, 0,
                        "nella sezione " + std::string(layout_->name) + " manca la colonna \"" +
                            AlternativeNames(layout_->columns, "\" o \"") + "\"");
            complete = false;
        }
        // Rows under a header that cannot be read would only repeat its fault.
        skipping_ = !complete;
        places.rowsRefused = !complete;
        if (complete) {
            // Room for the rows to come at once: a large section then never moves in memory.
            const std::size_t rows = RowsBeforeNextSection(row.end);
            layout_->reserve(state_.model, rows);
            places.rows.reserve(rows);
            places.faulty.reserve(rows);
        }
    }

    // The lines from `from` up to the next line whose first cell names a section that hold
    // more than blanks and separators and are no comments: about the rows of the section being
    // read, and never more than it can hold, however many blank lines it has.
    std::size_t RowsBeforeNextSection(std::size_t from) const {
        LineEnds lineEnds(text_, from);
        std::size_t rows = 0;
        while (from < text_.size()) {
            const std::size_t end = lineEnds.From(from);
            const std::string_view line = text_.substr(from, end - from);
            if (FindSection(Trimmed(line.substr(0, line.find(separator_))))) {
                break;
            }
            const auto text = std::find_if(line.begin(), line.end(), [this](char c) {
                return c != ' ' && c != '\t' && c != separator_;
            });
            rows += text != line.end() && *text != '#';
            from = end + (end < text_.size() ? LineEndLength(text_, end) : 1);
        }
        return rows;
    }

    void Data(const CsvRow& row) {
        for (std::size_t cell = 0; cell < row.cells.size(); ++cell) {
            if (!row.cells[cell].empty() &&
                (cell >= cellInColumns_.size() || !cellInColumns_[cell])) {
                faults_.Add(row.line, static_cast<int>(cell) + 1,
                            "cella fuori dalle colonne della sezione " +
                                std::string(layout_->name) + ": \"" + Shown(row.cells[cell]) +
                                "\"");
            }
        }
        RowReader reader(layout_->columns, cellOfColumn_, row, faults_, state_);
        SectionPlaces& places = read_.places.*layout_->places;
        if (layout_->read(reader)) {
            places.rows.push_back(row.line);
            places.faulty.push_back(!reader.Ok());
        } else {
            places.rowsRefused = true;
        }
    }

    std::string ColumnList() const {
        std::string list;
        for (const ColumnLayout& column : layout_->columns) {
            list += (list.empty() ? "" : ", ") + std::string(column.name);
        }
        return list;
    }

    std::string_view text_;
    char separator_;
    FaultList& faults_;
    SpreadsheetRead& read_;
    ReadState& state_;
    const SectionLayout* layout_ = nullptr;
    int sectionRow_ = 0;
    bool headerRead_ = false;
    bool skipping_ = false;
    std::vector<int> cellOfColumn_;
    // By the cell's place in a row, whether the header gave it a column: asked of every cell
    // of every data row.
    std::vector<bool> cellInColumns_;
};

} // namespace

SpreadsheetRead ReadSpreadsheet(std::string_view bytes, const std::string& fileName,
                                FaultList& faults, const ReadProgress& progress) {
    SpreadsheetRead read;
    read.model.sourceFile = fileName;
    // Text that is not a spreadsheet's CSV at all gets one message, not one per row.
    if (const std::optional<ByteOrder> order = Utf16ByteOrder(bytes)) {
        faults.Add(0, 0,
                   std::string("il file e' scritto in UTF-16 (") +
                       (*order == ByteOrder::kLittleEndian ? "little endian" : "big endian") +
                       "), non come testo semplice: salvarlo dal foglio elettronico come \"CSV "
                       "(delimitato dal separatore di elenco)\" o \"CSV UTF-8\", oppure dal "
                       "Blocco note con la codifica UTF-8");
        return read;
    }
    std::string converted;
    const std::string_view text = DecodeToUtf8(bytes, converted);
    const char separator = DetectSeparator(text);
    read.model.dialect.separator = separator;
    if (separator == '\t') {
        faults.Add(0, 0,
                   "le celle vanno separate col punto e virgola \";\" o con la virgola \",\", e "
                   "questo file le separa col tabulatore: salvarlo dal foglio elettronico come "
                   "\"CSV (delimitato dal separatore di elenco)\"");
        return read;
    }
    ReadState state(separator);
    SectionReader sections(text, separator, faults, read, state);
    constexpr std::size_t kProgressStep = 1 << 20;
    std::size_t nextProgress = kProgressStep;
    SplitRows(text, separator, WidestSection(), faults, [&](const CsvRow& row) {
        sections.Row(row);
        if (progress && row.end >= nextProgress) {
            progress(row.end, text.size());
            nextProgress = row.end + kProgressStep;
        }
    });
    sections.Finish();
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        faults.Add(0, 0, "il file e' vuoto");
    } else {
        for (const SectionLayout& layout : Sections()) {
            if (layout.required && (read.places.*layout.places).row == 0) {
                faults.Add(0, 0, "manca la sezione " + std::string(layout.name));
            }
        }
    }
    read.model = std::move(state.model);
    read.model.sourceFile = fileName;
    read.model.dialect.separator = separator;
    read.model.dialect.decimalMark = state.marks.Settle(faults);
    return read;
}

} // namespace orv::model
