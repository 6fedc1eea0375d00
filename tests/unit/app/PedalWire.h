#pragma once

// zorelctl's session on the real host with its MIDI ports wired to the
// in-process virtual pedal: the wire both session tests share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "AppHostTestSupport.h"
#include "app/cli/ConsoleModal.h"
#include "app/cli/Session.h"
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

// A zorelctl session started on a new wire, in a library folder of its own,
// printing into a file the test reads.
class SessionOnWire : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorelctl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    out = std::tmpfile();
  }
  void TearDown() override {
    session.reset();
    std::fclose(out);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // The wire outlives the session, whose host lets go of the ports last.
  cli::Session& StartSession(const cli::Invocation& inv, sim::PedalConfig config = {}) {
    wire = std::make_unique<PedalWire>(config);
    if (preparePedal) preparePedal(wire->pedal.Model().MutableState());
    modal = std::make_unique<cli::ConsoleModal>(out, inv.yes);
    AppHost::Options backends;
    backends.midi = [this](const std::string&, const std::string&) {
      MidiObjects objects;
      objects.in = std::make_unique<FakeMidiIn>(wire->world);
      objects.out = std::make_unique<WireOut>(*wire);
      objects.apiName = "Fake";
      return objects;
    };
    backends.audio = FakeAudioFactory(audio); // no devices: the host drains on its timer
    backends.libraryRoot = root;
    session = std::make_unique<cli::Session>(inv, *modal, std::move(backends));
    EXPECT_TRUE(session->Start());
    return *session;
  }
  // Ports named as the wire names them.
  static cli::Invocation OnWire(double timeoutSeconds, bool yes) {
    cli::Invocation inv;
    inv.inPort = "Pedal Out";
    inv.outPort = "Pedal In";
    inv.timeoutSeconds = timeoutSeconds;
    inv.yes = yes;
    return inv;
  }
  // Everything the session printed so far.
  std::string Printed() {
    std::fflush(out);
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  std::function<void(sim::PedalState&)> preparePedal; // before the session meets the pedal
  std::string root;
  FILE* out = nullptr;
  FakeAudioWorld audio;
  std::unique_ptr<PedalWire> wire;
  std::unique_ptr<cli::ConsoleModal> modal;
  std::unique_ptr<cli::Session> session;
};

} // namespace zorel::test
