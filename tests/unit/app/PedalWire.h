#pragma once

// zorelctl's session on the real host with its MIDI ports wired to the
// in-process virtual pedal: the wire both session tests share.
#include <algorithm>
#include <optional>
#include <span>

#include "AppHostTestSupport.h"
#include "protocol/codec/Frame.h"
#include "sim/VirtualPedal.h"

namespace zorel::test {

// The pedal at the far end of the ports: every message sent reaches it, its
// answers come back at once. A deaf wire carries nothing more.
struct PedalWire {
  explicit PedalWire(sim::PedalConfig config = {}) : pedal(config) {
    world.inPorts = {"Pedal Out"};
    world.outPorts = {"Pedal In"};
  }
  void Carry(std::span<const uint8_t> message) {
    if (deaf) return;
    if (message.size() > 5 && message[5] == kCmdWritePreset) ++writes;
    if (deafAfter &&
        std::equal(message.begin(), message.end(), deafAfter->begin(), deafAfter->end()))
      deaf = true;
    for (const Bytes& reply : pedal.Exchange(message)) world.Deliver(reply);
  }

  FakeMidiWorld world;
  sim::VirtualPedal pedal;
  int writes = 0; // write-preset messages the pedal heard
  bool deaf = false;
  std::optional<Bytes> deafAfter; // the last message the pedal hears
};

class WireOut final : public FakePorts<IMidiOutPort> {
public:
  explicit WireOut(PedalWire& wire)
      : FakePorts(wire.world, wire.world.outPorts, wire.world.openOut), mWire(wire) {}
  bool Send(const uint8_t* data, size_t size) override {
    mWire.Carry(std::span(data, size));
    return true;
  }

private:
  PedalWire& mWire;
};

} // namespace zorel::test
