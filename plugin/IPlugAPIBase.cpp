/*
 * Holds host identity, editor size limits and the queues between the audio thread and the
 * user-interface thread, and drains those queues from a 20 ms base tick. Other threads push
 * parameter values, MIDI and SysEx. OnBaseTick, run by the Timer, pops them into the graphics
 * context and the virtual hooks, then calls OnIdle. With a waker installed, the tick stops its own
 * timer once nothing is left. mWakeSignalled with paired fences then lets a queueing thread
 * restart it once per sleep, through the waker and ResumeBaseTick. Editor size and scale are saved
 * and restored as twelve raw bytes.
 */
#include "plugin/IPlugAPIBase.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace iplug {

namespace {

// Names are matched against the host string without regard to case.
struct HostEntry {
  const char* name;
  int code;
};

// Known host names; the standalone application is the only one this program
// ever reports.
constexpr HostEntry kHosts[] = {
    {"standalone", 1}, {"reaper", 2}, {"ableton live", 3}, {"bitwig studio", 4}, {"cubase", 5},
};

} // namespace

// The bounds are put in order here: a config with min width 800 and max width 400 yields 400 to
// 800.
IPlugAPIBase::IPlugAPIBase(const PluginConfig& config)
    : IPluginBase(config), mHasUI(config.plugHasUI), mHostResize(config.plugHostResize),
      mDoesMidiIn(config.plugDoesMidiIn), mDoesMidiOut(config.plugDoesMidiOut),
      mEditorWidth(config.plugWidth), mEditorHeight(config.plugHeight),
      mMinWidth(std::min(config.plugMinWidth, config.plugMaxWidth)),
      mMaxWidth(std::max(config.plugMinWidth, config.plugMaxWidth)),
      mMinHeight(std::min(config.plugMinHeight, config.plugMaxHeight)),
      mMaxHeight(std::max(config.plugMinHeight, config.plugMaxHeight)) {}

IPlugAPIBase::~IPlugAPIBase() {
  // The timer's callable captures this, so the timer is stopped before the object goes away.
  StopBaseTimer();
}

void IPlugAPIBase::StartBaseTimer() {
  // Assigning a new timer destroys any earlier one, and its destructor stops it.
  mBaseTimer = Timer::Create([this](Timer&) { OnBaseTick(); }, kBaseTickMs);
}

void IPlugAPIBase::StopBaseTimer() {
  if (mBaseTimer) mBaseTimer->Stop();
  mBaseTimer.reset();
}

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue) {
  IParam* param = ParamAt(paramIdx);
  if (param == nullptr) return;
  param->StoreNormalized(normalizedValue);
  OnParamChange(paramIdx, kUI, -1);
}

void IPlugAPIBase::QueueUIParameterUpdate(int paramIdx, double value, bool normalized) {
  const IParam* param = ParamAt(paramIdx);
  if (param == nullptr) return;
  // The queue holds plain values. The tick passes them on with normalized false, and they are
  // normalized again there.
  if (normalized) value = param->Denormalize(value);
  mParamChangesToUI.Push({paramIdx, value});
  // Wakes a sleeping tick so the value reaches the controls without waiting for the next
  // user-interface event.
  WakeBaseTick();
}

void IPlugAPIBase::ApplyParameterToControls(int paramIdx, double value, bool normalized) {
  if (igraphics::IGraphicsContext* ui = GetUI()) {
    const IParam* param = ParamAt(paramIdx);
    if (param == nullptr) return;
    ui->SetControlValuesFromParam(paramIdx, normalized ? value : param->Normalize(value));
    NotifyUIParamChange(paramIdx, kDelegate);
  }
}

void IPlugAPIBase::SetHost(const char* host, int version) {
  mHostName = host ? host : "";
  mHostCode = 0;
  for (const HostEntry& entry : kHosts) {
    // A name that is not in the table leaves code 0. A null host is stored as an empty name.
    if (strcasecmp(entry.name, mHostName.c_str()) == 0) mHostCode = entry.code;
  }
  mHostVersion = version;
  OnHostIdentified();
}

void IPlugAPIBase::SerializeEditorState(std::vector<uint8_t>& chunk) const {
  // Without an open editor the kept values are written, so saving keeps a size restored earlier.
  int width = KeptWidth();
  int height = KeptHeight();
  float scale = KeptScale();
  if (const igraphics::IGraphicsContext* ui = GetUI()) {
    width = ui->Width();
    height = ui->Height();
    scale = ui->GetDrawScale();
  }
  auto put = [&chunk](const void* p) {
    const auto* b = static_cast<const uint8_t*>(p);
    // Each field is copied as its four raw bytes in machine byte order: width, height, then scale,
    // twelve bytes in all.
    chunk.insert(chunk.end(), b, b + 4);
  };
  put(&width);
  put(&height);
  put(&scale);
}

int IPlugAPIBase::UnserializeEditorState(const std::vector<uint8_t>& chunk, int startPos) {
  int width = 0;
  int height = 0;
  float scale = 0.f;
  int pos = startPos < 0 ? 0 : startPos;
  // For example, startPos 10 with a 20-byte chunk needs 22 bytes, so nothing is read and -1 is
  // returned.
  if (static_cast<size_t>(pos) + 12 <= chunk.size()) {
    std::memcpy(&width, chunk.data() + pos, 4);
    std::memcpy(&height, chunk.data() + pos + 4, 4);
    std::memcpy(&scale, chunk.data() + pos + 8, 4);
    pos += 12;
  } else {
    pos = -1;
  }
  igraphics::IGraphicsContext* ui = GetUI();
  // A zero in any field, as after a short chunk, means no resize. The values are then handed to
  // KeepEditorState.
  if (ui && width != 0 && height != 0 && scale != 0.f) {
    ui->Resize(width, height, scale);
  } else {
    KeepEditorState(width, height, scale);
  }
  return pos;
}

void IPlugAPIBase::OnBaseTick() {
  // The queues are drained only when a UI is configured; OnIdle and the sleep check run either
  // way.
  if (mHasUI) {
    ParamTuple change;
    while (mParamChangesToUI.Pop(change)) ApplyParameterToControls(change.idx, change.value, false);
    MidiMessage msg;
    while (mMidiToUI.Pop(msg)) {
      if (igraphics::IGraphicsContext* ui = GetUI()) ui->ForwardMidiToControls(msg);
      // The hook runs even when no graphics context exists.
      OnMidiMsgUI(msg);
    }
    QueuedSysEx sysex;
    while (mSysExToUI.Pop(sysex)) OnSysexMsgUI(sysex);
  }
  OnIdle();
  // The sleep check runs last, so work that OnIdle leaves behind keeps the timer running.
  SleepWhenIdle();
}

// ---- The tick asleep ----------------------------------------------------------

void IPlugAPIBase::EnableBaseTickSleep(std::function<void()> waker) {
  mWaker = std::move(waker);
}

bool IPlugAPIBase::BaseTickHasWork() {
  return !mParamChangesToUI.Empty() || !mMidiToUI.Empty() || !mSysExToUI.Empty() || HasIdleWork();
}

void IPlugAPIBase::WakeBaseTick() {
  if (!mWaker) return;
  // Pairs with the fence in SleepWhenIdle: either the sleeper sees what was
  // queued before this, or this sees that it sleeps and signals.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  // The exchange lets only the first queueing thread after a sleep call the waker; later ones see
  // true.
  if (!mWakeSignalled.exchange(true)) mWaker();
}

void IPlugAPIBase::SleepWhenIdle() {
  if (!mWaker || !BaseTickRunning() || BaseTickHasWork()) return;
  // From here a queueing thread signals. Work queued before it could see
  // that is found by the second look.
  mWakeSignalled.store(false);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (BaseTickHasWork()) {
    // The flag is set back so that no thread signals while the timer keeps running.
    mWakeSignalled.store(true);
    return;
  }
  // Stopping from inside the timer's own callable is allowed by Timer.
  mBaseTimer->Stop();
}

void IPlugAPIBase::ResumeBaseTick(bool busy) {
  // Nothing happens when sleep is disabled, when there is no timer, or when the timer already
  // runs.
  if (!mWaker || mBaseTimer == nullptr || mBaseTimer->IsRunning()) return;
  if (!busy && !BaseTickHasWork()) {
    // Asleep, and staying so: the next queueing signals again.
    mWakeSignalled.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (!BaseTickHasWork()) return;
  }
  // The flag is set before Start, so queueing threads stop signalling once the tick runs.
  mWakeSignalled.store(true);
  mBaseTimer->Start();
}

} // namespace iplug
