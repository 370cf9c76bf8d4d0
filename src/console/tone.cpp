/*
 * The beep device is opened on the first Sound and kept open until Shutdown, so later tones only
 * set a frequency. If the device cannot be reached, that call beeps through the port instead and
 * the next one tries again.
 */
#include "console/tone.h"

namespace orv::console {

namespace {
constexpr std::string_view kDeviceName = "DosBeep";
constexpr std::string_view kDeviceTarget = "\\Device\\Beep";
} // namespace

void Tone::Sound(platform::ConsolePort& port, std::uint16_t frequency) {
    if (!Supported())
        return;
    if (!deviceOpen_) {
        if (!nameResolved_) {
            if (!port.ResolveDefineDosDevice()) {
                port.Beep(frequency, kFallbackMs);
                return;
            }
            nameResolved_ = true;
            port.DefineDosDevice(platform::kDddRawTargetPath, kDeviceName, kDeviceTarget);
        }
        if (!port.OpenBeepDevice()) {
            port.Beep(frequency, kFallbackMs);
            return;
        }
        deviceOpen_ = true;
    }
    port.SetBeepDevice(frequency, kUntilStopped);
}

void Tone::NoSound(platform::ConsolePort& port) {
    if (Supported() && deviceOpen_)
        port.SetBeepDevice(0, 0);
}

void Tone::Shutdown(platform::ConsolePort& port) {
    if (!deviceOpen_)
        return;
    // Has to precede clearing deviceOpen_, which NoSound checks; the tone has no end of its own.
    NoSound(port);
    port.CloseBeepDevice();
    deviceOpen_ = false;
    port.DefineDosDevice(platform::kDddRemoveDefinition, kDeviceName, kDeviceTarget);
}

} // namespace orv::console
