// Rearranging the pedal's presets at the MIDI wire's pace: a swap (2 slots)
// and a move over 10 slots, each slot written, read back and compared, with
// the virtual pedal in-process and both directions of the link taking the
// 31250-baud wire time of every byte (10 bits a byte, 320 us). Time is the
// emulated time of the link and the editor's own 100 ms tick, stepped by
// the manual clock, so the figures are repeatable; the editor's computing
// time is not in them (it is microseconds per slot). Reported beside each:
// the bytes that crossed the wire and the time those bytes alone take, the
// floor of a protocol that waits for each read-back before the next write.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "protocol/codec/Frame.h"
#include "sim/VirtualPedal.h"
#include "tests/support/HeadlessEditor.h"

namespace {

using namespace zorel;

constexpr uint64_t kStepUs = 250; // time step of the emulated link

// The editor, the wire both ways and the pedal, in emulated time.
struct WiredLink {
  WiredLink() : pedal(Config()) {
    ZorelControl::SetShutdownWaitMs(0);
    editor = std::make_unique<HeadlessEditor>();
  }
  static sim::PedalConfig Config() {
    sim::PedalConfig c;
    c.misbehaviour.wirePacing = true;
    return c;
  }
  // Moves the link on by one step: what the editor sent crosses the wire to
  // the pedal, what the pedal has put through reaches the editor.
  void Step() {
    nowUs += kStepUs;
    while (editorMs * 1000 + 1000 <= nowUs) {
      editor->Advance(1);
      ++editorMs;
    }
    for (auto& m : editor->TakeSent()) {
      const uint64_t start = std::max(nowUs, outFreeUs);
      outFreeUs = start + sim::kWireMicrosPerByte * m.size();
      bytes += m.size();
      if (debug) std::fprintf(stderr, "%8.3f out %02X %zu\n", nowUs / 1e6, m[5], m.size());
      toPedal.push_back({outFreeUs, std::move(m)});
    }
    while (!toPedal.empty() && toPedal.front().first <= nowUs) {
      pedal.AdvanceTo(toPedal.front().first);
      pedal.Receive(toPedal.front().second);
      toPedal.pop_front();
    }
    pedal.AdvanceTo(nowUs);
    for (const auto& reply : pedal.Collect()) {
      bytes += reply.size();
      if (debug) std::fprintf(stderr, "%8.3f in  %02X %zu\n", nowUs / 1e6, reply[5], reply.size());
      editor->Receive(reply);
    }
  }
  bool RunUntil(const std::function<bool()>& done, double limitSeconds) {
    const uint64_t end = nowUs + static_cast<uint64_t>(limitSeconds * 1e6);
    while (nowUs < end) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  ZorelControl& Ed() { return editor->Editor(); }

  sim::VirtualPedal pedal;
  std::unique_ptr<HeadlessEditor> editor;
  std::deque<std::pair<uint64_t, std::vector<uint8_t>>> toPedal;
  bool debug = false;
  uint64_t nowUs = 0, editorMs = 0, outFreeUs = 0, bytes = 0;
};

void BM_Rearrange(benchmark::State& state) {
  const bool swap = state.range(0) == 0;
  WiredLink link;
  // Connected, every preset read into the cache (at the wire's pace too).
  if (!link.RunUntil(
          [&] {
            const SessionState& s = link.Ed().State();
            return s.mConnected && s.mCacheInSync && !s.BulkLoading() && !s.AwaitingReply();
          },
          600)) {
    state.SkipWithError("the editor did not connect to the virtual pedal");
    return;
  }
  // The current preset, the settings, the user IRs it plays.
  link.RunUntil(
      [&] {
        const SessionState& s = link.Ed().State();
        return !s.AwaitingReply() && !s.mStoreArmed && !s.IRChunkDue() && !s.BulkLoading() &&
               link.Ed().RearrangeProgress() < 0 && !link.Ed().SnapshotPending() &&
               link.toPedal.empty() && link.pedal.PendingCount() == 0;
      },
      60);
  link.RunUntil([] { return false; }, 3.0); // and what those answers asked for
  double seconds = 0;
  uint64_t bytes = 0;
  int slots = 0;
  for (auto _ : state) {
    RearrangeRequest r;
    r.kind = swap ? RearrangeKind::kSwap : RearrangeKind::kMove;
    r.from = 20;
    r.to = swap ? 21 : 29;
    const uint64_t results = link.Ed().RearrangeResultCount();
    const uint64_t t0 = link.nowUs, b0 = link.bytes;
    if (!link.Ed().Rearrange(r, false)) {
      state.SkipWithError(("refused: " + link.Ed().LastRearrangeResult()->text).c_str());
      return;
    }
    if (!link.RunUntil([&] { return link.Ed().RearrangeResultCount() > results; }, 60) ||
        !link.Ed().LastRearrangeResult()->Ok()) {
      const auto& last = link.Ed().LastRearrangeResult();
      state.SkipWithError(("did not succeed: " + (last ? last->text : std::string("no result")) +
                           " running " + std::to_string(link.Ed().RearrangeProgress()))
                              .c_str());
      return;
    }
    seconds = (link.nowUs - t0) / 1e6;
    bytes = link.bytes - b0;
    slots = swap ? 2 : 10;
    state.SetIterationTime(seconds);
    link.RunUntil([] { return false; }, 0.5); // the current preset shown again, if need be
  }
  state.counters["emulated_s"] = seconds;
  state.counters["slots"] = slots;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["wire_s"] = bytes * sim::kWireMicrosPerByte / 1e6;
  state.counters["ms_per_slot"] = 1000.0 * seconds / slots;
  state.SetLabel(swap ? "swap, 2 slots, 31250 baud" : "move over 10 slots, 31250 baud");
}

BENCHMARK(BM_Rearrange)
    ->ArgName("move")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
