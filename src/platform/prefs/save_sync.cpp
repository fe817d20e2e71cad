#include "platform/prefs/save_sync.h"

namespace rc {

void SaveSync::Committed() {
  if (inFlight_) {
    again_ = true;
    return;
  }
  Start();
}

void SaveSync::Finished(bool ok) {
  inFlight_ = false;
  if (!ok) {
    // A refused copy is not repeated at once (a full quota stays full); the next commit tries
    // again and carries everything the failed one held, since each copy takes the whole folder.
    ++failures_;
    again_ = true;
    return;
  }
  failures_ = 0;
  if (again_) Start();
}

void SaveSync::Start() {
  inFlight_ = true;
  again_ = false;
  start_();
}

}  // namespace rc
