#pragma once

// The protocol's pieces without an editor: a real PedalSender on a plug
// whose MIDI output is a recorder, the session state it writes, and stand-ins
// for the events and the cache the device tick reports to.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plugin/IPlugAPP.h"
#include "protocol/PedalSender.h"
#include "protocol/PresetCache.h"
#include "protocol/SessionEvents.h"
#include "protocol/SessionState.h"
#include "protocol/codec/Frame.h"

namespace zorel::test {

using Bytes = std::vector<uint8_t>;
using Awaited = TransferState::Awaited;

// Keeps every message the sender hands to the MIDI output, in order.
class RecordedOutput : public iplug::IMidiOutput {
public:
  bool SendMidiBytes(const uint8_t* data, size_t size) override {
    mSent.emplace_back(data, data + size);
    return true;
  }
  // What was sent since the last call.
  std::vector<Bytes> Take() {
    std::vector<Bytes> out;
    out.swap(mSent);
    return out;
  }

private:
  std::vector<Bytes> mSent;
};

inline iplug::PluginConfig SenderConfig() {
  iplug::PluginConfig c;
  c.plugDoesMidiIn = true;
  c.plugDoesMidiOut = true; // otherwise SendSysEx drops everything
  return c;
}

// A PedalSender with nothing behind it but a recorder. The plug has no
// parameters, so every value the sender reads from one is 0.
struct FakeSender {
  RecordedOutput output;
  iplug::IPlugAPP plug{&output, SenderConfig()};
  SessionState state;
  PedalSender sender{plug, state};

  std::vector<Bytes> Take() { return output.Take(); }
};

template <size_t N> Bytes ToBytes(const std::array<uint8_t, N>& message) {
  return Bytes(message.begin(), message.end());
}

inline uint8_t Command(const Bytes& m) {
  return m.size() > kOffsetCommand ? m[kOffsetCommand] : 0;
}

// Records what the protocol reports instead of showing it.
class RecordedEvents : public ISessionEvents {
public:
  bool ViewOpen() const override { return false; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowTransferProgress(double, const std::string&) override { progressShown = true; }
  void HideTransferProgress() override { progressShown = false; }
  void DeviceIdentified(const std::string&) override {}
  void SerialKnown(const std::string&) override {}
  void ConnectionLost() override { ++connectionsLost; }
  void LinkSilent(const std::string& what) override { silences.push_back(what); }
  void PresetHighlighted(int, int) override {}
  void PresetApplied(const AppliedPreset&) override {}
  void PresetStored() override {}
  void IRNameRowChanged(int, const std::string&) override {}
  void FilterSwitchReported(bool) override {}
  void ShowCabinetResponse(int) override {}
  void IRStored() override {}
  void ErrorReported() override { messages.push_back("ERROR!"); }
  void FirmwareLoaderReady() override {}
  void FirmwareUpdateEnded() override {}

  std::vector<std::string> messages;
  std::vector<std::string> silences;
  int connectionsLost = 0;
  bool progressShown = false;
};

// A cache that holds nothing and wants nothing fetched.
class EmptyCache : public IPresetCache {
public:
  bool WritePresetSlot(int, std::span<const uint8_t>, uint8_t, uint8_t) override { return true; }
  std::string PresetSlotFile(int) const override { return {}; }
  bool ChecksumDiffers(int, uint8_t, uint8_t) const override { return false; }
  bool FetchFlag(int) const override { return false; }
  void SetFetchFlag(int, bool) override {}
  void SetPresetRowText(int, const std::string&) override {}
  bool UserIRSlotExists(int) const override { return false; }
  std::string CachedUserIRName(int) override { return {}; }
  void StoreIRDump(int, std::span<const uint8_t>) override {}
  bool HoldsIR(int, std::span<const uint8_t>) const override { return false; }
  const std::string& CabinetName(int) const override { return mNone; }
  void ClearCache() override {}
  void RefreshPresetList() override {}

private:
  std::string mNone;
};

} // namespace zorel::test
