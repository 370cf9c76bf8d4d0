// The screen layer: owns the console window for the whole run. All text goes straight into the
// console's cells at the layer's cursor, in the current attribute, wrapping and scrolling inside
// the window that was visible at start-up. These are plain operations on process-wide state.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/console_port.h"

namespace orv::console {

// Binds the layer to `port` and takes over the console. Nothing is drawn.
void ScreenStartup(platform::ConsolePort& port);
// Stops the tone, puts back the output code page and the console input mode, and unbinds.
void ScreenShutdown();

// Foreground (bits 0-3) and background intensity (bit 7) from `color`; the background keeps the
// colour the console started with.
void TextColor(std::uint8_t color);
std::uint8_t TextAttr();

void ClrScr();
// Window-relative, counted from 1; ignored outside the window.
void GotoXY(std::uint8_t x, std::uint8_t y);

// Each reaches the screen before returning.
void Write(std::string_view text);
void WriteLine(std::string_view text = {});

void Delay(std::uint16_t ms);
// A tone that lasts until NoSound (where only the fallback exists: a blocking one-second tone).
void Sound(std::uint16_t frequency);
void NoSound();

// Around a child program that shares the console: the child writes at the cursor in the console's
// own colour; the layer's next text continues where the child's output ended.
void LendConsoleToChild();
void TakeConsoleBackFromChild();

// Pieces shared with the line input.
platform::ConsolePort& BoundConsole();
void WriteChar(char c);
void GetScreenCursor();
void SetScreenCursor();
// Switches the console output code page to the system's ANSI code page until the matching
// RestoreCodePage.
void SwitchToAnsiCodePage();
void RestoreCodePage();

// The window in absolute screen-buffer coordinates counted from 1.
struct WindowBounds {
    std::uint32_t minX, minY, maxX, maxY;
};
WindowBounds Window();

} // namespace orv::console
