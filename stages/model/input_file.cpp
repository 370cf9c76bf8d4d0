#include "model/input_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "model/block_writer.h"
#include "model/crc32.h"
#include "model/design_actions.h"
#include "model/faults.h"
#include "model/load_words.h"
#include "model/number_text.h"
#include "model/seismic_words.h"
#include "model/whole_number_text.h"

namespace orv::model {
namespace {

constexpr std::string_view kMagic = "ORVANDIS-INPUT";
constexpr std::string_view kSealWord = "checksum";
// Eight hexadecimal digits hold the 32 bits of the sum with leading zeros, so the seal line has a
// fixed length, 8 + 1 + 8 + 1 = 18 bytes, and can be found by counting back from the end.
constexpr std::size_t kSealDigits = 8;
// "checksum", a blank, the digits and the line's end.
constexpr std::size_t kSealLength = kSealWord.size() + 1 + kSealDigits + 1;
constexpr std::string_view kRunPreprocessorAgain =
    "\nEseguire di nuovo il preprocessore (preproc.exe).";

// Writes the records a line at a time, each gathered in a row buffer, in large blocks.
class Writer {
  public:
    explicit Writer(std::ostream& out) : out_(out), row_(out_) {}

    Writer& Word(std::string_view word) {
        Gap();
        row_.Append(word);
        return *this;
    }
    Writer& Int(long long value) {
        row_.Advance(PutWholeNumber(Next(kWholeNumberRoom), value));
        return *this;
    }
    Writer& Number(double value) {
        row_.Advance(PutNumber(Next(kNumberTextRoom), value));
        return *this;
    }
    Writer& Text(std::string_view value) {
        Gap();
        row_.Append("\"");
        for (const char c : value) {
            // The longest form of one character: "\x" and two digits.
            char* at = row_.Room(4);
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                *at++ = '\\';
                *at++ = c;
            } else if (byte < 32 || byte == 127) {
                constexpr char kHex[] = "0123456789ABCDEF";
                *at++ = '\\';
                *at++ = 'x';
                *at++ = kHex[byte >> 4];
                *at++ = kHex[byte & 15];
            } else {
                *at++ = c;
            }
            row_.Advance(at);
        }
        row_.Append("\"");
        return *this;
    }
    Writer& Flag(bool value) { return Int(value ? 1 : 0); }
    Writer& Heading(std::string_view name, std::size_t count) {
        return Word(name).Int(static_cast<long long>(count)).End();
    }
    Writer& End() {
        row_.Append("\n");
        row_.Flush();
        // The lines are checksummed a block at a time, just before the block goes.
        if (out_.Full()) {
            AddToChecksum();
            checksummed_ = 0;
        }
        out_.Done();
        lineStart_ = true;
        return *this;
    }
    // The last line: the checksum of every line before it.
    void Seal() {
        constexpr char kHex[] = "0123456789abcdef";
        AddToChecksum();
        Word(kSealWord);
        char* at = row_.Room(kSealDigits + 2);
        *at++ = ' ';
        const std::uint32_t value = checksum_.Value();
        for (std::size_t digit = kSealDigits; digit-- > 0;) {
            *at++ = kHex[(value >> (4 * digit)) & 15u];
        }
        *at++ = '\n';
        row_.Advance(at);
        row_.Flush();
    }

  private:
    // Where the next item goes, after a blank unless it starts the line, with `room` free.
    char* Next(std::size_t room) {
        char* at = row_.Room(room + 1);
        if (!lineStart_) {
            *at++ = ' ';
        }
        lineStart_ = false;
        return at;
    }
    void Gap() { row_.Advance(Next(0)); }
    void AddToChecksum() {
        const std::string& text = out_.text();
        checksum_.Add(std::string_view(text).substr(checksummed_));
        checksummed_ = text.size();
    }

    BlockWriter out_;
    RowBuffer row_;
    bool lineStart_ = true;
    Crc32 checksum_;
    std::size_t checksummed_ = 0; // text before this is in checksum_
};

// Bytes of the stream from where it stands to its end; empty when the stream cannot tell.
std::optional<std::uint64_t> LengthLeft(std::istream& in) {
    // tellg gives -1 on a stream without positions, such as a pipe. The clear calls remove the
    // failure that the attempt leaves behind, so that the stream can still be read.
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1) || !in.seekg(0, std::ios::end)) {
        in.clear();
        return std::nullopt;
    }
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !in) {
        in.clear();
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(end - here);
}

// The file's last line against the checksum of the bytes before it, the bytes taken in order.
class SealCheck {
  public:
    // Of 100 bytes the first 82 are summed and the last 18 kept. An input shorter than the seal
    // line goes whole into lastLine_, where SealValue refuses it for its length.
    explicit SealCheck(std::uint64_t length)
        : sealed_(length >= kSealLength ? length - kSealLength : 0) {}

    // The pieces may be cut anywhere, even inside the seal line: sealed_ counts down to 0, and
    // from then on the bytes gather in lastLine_.
    void Take(std::string_view bytes) {
        const auto before =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), sealed_));
        checksum_.Add(bytes.substr(0, before));
        sealed_ -= before;
        lastLine_ += bytes.substr(before);
    }

    // What is wrong, for the user; empty when the checksum holds.
    std::string Problem() const {
        const std::optional<std::uint32_t> value = SealValue(lastLine_);
        if (!value) {
            return "input.dat e' incompleto o modificato: manca il checksum" +
                   std::string(kRunPreprocessorAgain);
        }
        if (*value != checksum_.Value()) {
            return "input.dat e' stato modificato: il checksum non corrisponde" +
                   std::string(kRunPreprocessorAgain);
        }
        return {};
    }

  private:
    // The value of a line "checksum <digits>"; empty for any other line.
    static std::optional<std::uint32_t> SealValue(std::string_view line) {
        if (line.size() != kSealLength || !line.starts_with(kSealWord) ||
            line[kSealWord.size()] != ' ' || line.back() != '\n') {
            return std::nullopt;
        }
        const std::string_view digits = line.substr(kSealWord.size() + 1, kSealDigits);
        std::uint32_t value = 0;
        // from_chars stops at the first character that is not hexadecimal, so 12g45678 does not
        // reach the end and is refused. Eight digits cannot overflow 32 bits.
        if (std::from_chars(digits.data(), digits.data() + digits.size(), value, 16).ptr !=
            digits.data() + digits.size()) {
            return std::nullopt;
        }
        return value;
    }

    std::uint64_t sealed_; // bytes before the last line not yet taken
    Crc32 checksum_;
    std::string lastLine_;
};

// Splits the file into words and quoted texts, keeping the line of each for messages. The
// file is read a block at a time: a large model is never held in memory twice, as text and as
// items.
class Reader {
  public:
    // The seal is judged here but reported only by RequireSeal, so that the caller can look at the
    // format and version first. With a known length the bytes are read twice, once for the sum and
    // once for the records.
    explicit Reader(std::istream& in) : in_(in) {
        if (const std::optional<std::uint64_t> length = LengthLeft(in)) {
            unread_ = *length;
            sealProblem_ = CheckSeal(*length);
        } else {
            // Without its length the file is taken whole, to know how much of it is left.
            std::size_t keep = 0;
            // keep stays 0, so no Refill drops anything and text_ grows to the whole input.
            // unread_ stays 0 too, which suits Count, as it also counts what is left in text_.
            while (Refill(keep)) {
            }
            SealCheck seal(text_.size());
            seal.Take(text_);
            sealProblem_ = seal.Problem();
        }
    }

    // Refuses a file whose checksum does not hold, whatever else is wrong in it: a file changed
    // by hand is named as such, not by the first fault the change made.
    void RequireSeal() const {
        if (!sealProblem_.empty()) {
            throw InputFileError(sealProblem_);
        }
    }

    bool AtEnd() {
        SkipBlanks();
        return !Have();
    }

    // Whether the next word is `word`; nothing is read either way.
    bool NextIs(std::string_view word) {
        // Tested first because Word throws at the end of the input, where the answer here is just
        // no.
        if (AtEnd()) {
            return false;
        }
        const std::string_view found = Word(word);
        const bool same = found == word;
        // A word read is still whole in the text: a refill keeps it from its start.
        pos_ -= found.size();
        return same;
    }

    [[noreturn]] void Fail(const std::string& what) const { FailAt(line_, what); }
    [[noreturn]] static void FailAt(int line, const std::string& what) {
        throw InputFileError("input.dat, riga " + std::to_string(line) + ": " + what);
    }
    // The line of the last word read.
    int Line() const { return line_; }

    // The next word; it stands until the next call.
    std::string_view Word(std::string_view what) {
        // Nearly every word lies with the blanks before it and one after it in the block in
        // hand: read there first, and only otherwise from the start again across the blocks.
        const char* const text = text_.data();
        const std::size_t size = text_.size();
        int lines = 0;
        const std::size_t start = PastBlanks(text, pos_, size, lines);
        const std::size_t end = PastWord(text, start, size);
        if (end == start || end == size) {
            return WordAcrossBlocks(what);
        }
        pos_ = end;
        line_ += lines;
        return std::string_view(text + start, end - start);
    }

    void Expect(std::string_view word) {
        // Appended, not "\"" + std::string(word): GCC 12 at -O2 and above takes that for an
        // overlapping copy (-Wrestrict).
        std::string quoted = "\"";
        quoted += word;
        quoted += '"';
        // The quoted word is passed as the name of what is missing, for the message about a
        // truncated file.
        const std::string_view found = Word(quoted);
        if (found != word) {
            Fail("atteso \"" + std::string(word) + "\", trovato \"" + Shown(found) + "\"");
        }
    }

    long long Int(std::string_view what, long long low, long long high) {
        const std::string_view word = Word(what);
        long long value = 0;
        // Plain digits too few to overflow, as nearly every number here is, read digit by digit;
        // anything else as std::from_chars reads it.
        bool read = word.size() <= kSafeDigits;
        for (std::size_t k = 0; read && k < word.size(); ++k) {
            const int digit = word[k] - '0';
            read = digit >= 0 && digit <= 9;
            value = value * 10 + digit;
        }
        if (!read) {
            const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
            read = result.ec == std::errc() && result.ptr == word.data() + word.size();
        }
        if (!read || value < low || value > high) {
            Fail(std::string(what) + " non valido: \"" + Shown(word) + "\"");
        }
        return value;
    }

    // The bounds are those of int, so the cast loses nothing; negative ids pass.
    int Id(std::string_view what) {
        return static_cast<int>(
            Int(what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }

    bool Flag(std::string_view what) { return Int(what, 0, 1) == 1; }

    double Number(std::string_view what) {
        const std::string_view word = Word(what);
        const std::optional<double> value = ParseNumber(word);
        if (!value) {
            Fail(std::string(what) + " non e' un numero: \"" + Shown(word) + "\"");
        }
        return *value;
    }

    // The count of the records that follow a heading: a count that the rest of the file
    // cannot hold is refused before anything is reserved for it.
    std::size_t Count(std::string_view heading) {
        Expect(heading);
        const auto count =
            static_cast<std::size_t>(Int("numero di elementi", 0, std::numeric_limits<int>::max()));
        // A record takes at least one byte, so the bytes left, in text_ after pos_ and in the
        // stream, are an upper bound: a count of 2000000000 with 500 bytes left is refused.
        if (count > text_.size() - pos_ + unread_) {
            Fail("troppi elementi in \"" + std::string(heading) + "\" per la lunghezza del file");
        }
        return count;
    }

    std::string Text(std::string_view what) {
        SkipBlanks();
        if (!Have()) {
            WordAcrossBlocks(what); // reports the truncation
        }
        if (text_[pos_] != '"') {
            Fail(std::string(what) + ": atteso un testo tra virgolette");
        }
        std::string value;
        for (++pos_; Have() && text_[pos_] != '"'; ++pos_) {
            char c = text_[pos_];
            if (c == '\n') {
                Fail(std::string(what) + ": testo non chiuso");
            }
            if (c == '\\') {
                c = Escaped(what);
            }
            value += c;
        }
        if (!Have()) {
            Fail(std::string(what) + ": testo non chiuso");
        }
        ++pos_;
        return value;
    }

  private:
    static constexpr std::size_t kBlock = 1 << 16;

    // The next word wherever its blanks and it lie, reading on block by block; a file that ends
    // before it is truncated.
    std::string_view WordAcrossBlocks(std::string_view what) {
        SkipBlanks();
        if (!Have()) {
            throw InputFileError("input.dat troncato: manca " + std::string(what) +
                                 " dopo la riga " + std::to_string(line_));
        }
        std::size_t start = pos_;
        // Through the block in hand, then the next while the word runs on.
        do {
            pos_ = PastWord(text_.data(), pos_, text_.size());
        } while (pos_ == text_.size() && Refill(start));
        return std::string_view(text_).substr(start, pos_ - start);
    }
    // Digits a long long holds whatever they are.
    static constexpr std::size_t kSafeDigits = std::numeric_limits<long long>::digits10;

    static bool IsBlank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    // Where the blanks from `pos` end in text[0, size), adding the line ends among them to
    // `lines`; and where the word from `pos` ends. Static, so that the position is a local: kept
    // in the reader, it would be stored at every character, which may alias it as far as the
    // compiler knows.
    static std::size_t PastBlanks(const char* text, std::size_t pos, std::size_t size, int& lines) {
        for (; pos < size && IsBlank(text[pos]); ++pos) {
            lines += text[pos] == '\n' ? 1 : 0;
        }
        return pos;
    }
    static std::size_t PastWord(const char* text, std::size_t pos, std::size_t size) {
        while (pos < size && !IsBlank(text[pos])) {
            ++pos;
        }
        return pos;
    }

    // Whether a character stands at pos_, reading on when the block is used up. `start`, where
    // the word being read begins, moves with the text.
    bool Have(std::size_t& start) { return pos_ < text_.size() || Refill(start); }
    // For use where nothing before pos_ is needed any more: a refill drops it all, and views into
    // text_ taken earlier no longer hold.
    bool Have() {
        std::size_t start = pos_;
        return Have(start);
    }

    // Drops the text before `start` and reads the next block; false at the end of the file.
    bool Refill(std::size_t& start) {
        // With a word begun at 65530 and pos_ at 65536, the six characters already read move to
        // the front, pos_ becomes 6 and start 0. This happens even when nothing more can be read.
        text_.erase(0, start);
        pos_ -= start;
        start = 0;
        // A short read puts the stream in a failed state but still delivers its bytes, so the last
        // block returns true and the call after it stops here.
        if (!in_) {
            return false;
        }
        const std::size_t kept = text_.size();
        text_.resize(kept + kBlock);
        in_.read(text_.data() + kept, kBlock);
        const auto got = static_cast<std::size_t>(in_.gcount());
        text_.resize(kept + got);
        // Held at 0 instead of wrapping round when the length is unknown, or when the stream gives
        // more bytes than were measured.
        unread_ -= std::min<std::uint64_t>(got, unread_);
        return got > 0;
    }

    // Reads the `length` bytes ahead once for their checksum, and comes back.
    std::string CheckSeal(std::uint64_t length) {
        const std::istream::pos_type here = in_.tellg();
        SealCheck seal(length);
        std::string block(kBlock, '\0');
        // A stream that ends early stops the loop; the seal line is then incomplete, and Problem
        // reports the checksum as missing.
        for (std::uint64_t left = length; left > 0 && in_;) {
            in_.read(block.data(),
                     static_cast<std::streamsize>(std::min<std::uint64_t>(left, kBlock)));
            const auto got = static_cast<std::size_t>(in_.gcount());
            seal.Take(std::string_view(block).substr(0, got));
            left -= got;
        }
        // seekg does nothing on a stream in a failed state, so the state is cleared before going
        // back.
        in_.clear();
        in_.seekg(here);
        return seal.Problem();
    }

    char Escaped(std::string_view what) {
        // Called with pos_ on the backslash.
        ++pos_;
        if (!Have()) {
            Fail(std::string(what) + ": testo non chiuso");
        }
        // A copy, because the refill below moves the text.
        const char c = text_[pos_];
        if (c == '"' || c == '\\') {
            return c;
        }
        // A block can end inside the sequence: this reads on until the x and both digits are in
        // text_, or the input ends.
        for (std::size_t start = pos_; text_.size() - pos_ < 3 && Refill(start);) {
        }
        unsigned value = 0;
        // The length is tested before the digits are addressed; with exactly three characters
        // left, the end pointer falls on the string's terminator, which may be addressed. Both
        // digits must be used up: x0A gives 10, x0G is refused.
        if (c != 'x' || text_.size() - pos_ < 3 ||
            std::from_chars(&text_[pos_ + 1], &text_[pos_ + 3], value, 16).ptr !=
                &text_[pos_ + 3]) {
            Fail(std::string(what) + ": sequenza \\ non valida");
        }
        pos_ += 2;
        return static_cast<char>(value);
    }

    void SkipBlanks() {
        do {
            int lines = 0;
            pos_ = PastBlanks(text_.data(), pos_, text_.size(), lines);
            line_ += lines;
        } while (pos_ == text_.size() && Have());
    }

    std::istream& in_;
    std::string text_; // the block being read, from the first character still needed
    std::size_t pos_ = 0;
    std::uint64_t unread_ = 0; // bytes of the file after text_
    int line_ = 1;
    std::string sealProblem_;
};

// ReadInputFile calls this before RequireSeal, so that a file of another kind or version is named
// as such and not as one with a bad checksum.
void ReadVersion(Reader& reader) {
    if (reader.AtEnd()) {
        throw InputFileError("input.dat e' vuoto: il preprocessore non lo ha scritto");
    }
    if (reader.Word("il nome del formato") != kMagic) {
        throw InputFileError("input.dat non e' un file di input del solutore ORVANDIS");
    }
    const long long version = reader.Int("versione", 0, std::numeric_limits<int>::max());
    if (version != kInputFileVersion) {
        throw InputFileError("input.dat e' nella versione " + std::to_string(version) +
                             " del formato, questo solutore legge la versione " +
                             std::to_string(kInputFileVersion) +
                             ": usare preprocessore e solutore dello stesso pacchetto");
    }
}

// One of `values`, by its word; any other word is refused with `refusal`, made a string only
// then: most refusals are too long for a string without memory of its own.
template <typename Value, std::size_t count>
Value ReadLoadWord(Reader& reader, std::string_view what, const std::array<Value, count>& values,
                   std::string_view refusal) {
    const std::string_view word = reader.Word(what);
    for (const Value value : values) {
        if (word == LoadWord(value)) {
            return value;
        }
    }
    reader.Fail(std::string(refusal));
}

// The category word, "-" for none.
constexpr std::string_view kNoCategory = "-";

VariableCategory ReadCategory(Reader& reader) {
    // NextIs leaves the dash unread, so it still has to be taken before the fields that follow.
    if (reader.NextIs(kNoCategory)) {
        reader.Word("categoria");
        return VariableCategory::kNone;
    }
    return ReadLoadWord(reader, "categoria", kVariableCategories, "categoria non valida");
}

// A quoted text rather than a word, since a blank or a tab would be skipped between words. The
// size counts bytes, so a letter that UTF-8 writes in two is refused.
char ReadCharacter(Reader& reader, std::string_view what) {
    const std::string text = reader.Text(what);
    if (text.size() != 1) {
        reader.Fail(std::string(what) + ": atteso un carattere");
    }
    return text[0];
}

template <typename Item, typename ReadOne>
void ReadItems(Reader& reader, std::string_view heading, std::vector<Item>& items,
               ReadOne readOne) {
    // Count has already held the number against the bytes left, which also limits what reserve can
    // ask for.
    const std::size_t count = reader.Count(heading);
    items.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        items.push_back(readOne());
    }
}

// The numbers of the unknowns are 0 to count - 1, each used once: a count the nodes cannot
// have, a number given twice or one left out would make the solver's equations another
// frame's, or none.
UnknownNumbering ReadUnknowns(Reader& reader, std::size_t nodeCount) {
    // Read with Expect and Int, not with Count, because the heading gives the number of unknowns
    // while the rows that follow are one for each node, three values to a row.
    reader.Expect("unknowns");
    // Kept because a number left out shows only after the last row; the message then points back
    // to the heading.
    const int heading = reader.Line();
    UnknownNumbering numbering;
    const long long count = reader.Int("numero di incognite", 0, std::numeric_limits<int>::max());
    // Tested before used is allocated, and in 64 bits so that three times the nodes cannot
    // overflow an int. Two nodes allow at most 6 unknowns.
    if (static_cast<unsigned long long>(count) > 3 * static_cast<unsigned long long>(nodeCount)) {
        reader.Fail("numero di incognite " + std::to_string(count) + " oltre tre per nodo (" +
                    std::to_string(nodeCount) + " nodi)");
    }
    numbering.count = static_cast<int>(count);
    std::vector<bool> used(static_cast<std::size_t>(count));
    numbering.ofNode.resize(nodeCount);
    for (std::array<int, 3>& unknowns : numbering.ofNode) {
        for (int& unknown : unknowns) {
            // Values below 0, down to kNoStiffness, mark a direction without a number of its own
            // and may repeat. With a count of 0 the upper bound is -1, so only such marks pass.
            unknown = static_cast<int>(
                reader.Int("numero di incognita", kNoStiffness, numbering.count - 1));
            if (unknown >= 0) {
                if (used[static_cast<std::size_t>(unknown)]) {
                    reader.Fail("incognita " + std::to_string(unknown) + " numerata due volte");
                }
                used[static_cast<std::size_t>(unknown)] = true;
            }
        }
    }
    // The numbers are in range and none is repeated, so a false left in used is a gap: true,
    // false, true names unknown 1.
    if (const auto unused = std::find(used.begin(), used.end(), false); unused != used.end()) {
        Reader::FailAt(heading, "nessuna incognita ha il numero " +
                                    std::to_string(unused - used.begin()) + " (le " +
                                    std::to_string(count) + " incognite vanno da 0 a " +
                                    std::to_string(count - 1) + ")");
    }
    return numbering;
}

// The blocks of the thermal loads and of the stability checks, each only when it has items, so
// that the file of a model without them is as before.
void WriteThermalAndStability(const Model& model, Writer& w) {
    // One nonzero value brings in the whole block, with a line for each material, zeros included:
    // the lines carry no id, and the reader matches them by position.
    if (std::any_of(model.materials.begin(), model.materials.end(),
                    [](const Material& m) { return m.alfa != 0.0; })) {
        w.Heading("thermal_expansion", model.materials.size());
        for (const Material& m : model.materials) {
            w.Number(m.alfa).End();
        }
    }
    if (std::any_of(model.sections.begin(), model.sections.end(),
                    [](const Section& s) { return s.h != 0.0; })) {
        w.Heading("section_depths", model.sections.size());
        for (const Section& s : model.sections) {
            w.Number(s.h).End();
        }
    }
    // The blocks are independent of one another, but their order is fixed: ReadThermalAndStability
    // looks for the headings in this same sequence.
    if (!model.thermalLoads.empty()) {
        w.Heading("thermal_loads", model.thermalLoads.size());
        for (const ThermalLoad& l : model.thermalLoads) {
            w.Text(l.loadCase).Int(l.member).Number(l.dTu).Number(l.dTm).End();
        }
    }
    if (!model.stability.empty()) {
        w.Heading("stability", model.stability.size());
        for (const StabilityRequest& s : model.stability) {
            w.Text(s.combination).Flag(s.secondOrder).End();
        }
    }
}

// A value for each item of `items`, in their order, when the block is there.
template <typename Item, typename ReadOne>
void ReadPerItem(Reader& reader, std::string_view heading, std::vector<Item>& items,
                 ReadOne readOne) {
    // Without the block the items keep the value they were built with, which ReadInputFile sets to
    // 0.
    if (!reader.NextIs(heading)) {
        return;
    }
    // The values are matched to the items by position alone, so a different count would leave
    // items without a value or values without an item.
    if (reader.Count(heading) != items.size()) {
        reader.Fail("\"" + std::string(heading) + "\" non ha un valore per ogni elemento");
    }
    for (Item& item : items) {
        readOne(item);
    }
}

// A block may be missing, but one out of turn is not picked up: its heading stays unread and a
// later Expect refuses it.
void ReadThermalAndStability(Reader& r, Model& m) {
    ReadPerItem(r, "thermal_expansion", m.materials,
                [&r](Material& x) { x.alfa = r.Number("alfa"); });
    ReadPerItem(r, "section_depths", m.sections, [&r](Section& x) { x.h = r.Number("h"); });
    if (r.NextIs("thermal_loads")) {
        ReadItems(r, "thermal_loads", m.thermalLoads, [&r] {
            return ThermalLoad{r.Text("caso"), r.Id("asta"), r.Number("dT"), r.Number("dT_facce")};
        });
    }
    if (r.NextIs("stability")) {
        ReadItems(r, "stability", m.stability, [&r] {
            return StabilityRequest{r.Text("combinazione"), r.Flag("secondo_ordine")};
        });
    }
}

} // namespace

void WriteInputFile(const Model& model, const UnknownNumbering& unknowns, std::ostream& out,
                    const PreprocessorNotes& notes) {
    Writer w(out);
    w.Word(kMagic).Int(kInputFileVersion).End();
    w.Word("source").Text(model.sourceFile).End();
    w.Word("dialect")
        .Text(std::string(1, model.dialect.separator))
        .Text(std::string(1, model.dialect.decimalMark))
        .End();
    w.Heading("nodes", model.nodes.size());
    for (const Node& n : model.nodes) {
        w.Int(n.id).Number(n.x).Number(n.y).End();
    }
    w.Heading("materials", model.materials.size());
    for (const Material& m : model.materials) {
        w.Int(m.id).Number(m.E).Number(m.G).Number(m.gamma).End();
    }
    w.Heading("sections", model.sections.size());
    for (const Section& s : model.sections) {
        w.Int(s.id).Number(s.A).Number(s.I).Number(s.As).End();
    }
    w.Heading("members", model.members.size());
    for (const Member& m : model.members) {
        // Not ended here: the flags of the next statement belong to the same line.
        w.Int(m.id).Int(m.nodeI).Int(m.nodeJ).Int(m.material).Int(m.section);
        w.Flag(m.hingeI).Flag(m.hingeJ).End();
    }
    w.Heading("restraints", model.restraints.size());
    for (const Restraint& r : model.restraints) {
        w.Int(r.node).Flag(r.ux).Flag(r.uy).Flag(r.rz).End();
    }
    w.Heading("springs", model.springs.size());
    for (const Spring& s : model.springs) {
        w.Int(s.node).Number(s.kx).Number(s.ky).Number(s.kr).End();
    }
    w.Heading("cases", model.loadCases.size());
    for (const std::string& name : model.loadCases) {
        w.Text(name).End();
    }
    w.Heading("settlements", model.settlements.size());
    for (const Settlement& s : model.settlements) {
        w.Text(s.loadCase).Int(s.node).Number(s.ux).Number(s.uy).Number(s.rz).End();
    }
    w.Heading("nodal_loads", model.nodalLoads.size());
    for (const NodalLoad& l : model.nodalLoads) {
        w.Text(l.loadCase).Int(l.node).Number(l.Fx).Number(l.Fy).Number(l.Mz).End();
    }
    w.Heading("member_loads", model.memberLoads.size());
    for (const MemberLoad& l : model.memberLoads) {
        w.Text(l.loadCase).Int(l.member).Word(LoadWord(l.kind)).Word(LoadWord(l.direction));
        w.Number(l.qi).Number(l.qj).Number(l.a).End();
    }
    w.Heading("self_weights", model.selfWeights.size());
    for (const SelfWeight& s : model.selfWeights) {
        w.Text(s.loadCase).Number(s.factor).End();
    }
    w.Heading("combinations", model.combinations.size());
    // One line for each term, so a combination of three cases is three lines that repeat its name.
    for (const CombinationTerm& t : model.combinations) {
        w.Text(t.combination).Text(t.loadCase).Number(t.coefficient).End();
    }
    // Only in models that ask for design combinations, so that the files of the others stay as
    // they were.
    if (!model.caseActions.empty()) {
        w.Heading("case_actions", model.caseActions.size());
        for (const CaseAction& a : model.caseActions) {
            const std::string_view category = LoadWord(a.category);
            w.Text(a.loadCase).Word(LoadWord(a.type));
            // An empty word would leave only blanks, and the reader would take the next field for
            // the category.
            w.Word(category.empty() ? kNoCategory : category);
            w.Number(a.psi0).Number(a.psi1).Number(a.psi2);
            w.Number(a.gammaUnfavourable).Number(a.gammaFavourable).End();
        }
    }
    if (!model.families.empty()) {
        w.Heading("families", model.families.size());
        for (const FamilyRequest& f : model.families) {
            w.Word(LoadWord(f.family)).End();
        }
    }
    // unknowns.ofNode must have one entry for each of model.nodes, in the same order: the number
    // of rows is not written, and the reader takes as many as there are nodes.
    w.Word("unknowns").Int(unknowns.count).End();
    for (const std::array<int, 3>& u : unknowns.ofNode) {
        w.Int(u[kUx]).Int(u[kUy]).Int(u[kRz]).End();
    }
    w.Heading("units", model.units.size());
    for (const Units& u : model.units) {
        w.Text(u.force).Text(u.length).End();
    }
    w.Word("source_bytes").Int(static_cast<long long>(notes.sourceBytes)).End();
    w.Heading("warnings", notes.warnings.size());
    for (const std::string& warning : notes.warnings) {
        w.Text(warning).End();
    }
    WriteThermalAndStability(model, w);
    // Written only for a model that has them, so that the file of any other stays as it was.
    if (!model.massCases.empty() || !model.nodalMasses.empty() || !model.spectra.empty()) {
        // The three blocks go together because the reader looks only for the first heading: a
        // model with just a spectrum still writes masses 0 and nodal_masses 0.
        w.Heading("masses", model.massCases.size());
        for (const MassCase& c : model.massCases) {
            w.Text(c.loadCase).Number(c.factor).End();
        }
        w.Heading("nodal_masses", model.nodalMasses.size());
        for (const NodalMass& n : model.nodalMasses) {
            w.Int(n.node).Number(n.m).Number(n.J).End();
        }
        w.Heading("spectra", model.spectra.size());
        for (const ResponseSpectrum& s : model.spectra) {
            w.Text(s.name).Word(LoadWord(s.direction)).Number(s.ag).Number(s.F0).Number(s.TcStar);
            w.Word(LoadWord(s.soil)).Word(LoadWord(s.topography)).Number(s.q).Number(s.damping);
            w.Number(s.g).Int(s.modes).End();
        }
    }
    // This line is part of the sum, so it comes before Seal. Anything written after Seal would
    // push the seal line away from the end, where the reader expects it.
    w.Word("end").End();
    w.Seal();
}

InputFile ReadInputFile(std::istream& in) {
    Reader r(in);
    ReadVersion(r);
    r.RequireSeal();
    InputFile file;
    Model& m = file.model;
    r.Expect("source");
    m.sourceFile = r.Text("nome del modello");
    r.Expect("dialect");
    m.dialect.separator = ReadCharacter(r, "separatore");
    m.dialect.decimalMark = ReadCharacter(r, "segno decimale");
    // Braces matter here and in the readers below: a braced list is evaluated from left to right,
    // so the fields are read in the order of the line. The arguments of a function call have no
    // such guarantee.
    ReadItems(r, "nodes", m.nodes, [&r] {
        return Node{r.Id("nodo"), r.Number("x"), r.Number("y")};
    });
    ReadItems(r, "materials", m.materials, [&r] {
        // The closing 0.0 holds for a file without thermal_expansion; otherwise
        // ReadThermalAndStability sets alfa later.
        return Material{r.Id("materiale"), r.Number("E"), r.Number("G"), r.Number("gamma"), 0.0};
    });
    ReadItems(r, "sections", m.sections, [&r] {
        return Section{r.Id("sezione"), r.Number("A"), r.Number("I"), r.Number("As"), 0.0};
    });
    ReadItems(r, "members", m.members, [&r] {
        return Member{r.Id("asta"),    r.Id("nodo_i"),       r.Id("nodo_j"),      r.Id("materiale"),
                      r.Id("sezione"), r.Flag("cerniera_i"), r.Flag("cerniera_j")};
    });
    ReadItems(r, "restraints", m.restraints, [&r] {
        return Restraint{r.Id("nodo"), r.Flag("ux"), r.Flag("uy"), r.Flag("rz")};
    });
    ReadItems(r, "springs", m.springs, [&r] {
        return Spring{r.Id("nodo"), r.Number("kx"), r.Number("ky"), r.Number("kr")};
    });
    ReadItems(r, "cases", m.loadCases, [&r] { return r.Text("caso"); });
    ReadItems(r, "settlements", m.settlements, [&r] {
        return Settlement{r.Text("caso"), r.Id("nodo"), r.Number("ux"), r.Number("uy"),
                          r.Number("rz")};
    });
    ReadItems(r, "nodal_loads", m.nodalLoads, [&r] {
        return NodalLoad{r.Text("caso"), r.Id("nodo"), r.Number("Fx"), r.Number("Fy"),
                         r.Number("Mz")};
    });
    ReadItems(r, "member_loads", m.memberLoads, [&r] {
        return MemberLoad{
            r.Text("caso"),
            r.Id("asta"),
            ReadLoadWord(r, "tipo di carico", kMemberLoadKinds, "tipo di carico non valido"),
            ReadLoadWord(r, "direzione", kLoadDirections, "direzione del carico non valida"),
            r.Number("q_i"),
            r.Number("q_j"),
            r.Number("a")};
    });
    ReadItems(r, "self_weights", m.selfWeights, [&r] {
        return SelfWeight{r.Text("caso"), r.Number("fattore")};
    });
    ReadItems(r, "combinations", m.combinations, [&r] {
        return CombinationTerm{r.Text("combinazione"), r.Text("caso"), r.Number("coefficiente")};
    });
    // The heading is left unread for Count, inside ReadItems, to take. In a file without this
    // block the next word is families or unknowns, and m.caseActions stays empty.
    if (r.NextIs("case_actions")) {
        ReadItems(r, "case_actions", m.caseActions, [&r] {
            CaseAction a;
            a.loadCase = r.Text("caso");
            a.type = ReadLoadWord(r, "tipo di azione", kActionTypes, "tipo di azione non valido");
            a.category = ReadCategory(r);
            a.psi0 = r.Number("psi0");
            a.psi1 = r.Number("psi1");
            a.psi2 = r.Number("psi2");
            a.gammaUnfavourable = r.Number("gamma_sfav");
            a.gammaFavourable = r.Number("gamma_fav");
            return a;
        });
    }
    if (r.NextIs("families")) {
        ReadItems(r, "families", m.families, [&r] {
            return FamilyRequest{ReadLoadWord(r, "famiglia di combinazioni", kCombinationFamilies,
                                              "famiglia di combinazioni non valida")};
        });
    }
    // Needs the nodes read already, as their number says how many rows follow.
    file.unknowns = ReadUnknowns(r, m.nodes.size());
    ReadItems(r, "units", m.units, [&r] { return Units{r.Text("forza"), r.Text("lunghezza")}; });
    r.Expect("source_bytes");
    file.notes.sourceBytes = static_cast<std::uint64_t>(
        r.Int("dimensione del modello", 0, std::numeric_limits<long long>::max()));
    ReadItems(r, "warnings", file.notes.warnings, [&r] { return r.Text("avviso"); });
    ReadThermalAndStability(r, m);
    // Once masses is there, the other two headings are required, even with a count of 0.
    if (r.NextIs("masses")) {
        ReadItems(r, "masses", m.massCases, [&r] {
            return MassCase{r.Text("caso"), r.Number("fattore")};
        });
        ReadItems(r, "nodal_masses", m.nodalMasses, [&r] {
            return NodalMass{r.Id("nodo"), r.Number("m"), r.Number("J")};
        });
        ReadItems(r, "spectra", m.spectra, [&r] {
            ResponseSpectrum s;
            s.name = r.Text("nome dello spettro");
            s.direction = ReadLoadWord(r, "direzione", kSpectrumDirections,
                                       "direzione dello spettro non valida");
            s.ag = r.Number("ag");
            s.F0 = r.Number("F0");
            s.TcStar = r.Number("Tc");
            s.soil = ReadLoadWord(r, "suolo", kSoilCategories, "categoria di suolo non valida");
            s.topography =
                ReadLoadWord(r, "topografia", kTopographies, "categoria topografica non valida");
            s.q = r.Number("q");
            s.damping = r.Number("smorzamento");
            s.g = r.Number("g");
            // The range is checked before the cast, so the value fits an int; 0 is accepted.
            s.modes = static_cast<int>(r.Int("modi", 0, std::numeric_limits<int>::max()));
            return s;
        });
    }
    r.Expect("end");
    r.Expect(kSealWord);
    r.Word("il valore del checksum"); // checked with the whole file above
    if (!r.AtEnd()) {
        r.Fail("testo dopo il checksum");
    }
    return file;
}

} // namespace orv::model
