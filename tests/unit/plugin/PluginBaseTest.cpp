/*
 * These tests exercise the plugin base that the editor builds on: its parameter table and
 * serialization, the bounded queues for UI updates and MIDI input, MIDI output through a host
 * interface, and timers driven by a manual clock. TestPlug records each notification the base
 * makes: parameter changes, idle ticks, SysEx and short messages. The PluginBase fixture installs
 * a ManualTimerService, so timers, including the base's 20 ms tick, fire only when a test calls
 * clock.Advance. The later tests follow the tick as it goes to sleep when idle and is woken by
 * queued work through a waker callback.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugin/IPlugAPP.h"
#include "plugin/IPlugQueue.h"
#include "plugin/Timer.h"

using namespace iplug;

namespace {

// The width limits are given in reverse on purpose, to show that the base orders them. "0-2" means
// no inputs and two outputs, and 0x00010100 is reported as "v1.1.0".
PluginConfig TestConfig(int nParams) {
  PluginConfig c;
  c.nParams = nParams;
  c.nPresets = 1;
  c.channelIOStr = "0-2";
  c.vendorVersion = 0x00010100;
  c.plugDoesMidiIn = true;
  c.plugDoesMidiOut = true;
  c.plugHasUI = true;
  c.plugMinWidth = 5760;
  c.plugMaxWidth = 640;
  c.plugMinHeight = 400;
  c.plugMaxHeight = 3600;
  return c;
}

// Stores a copy of each outgoing message and always reports success.
struct Recorder : IMidiOutput {
  std::vector<std::vector<uint8_t>> sent;
  bool SendMidiBytes(const uint8_t* d, size_t n) override {
    sent.emplace_back(d, d + n);
    return true;
  }
};

// A base with a few parameters that records its notifications.
class TestPlug : public IPlugAPP {
public:
  // Every parameter is an integer from 0 to 127, so a normalized 1.0 maps to 127.
  explicit TestPlug(IMidiOutput* out, int nParams = 4) : IPlugAPP(out, TestConfig(nParams)) {
    for (int i = 0; i < nParams; ++i) ParamAt(i)->DefineInteger("p", 0, 0, 127);
  }
  void OnParamChange(int idx) override { changes.push_back(idx); }
  void OnIdle() override { ++idles; }
  void ProcessSysEx(const SysExMessage& msg) override {
    sysex.emplace_back(msg.mData, msg.mData + msg.mSize);
  }
  void ProcessMidiMsg(const MidiMessage& msg) override { shortMsgs.push_back(msg.mStatus); }
  std::vector<int> changes;
  std::vector<std::vector<uint8_t>> sysex;
  std::vector<uint8_t> shortMsgs;
  int idles = 0;
};

// Timers started by the base bind to the clock installed here. TearDown removes the service so
// that nothing ticks on a clock that has been destroyed.
class PluginBase : public ::testing::Test {
protected:
  void SetUp() override { SetTimerService(&clock); }
  void TearDown() override { SetTimerService(nullptr); }
  ManualTimerService clock;
  Recorder out;
};

// A queue declared with 513 slots accepts 512 items, and the 513th push fails. After one pop, a
// push wraps around the ring and the items still come out in push order.
TEST(IPlugQueue, HoldsOneLessThanItsSlotsAndDropsWhenFull) {
  IPlugQueue<int, 513> q;
  for (int i = 0; i < 512; ++i) EXPECT_TRUE(q.Push(i));
  EXPECT_FALSE(q.Push(999));
  EXPECT_EQ(q.Count(), 512u);
  int v = -1;
  EXPECT_TRUE(q.Pop(v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(q.Push(512)); // room again, and the order holds across the wrap
  for (int i = 1; i <= 512; ++i) {
    ASSERT_TRUE(q.Pop(v));
    EXPECT_EQ(v, i);
  }
  EXPECT_FALSE(q.Pop(v));
}

// An index outside 0 to 150 returns nullptr. The base defaults to a block size of 512 at 48 kHz.
TEST_F(PluginBase, ParamAtBoundsAndSizesFromConfig) {
  TestPlug plug(&out, 151);
  EXPECT_EQ(plug.ParamCount(), 151);
  EXPECT_EQ(plug.ParamAt(151), nullptr);
  EXPECT_EQ(plug.ParamAt(-1), nullptr);
  EXPECT_NE(plug.ParamAt(150), nullptr);
  EXPECT_EQ(plug.GetMinWidth(), 640); // pairs are ordered whatever the config says
  EXPECT_EQ(plug.GetMaxWidth(), 5760);
  EXPECT_EQ(plug.MaxNOutputChannels(), 2);
  EXPECT_EQ(plug.MaxNInputChannels(), 0);
  EXPECT_EQ(plug.GetBlockSize(), 512);
  EXPECT_EQ(plug.GetSampleRate(), 48000.0);
  EXPECT_EQ(plug.GetPluginVersionStr(), "v1.1.0");
  EXPECT_EQ(plug.NPresets(), 1);
  EXPECT_EQ(plug.GetPreset(0).mName, "empty");
}

TEST_F(PluginBase, SerializeRoundTripAndShortChunk) {
  TestPlug plug(&out, 151);
  for (int i = 0; i < 151; ++i) plug.ParamAt(i)->Store(i % 128);
  std::vector<uint8_t> chunk;
  ASSERT_TRUE(plug.SerializeParams(chunk));
  // One 8-byte double per parameter: 151 × 8 = 1208. Bytes 8 to 15 hold parameter 1, whose value
  // is 1 % 128 = 1.
  ASSERT_EQ(chunk.size(), 1208u);
  double first;
  std::memcpy(&first, chunk.data() + 8, 8); // little-endian on this machine
  EXPECT_EQ(first, 1.0);

  TestPlug other(&out, 151);
  // On success the return value is the position after the last byte read, here 1208.
  EXPECT_EQ(other.UnserializeParams(chunk, 0), 1208);
  for (int i = 0; i < 151; ++i) EXPECT_EQ(other.ParamAt(i)->Current(), i % 128);
  EXPECT_EQ(other.changes.size(), 151u); // the reset is announced

  TestPlug shortRead(&out, 151);
  std::vector<uint8_t> cut(chunk.begin(), chunk.begin() + 1207);
  // One byte short gives -1, yet parameters 0 to 149 are already loaded and parameter 150 is left
  // at 0. All 151 changes are still announced.
  EXPECT_EQ(shortRead.UnserializeParams(cut, 0), -1);
  EXPECT_EQ(shortRead.ParamAt(149)->Current(), 149 % 128);
  EXPECT_EQ(shortRead.ParamAt(150)->Current(), 0.0);
  EXPECT_EQ(shortRead.changes.size(), 151u);

  // Values outside a range are conformed on the way in.
  double big = 300.7;
  std::memcpy(chunk.data(), &big, 8);
  other.UnserializeParams(chunk, 0);
  EXPECT_EQ(other.ParamAt(0)->Current(), 127.0);
}

TEST_F(PluginBase, QueuedUpdatesDropWhenFullAndDrainOnTick) {
  TestPlug plug(&out);
  // 513 pushes into room for 512, so one is dropped. A single OnBaseTick drains everything and
  // calls OnIdle once.
  for (int i = 0; i < 513; ++i) plug.QueueUIParameterUpdate(1, 0.5, true);
  EXPECT_EQ(plug.PendingUIParameterUpdates(), 512u);
  plug.OnBaseTick();
  EXPECT_EQ(plug.PendingUIParameterUpdates(), 0u);
  EXPECT_EQ(plug.idles, 1);
}

TEST_F(PluginBase, SetParameterValueStoresAndNotifies) {
  TestPlug plug(&out);
  plug.SetParameterValue(2, 1.0);
  EXPECT_EQ(plug.ParamAt(2)->Current(), 127.0);
  ASSERT_EQ(plug.changes.size(), 1u);
  EXPECT_EQ(plug.changes[0], 2);
  // An out-of-range index is ignored, and no change is reported.
  plug.SetParameterValue(99, 1.0); // no such parameter: nothing happens
  EXPECT_EQ(plug.changes.size(), 1u);
}

TEST_F(PluginBase, MidiInputIsQueuedAndDrainedInOrder) {
  TestPlug plug(&out);
  const uint8_t note[3] = {0x90, 60, 100};
  const uint8_t a[8] = {0xF0, 0, 0x51, 0x21, 0x05, 0x57, 0x00, 0xF7};
  const uint8_t b[8] = {0xF0, 0, 0x51, 0x21, 0x05, 0x61, 0x00, 0xF7};
  std::vector<uint8_t> tooLong(513, 0xF0);
  plug.QueueMidiInput(note, 3);
  plug.QueueMidiInput(a, 8);
  plug.QueueMidiInput(b, 8);
  // A 513-byte SysEx is refused and counted as dropped, while the zero-length message just after
  // it is not counted. The note goes to ProcessMidiMsg, and the SysEx messages go to ProcessSysEx
  // in arrival order.
  plug.QueueMidiInput(tooLong.data(), tooLong.size());
  plug.QueueMidiInput(note, 0);
  plug.ProcessQueuedMidiInput();
  ASSERT_EQ(plug.sysex.size(), 2u);
  EXPECT_EQ(plug.sysex[0][5], 0x57);
  EXPECT_EQ(plug.sysex[1][5], 0x61);
  EXPECT_EQ(plug.shortMsgs, std::vector<uint8_t>{0x90});

  EXPECT_EQ(plug.DroppedSysExInput(), 1u); // the 513-byte one
}

TEST_F(PluginBase, FullSysExRingDropsAndCountsUntilDrained) {
  TestPlug plug(&out);
  const uint8_t a[8] = {0xF0, 0, 0x51, 0x21, 0x05, 0x57, 0x00, 0xF7};
  // The ring gives one slot fewer than kSysExInSlots. The next check requires room for at least
  // three 11-chunk IR dumps between drains.
  const size_t capacity = IPlugAPP::kSysExInSlots - 1;
  // Room for several IR dumps of 11 chunks between two drains.
  EXPECT_GE(capacity, 3u * 11u);
  for (size_t i = 0; i < capacity; ++i) EXPECT_TRUE(plug.QueueMidiInput(a, 8));
  EXPECT_FALSE(plug.QueueMidiInput(a, 8));
  EXPECT_EQ(plug.PendingSysExInput(), capacity);
  EXPECT_EQ(plug.DroppedSysExInput(), 1u);
  plug.ProcessQueuedMidiInput();
  EXPECT_EQ(plug.sysex.size(), capacity);
  // Draining frees room again, but the dropped count is not reset.
  EXPECT_TRUE(plug.QueueMidiInput(a, 8));
  EXPECT_EQ(plug.DroppedSysExInput(), 1u);
}

TEST_F(PluginBase, SendsGoToTheHostUnlessMidiOutIsOff) {
  TestPlug plug(&out);
  const uint8_t msg[3] = {0xF0, 0x01, 0xF7};
  EXPECT_TRUE(plug.SendSysEx({0, 3, msg}));
  ASSERT_EQ(out.sent.size(), 1u);
  EXPECT_EQ(out.sent[0], std::vector<uint8_t>(msg, msg + 3));
  // With no output set, SendSysEx returns false.
  plug.SetMidiOutput(nullptr);
  EXPECT_FALSE(plug.SendSysEx({0, 3, msg}));
}

TEST_F(PluginBase, TimersTickOnTheManualClock) {
  int ticks = 0;
  auto t = Timer::Create([&](Timer&) { ++ticks; }, 100);
  TestPlug plug(&out); // its base timer ticks every 20 ms
  // The 100 ms timer fires once, and the 20 ms base tick fires five times. At 199 ms the timer has
  // not fired again; at 200 ms it has.
  clock.Advance(100);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(plug.idles, 5);
  clock.Advance(99);
  EXPECT_EQ(ticks, 1);
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);
  // Destroying the owning pointer stops the timer, so 500 more ms add no ticks.
  t.reset();
  clock.Advance(500);
  EXPECT_EQ(ticks, 2);
}

TEST_F(PluginBase, TimerStoppedFromItsOwnCallback) {
  int ticks = 0;
  const size_t before = Timer::LiveTimerCount();
  auto t = Timer::Create(
      [&](Timer& self) {
        // The timer fires at 10 and 20 ms, stops itself during the second call, and leaves the
        // live-timer count as it was before.
        if (++ticks == 2) self.Stop();
      },
      10);
  EXPECT_EQ(Timer::LiveTimerCount(), before + 1);
  clock.Advance(100);
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(t->IsRunning());
  EXPECT_EQ(Timer::LiveTimerCount(), before);
}

// The idle tick: it stops after a tick that left nothing, the first thing
// queued for it wakes its owner once, and it ticks again when resumed.
TEST_F(PluginBase, TheTickSleepsWhileIdleAndWakesOnWhatIsQueued) {
  TestPlug plug(&out);
  int wakes = 0;
  plug.EnableBaseTickSleep([&] { ++wakes; });
  // The first tick finds both queues empty, runs OnIdle once and stops the tick.
  clock.Advance(20);
  EXPECT_EQ(plug.idles, 1);
  EXPECT_FALSE(plug.BaseTickRunning());
  clock.Advance(200);
  EXPECT_EQ(plug.idles, 1); // asleep: no tick

  // Queuing while asleep calls the waker once. Further items before ResumeBaseTick add no calls,
  // and neither do items queued while awake.
  plug.QueueUIParameterUpdate(1, 0.5, true);
  plug.QueueUIParameterUpdate(2, 0.5, true);
  EXPECT_EQ(wakes, 1); // one signal for the sleep, however much is queued
  plug.ResumeBaseTick();
  EXPECT_TRUE(plug.BaseTickRunning());
  plug.QueueUIParameterUpdate(3, 0.5, true);
  EXPECT_EQ(wakes, 1); // awake: nobody to signal
  clock.Advance(20);
  EXPECT_EQ(plug.PendingUIParameterUpdates(), 0u);
  EXPECT_EQ(plug.idles, 2);
  EXPECT_FALSE(plug.BaseTickRunning());

  // Resumed with nothing to do it stays asleep, unless told of work.
  plug.ResumeBaseTick();
  // After a resume with nothing pending the tick stays stopped. Passing busy=true starts it
  // anyway, and it stops again after one empty tick.
  EXPECT_FALSE(plug.BaseTickRunning());
  plug.ResumeBaseTick(/*busy=*/true);
  EXPECT_TRUE(plug.BaseTickRunning());
  clock.Advance(20);
  EXPECT_FALSE(plug.BaseTickRunning());
  plug.QueueUIParameterUpdate(1, 0.25, true);
  EXPECT_EQ(wakes, 2);
}

// Work the editor keeps besides the queues (a blinking display) keeps it
// ticking; without a waker the tick never sleeps.
TEST_F(PluginBase, IdleWorkKeepsTheTickAwake) {
  class Busy : public TestPlug {
  public:
    using TestPlug::TestPlug;
    // Idle work is reported until three ticks have run (20, 40, 60 ms), after which the tick
    // sleeps.
    bool HasIdleWork() override { return idles < 3; }
  };
  Busy plug(&out);
  plug.EnableBaseTickSleep([] {});
  clock.Advance(100);
  EXPECT_EQ(plug.idles, 3);
  EXPECT_FALSE(plug.BaseTickRunning());

  // No waker was enabled here, so the tick never sleeps: 100 ms gives five idle calls and the tick
  // is still running.
  TestPlug plain(&out);
  clock.Advance(100);
  EXPECT_EQ(plain.idles, 5);
  EXPECT_TRUE(plain.BaseTickRunning());
}

TEST_F(PluginBase, ATimerChangesItsPeriodFromItsOwnCallback) {
  std::vector<uint64_t> at;
  auto t = Timer::Create(
      [&](Timer& self) {
        at.push_back(clock.NowMs());
        // The new period applies from the next firing, giving firings at 10, 60 and 110 ms. Stop
        // and Start at 120 ms count 50 ms from then, so the next firing is at 170.
        self.SetPeriod(50);
      },
      10);
  clock.Advance(120);
  EXPECT_EQ(at, (std::vector<uint64_t>{10, 60, 110}));
  t->Stop();
  t->Start();
  clock.Advance(50);
  EXPECT_EQ(at.back(), 170u);
}

} // namespace

namespace {

// A timer owned by a static outlives main; stopping it at exit must not touch
// anything already destroyed.
std::unique_ptr<iplug::Timer> gTimerStoppedAtExit;

// A plain TEST with no fixture. The pointer is never reset, so this Timer is destroyed only with
// the static at program exit, after every fixture has torn down.
TEST(TimerLifetime, TimerHeldByAStaticStopsSafelyAtExit) {
  gTimerStoppedAtExit = iplug::Timer::Create([](iplug::Timer&) {}, 100);
  EXPECT_TRUE(gTimerStoppedAtExit->IsRunning());
}

} // namespace
