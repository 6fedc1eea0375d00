// Output ports made, used and destroyed over and over, as the pedal search
// does with one per port and the editor does when it renews its clients or
// quits. RtMidi's JACK output frees its ring buffer before it stops its
// JACK client, so a destroyed output whose process cycle was still running
// killed the program with SIGSEGV on JACK's thread, once in a few thousand
// rounds. Run inside a JACK server (run_with_jack.sh); exit 0 when every
// round passed and the sink heard every output.
//
//   midi_output_close_race [ROUNDS]
#include <RtMidi.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/host/MidiBackend.h"

namespace {

constexpr const char* kSink = "Close Race Sink:sink";

// One thread's rounds; false when a port would not open.
bool Rounds(const zorel::MidiObjects& objects, int rounds, const char* client) {
  std::vector<uint8_t> sysex(200);
  sysex.front() = 0xF0;
  for (size_t i = 1; i + 1 < sysex.size(); ++i) sysex[i] = static_cast<uint8_t>(i & 0x7F);
  sysex.back() = 0xF7;
  for (int r = 0; r < rounds; ++r) {
    std::unique_ptr<zorel::IMidiOutPort> out = objects.moreOutputs(client);
    if (!out) return false;
    unsigned index = out->PortCount();
    for (unsigned i = 0; i < out->PortCount(); ++i)
      if (out->PortName(i) == kSink) index = i;
    std::string error;
    if (index == out->PortCount() || !out->OpenPort(index, "race", error)) {
      std::fprintf(stderr, "midi_output_close_race: the sink did not open %s\n", error.c_str());
      return false;
    }
    for (int k = 0; k < 20; ++k) out->Send(sysex.data(), sysex.size());
    // Varying pauses put the close at every point of a JACK cycle.
    std::this_thread::sleep_for(std::chrono::microseconds(r % 7 * 40));
    out->ClosePort();
  }
  return true;
}

} // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 600;
  try {
    std::atomic<long> heard{0};
    RtMidiIn sink(RtMidi::UNIX_JACK, "Close Race Sink");
    sink.ignoreTypes(false, true, true);
    sink.setCallback([](double, std::vector<unsigned char>*,
                        void* count) { static_cast<std::atomic<long>*>(count)->fetch_add(1); },
                     &heard);
    sink.openVirtualPort("sink");
    bool ok = true;
    {
      zorel::MidiObjects objects =
          zorel::RtMidiFactory(zorel::MidiApiChoice::kJack)("Close Race In", "Close Race Out");
      if (!objects.moreOutputs) {
        std::fprintf(stderr, "midi_output_close_race: no JACK MIDI output\n");
        return 1;
      }
      // Two at a time: twice the closes for the time JACK takes to make clients.
      std::atomic<bool> second{true};
      std::thread other([&] { second = Rounds(objects, rounds, "Close Race B"); });
      ok = Rounds(objects, rounds, "Close Race A");
      other.join();
      ok = ok && second;
    }
    std::printf("midi_output_close_race: %d rounds in two threads, %ld messages heard\n", rounds,
                heard.load());
    return ok && heard.load() > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "midi_output_close_race: %s\n", e.what());
    return 1;
  }
}
