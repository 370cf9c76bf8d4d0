#include "model/spreadsheet_reader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

#include "model/csv_text.h"
#include "model/load_words.h"
#include "model/number_text.h"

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

// Compares ASCII letters in any case; called for every row, so it allocates nothing.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

struct ColumnLayout {
    std::string_view name; // as messages write it; matched in any case
    bool required;
};

class RowReader;
struct ReadState;

struct SectionLayout {
    std::string_view name;
    std::vector<ColumnLayout> columns;
    SectionPlaces SourcePlaces::*places;
    // Reads one data row into the model; returns false when the row gave no item.
    bool (*read)(RowReader& row, ReadState& state);
    // Makes room in the model for that many items of the section.
    void (*reserve)(Model& model, std::size_t count);
};

template <auto list> void Reserve(Model& model, std::size_t count) {
    (model.*list).reserve(count);
}

// What the reader carries from row to row.
struct ReadState {
    Model model;
    std::unordered_set<std::string> knownCases;
    // How numbers were written with ";" as separator, to tell the dialect.
    bool sawDecimalComma = false;
    bool sawDecimalPoint = false;

    void NoteCase(const std::string& name) {
        if (knownCases.insert(name).second) {
            model.loadCases.push_back(name);
        }
    }
};

enum class Bound { kAny, kPositive, kNotNegative };

// The cells of one data row, by column name, each read with its own fault message.
class RowReader {
  public:
    RowReader(const SectionLayout& layout, const std::vector<int>& cellOfColumn, const CsvRow& row,
              char separator, FaultList& faults)
        : layout_(layout), cellOfColumn_(cellOfColumn), row_(row), separator_(separator),
          faults_(faults) {}

    bool Ok() const { return ok_; }
    bool HasColumn(std::string_view column) const { return CellIndex(column) >= 0; }
    std::string_view Cell(std::string_view column) const {
        const int cell = CellIndex(column);
        return cell >= 0 && static_cast<std::size_t>(cell) < row_.cells.size()
                   ? std::string_view(row_.cells[static_cast<std::size_t>(cell)])
                   : std::string_view();
    }
    bool Filled(std::string_view column) const { return !Cell(column).empty(); }

    void Fault(std::string_view column, const std::string& message) {
        ok_ = false;
        const int cell = CellIndex(column);
        faults_.Add(row_.line, cell + 1, std::string(column) + ": " + message);
    }

    // A positive whole number: an item's own number or a reference to one.
    std::optional<int> Id(std::string_view column) {
        const std::string_view text = Cell(column);
        int value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
            value <= 0) {
            Fault(column, text.empty() ? "cella vuota, atteso un numero intero positivo"
                                       : "atteso un numero intero positivo, trovato \"" +
                                             Shown(text) + "\"");
            return std::nullopt;
        }
        return value;
    }

    // A number; an empty cell gives `whenEmpty`, or a fault when there is none.
    double Number(std::string_view column, Bound bound,
                  std::optional<double> whenEmpty = std::nullopt, ReadState* state = nullptr) {
        const std::string_view text = Cell(column);
        if (text.empty()) {
            if (!whenEmpty) {
                Fault(column, "cella vuota, atteso " + Expected(bound));
            }
            return whenEmpty.value_or(0.0);
        }
        std::optional<double> value = ParseNumber(text);
        if (!value && separator_ == ';') {
            value = DecimalComma(text, state);
        } else if (value && state && text.find('.') != std::string_view::npos) {
            state->sawDecimalPoint = true;
        }
        if (!value) {
            Fault(column, "atteso " + Expected(bound) + ", trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        if (!std::isfinite(*value)) {
            Fault(column, "atteso un numero finito, trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        if ((bound == Bound::kPositive && !(*value > 0.0)) ||
            (bound == Bound::kNotNegative && *value < 0.0)) {
            Fault(column, "atteso " + Expected(bound) + ", trovato \"" + Shown(text) + "\"");
            return 0.0;
        }
        return *value;
    }

    // 1 or 0; an empty cell or an absent column is 0.
    bool Flag(std::string_view column) {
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
    std::string Name(std::string_view column, std::optional<std::string_view> whenAbsent) {
        if (!HasColumn(column) && whenAbsent) {
            return std::string(*whenAbsent);
        }
        const std::string_view text = Cell(column);
        if (text.empty()) {
            Fault(column, "cella vuota, atteso un nome");
        }
        return std::string(text);
    }

    // One of `words`, in any case; returns its position in the list.
    std::size_t Choice(std::string_view column, std::initializer_list<std::string_view> words) {
        const std::string_view text = Cell(column);
        std::size_t k = 0;
        for (const std::string_view word : words) {
            if (SameWord(text, word)) {
                return k;
            }
            ++k;
        }
        std::string list;
        for (const std::string_view word : words) {
            list += (list.empty() ? "\"" : ", \"") + std::string(word) + "\"";
        }
        Fault(column, "atteso uno fra " + list + ", trovato \"" + Shown(Cell(column)) + "\"");
        return 0;
    }

    int Line() const { return row_.line; }

  private:
    int CellIndex(std::string_view column) const {
        for (std::size_t k = 0; k < layout_.columns.size(); ++k) {
            if (layout_.columns[k].name == column) {
                return cellOfColumn_[k];
            }
        }
        return -1;
    }

    static std::string Expected(Bound bound) {
        switch (bound) {
        case Bound::kPositive:
            return "un numero maggiore di zero";
        case Bound::kNotNegative:
            return "un numero maggiore o uguale a zero";
        case Bound::kAny:
            break;
        }
        return "un numero";
    }

    // "1,5" as 1.5: with ";" as separator spreadsheets write a decimal comma.
    static std::optional<double> DecimalComma(std::string_view text, ReadState* state) {
        const std::size_t comma = text.find(',');
        if (comma == std::string_view::npos ||
            text.find(',', comma + 1) != std::string_view::npos ||
            text.find('.') != std::string_view::npos) {
            return std::nullopt;
        }
        std::string pointed(text);
        pointed[comma] = '.';
        const std::optional<double> value = ParseNumber(pointed);
        if (value && state) {
            state->sawDecimalComma = true;
        }
        return value;
    }

    const SectionLayout& layout_;
    const std::vector<int>& cellOfColumn_;
    const CsvRow& row_;
    char separator_;
    FaultList& faults_;
    bool ok_ = true;
};

// Each reader reads every cell of its row, so that all faults of the row are reported; an
// item whose own number or whose reference is unreadable is left out.
bool ReadNode(RowReader& r, ReadState& s) {
    const std::optional<int> id = r.Id("id");
    const Node node{id.value_or(0), r.Number("x", Bound::kAny, std::nullopt, &s),
                    r.Number("y", Bound::kAny, std::nullopt, &s)};
    if (id) {
        s.model.nodes.push_back(node);
    }
    return id.has_value();
}

bool ReadMaterial(RowReader& r, ReadState& s) {
    const std::optional<int> id = r.Id("id");
    Material m{id.value_or(0), r.Number("E", Bound::kPositive, std::nullopt, &s), 0.0, 0.0};
    if (r.Filled("G") && r.Filled("nu")) {
        r.Fault("nu", "dare G oppure nu, non entrambi");
    } else if (r.Filled("G")) {
        m.G = r.Number("G", Bound::kPositive, std::nullopt, &s);
    } else if (r.Filled("nu")) {
        const double nu = r.Number("nu", Bound::kAny, std::nullopt, &s);
        if (!(nu > -1.0 && nu <= 0.5)) {
            r.Fault("nu", "atteso un coefficiente di Poisson fra -1 (escluso) e 0,5, trovato \"" +
                              Shown(r.Cell("nu")) + "\"");
        }
        m.G = m.E / (2.0 * (1.0 + nu));
    } else {
        r.Fault(r.HasColumn("G") ? "G" : "nu", "cella vuota, atteso G oppure nu");
    }
    m.gamma = r.Number("gamma", Bound::kNotNegative, 0.0, &s);
    if (id) {
        s.model.materials.push_back(m);
    }
    return id.has_value();
}

bool ReadSection(RowReader& r, ReadState& s) {
    const std::optional<int> id = r.Id("id");
    const Section section{id.value_or(0), r.Number("A", Bound::kPositive, std::nullopt, &s),
                          r.Number("I", Bound::kPositive, std::nullopt, &s),
                          r.Number("As", Bound::kNotNegative, 0.0, &s)};
    if (id) {
        s.model.sections.push_back(section);
    }
    return id.has_value();
}

bool ReadMember(RowReader& r, ReadState& s) {
    const std::optional<int> id = r.Id("id");
    const std::optional<int> nodeI = r.Id("nodo_i");
    const std::optional<int> nodeJ = r.Id("nodo_j");
    const std::optional<int> material = r.Id("materiale");
    const std::optional<int> section = r.Id("sezione");
    const Member member{id.value_or(0),       nodeI.value_or(0),   nodeJ.value_or(0),
                        material.value_or(0), section.value_or(0), r.Flag("cerniera_i"),
                        r.Flag("cerniera_j")};
    const bool whole = id && nodeI && nodeJ && material && section;
    if (whole) {
        s.model.members.push_back(member);
    }
    return whole;
}

bool ReadRestraint(RowReader& r, ReadState& s) {
    const std::optional<int> node = r.Id("nodo");
    const Restraint restraint{node.value_or(0), r.Flag("ux"), r.Flag("uy"), r.Flag("rz")};
    if (node) {
        s.model.restraints.push_back(restraint);
    }
    return node.has_value();
}

bool ReadSpring(RowReader& r, ReadState& s) {
    const std::optional<int> node = r.Id("nodo");
    const Spring spring{node.value_or(0), r.Number("kx", Bound::kNotNegative, 0.0, &s),
                        r.Number("ky", Bound::kNotNegative, 0.0, &s),
                        r.Number("kr", Bound::kNotNegative, 0.0, &s)};
    if (node) {
        s.model.springs.push_back(spring);
    }
    return node.has_value();
}

constexpr std::string_view kDefaultCase = "1";

// Loads: in their case, which becomes known to the model even when the row is faulty, so that
// combinations naming it add no faults of their own.
bool ReadSettlement(RowReader& r, ReadState& s) {
    Settlement load{r.Name("caso", kDefaultCase)};
    const std::optional<int> node = r.Id("nodo");
    load.node = node.value_or(0);
    load.ux = r.Number("ux", Bound::kAny, 0.0, &s);
    load.uy = r.Number("uy", Bound::kAny, 0.0, &s);
    load.rz = r.Number("rz", Bound::kAny, 0.0, &s);
    s.NoteCase(load.loadCase);
    if (node) {
        s.model.settlements.push_back(std::move(load));
    }
    return node.has_value();
}

bool ReadNodalLoad(RowReader& r, ReadState& s) {
    NodalLoad load{r.Name("caso", kDefaultCase)};
    const std::optional<int> node = r.Id("nodo");
    load.node = node.value_or(0);
    load.Fx = r.Number("Fx", Bound::kAny, 0.0, &s);
    load.Fy = r.Number("Fy", Bound::kAny, 0.0, &s);
    load.Mz = r.Number("Mz", Bound::kAny, 0.0, &s);
    s.NoteCase(load.loadCase);
    if (node) {
        s.model.nodalLoads.push_back(std::move(load));
    }
    return node.has_value();
}

bool ReadMemberLoad(RowReader& r, ReadState& s) {
    MemberLoad load{r.Name("caso", kDefaultCase)};
    const std::optional<int> member = r.Id("asta");
    load.member = member.value_or(0);
    load.kind = r.Choice("tipo", {"distribuito", "concentrato"}) == 0 ? MemberLoadKind::kDistributed
                                                                      : MemberLoadKind::kPoint;
    constexpr LoadDirection kDirections[] = {LoadDirection::kLocalY, LoadDirection::kLocalX,
                                             LoadDirection::kGlobalX, LoadDirection::kGlobalY};
    load.direction = kDirections[r.Choice("direzione", {"locale", "assiale", "X", "Y"})];
    load.qi = r.Number("q_i", Bound::kAny, std::nullopt, &s);
    if (load.kind == MemberLoadKind::kDistributed) {
        load.qj = r.Number("q_j", Bound::kAny, load.qi, &s); // empty: a uniform load
    } else {
        load.a = r.Number("a", Bound::kNotNegative, std::nullopt, &s);
    }
    s.NoteCase(load.loadCase);
    if (member) {
        s.model.memberLoads.push_back(std::move(load));
    }
    return member.has_value();
}

bool ReadSelfWeight(RowReader& r, ReadState& s) {
    SelfWeight load{r.Name("caso", kDefaultCase)};
    load.factor = r.Number("fattore", Bound::kAny, std::nullopt, &s);
    s.NoteCase(load.loadCase);
    s.model.selfWeights.push_back(std::move(load));
    return true;
}

bool ReadCombinationTerm(RowReader& r, ReadState& s) {
    CombinationTerm term{r.Name("nome", std::nullopt), r.Name("caso", std::nullopt)};
    term.coefficient = r.Number("coefficiente", Bound::kAny, std::nullopt, &s);
    s.model.combinations.push_back(std::move(term));
    return true;
}

const std::vector<SectionLayout>& Sections() {
    static const std::vector<SectionLayout> sections = {
        {"NODI",
         {{"id", true}, {"x", true}, {"y", true}},
         &SourcePlaces::nodes,
         ReadNode,
         Reserve<&Model::nodes>},
        {"MATERIALI",
         {{"id", true}, {"E", true}, {"G", false}, {"nu", false}, {"gamma", false}},
         &SourcePlaces::materials,
         ReadMaterial,
         Reserve<&Model::materials>},
        {"SEZIONI",
         {{"id", true}, {"A", true}, {"I", true}, {"As", false}},
         &SourcePlaces::sections,
         ReadSection,
         Reserve<&Model::sections>},
        {"ASTE",
         {{"id", true},
          {"nodo_i", true},
          {"nodo_j", true},
          {"materiale", true},
          {"sezione", true},
          {"cerniera_i", false},
          {"cerniera_j", false}},
         &SourcePlaces::members,
         ReadMember,
         Reserve<&Model::members>},
        {"VINCOLI",
         {{"nodo", true}, {"ux", false}, {"uy", false}, {"rz", false}},
         &SourcePlaces::restraints,
         ReadRestraint,
         Reserve<&Model::restraints>},
        {"MOLLE",
         {{"nodo", true}, {"kx", false}, {"ky", false}, {"kr", false}},
         &SourcePlaces::springs,
         ReadSpring,
         Reserve<&Model::springs>},
        {"CEDIMENTI",
         {{"caso", false}, {"nodo", true}, {"ux", false}, {"uy", false}, {"rz", false}},
         &SourcePlaces::settlements,
         ReadSettlement,
         Reserve<&Model::settlements>},
        {"CARICHI_NODALI",
         {{"caso", false}, {"nodo", true}, {"Fx", false}, {"Fy", false}, {"Mz", false}},
         &SourcePlaces::nodalLoads,
         ReadNodalLoad,
         Reserve<&Model::nodalLoads>},
        {"CARICHI_ASTE",
         {{"caso", false},
          {"asta", true},
          {"tipo", true},
          {"direzione", true},
          {"q_i", true},
          {"q_j", false},
          {"a", false}},
         &SourcePlaces::memberLoads,
         ReadMemberLoad,
         Reserve<&Model::memberLoads>},
        {"PESO_PROPRIO",
         {{"caso", false}, {"fattore", true}},
         &SourcePlaces::selfWeights,
         ReadSelfWeight,
         Reserve<&Model::selfWeights>},
        {"COMBINAZIONI",
         {{"nome", true}, {"caso", true}, {"coefficiente", true}},
         &SourcePlaces::combinations,
         ReadCombinationTerm,
         Reserve<&Model::combinations>},
    };
    return sections;
}

const SectionLayout* FindSection(std::string_view cell) {
    for (const SectionLayout& layout : Sections()) {
        if (SameWord(cell, layout.name)) {
            return &layout;
        }
    }
    return nullptr;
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
                       [](const std::string& cell) { return cell.empty(); });
}

// Looks like the name of a section: letters and underscores alone in the first cell.
bool LooksLikeSectionName(const CsvRow& row) {
    const std::string& first = row.cells[0];
    return !first.empty() && std::all_of(first.begin(), first.end(), [](unsigned char c) {
        return std::isalpha(c) || c == '_';
    }) && std::all_of(row.cells.begin() + 1, row.cells.end(), [](const std::string& cell) {
        return cell.empty();
    });
}

// The row-by-row reading: which section we are in and what its header said.
class SectionReader {
  public:
    SectionReader(std::string_view text, char separator, FaultList& faults, SpreadsheetRead& read,
                  ReadState& state)
        : text_(text), separator_(separator), faults_(faults), read_(read), state_(state) {}

    void Row(const CsvRow& row) {
        if (IsBlankRow(row) || row.cells[0].starts_with("#")) {
            return;
        }
        if (const SectionLayout* layout = FindSection(row.cells[0])) {
            Start(*layout, row);
        } else if (LooksLikeSectionName(row) && (!layout_ || headerRead_)) {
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
                places.columns.emplace_back(name, column);
            }
        }
        for (std::size_t k = 0; k < layout_->columns.size(); ++k) {
            if (layout_->columns[k].required && cellOfColumn_[k] < 0) {
                faults_.Add(row.line, 0,
                            "nella sezione " + std::string(layout_->name) + " manca la colonna \"" +
                                std::string(layout_->columns[k].name) + "\"");
                complete = false;
            }
        }
        // MATERIALI needs one of its columns G (third) and nu (fourth).
        if (layout_->name == "MATERIALI" && cellOfColumn_[2] < 0 && cellOfColumn_[3] < 0) {
            faults_.Add(row.line, 0, "nella sezione MATERIALI manca la colonna \"G\" o \"nu\"");
            complete = false;
        }
        // Rows under a header that cannot be read would only repeat its fault.
        skipping_ = !complete;
        if (complete) {
            // Room for the rows to come at once: a large section then never moves in memory.
            const std::size_t rows = LinesBeforeNextSection(row.end);
            layout_->reserve(state_.model, rows);
            places.rows.reserve(rows);
            places.faulty.reserve(rows);
        }
    }

    // The lines from `from` up to the next line whose first cell names a section: about the
    // rows of the section being read (blank and comment lines count too).
    std::size_t LinesBeforeNextSection(std::size_t from) const {
        std::size_t lines = 0;
        while (from < text_.size()) {
            std::size_t end = text_.find_first_of("\r\n", from);
            if (end == std::string_view::npos) {
                end = text_.size();
            }
            const std::string_view line = text_.substr(from, end - from);
            if (FindSection(Trimmed(line.substr(0, line.find(separator_))))) {
                break;
            }
            ++lines;
            from = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        }
        return lines;
    }

    void Data(const CsvRow& row) {
        for (std::size_t cell = 0; cell < row.cells.size(); ++cell) {
            if (!row.cells[cell].empty() &&
                std::find(cellOfColumn_.begin(), cellOfColumn_.end(), static_cast<int>(cell)) ==
                    cellOfColumn_.end()) {
                faults_.Add(row.line, static_cast<int>(cell) + 1,
                            "cella fuori dalle colonne della sezione " +
                                std::string(layout_->name) + ": \"" + Shown(row.cells[cell]) +
                                "\"");
            }
        }
        RowReader reader(*layout_, cellOfColumn_, row, separator_, faults_);
        if (layout_->read(reader, state_)) {
            SectionPlaces& places = read_.places.*layout_->places;
            places.rows.push_back(row.line);
            places.faulty.push_back(!reader.Ok());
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
};

} // namespace

SpreadsheetRead ReadSpreadsheet(std::string_view bytes, const std::string& fileName,
                                FaultList& faults, const ReadProgress& progress) {
    std::string converted;
    const std::string_view text = DecodeToUtf8(bytes, converted);
    const char separator = DetectSeparator(text);
    SpreadsheetRead read;
    ReadState state;
    SectionReader sections(text, separator, faults, read, state);
    constexpr std::size_t kProgressStep = 1 << 20;
    std::size_t nextProgress = kProgressStep;
    SplitRows(text, separator, faults, [&](const CsvRow& row) {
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
        for (const std::string_view name : {"NODI", "MATERIALI", "SEZIONI", "ASTE"}) {
            const SectionLayout& layout = *FindSection(name);
            if ((read.places.*layout.places).row == 0) {
                faults.Add(0, 0, "manca la sezione " + std::string(name));
            }
        }
    }
    read.model = std::move(state.model);
    read.model.sourceFile = fileName;
    read.model.dialect.separator = separator;
    read.model.dialect.decimalMark =
        separator == ';' && (state.sawDecimalComma || !state.sawDecimalPoint) ? ',' : '.';
    return read;
}

} // namespace orv::model
