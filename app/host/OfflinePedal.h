#pragma once

// The library's own copy of the pedal, for work away from the rig: an
// in-process virtual pedal behind a MIDI port pair of its own, so that the
// host and the editor core run against it exactly as against the real one.
//
// Where it lives, under the library root:
//   /Offline/pedal.state      the copy (sim/StateFile format), saved after
//                             a message that changed what it stores, at
//                             most once a second (a burst, such as an
//                             import, is written once; SaveIfDue writes
//                             what a burst left, the destructor the rest)
//   /Offline/                 also the library root of an offline session:
//                             its slot cache and snapshots stay apart from
//                             those that mirror the real pedal, which the
//                             sync compares against
//   /Offline/Snapshots/*.state  the copy as it was before a sync replaced it
//
// The first time, the copy is seeded from the library cache of the real
// pedal (presets and user IRs it holds; settings as a new pedal has them).
// A state file that does not load is never replaced silently: Open fails
// and says why.
//
// Threads: the host sends from the user-interface and the audio thread and
// installs the input handler on the user-interface thread; one mutex guards
// the pedal and the handler. Answers are handed to the handler at once, on
// the sending thread (the host's handler only queues them).

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "app/host/MidiBackend.h"
#include "sim/VirtualPedal.h"

namespace zorel {

inline constexpr const char* kOfflineFolder = "/Offline";
inline constexpr const char* kOfflineStateName = "/pedal.state";
// The port names the offline pair shows in the host's lists.
inline constexpr const char* kOfflinePortName = "Zorel (offline copy)";
// The serial number the copy reports, so the device lines tell it apart.
inline constexpr const char* kOfflineSerial = "OFFLINE COPY";

// <root>/Offline: the offline session's library root.
std::string OfflineRoot(const std::string& libraryRoot);
std::string OfflineStatePath(const std::string& libraryRoot);

// A pedal holding what the library cache at `libraryRoot` holds of the real
// one: every preset slot file and every user IR slot file; the rest as a
// factory pedal has it.
sim::PedalState SeedFromLibrary(const std::string& libraryRoot);

class OfflinePedal {
public:
  explicit OfflinePedal(std::string libraryRoot);
  ~OfflinePedal();
  OfflinePedal(const OfflinePedal&) = delete;
  OfflinePedal& operator=(const OfflinePedal&) = delete;

  // Loads the saved copy, or seeds and saves a new one when there is none.
  // False with the reason when the file exists but does not load, or the
  // new copy cannot be written.
  bool Open(std::string& error);
  bool Seeded() const { return mSeeded; } // Open made a new copy

  // Port objects for AppHost::Options::midi, wired to this pedal; it must
  // outlive the host.
  MidiFactory Factory();

  // One message to the pedal; its answers go to the input handler.
  void Carry(std::span<const uint8_t> message);

  sim::PedalState State() const;
  // Replaces the copy (a sync that keeps the pedal's versions): the copy
  // as it was goes to /Offline/Snapshots/ first; nothing is replaced when
  // that snapshot cannot be written. The new copy is saved at once.
  bool Replace(const sim::PedalState& state, const std::string& why, std::string& error,
               std::string* snapshotPath = nullptr);
  // Saves now; false with the reason when the file could not be written.
  bool Save(std::string& error);
  // Saves what changed when the last save is a second old: the owner's
  // timer calls it, so that a change is on disk a second later at most.
  void SaveIfDue();
  // How often the copy was written, for tests of the pace.
  int Saves() const;
  static constexpr std::chrono::milliseconds kSaveInterval{1000};
  // The reason the last automatic save failed, empty when it worked.
  std::string LastSaveError() const;

  const std::string& StatePath() const { return mPath; }
  const std::string& LibraryRoot() const { return mLibraryRoot; }

private:
  class InPort;
  class OutPort;
  bool SaveLocked(std::string& error);
  void SaveChangesLocked();

  std::string mLibraryRoot;
  std::string mPath;
  mutable std::mutex mMutex;
  std::unique_ptr<sim::VirtualPedal> mPedal;
  IMidiInPort::Handler mHandler;
  std::string mSaveError;
  bool mSeeded = false;
  std::chrono::steady_clock::time_point mLastSave{};
  int mSaves = 0;
};

} // namespace zorel
