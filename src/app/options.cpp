/*
 * Checks parameters against declared options and looks single options up. For a check, the two
 * declaration texts are parsed into lists, then the parameters are walked from left to right, and
 * a short option may use up the parameter after it as its value. Errors collect in one text, which
 * also serves as the signal to stop when only the first is wanted. The lookup is independent of
 * the declarations: it compares names only and walks from the last parameter to the first.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>

#include "app/message_format.h"

namespace orv::app {

namespace {

enum class ValueRule { None, Required, Optional };

struct Declaration {
    std::string name;
    ValueRule rule;
};

// The double colon is tested first, since "::" also starts with ":" and would otherwise count as a
// required value.
ValueRule RuleOfSuffix(std::string_view suffix) {
    if (suffix.starts_with("::"))
        return ValueRule::Optional;
    if (suffix.starts_with(":"))
        return ValueRule::Required;
    return ValueRule::None;
}

// "vo:l::" declares v without a value, o with a required one and l with an optional one. Each
// letter looks ahead at its own suffix, so the colons themselves are skipped.
std::vector<Declaration> ParseShortOptions(std::string_view text) {
    std::vector<Declaration> declared;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':')
            continue;
        declared.push_back({std::string(1, text[i]), RuleOfSuffix(text.substr(i + 1))});
    }
    return declared;
}

std::vector<Declaration> ParseLongOptions(std::string_view text) {
    std::vector<Declaration> declared;
    std::size_t i = 0;
    while (i < text.size()) {
        // The last word has no separator after it; the minimum turns "not found" into the end of
        // the text.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", i), text.size());
        std::string_view word = text.substr(i, end - i);
        // Two separators in a row produce an empty word, which must not become an option with an
        // empty name.
        if (!word.empty()) {
            const std::size_t colon = std::min(word.find(':'), word.size());
            declared.push_back(
                {std::string(word.substr(0, colon)), RuleOfSuffix(word.substr(colon))});
        }
        i = end + 1;
    }
    return declared;
}

bool SameName(std::string_view a, std::string_view b, const OptionSyntax& syntax) {
    if (syntax.caseSensitive)
        return a == b;
    // The four-iterator form also compares lengths, so a prefix does not match. The casts are
    // needed because tolower is undefined for negative char values other than EOF.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// The first match wins if a name is declared twice. The result points into `declared` and is valid
// only while that list is unchanged.
const Declaration* Find(const std::vector<Declaration>& declared, std::string_view name,
                        const OptionSyntax& syntax) {
    for (const Declaration& d : declared)
        if (SameName(d.name, name, syntax))
            return &d;
    return nullptr;
}

// One check of one parameter list. It keeps a reference to the list, which must outlive it, and
// its error text is not cleared between runs, so each check uses a new object.
class OptionCheck {
  public:
    OptionCheck(const std::vector<std::string>& parameters, std::string_view shortOptions,
                std::string_view longOptions, bool allErrors, OptionSyntax syntax)
        : params_(parameters), short_(ParseShortOptions(shortOptions)),
          long_(ParseLongOptions(longOptions)), allErrors_(allErrors), syntax_(syntax) {}

    std::string Run() {
        std::size_t i = 0;
        while (i < params_.size() && (allErrors_ || errors_.empty()))
            i = Examine(i);
        return errors_;
    }

  private:
    // Examines parameter i (counted from 0) and returns the index of the next one to examine.
    std::size_t Examine(std::size_t i) {
        const std::string& o = params_[i];
        const int position = static_cast<int>(i + 1);
        // Plain parameters are passed over without an error, whether or not an option could have
        // used them.
        if (o.empty() || o[0] != syntax_.optionChar)
            return i + 1;
        if (o.size() == 1) {
            Fail(SErrInvalidOption, position, o);
            return i + 1;
        }
        if (o[1] == syntax_.optionChar) {
            ExamineLong(std::string_view(o).substr(2), position);
            return i + 1;
        }
        return ExamineShort(i, position);
    }

    // A long option gets its value only through "=", never from the next parameter. "--file="
    // counts as having a value, although an empty one.
    void ExamineLong(std::string_view name, int position) {
        const std::size_t equals = name.find('=');
        const bool valueGiven = equals != std::string_view::npos;
        if (valueGiven)
            name = name.substr(0, equals);
        const Declaration* d = Find(long_, name, syntax_);
        if (d == nullptr)
            Fail(SErrInvalidOption, position, name);
        else if (d->rule == ValueRule::None && valueGiven)
            Fail(SErrNoOptionAllowed, position, name);
        else if (d->rule == ValueRule::Required && !valueGiven)
            Fail(SErrOptionNeeded, position, name);
    }

    // Checks a group of letters such as "-vo" and decides whether the next parameter is its value.
    // With "vo:" declared, "-vo" followed by "out.txt" passes and both are consumed. "-ov" fails,
    // because o needs a value but is not the last letter.
    std::size_t ExamineShort(std::size_t i, int position) {
        const std::string& o = params_[i];
        // An empty parameter, or one starting with the option character, is not taken as a value;
        // with '-' in that role, "-5" is examined as an option.
        const bool valueAvailable = i + 1 < params_.size() && !params_[i + 1].empty() &&
                                    params_[i + 1][0] != syntax_.optionChar;
        bool takesValue = false;
        for (std::size_t k = 1; k < o.size() && (allErrors_ || errors_.empty()); ++k) {
            const std::string_view letter(&o[k], 1);
            const Declaration* d = letter == ":" ? nullptr : Find(short_, letter, syntax_);
            if (d == nullptr) {
                Fail(SErrInvalidOption, position, letter);
            } else if (d->rule == ValueRule::Required) {
                // A required value must come in the next parameter, so the letter has to end the
                // group.
                if (k + 1 == o.size() && valueAvailable)
                    takesValue = true;
                else
                    Fail(SErrOptionNeeded, position, letter);
            } else if (d->rule == ValueRule::Optional && valueAvailable) {
                // An optional value may be claimed from anywhere in the group: with "l::v", "-lv"
                // followed by "3" consumes the "3".
                takesValue = true;
            }
        }
        // Skipping the value here keeps it from being examined as a parameter of its own.
        return takesValue ? i + 2 : i + 1;
    }

    void Fail(std::string_view format, int position, std::string_view text) {
        if (!errors_.empty())
            errors_ += "\r\n";
        errors_ += FormatOptionError(format, position, text);
    }

    const std::vector<std::string>& params_;
    std::vector<Declaration> short_;
    std::vector<Declaration> long_;
    bool allErrors_;
    OptionSyntax syntax_;
    std::string errors_;
};

// The option a parameter names: what follows its option character, or for the long form what
// follows both, cut before any "=". Empty when it names none.
std::string_view NamedOption(std::string_view param, const OptionSyntax& syntax) {
    if (param.size() < 2 || param[0] != syntax.optionChar)
        return {};
    // A single-character form is returned whole, including any "=": "-vo" names "vo", so looking
    // up "v" does not match it, while "-help" and "--help" name the same option.
    std::string_view rest = param.substr(1);
    if (rest[0] == syntax.optionChar) {
        rest.remove_prefix(1);
        rest = rest.substr(0, rest.find('='));
    }
    return rest;
}

} // namespace

std::string FormatOptionError(std::string_view format, int position, std::string_view text) {
    return FormatMessage(format, position, text);
}

std::string CheckOptions(const std::vector<std::string>& parameters, std::string_view shortOptions,
                         std::string_view longOptions, bool allErrors, OptionSyntax syntax) {
    return OptionCheck(parameters, shortOptions, longOptions, allErrors, syntax).Run();
}

int FindOptionIndex(const std::vector<std::string>& parameters, std::string_view name,
                    OptionSyntax syntax) {
    // The index is tested before it is decremented, so the unsigned counter stops at 0 and an
    // empty list is handled too.
    for (std::size_t i = parameters.size(); i-- > 0;) {
        const std::string_view named = NamedOption(parameters[i], syntax);
        // Plain parameters yield an empty name, and skipping them keeps a lookup of the empty name
        // from matching.
        if (!named.empty() && SameName(named, name, syntax))
            return static_cast<int>(i + 1);
    }
    return -1;
}

bool HasOption(const std::vector<std::string>& parameters, char letter, std::string_view name,
               OptionSyntax syntax) {
    // The view refers to this function's own copy of the letter, which lives until both lookups
    // are done.
    return FindOptionIndex(parameters, std::string_view(&letter, 1), syntax) != -1 ||
           FindOptionIndex(parameters, name, syntax) != -1;
}

} // namespace orv::app
