// The player is told on screen, not only on standard error, while progress is not being saved.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/harness.h"
#include "platform/ui.h"
#include "support/full_disk.h"

namespace {

// The warning's text while it is on screen; empty when there is none.
std::string ShownWarning(rc::Harness& h) {
  rc::GameObject* banner = h.Find("SaveWarning");
  if (!banner || !banner->ActiveInHierarchy()) return "";
  auto* label = h.Get<rc::Text>("SaveWarning/SaveWarningStrip/SaveWarningStripLabel");
  return label ? label->GetText() : "?";
}

TEST(SaveWarning, ASecondCopyOnTheSameDataSaysItIsNotSaving) {
  rc::Harness first;
  first.Frames(2);
  EXPECT_EQ(ShownWarning(first), "");

  rc::Harness::Options o;
  o.dataDir = first.DataDir();
  rc::Harness second(o);
  second.Frames(2);
  EXPECT_NE(ShownWarning(second).find("Another copy of the game is running"), std::string::npos)
      << ShownWarning(second);
}

TEST(SaveWarning, AFullDiskIsShownUntilWritingWorksAgain) {
  rc::test::FullDisk full;
  auto h = std::make_unique<rc::Harness>();
  h->engine().Prefs().SetInt("Progress", 5);
  h->Frames(2);
  full.Free();
  EXPECT_NE(ShownWarning(*h).find("not being saved"), std::string::npos) << ShownWarning(*h);

  h->Frames(rc::PrefStore::kRetryCommits + 2);
  EXPECT_EQ(ShownWarning(*h), "");
  EXPECT_TRUE(h->engine().Prefs().Saving());
  // Read as a second copy would: what reached the disk, once the write in flight has landed.
  h->engine().Prefs().Commit();
  EXPECT_EQ(rc::PrefStore(h->engine().Config().prefsPath).GetInt("Progress"), 5);
}

TEST(SaveWarning, StorageThatDoesNotKeepTheFileIsShownUntilItDoes) {
  rc::Harness h;
  h.Frames(2);
  h.engine().Prefs().SetMirrorFailing(true);
  h.Frames(1);
  EXPECT_NE(ShownWarning(h).find("not keeping the progress"), std::string::npos) << ShownWarning(h);
  EXPECT_FALSE(h.engine().Prefs().Saving());
  h.engine().Prefs().SetMirrorFailing(false);
  h.Frames(1);
  EXPECT_EQ(ShownWarning(h), "");
}

}  // namespace
