#pragma once

namespace zorel {

struct SessionState;
class PedalSender;
class ISessionEvents;
class IPresetCache;

// What an operation's tick step and reply handling work on: the session,
// the pedal, the user and the slot cache. Used under the editor lock only.
struct OperationContext {
  SessionState& state;
  PedalSender& sender;
  ISessionEvents& events;
  IPresetCache& cache;
};

} // namespace zorel
