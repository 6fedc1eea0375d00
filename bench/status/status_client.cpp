// The least a program can do to learn what `zorelctl status` learns from a
// pedal whose presets are all cached: the same requests in the same order
// (identity, checksum list, global settings, bulk mode off, the current
// preset, the editor closing), each sent the moment the answer to the one
// before arrives. bench_status.sh times it beside zorelctl. With --sync it
// first reads all 128 presets, as a status with an empty cache does (bulk
// mode on, then each preset as soon as the one before it came), and then,
// as the editor does for IRs its library lacks, the user IRs 7 and 8 the
// current preset plays.
//
//   status_client [--sync] PEDAL-NAME    exit 0 when every answer came
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/EditorMessages.h"
#include "protocol/codec/PresetPayload.h"
#include "tests/e2e/JackMidiLink.h"

namespace {

using zorel::e2e::Bytes;
using zorel::e2e::Link;

// Sends a request and returns the first 267-byte block that answers it.
// A JACK client that the server stopped running after an xrun loses every
// message; the pedal makes its output anew when a request comes twice, so
// an unanswered request goes once more, as the editor's heal does.
std::optional<Bytes> Ask(Link& link, const Bytes& request) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    link.Send(request);
    while (auto m = link.Next())
      if (m->size() == 267) return m;
  }
  return std::nullopt;
}

Bytes Request(uint8_t command, std::optional<uint8_t> argument) {
  Bytes m = {0xF0, 0x00, 0x51, 0x21, 0x05, command, 0x0B};
  if (argument) m.push_back(*argument);
  m.push_back(0xF7);
  return m;
}

// Asks for user IR `number` and waits for the last chunk of its dump.
bool AskIR(Link& link, int number) {
  const auto request = zorel::BuildRequestIR(number);
  link.Send(Bytes(request.begin(), request.end()));
  while (auto m = link.Next())
    if (m->size() > 5 && (*m)[5] == 0x66) return true;
  return false;
}

// The user IRs the preset in `dump` plays, in the order the editor asks
// for them when its library has neither.
std::vector<int> PlayedUserIRs(const Bytes& dump) {
  const std::span<const uint8_t, zorel::kPresetPayloadSize> payload(dump.data() + 8,
                                                                    zorel::kPresetPayloadSize);
  const auto preset = zorel::ParsePresetPayload(payload);
  std::vector<int> irs;
  if (preset.values[zorel::kParamUserIR7Mode] != 0)
    irs.push_back(zorel::PayloadUserIR7Number(payload));
  const int ir8 = zorel::PayloadUserIR8Number(payload);
  if (preset.values[zorel::kParamUserIR8Mode] != 0 && (irs.empty() || irs.front() != ir8))
    irs.push_back(ir8);
  return irs;
}

} // namespace

int main(int argc, char** argv) {
  const bool sync = argc == 3 && std::string(argv[1]) == "--sync";
  if (argc != (sync ? 3 : 2)) {
    std::fprintf(stderr, "usage: %s [--sync] PEDAL-NAME\n", argv[0]);
    return 2;
  }
  try {
    Link link(argv[argc - 1], "status client");
    const auto identity = Ask(link, Request(0x55, 0x0F));
    const auto checksums = identity ? Ask(link, Request(0x55, 0x03)) : std::nullopt;
    if (checksums && sync) {
      link.Send(Request(0x5A, std::nullopt)); // bulk mode on
      for (int slot = 0; slot < 128; ++slot) {
        if (!Ask(link, Request(0x40, static_cast<uint8_t>(slot)))) {
          std::fprintf(stderr, "status_client: preset %d did not come\n", slot);
          return 1;
        }
      }
    }
    const auto settings = checksums ? Ask(link, Request(0x55, 0x00)) : std::nullopt;
    if (!settings) {
      std::fprintf(stderr, "status_client: the pedal did not answer\n");
      return 1;
    }
    link.Send(Request(0x5B, std::nullopt)); // bulk mode off
    const auto preset = Ask(link, Request(0x40, (*settings)[8]));
    if (!preset) {
      std::fprintf(stderr, "status_client: no current preset\n");
      return 1;
    }
    if (sync) {
      for (int ir : PlayedUserIRs(*preset)) {
        if (!AskIR(link, ir)) {
          std::fprintf(stderr, "status_client: user IR %d did not come\n", ir);
          return 1;
        }
      }
    }
    link.Send(Request(0x5F, std::nullopt)); // the editor closes
    std::printf("identity, checksums, settings and preset %d read\n", (*preset)[7]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "status_client: %s\n", e.what());
    return 1;
  }
  return 0;
}
