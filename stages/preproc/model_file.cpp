/*
 * Picks the one .csv file in a directory that can be the model and loads it whole into memory.
 * FindModelFile settles which file, ReadModelFile checks its size before reading its bytes, and
 * both report failure as a StopError whose text is meant for the user. DisplayName makes file
 * names fit for those messages.
 */
#include "preproc/model_file.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <vector>

#include "model/faults.h"

namespace orv::preproc {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPreferredName = "telaio.csv";

// The parameter is unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 would be where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Utf8Name(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
}

// Rounds up, so a file one byte over 64 MB is shown as 65 MB and not as equal to the limit that
// refused it.
std::string Megabytes(std::uintmax_t bytes) {
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

} // namespace

std::string DisplayName(const fs::path& path) {
    const std::string name = Utf8Name(path);
    std::string shown;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Replaces byte by byte, so an accented letter that takes two bytes in UTF-8 shows as two
        // question marks.
        shown += byte >= 32 && byte < 127 ? c : '?';
    }
    return shown;
}

fs::path FindModelFile(const fs::path& directory) {
    std::vector<fs::path> found;
    std::error_code error;
    // The error_code forms do not throw; a failure to open or to advance ends the loop and is
    // reported after it.
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        // Kept apart from the loop's error, so an entry whose type cannot be read is passed over
        // without ending the listing.
        std::error_code typeError;
        if (entry->is_regular_file(typeError) &&
            Lower(Utf8Name(entry->path().extension())) == ".csv") {
            found.push_back(entry->path());
        }
    }
    if (error) {
        throw StopError("impossibile leggere l'elenco dei file della cartella corrente: " +
                        error.message());
    }
    // Directory order is unspecified; sorting makes the choice and the list in the message
    // repeatable.
    std::sort(found.begin(), found.end());
    if (found.size() == 1) {
        return found.front();
    }
    if (found.empty()) {
        throw StopError("nessun file .csv nella cartella corrente: salvare il modello dal "
                        "foglio di calcolo come CSV (ad esempio telaio.csv) in questa cartella");
    }
    for (const fs::path& file : found) {
        if (Lower(Utf8Name(file)) == kPreferredName) {
            return file;
        }
    }
    std::string names;
    for (const fs::path& file : found) {
        names += (names.empty() ? "" : ", ") + DisplayName(file);
    }
    throw StopError("nella cartella corrente ci sono " + std::to_string(found.size()) +
                    " file .csv (" + names +
                    ") e nessuno si chiama telaio.csv: lasciare solo il modello, oppure "
                    "chiamarlo telaio.csv");
}

std::string ReadModelFile(const fs::path& file, std::uintmax_t largest) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        throw StopError("impossibile leggere " + DisplayName(file) + ": " + error.message());
    }
    if (size > largest) {
        throw StopError(DisplayName(file) + " e' troppo grande (" + Megabytes(size) +
                        "; al massimo " + Megabytes(largest) + "): non sembra un modello");
    }
    // Binary mode keeps line ends as they are; translated ones would make the byte count differ
    // from the file size.
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    // In blocks appended to the reserved text: no pass to fill it with zeros first.
    char block[1 << 16];
    // Asks for no more than what is left, so a complete read does not run into the end of the file
    // and the stream stays good. A file that shrank meanwhile gives a short read, which sets the
    // fail bit and is caught below. An empty file skips the loop and returns an empty text.
    while (in && bytes.size() < size) {
        in.read(block, static_cast<std::streamsize>(
                           std::min<std::uintmax_t>(sizeof block, size - bytes.size())));
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    if (!in || bytes.size() != size) {
        throw StopError("impossibile leggere " + DisplayName(file) +
                        ": il file e' aperto in un altro programma o non e' leggibile");
    }
    return bytes;
}

} // namespace orv::preproc
