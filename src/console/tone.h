// Continuous tones through the system's beep device, falling back to a blocking one-second tone
// where the device cannot be reached.
#pragma once

#include <cstdint>

#include "platform/console_port.h"

namespace orv::console {

class Tone {
  public:
    explicit Tone(std::uint32_t platformId) : platformId_(platformId) {}

    void Sound(platform::ConsolePort& port, std::uint16_t frequency);
    void NoSound(platform::ConsolePort& port);
    // Silences and closes the device and removes its name.
    void Shutdown(platform::ConsolePort& port);

  private:
    static constexpr std::uint32_t kFallbackMs = 1000;
    static constexpr std::uint32_t kUntilStopped = 0xFFFFFFFF;

    bool Supported() const { return platformId_ == platform::kPlatformWin32Nt; }

    std::uint32_t platformId_;
    bool nameResolved_ = false;
    bool deviceOpen_ = false;
};

} // namespace orv::console
