/*
 * Each line is built from short Write calls with a TextColor before each change of colour, so the
 * order of calls is the layout. The colour is shared state that outlasts a call: WriteTagged ends
 * in white, and the text its callers write next relies on that.
 */
#include "console/vocabulary.h"

#include "console/banner.h"
#include "console/colors.h"
#include "console/screen.h"

namespace orv::console {

namespace {

void WriteBlock(const BannerBlock& block) {
    for (const std::string& row : block)
        WriteLine(row);
}

void WriteEmptyLines(int count) {
    for (int i = 0; i < count; ++i)
        WriteLine();
}

void WriteTagged(StatusTag tag) {
    Write("   [");
    TextColor(tag.color);
    Write(tag.text);
    TextColor(colors::kLightGrey);
    Write("]");
    TextColor(colors::kWhite);
}

} // namespace

void WriteBanner() {
    WriteLine();
    TextColor(colors::kLightGrey);
    WriteBlock(BannerFirstBlock());
    WriteEmptyLines(2);
    WriteBlock(BannerSecondBlock());
    WriteEmptyLines(3);
    TextColor(colors::kLightGrey);
}

void WriteStatusLine(StatusTag tag, std::string_view verb, std::string_view subject) {
    WriteTagged(tag);
    Write(verb);
    TextColor(colors::kLightBlue);
    Write(subject);
    TextColor(colors::kLightGrey);
    WriteLine(".");
    TextColor(colors::kLightGrey);
}

void WriteStatusLine(StatusTag tag, std::string_view sentence) {
    WriteTagged(tag);
    WriteLine(sentence);
}

void WriteBootLine(std::string_view subject) {
    WriteStatusLine(kTagOk, "   Finished", subject);
    Delay(kBootLinePauseMs);
}

void WriteNoteLine(std::string_view text) {
    TextColor(colors::kLightGrey);
    Write("            (");
    TextColor(colors::kYellow);
    Write(text);
    TextColor(colors::kLightGrey);
    WriteLine(")");
}

// Blocks the caller for 500 ms with the beep device; with the fallback the one-second beep comes
// first, making about 1500 ms.
void SoundAlert() {
    Sound(kAlertFrequency);
    Delay(kAlertMs);
    NoSound();
}

} // namespace orv::console
