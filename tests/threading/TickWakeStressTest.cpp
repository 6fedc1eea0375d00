// The sleeping 20 ms tick against a thread that queues for it, and the
// pictures decoded ahead on a thread of their own while the surface draws.
// TSan checks the hand-overs; the counts check that no wake is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "controls/BitmapControls.h"
#include "controls/IGraphics.h"
#include "plugin/IPlugAPP.h"
#include "plugin/Timer.h"
#include "render/OffscreenSurface.h"
#include "render/PngCodec.h"

namespace {

struct NoOutput : iplug::IMidiOutput {
  bool SendMidiBytes(const uint8_t*, size_t) override { return true; }
};

iplug::PluginConfig Config() {
  iplug::PluginConfig c;
  c.nParams = 2;
  c.nPresets = 1;
  c.channelIOStr = "0-2";
  c.plugHasUI = true;
  return c;
}

class Plug : public iplug::IPlugAPP {
public:
  explicit Plug(iplug::IMidiOutput* out) : IPlugAPP(out, Config()) {
    for (int i = 0; i < 2; ++i) ParamAt(i)->DefineInteger("p", 0, 0, 127);
  }
  void ProcessSysEx(const iplug::SysExMessage&) override {}
};

// The "audio" thread queues in bursts; the user-interface thread sleeps
// whenever the tick does and resumes only when signalled, as the window's
// main loop does. Everything queued is applied, and soon after the last.
TEST(TickWakeStress, EveryQueuedUpdateWakesTheSleepingTick) {
  iplug::ManualTimerService clock;
  iplug::SetTimerService(&clock);
  {
    NoOutput out;
    Plug plug(&out);
    std::atomic<bool> signalled{false};
    std::atomic<int> wakes{0};
    plug.EnableBaseTickSleep([&] {
      wakes.fetch_add(1);
      signalled.store(true);
    });
    std::atomic<bool> done{false};
    std::thread audio([&] {
      for (int i = 0; i < 3000; ++i) {
        plug.QueueUIParameterUpdate(i % 2, (i % 128) / 127.0, true);
        if (i % 7 == 0) std::this_thread::yield();
      }
      done.store(true);
    });
    int loops = 0;
    int afterDone = 0;
    while (afterDone < 50) {
      if (signalled.exchange(false)) plug.ResumeBaseTick();
      clock.Advance(iplug::IPlugAPIBase::kBaseTickMs);
      if (done.load() && plug.PendingUIParameterUpdates() == 0) break;
      if (done.load()) ++afterDone;
      if (++loops % 16 == 0) std::this_thread::yield();
    }
    audio.join();
    EXPECT_EQ(plug.PendingUIParameterUpdates(), 0u);
    EXPECT_LT(afterDone, 50) << "an update was left waiting for a tick asleep";
    EXPECT_GT(wakes.load(), 0);
  }
  iplug::SetTimerService(nullptr);
}

// The first frame draws while a thread decodes the same pictures: each is
// decoded once, by whichever gets there first, and drawn whole.
TEST(TickWakeStress, PicturesDecodedAheadWhileTheSurfaceDraws) {
  using namespace igraphics;
  for (int round = 0; round < 20; ++round) {
    IGraphics ui(nullptr, 200, 100, 1.f);
    std::vector<std::shared_ptr<LazyPng>> pngs;
    for (int i = 0; i < 8; ++i) {
      auto surface = AdoptSurface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 25, 100));
      cairo_t* cr = cairo_create(surface.get());
      cairo_set_source_rgb(cr, 0, 0, 1);
      cairo_paint(cr);
      cairo_destroy(cr);
      std::vector<uint8_t> png;
      ASSERT_TRUE(EncodePng(surface.get(), png));
      pngs.push_back(LazyPng::Make(png));
      ui.AddControl(
          std::make_unique<IBitmapControl>(25.f * i, 0.f, Bitmap(pngs.back(), 1, false, 1)));
    }
    ui.DecodeShownPicturesAhead();
    OffscreenSurface s(200, 100);
    ui.DrawTo(s);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.PixelAt(25 * i + 12, 50), COLOR_BLUE) << i;
  }
}

} // namespace
