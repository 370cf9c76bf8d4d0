/*
 * Checks how tones are produced, by the events and clock times an in-memory console records. A
 * tone goes to the beep device, which is named and opened on first use and kept until shutdown; if
 * that fails, a blocking beep takes its place. Flags on the console, set before Start, choose the
 * path.
 */
#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/screen_fixture.h"

namespace orv::testing {
namespace {

using platform::DeviceDefinition;
using platform::ToneEvent;
using Kind = ToneEvent::Kind;

// 1500 Hz for half a second, as the program sounds its alert.
void SoundHalfSecond() {
    console::Sound(1500);
    console::Delay(500);
    console::NoSound();
}

TEST_F(ScreenTest, TheBeepDeviceSoundsUntilStopped) {
    Start();
    SoundHalfSecond();
    // An event holds its kind, start time, frequency and duration. The device tone has no
    // practical end, so the second event, with zeros, is what stops it after 500 ms.
    EXPECT_EQ(console.tones, (std::vector<ToneEvent>{{Kind::DeviceSet, 0, 1500, 0xFFFFFFFF},
                                                     {Kind::DeviceSet, 500, 0, 0}}));
    EXPECT_EQ(console.clockMs, 500u);
}

TEST_F(ScreenTest, TwoTonesOpenTheDeviceAndDefineItsNameOnce) {
    Start();
    SoundHalfSecond();
    SoundHalfSecond();
    EXPECT_EQ(console.openCalls, 1);
    // The first field is the flag of the call: 1 defines the name, and 2 removes it at shutdown.
    EXPECT_EQ(console.definitions,
              (std::vector<DeviceDefinition>{{1, "DosBeep", "\\Device\\Beep"}}));
    console::ScreenShutdown();
    EXPECT_EQ(console.closeCalls, 1);
    EXPECT_EQ(console.tones.back(), (ToneEvent{Kind::DeviceSet, 1000, 0, 0}));
    EXPECT_EQ(console.definitions.back(), (DeviceDefinition{2, "DosBeep", "\\Device\\Beep"}));
}

TEST_F(ScreenTest, WithoutTheDeviceNameEachToneFallsBackToABlockingSecond) {
    console.defineDosDeviceResolvable = false;
    Start();
    SoundHalfSecond();
    SoundHalfSecond();
    EXPECT_EQ(console.tones, (std::vector<ToneEvent>{{Kind::Beep, 0, 1500, 1000},
                                                     {Kind::Beep, 1500, 1500, 1000}}));
    // The beep blocks for 1000 ms and Delay adds 500, so one round takes 1500 and the second tone
    // starts there. NoSound adds no event.
    EXPECT_EQ(console.clockMs, 3000u);  // a second of tone, then half a second of silence
    EXPECT_EQ(console.resolveCalls, 2); // every tone tries again
    EXPECT_TRUE(console.definitions.empty());
}

TEST_F(ScreenTest, AnUnopenableDeviceIsRetriedWithoutDefiningItsNameAgain) {
    console.beepDeviceOpenable = false;
    Start();
    SoundHalfSecond();
    SoundHalfSecond();
    // The name stays defined after the failed open, so the second tone only repeats the open.
    EXPECT_EQ(console.openCalls, 2);
    EXPECT_EQ(console.definitions.size(), 1u);
    EXPECT_EQ(console.tones.size(), 2u);
    EXPECT_EQ(console.tones[1], (ToneEvent{Kind::Beep, 1500, 1500, 1000}));
    console::ScreenShutdown();
    EXPECT_EQ(console.closeCalls, 0);
    EXPECT_EQ(console.definitions.size(), 1u); // nothing to remove: it never opened
}

TEST_F(ScreenTest, OutsideTheNtFamilyTonesAreSilent) {
    console.platformId = 1;
    Start();
    SoundHalfSecond();
    EXPECT_TRUE(console.tones.empty());
    // The pause is kept even though nothing sounds.
    EXPECT_EQ(console.clockMs, 500u);
}

} // namespace
} // namespace orv::testing
