// A purchase the balance does not cover, in the shipped main scene: either shop says so in the
// chosen language with its "no" sound, and nothing is bought or paid.
#include <gtest/gtest.h>

#include <string>

#include "level/SavedProgress.h"
#include "locale/FeedbackTexts.h"
#include "platform/audio.h"
#include "platform/harness.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "shop/RefusalNote.h"

namespace rc::test {
namespace {

constexpr const char* kNote = "Canvas/RefusalNote/Note";

TEST(RefusalNote, ATapOnWhatThePlayerCannotAffordSaysSoAndKeepsTheCoins) {
  struct Case {
    const char* name;
    const char* language;
    bool inRocketShop;  // else the upgrade row
    const char* text;
  };
  const Case cases[] = {
      {"a rocket skin", "en", true, "Not enough coins"},
      {"an upgrade", "en", false, "Not enough coins"},
      {"a rocket skin, in Japanese", "ja", true, "コインが足りません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness::Options o;
    o.scene = "MainMode";
    o.language = c.language;
    o.setInts = {{"FirstPlay", 1}};
    o.setFloats = {{"Coins", 50}};  // below every price
    Harness h(o);
    h.Frames(2);
    ASSERT_FALSE(h.Find(kNote)->ActiveInHierarchy());
    if (c.inRocketShop) {
      ASSERT_TRUE(h.ClickButton("ShopButton"));
      h.Seconds(0.5f);
      ASSERT_TRUE(h.ClickButton("2"));
    } else {
      ASSERT_TRUE(h.ClickButton("BuySpeedButton"));
    }
    h.Frames(2);
    ASSERT_TRUE(h.Find(kNote)->ActiveInHierarchy());
    EXPECT_EQ(h.Get<Text>(kNote)->text, c.text);
    EXPECT_EQ(Audio::VoicesOf(FindSound("deny")), 1);
    // Nothing bought, nothing paid, no sound of buying.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 50);
    EXPECT_EQ(Prefs::GetInt(Keys::SelectedRocket), 1);
    EXPECT_EQ(Prefs::GetInt(Keys::RocketOwned(2)), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::SpeedLevel), 1);
    EXPECT_EQ(Audio::VoicesOf(FindSound("buy")), 0);
    // It says so briefly, then gets out of the way.
    h.Seconds(2);
    EXPECT_FALSE(h.Find(kNote)->ActiveInHierarchy());
  }
}

TEST(RefusalNote, WhatThePlayerCanAffordIsBoughtWithoutANote) {
  Harness::Options o;
  o.scene = "MainMode";
  o.setInts = {{"FirstPlay", 1}};
  o.setFloats = {{"Coins", 100}};
  Harness h(o);
  h.Frames(2);
  ASSERT_TRUE(h.ClickButton("BuySpeedButton"));
  h.Frames(2);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(Keys::Coins), 20);
  EXPECT_FALSE(h.Find(kNote)->ActiveInHierarchy());
  EXPECT_EQ(Audio::VoicesOf(FindSound("deny")), 0);
}

}  // namespace
}  // namespace rc::test
