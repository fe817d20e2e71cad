#include "platform/prefs/save_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Commits and copy results in the order they happen: 'c' a commit, 'k' a copy that ended
// well, 'f' one the storage refused.
struct Case {
  const char* events;
  int copiesStarted;
  bool pendingAfter;
};

TEST(SaveSync, OneCopyAtATimeAndNoCommitLeftBehind) {
  const std::vector<Case> cases = {
      {"c", 1, true},
      {"ck", 1, false},
      // Commits while a copy runs are all taken by one more copy after it.
      {"cccc", 1, true},
      {"ccck", 2, true},
      {"ccckk", 2, false},
      {"ckck", 2, false},
      // A refused copy is not repeated on its own; the next commit carries it.
      {"cf", 1, true},
      {"ccf", 1, true},
      {"ccfc", 2, true},
      {"ccfck", 2, false},
      {"cfcfck", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    int started = 0;
    int running = 0;
    rc::SaveSync sync([&] {
      ++started;
      ++running;
    });
    for (const char* e = c.events; *e; ++e) {
      if (*e == 'c') {
        sync.Committed();
      } else {
        ASSERT_TRUE(sync.InFlight());
        --running;
        sync.Finished(*e == 'k');
      }
      ASSERT_LE(running, 1);
      ASSERT_EQ(sync.InFlight(), running == 1);
    }
    EXPECT_EQ(started, c.copiesStarted);
    EXPECT_EQ(sync.Pending(), c.pendingAfter);
  }
}

TEST(SaveSync, FailuresInARowAreCountedUntilACopySucceeds) {
  rc::SaveSync sync([] {});
  for (int i = 1; i <= 3; ++i) {
    sync.Committed();
    sync.Finished(false);
    EXPECT_EQ(sync.Failures(), i);
  }
  sync.Committed();
  sync.Finished(true);
  EXPECT_EQ(sync.Failures(), 0);
}

}  // namespace
