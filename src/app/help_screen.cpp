/*
 * Builds the whole help text as a table of coloured rows first and then writes it top to bottom in
 * one loop. Fixed texts, the usage line with the program's name, and rows made by two small
 * helpers all end up in the same table. A row's colour is applied just before its text and stays
 * in force for later rows, so moving a row can change the colour of its neighbours.
 */
#include "app/help_screen.h"

#include <cassert>
#include <optional>

#include "console/colors.h"
#include "console/screen.h"

namespace orv::app {

namespace {

// Columns between the two side stars of the warning box; the 66 stars of its edge are this width
// plus those two.
constexpr std::size_t kBoxField = 64;

struct HelpRow {
    std::optional<std::uint8_t> color; // none: keep the colour in force
    std::string text;
};

std::string DatesRow(std::string_view born, std::string_view died) {
    return "        * " + std::string(born) + " - " + std::string(died) + " *     ";
}

} // namespace

std::string WarningBoxRow(std::string_view text) {
    // A longer text would wrap the unsigned subtraction, and an odd remainder would be halved
    // downwards, leaving the right star one column short.
    assert(text.size() <= kBoxField && (kBoxField - text.size()) % 2 == 0);
    const std::string margin((kBoxField - text.size()) / 2, ' ');
    return "   *" + margin + std::string(text) + margin + "*";
}

void WriteHelpScreen(std::string_view exeName) {
    using namespace console::colors;
    const std::string boxEdge = "   " + std::string(66, '*');
    // The WARNING title is spelled out because its 7 letters leave 57 columns, an odd number that
    // WarningBoxRow does not accept.
    const HelpRow rows[] = {
        {std::nullopt, "Usage: " + std::string(exeName) + " -h"},
        {std::nullopt, ""},
        {kLightBlue, "   **************************"},
        {kLightBlue, "   *   ISTRUZIONI DI HELP   *"},
        {kLightBlue, "   **************************"},
        {kWhite, ""},
        {kWhite, "   Il programma in questione permette l'Analisi elastica lineare"},
        {kWhite, "   di telai piani (2D) mediante il metodo delle rigidezze."},
        {kWhite, "   Esso ammette il modello di trave deformabile a sforzo normale,"},
        {kWhite, "   a taglio e a momento flettente."},
        {kWhite, "   I file di input e' un classico file di Excel in formato CSV"},
        {kWhite, "   'Comma Separated Values' mentre il file di output dei dati e'"},
        {kWhite, "   e' un normalissimo file di testo in formato ASCII."},
        {kWhite, "   Per ogni altra cosa fare riferimento al Manuale in PDF allegato."},
        {kWhite, ""},
        {kWhite, ""},
        {kLightRed, boxEdge},
        {kLightRed, "   *                            WARNING                             *"},
        {kLightRed, "   *" + std::string(kBoxField, '-') + "*"},
        {kLightRed, WarningBoxRow("Copyright (C) Progetto ORVANDIS - Tutti i diritti riservati.")},
        {kLightRed,
         WarningBoxRow("I risultati vanno sempre verificati da un ingegnere abilitato.")},
        {kLightRed, WarningBoxRow("Il programma e' fornito cosi' com'e', senza alcuna garanzia.")},
        {kLightRed, WarningBoxRow("Gli autori non rispondono dei danni derivanti dal suo uso.")},
        {kLightRed, boxEdge},
        {kLightRed, ""},
        {kLightGreen, "   Alla memoria del sommo Leonhard Euler"},
        {kLightGreen, DatesRow("15/04/1707", "18/09/1783")},
        {kLightGreen, ""},
    };
    for (const HelpRow& row : rows) {
        // The two usage rows carry no colour, so they appear in whatever colour the caller had
        // set.
        if (row.color)
            console::TextColor(*row.color);
        console::WriteLine(row.text);
    }
}

} // namespace orv::app
