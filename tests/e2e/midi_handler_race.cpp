// The MIDI input's handler is set and cancelled over and over while another
// client floods the port with messages, as happens when the editor closes,
// renews its clients or ends a pedal search while the pedal talks. The MIDI
// library calls its callback on JACK's thread; a cancel that races a message
// there once made that thread call a null function (SIGSEGV). Run inside a
// JACK server (run_with_jack.sh); exit 0 when every round passed and
// messages reached the handler.
//
//   midi_handler_race [ROUNDS]
#include <RtMidi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/host/MidiBackend.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::stoi(argv[1]) : 20000;
  try {
    RtMidiOut flood(RtMidi::UNIX_JACK, "Handler Race Flood");
    flood.openVirtualPort("flood");
    zorel::MidiObjects objects =
        zorel::RtMidiFactory(zorel::MidiApiChoice::kJack)("Handler Race In", "Handler Race Out");
    if (!objects.in) {
      std::fprintf(stderr, "midi_handler_race: no JACK MIDI input\n");
      return 1;
    }
    zorel::IMidiInPort& in = *objects.in;
    unsigned index = in.PortCount();
    for (unsigned i = 0; i < in.PortCount(); ++i)
      if (in.PortName(i) == "Handler Race Flood:flood") index = i;
    std::string error;
    if (index == in.PortCount() || !in.OpenPort(index, "race", error)) {
      std::fprintf(stderr, "midi_handler_race: the flood's port did not open %s\n", error.c_str());
      return 1;
    }
    std::atomic<bool> stop{false};
    std::thread sender([&] {
      const std::vector<unsigned char> noteOn = {0x90, 60, 100};
      while (!stop.load()) {
        for (int k = 0; k < 50; ++k) flood.sendMessage(&noteOn);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    std::atomic<long> delivered{0};
    for (int i = 0; i < rounds; ++i) {
      in.SetHandler([&](const uint8_t*, size_t) { delivered.fetch_add(1); });
      // Varying pauses put the cancel at every point of a JACK cycle.
      std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 30));
      in.CancelHandler();
    }
    stop = true;
    sender.join();
    std::printf("midi_handler_race: %d rounds, %ld messages handled\n", rounds, delivered.load());
    return delivered.load() > 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "midi_handler_race: %s\n", e.what());
    return 1;
  }
}
