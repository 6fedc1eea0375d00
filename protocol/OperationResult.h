#pragma once

#include <string>

namespace zorel {

// How an operation on the pedal ended, for whoever waits on it (zorelctl,
// the window, tests): a status to compare, never a message text to match.
// The text is what the user was told.
struct OperationResult {
  enum class Status { kNone, kRunning, kSucceeded, kFailed };
  Status status = Status::kNone;
  std::string text;

  void Start() {
    status = Status::kRunning;
    text.clear();
  }
  void Succeed(std::string told) {
    status = Status::kSucceeded;
    text = std::move(told);
  }
  void Fail(std::string told) {
    status = Status::kFailed;
    text = std::move(told);
  }
  bool Running() const { return status == Status::kRunning; }
  bool Succeeded() const { return status == Status::kSucceeded; }
  bool Ended() const { return status == Status::kSucceeded || status == Status::kFailed; }
};

// A restore's result, and why it failed: whoever waits on it reads the
// pedal again after some failures and not after others.
struct RestoreResult : OperationResult {
  enum class Reason {
    kNone,
    kNotSent,    // the pedal refused a message, stopped acknowledging, or went
    kDiffers,    // every message went, but the pedal holds something else
    kUnverified, // every message went; the pedal did not say what it holds
  };
  Reason reason = Reason::kNone;

  void Start() {
    OperationResult::Start();
    reason = Reason::kNone;
  }
  void Fail(Reason why, std::string told) {
    OperationResult::Fail(std::move(told));
    reason = why;
  }
};

} // namespace zorel
