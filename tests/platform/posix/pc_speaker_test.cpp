/*
 * Runs the speaker against an ordinary temporary file in place of an input device, then reads the
 * file back as a list of input events. The tests cover the event made for each tone, the stop
 * event sent on closing or destruction, and a path that cannot be opened.
 */
#include "platform/posix/pc_speaker.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <linux/input.h>
#include <string>
#include <vector>

namespace orv::platform::posix {
namespace {

// The events a speaker device received, read back from the file standing in for it.
std::vector<input_event> EventsIn(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // The division rounds down, so an incomplete record at the end is left out, and the copy is
    // bounded by the same count.
    std::vector<input_event> events(bytes.size() / sizeof(input_event));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(events.size() * sizeof(input_event)),
              reinterpret_cast<char*>(events.data()));
    return events;
}

class PcSpeakerTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkstemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/pc_speaker_testXXXXXX";
        const int fd = ::mkstemp(name);
        ASSERT_GE(fd, 0);
        ::close(fd);
        path_ = name;
    }
    void TearDown() override { std::remove(path_.c_str()); }

    std::string path_;
};

TEST_F(PcSpeakerTest, TonesAreSoundEventsAndClosingStopsTheTone) {
    {
        PcSpeaker speaker;
        ASSERT_TRUE(speaker.OpenDevice(path_));
        speaker.SetTone(1500);
        // Does not fit the signed value of an event; the expected result is the largest int, not
        // -1.
        speaker.SetTone(0xFFFFFFFF);
        speaker.Close();
        EXPECT_FALSE(speaker.IsOpen());
        speaker.SetTone(440); // nothing to send it to
    }
    const std::vector<input_event> events = EventsIn(path_);
    ASSERT_EQ(events.size(), 3u);
    // The last 0 comes from `Close()`. The tone of 440 set after it must add no fourth event.
    const std::vector<int> tones = {1500, INT_MAX, 0};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type, EV_SND);
        EXPECT_EQ(events[i].code, SND_TONE);
        EXPECT_EQ(events[i].value, tones[i]);
    }
}

TEST_F(PcSpeakerTest, DestroyingAnOpenSpeakerStopsTheTone) {
    {
        // The inner scope makes the destructor run before the file is read; the two events are
        // then 880 and 0.
        PcSpeaker speaker;
        ASSERT_TRUE(speaker.OpenDevice(path_));
        speaker.SetTone(880);
    }
    const std::vector<input_event> events = EventsIn(path_);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events.back().value, 0);
}

TEST_F(PcSpeakerTest, MissingDeviceCannotBeOpened) {
    PcSpeaker speaker;
    EXPECT_FALSE(speaker.OpenDevice(path_ + "-missing"));
    EXPECT_FALSE(speaker.IsOpen());
}

} // namespace
} // namespace orv::platform::posix
