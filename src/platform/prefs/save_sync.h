#pragma once
// Copies of the saved data to slower storage, started after each commit. A copy takes a while
// and must not overlap the next one, yet a commit made while one runs has to be copied too:
// one copy runs at a time, and any commits it missed are taken by one more copy after it.
#include <functional>

namespace rc {

class SaveSync {
 public:
  /// `start` begins one copy of everything committed so far; the copy reports back through
  /// Finished().
  explicit SaveSync(std::function<void()> start) : start_(std::move(start)) {}

  /// A transaction reached the store's file.
  void Committed();
  /// The running copy ended; `ok` is false when the storage refused it.
  void Finished(bool ok);

  bool InFlight() const { return inFlight_; }
  /// Commits not yet known to be in the slower storage.
  bool Pending() const { return inFlight_ || again_; }
  /// Copies that ended in failure, in a row; 0 after a good one.
  int Failures() const { return failures_; }

 private:
  void Start();
  std::function<void()> start_;
  bool inFlight_ = false;
  bool again_ = false;
  int failures_ = 0;
};

}  // namespace rc
