/*
 * Keeps a simulated pedal whose state lives in a file under the library root, and makes it look
 * like a MIDI pair with one port per direction. Bytes sent on the output port go through Carry to
 * the pedal under mMutex, and its replies go straight to the input port's handler on the same
 * thread. Stored changes are written back at most once per kSaveInterval, by Carry or SaveIfDue,
 * and at destruction. Open must succeed before anything reaches the pedal; until then messages are
 * dropped and saves fail.
 */
#include "app/host/OfflinePedal.h"

#include <ctime>
#include <filesystem>

#include "library/LibraryTables.h"
#include "library/SlotCache.h"
#include "protocol/codec/Frame.h"
#include "sim/FactoryContent.h"
#include "sim/StateFile.h"

namespace zorel {

namespace {

constexpr const char* kOfflineSnapshots = "/Snapshots";

// create_directories with an error_code does not throw, and an existing folder leaves ec clear, so
// that case also returns true.
bool MakeFolder(const std::string& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec) error = "cannot create " + path + ": " + ec.message();
  return !ec;
}

// Local time with no colons or spaces, so it can sit in a file name; the 19 characters fit in the
// 32-byte buffer.
std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

} // namespace

// The two directions of the offline pair. Each lists the one port.
template <typename Base> class OfflinePorts : public Base {
public:
  unsigned PortCount() override { return 1; }
  // Any index other than 0 names no port, and OpenPort refuses it.
  std::string PortName(unsigned index) override { return index == 0 ? kOfflinePortName : ""; }
  bool OpenPort(unsigned index, const std::string&, std::string& error) override {
    if (index != 0) error = "no such port";
    return index == 0;
  }
  void ClosePort() override {}
};

// The handler lives in the pedal, under the mutex Carry holds while it delivers replies, so
// CancelHandler cannot return while a reply is being handed over. The handler runs with that mutex
// held and must not call back into this pedal.
class OfflinePedal::InPort final : public OfflinePorts<IMidiInPort> {
public:
  explicit InPort(OfflinePedal& pedal) : mPedal(pedal) {}
  ~InPort() override { CancelHandler(); }
  void SetHandler(Handler handler) override {
    std::lock_guard<std::mutex> lock(mPedal.mMutex);
    mPedal.mHandler = std::move(handler);
  }
  void CancelHandler() override {
    std::lock_guard<std::mutex> lock(mPedal.mMutex);
    mPedal.mHandler = nullptr;
  }
  void IgnoreTypes(bool, bool, bool) override {}

private:
  OfflinePedal& mPedal;
};

class OfflinePedal::OutPort final : public OfflinePorts<IMidiOutPort> {
public:
  explicit OutPort(OfflinePedal& pedal) : mPedal(pedal) {}
  bool Send(const uint8_t* data, size_t size) override {
    mPedal.Carry(std::span(data, size));
    // Always true: a message the pedal does not handle simply gets no reply.
    return true;
  }

private:
  OfflinePedal& mPedal;
};

std::string OfflineRoot(const std::string& libraryRoot) {
  return libraryRoot + kOfflineFolder;
}

std::string OfflineStatePath(const std::string& libraryRoot) {
  return OfflineRoot(libraryRoot) + kOfflineStateName;
}

// Starts from factory content, and each preset slot or user IR block the slot cache can read
// replaces the factory one; unreadable slots keep factory content.
sim::PedalState SeedFromLibrary(const std::string& libraryRoot) {
  sim::PedalState state = sim::MakeFactoryState();
  lib::LibraryTables tables;
  const lib::SlotCache slots(libraryRoot, tables);
  for (int slot = 0; slot < kPresetSlotCount; ++slot)
    if (auto payload = slots.ReadPresetSlot(slot))
      state.presets[static_cast<size_t>(slot)] = *payload;
  for (int n = 0; n < kUserIRSlotCount; ++n)
    if (auto block = slots.ReadUserIRBlock(n)) state.userIRs[static_cast<size_t>(n)] = *block;
  sim::LoadProgram(state, state.currentProgram);
  // The window's SERIAL line says which pedal this is.
  state.serial = kOfflineSerial;
  // Pads with spaces to sim::kSerialLength, or cuts a longer serial to that length.
  state.serial.resize(sim::kSerialLength, ' ');
  return state;
}

OfflinePedal::OfflinePedal(std::string libraryRoot)
    : mLibraryRoot(std::move(libraryRoot)), mPath(OfflineStatePath(mLibraryRoot)) {}

OfflinePedal::~OfflinePedal() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::string ignored;
  // Errors are dropped here: there is no caller left to report them to.
  if (mPedal && mPedal->Model().Changed()) SaveLocked(ignored);
}

bool OfflinePedal::Open(std::string& error) {
  bool missing = false;
  auto loaded = sim::LoadStateFile(mPath, error, missing);
  std::lock_guard<std::mutex> lock(mMutex);
  if (loaded) {
    mPedal = std::make_unique<sim::VirtualPedal>(sim::PedalConfig{}, std::move(*loaded));
    mSeeded = false;
    return true;
  }
  if (!missing) return false; // a damaged copy stays for the user to look at
  // A missing file is not an error: the copy is seeded and saved at once.
  error.clear();
  if (!MakeFolder(OfflineRoot(mLibraryRoot), error)) return false;
  mPedal = std::make_unique<sim::VirtualPedal>(sim::PedalConfig{}, SeedFromLibrary(mLibraryRoot));
  mSeeded = true;
  return SaveLocked(error);
}

MidiFactory OfflinePedal::Factory() {
  // Both ports refer to this object, so it must outlive every object the factory hands out.
  return [this](const std::string&, const std::string&) {
    MidiObjects objects;
    objects.in = std::make_unique<InPort>(*this);
    objects.out = std::make_unique<OutPort>(*this);
    objects.apiName = "Offline";
    return objects;
  };
}

void OfflinePedal::Carry(std::span<const uint8_t> message) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPedal) return;
  for (const sim::Bytes& reply : mPedal->Exchange(message))
    if (mHandler) mHandler(reply.data(), reply.size());
  // What the pedal stores is on disk a second later at most: the first
  // change after a quiet second at once, the rest of a burst by SaveIfDue.
  SaveChangesLocked();
}

void OfflinePedal::SaveIfDue() {
  std::lock_guard<std::mutex> lock(mMutex);
  SaveChangesLocked();
}

int OfflinePedal::Saves() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSaves;
}

void OfflinePedal::SaveChangesLocked() {
  if (!mPedal || !mPedal->Model().Changed()) return;
  // mLastSave is set even when a save fails, so a failing disk is retried once per interval, not
  // on every message.
  if (std::chrono::steady_clock::now() - mLastSave < kSaveInterval) return;
  std::string error;
  if (SaveLocked(error))
    mSaveError.clear();
  else
    mSaveError = error;
}

sim::PedalState OfflinePedal::State() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mPedal ? mPedal->State() : sim::PedalState{};
}

bool OfflinePedal::Replace(const sim::PedalState& state, const std::string& why, std::string& error,
                           std::string* snapshotPath) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mPedal) {
    error = "the offline copy is not open";
    return false;
  }
  const std::string folder = OfflineRoot(mLibraryRoot) + kOfflineSnapshots;
  if (!MakeFolder(folder, error)) return false;
  const std::string before = folder + "/" + TimeStamp() + "_" + why + ".state";
  // The state before replacement is kept first; if that snapshot cannot be written, the pedal is
  // left unchanged.
  if (!sim::SaveStateFile(before, mPedal->State(), error)) return false;
  if (snapshotPath) *snapshotPath = before;
  mPedal->Model().MutableState() = state;
  return SaveLocked(error);
}

bool OfflinePedal::Save(std::string& error) {
  std::lock_guard<std::mutex> lock(mMutex);
  return SaveLocked(error);
}

std::string OfflinePedal::LastSaveError() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSaveError;
}

bool OfflinePedal::SaveLocked(std::string& error) {
  if (!mPedal) return false;
  mLastSave = std::chrono::steady_clock::now();
  if (!sim::SaveStateFile(mPath, mPedal->State(), error)) return false;
  ++mSaves;
  // Cleared only after a successful write, so unsaved changes stay marked and are tried again.
  mPedal->Model().ClearChanged();
  return true;
}

} // namespace zorel
