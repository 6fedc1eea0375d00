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
};

} // namespace zorel
