// The PC speaker as the kernel's input device offers it: a continuous tone of a given frequency.
#pragma once

#include <cstdint>
#include <string>

namespace orv::platform::posix {

class PcSpeaker {
  public:
    PcSpeaker() = default;
    PcSpeaker(const PcSpeaker&) = delete;
    PcSpeaker& operator=(const PcSpeaker&) = delete;
    ~PcSpeaker() { Close(); }

    // Finds the speaker among the input devices; false when there is none that can be opened.
    bool OpenSystemSpeaker();
    // Opens the given event device node (or any file standing in for one).
    bool OpenDevice(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }

    // Sounds `frequency` Hz until changed; 0 stops the tone.
    void SetTone(std::uint32_t frequency);
    // Stops the tone and closes the device.
    void Close();

  private:
    int fd_ = -1;
};

} // namespace orv::platform::posix
