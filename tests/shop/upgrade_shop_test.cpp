// The upgrade shop on a small level screen of its own: fresh-install values, paid steps, the
// free step paid by a rewarded video through the real ad controller and the local ad network,
// the caps, and the presses it must ignore.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ads/AdsManager.h"
#include "level/GameManager.h"
#include "level/SavedProgress.h"
#include "locale/Localise.h"
#include "platform/ads.h"
#include "platform/anim.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/prefs.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "shop/UpGradeManager.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

// These have to match ButtonOn, ButtonOff and FreeColor in the scene that SetUp writes. The colour
// checks compare exactly, so a change on one side alone fails them.
constexpr Color kOn{0, 0, 1, 1}, kOff{0.5f, 0.5f, 0.5f, 1}, kFree{1, 0.5f, 0, 1};

// One upgrade as the player meets it: its button, the keys it sells and what a step changes.
struct Upgrade {
  // The object's name under Canvas. Presses go to it by this name, and the paths to its Level,
  // Price and Video children are built from it.
  const char* button;
  std::string_view priceKey;
  // Coins added to the price by a paid step. A step paid by video leaves the price as it was.
  float rise;
  // Counts the paid steps since the last free one. At 2 the next step is free, and taking that
  // step puts the count back to 0.
  std::string_view counterKey;
  // What WhichReward holds while this upgrade's video is pending. It also names the parameterised
  // test, so it must be unique and made of letters, digits or underscores.
  const char* tag;
  const char* event;
  std::string_view effectKey;  // the effect a step raises
  float effectStep;
  std::string_view levelKey;  // the level shown ("CoinLevel" for earnings: the factor itself)
};

// The order matters, because other code goes by index: SetUp pairs the entries with its own lists
// of field prefixes and buttons, and Flag maps 0, 1 and 2 to speed, power and earnings.
const Upgrade kUpgrades[] = {
    {"BuySpeed", Keys::SpeedPrice, 80, Keys::SpeedRVCount, "Speed", "RV - Speed Upgrade", Keys::RocketSpeed, 1,
     Keys::SpeedLevel},
    {"BuyPower", Keys::PowerPrice, 90, Keys::PowerRVCount, "Power", "RV - Power Upgrade", Keys::BlastPower, 5,
     Keys::PowerLevel},
    {"BuyEarning", Keys::EanrningPrice, 105, Keys::EarningRVCount, "Earnings", "RV - Earning Upgrade", Keys::CoinLevel,
     0.1f, Keys::CoinLevel},
};

// The buttons are 300 wide and SetUp centres them at -350, 0 and 350, which leaves a gap of 50, so
// a press cannot land on a neighbour. The Video child starts inactive, so VideoIconShown can turn
// true only once something switches it on.
std::string ButtonJson(const std::string& name, const std::string& method, int x) {
  return R"({"name": ")" + name + R"(", "components": [
      {"type": "RectTransform", "anchoredPosition": [)" +
         std::to_string(x) + R"(, 0], "sizeDelta": [300, 140]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"object": "Shop", "method": ")" +
         method + R"("}]},
      {"type": "Animator", "controller": "BuyButton"},
      {"type": "AudioSource", "clip": "buy"}],
    "children": [
      {"name": "Level", "components": [{"type": "Text"}]},
      {"name": "Price", "components": [{"type": "Text"}]},
      {"name": "Video", "active": false}]})";
}

// SetUp writes a scene with one shop and three buy buttons. A test then opens it with chosen
// stored values, presses buttons, and reads the outcome from three places: the stored prefs, the
// shop's own fields and what the buttons show. Changes to the display are checked after a further
// frame.
class UpgradeShopTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Replaces the list that the base SetUp wrote, which names First and Second, with the one
    // scene this fixture provides.
    Write("scenes/scenes.json", R"({"scenes": ["Shop"]})");
    // The buy buttons' animations are the game's own.
    std::ifstream anim(std::string(RUBBLE_CONTENT_DIR) + "/anims/BuyButton.json");
    std::stringstream text;
    text << anim.rdbuf();
    Write("anims/BuyButton.json", text.str());
    Write("sounds/shop.json", R"({"buy": {"recipe": "buy", "seconds": 0.2}})");
    // The object is left open here. The loop below appends fields that each begin with a comma,
    // and the closing brace follows after it.
    std::string shopJson = R"({"type": "UpGradeManager", "ButtonOn": [0, 0, 1, 1], "ButtonOff": [0.5, 0.5, 0.5, 1],
        "FreeColor": [1, 0.5, 0, 1])";
    const char* prefixes[] = {"Speed", "Power", "Earning"};
    const char* buttons[] = {"BuySpeedButton", "BuyPowerButton", "BuyEarningButton"};
    // For i = 0 this adds BuySpeedButton as "Canvas/BuySpeed", SpeedLevel as
    // "Canvas/BuySpeed/Level", and SpeedPrice and SpeedVideoIcon in the same way. The prefixes
    // have their own list because the earnings fields begin with "Earning", while that upgrade's
    // tag is "Earnings".
    for (int i = 0; i < 3; ++i) {
      std::string b = std::string("Canvas/") + kUpgrades[i].button;
      shopJson += std::string(R"(, ")") + buttons[i] + R"(": ")" + b + R"(")";
      shopJson += std::string(R"(, ")") + prefixes[i] + R"(Level": ")" + b + R"(/Level")";
      shopJson += std::string(R"(, ")") + prefixes[i] + R"(Price": ")" + b + R"(/Price")";
      shopJson += std::string(R"(, ")") + prefixes[i] + R"(VideoIcon": ")" + b + R"(/Video")";
    }
    shopJson += "}";
    // The buttons reach the shop by method name, and those names do not all follow the button's:
    // BuyPower calls BuyBlastUpgrade and BuyEarning calls BuyEarningsUpgrade.
    Write("scenes/Shop.json", R"({"objects": [
        {"name": "AdsManager", "tag": "AdsManager", "components": [{"type": "AdsManager"}]},
        {"name": "Shop", "components": [)" +
                                  shopJson + R"(]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                                  ButtonJson("BuySpeed", "BuySpeedUpgrade", -350) + "," +
                                  ButtonJson("BuyPower", "BuyBlastUpgrade", 0) + "," +
                                  ButtonJson("BuyEarning", "BuyEarningsUpgrade", 350) + "]}]}");
  }

  // Starts a new game and fetches the shop from it, since the pointer from an earlier Open belongs
  // to a scene that is gone. The one frame lets the shop set its flags, labels and colours from
  // the stored values before a test looks at them.
  Harness& Open(Harness::Options o = {}) {
    Harness& h = Start("Shop", o);
    shop = h.Get<UpGradeManager>("Shop");
    h.Frame();
    return h;
  }
  // The coins are stored before the launch, so the shop's first frame already sees this balance.
  Harness& OpenWithCoins(float coins) {
    Harness::Options o;
    o.setFloats = {{std::string(Keys::Coins), coins}};
    return Open(o);
  }
  // Presses a button and lets the shop see the result in the next frame.
  void Press(const Upgrade& u) {
    // A failed ASSERT in a helper returns from the helper alone; the test that called Press
    // carries on.
    ASSERT_TRUE(harness_->ClickButton(u.button));
    harness_->Frame();
  }
  std::string Label(const Upgrade& u, const char* child) {
    return harness_->Get<Text>(std::string("Canvas/") + u.button + "/" + child)->GetText();
  }
  Color ButtonColour(const Upgrade& u) { return harness_->Get<Image>(std::string("Canvas/") + u.button)->color; }
  std::string ButtonState(const Upgrade& u) {
    return harness_->Get<Animator>(std::string("Canvas/") + u.button)->CurrentStateName();
  }
  bool VideoIconShown(const Upgrade& u) {
    return harness_->Find(std::string("Canvas/") + u.button + "/Video")->ActiveSelf();
  }
  // The index follows kUpgrades. Anything other than 0 or 1 reads the earnings flag.
  bool Flag(int i) const { return i == 0 ? shop->SpeedButtOn : i == 1 ? shop->PowerButtOn : shop->EarningsButtOn; }
  // The quotes around the name keep a longer event that contains it from matching. A line counts
  // once however often it matches, and a file that does not exist gives 0 because the first
  // getline fails.
  int AnalyticsLines(const std::string& event) const {
    std::ifstream in(std::filesystem::path(harness_->DataDir()) / "analytics.jsonl");
    int n = 0;
    for (std::string line; std::getline(in, line);)
      if (line.find("\"" + event + "\"") != std::string::npos) ++n;
    return n;
  }

  // Not owned, and valid only until the next Open or TearDown ends the game it came from.
  UpGradeManager* shop = nullptr;
};

TEST_F(UpgradeShopTest, FreshInstallWritesEveryStartingValueAndPublishesIt) {
  // Nothing is stored beforehand, so every value checked below has to come from the shop's own
  // start.
  Open();
  const std::pair<std::string_view, float> starts[] = {{Keys::RocketSpeed, 70},  {Keys::BlastRadius, 12},
                                                       {Keys::BlastPower, 1100}, {Keys::CoinLevel, 1},
                                                       {Keys::SpeedLevel, 1},    {Keys::PowerLevel, 1},
                                                       {Keys::SpeedPrice, 80},   {Keys::PowerPrice, 80},
                                                       {Keys::EanrningPrice, 80}};
  for (auto [key, value] : starts) EXPECT_EQ(Prefs::GetFloat(key), value) << key;
  EXPECT_FALSE(harness_->engine().Prefs().Has("EarningPrice")) << "the earnings price keeps its stored spelling";
  for (const Upgrade& u : kUpgrades) EXPECT_EQ(Prefs::GetInt(u.counterKey), 0) << u.counterKey;

  // The same values again, this time as the static fields that hold a copy of the stored ones.
  EXPECT_EQ(UpGradeManager::RocketSpeed, 70);
  EXPECT_EQ(UpGradeManager::BlastRadius, 12);
  EXPECT_EQ(UpGradeManager::BlastPower, 1100);
  EXPECT_EQ(UpGradeManager::CoinEarnings, 1);

  EXPECT_EQ(Label(kUpgrades[0], "Level"), Localise::Level + " 1");
  EXPECT_EQ(Label(kUpgrades[1], "Level"), Localise::Level + " 1");
  EXPECT_EQ(Label(kUpgrades[2], "Level"), "x 1.0");
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kUpgrades[i].button);
    EXPECT_EQ(Label(kUpgrades[i], "Price"), "80");
    EXPECT_FALSE(Flag(i)) << "no coins, nothing free";
    EXPECT_EQ(ButtonColour(kUpgrades[i]), kOff);
    EXPECT_EQ(ButtonState(kUpgrades[i]), "BuyButtonOff");
    EXPECT_FALSE(VideoIconShown(kUpgrades[i]));
  }
}

TEST_F(UpgradeShopTest, AnAffordableButtonKeepsPulsing) {
  // The shop names the button's state every frame; the pulse must still get past its first key.
  Harness& h = OpenWithCoins(100);
  GameObject* button = h.Find(std::string("Canvas/") + kUpgrades[0].button);
  float largest = 0;
  // The largest scale over 60 frames is kept because the button grows and shrinks, and a single
  // sample could fall on a low point.
  for (int i = 0; i < 60; ++i) {
    h.Frame();
    largest = std::max(largest, button->LocalScale().x);
  }
  EXPECT_GT(largest, 1.03f);
}

TEST_F(UpgradeShopTest, StoredValuesAreKeptAndNotReset) {
  Harness::Options o;
  o.setFloats = {{std::string(Keys::RocketSpeed), 85}, {std::string(Keys::CoinLevel), 1.7f}};
  Open(o);
  // Had the start written its defaults over the stored values, these would read 70 and 1.
  EXPECT_EQ(UpGradeManager::RocketSpeed, 85);
  EXPECT_FLOAT_EQ(UpGradeManager::CoinEarnings, 1.7f);
  EXPECT_EQ(Label(kUpgrades[2], "Level"), "x 1.7");
}

// The parameter is an index into kUpgrades rather than an entry, because Flag needs the index too.
class UpgradeKindTest : public UpgradeShopTest, public ::testing::WithParamInterface<int> {};

TEST_P(UpgradeKindTest, BuyingWithAHundredCoinsLeavesTwentyRaisesThePriceAndTurnsTheButtonOff) {
  const Upgrade& u = kUpgrades[GetParam()];
  OpenWithCoins(100);
  EXPECT_TRUE(Flag(GetParam()));
  EXPECT_EQ(ButtonColour(u), kOn);
  EXPECT_EQ(ButtonState(u), "BuyButtonPulse");
  // Read after opening, because the starting effect and level are written during the launch.
  float effectBefore = Prefs::GetFloat(u.effectKey);
  float levelBefore = Prefs::GetFloat(u.levelKey);
  // Pulses and plays are running totals, so the checks below compare the change across the press.
  int pulses = Haptics::PulseCount();
  int sounds = harness_->Get<AudioSource>(std::string("Canvas/") + u.button)->PlayCount();

  Press(u);

  EXPECT_EQ(Prefs::GetFloat(Keys::Coins), 20);
  EXPECT_EQ(Prefs::GetFloat(u.priceKey), 80 + u.rise);
  EXPECT_EQ(Prefs::GetInt(u.counterKey), 1);
  EXPECT_FLOAT_EQ(Prefs::GetFloat(u.effectKey), effectBefore + u.effectStep);
  // For earnings both keys are CoinLevel, which rises by 0.1. The check for a whole level would
  // contradict the effect check above, so it is skipped.
  if (u.levelKey != u.effectKey) {
    EXPECT_EQ(Prefs::GetFloat(u.levelKey), levelBefore + 1);
  }
  EXPECT_EQ(Haptics::PulseCount(), pulses + 1);
  EXPECT_EQ(harness_->Get<AudioSource>(std::string("Canvas/") + u.button)->PlayCount(), sounds + 1);

  // The next frame sees 20 coins against the new price.
  EXPECT_FALSE(Flag(GetParam()));
  // The new price is 160, 170 or 185 depending on the upgrade, and 20 coins reach none of them.
  EXPECT_EQ(ButtonColour(u), kOff);
  EXPECT_EQ(ButtonState(u), "BuyButtonOff");
  EXPECT_EQ(Label(u, "Price"), Format::FromFloat(80 + u.rise));
  for (const Upgrade& other : kUpgrades) {
    // Comparing addresses works because u refers to an entry of this same array.
    if (&other != &u) {
      EXPECT_EQ(Prefs::GetFloat(other.priceKey), 80) << "only the bought upgrade changes";
    }
  }
}

TEST_P(UpgradeKindTest, TheThirdStepIsFreeByRewardedVideo) {
  const Upgrade& u = kUpgrades[GetParam()];
  // Pays for exactly two steps. For speed that is 80 + 160 = 240, which leaves 0, so the third
  // step cannot have been bought with coins.
  Harness& h = OpenWithCoins(80 + 80 + u.rise);
  // The video has to be loaded before the third press, which is the one that asks for it.
  ASSERT_TRUE(h.RunUntil([] { return AdsManager::RewardVideoIsLoaded; }, 120)) << "the ad network fills";
  Press(u);
  Press(u);
  ASSERT_EQ(Prefs::GetFloat(Keys::Coins), 0);
  ASSERT_EQ(Prefs::GetInt(u.counterKey), 2);
  float price = Prefs::GetFloat(u.priceKey);
  float effect = Prefs::GetFloat(u.effectKey);
  float level = Prefs::GetFloat(u.levelKey);

  // With no coins the free step is still on offer, and says so.
  EXPECT_TRUE(Flag(GetParam()));
  EXPECT_TRUE(VideoIconShown(u));
  EXPECT_EQ(Label(u, "Price"), Localise::Free);
  EXPECT_EQ(ButtonColour(u), kFree);
  EXPECT_EQ(ButtonState(u), "BuyButtonPulse");

  int opened = Ads::Stats().opened[static_cast<int>(Ads::Format::Rewarded)];
  ASSERT_TRUE(h.ClickButton(u.button));
  h.Frame();
  // The shop marks that the pending video is its own and for which upgrade, so that the answer can
  // be matched to the right step later.
  EXPECT_TRUE(shop->AdCalledFromHere);
  EXPECT_EQ(shop->WhichReward, u.tag);
  EXPECT_EQ(Prefs::GetFloat(u.effectKey), effect) << "nothing is granted before the video";

  // The counter going back to 0 is the sign that the step was granted, so everything after this
  // line reads the state after the reward.
  ASSERT_TRUE(h.RunUntil([&] { return Prefs::GetInt(u.counterKey) == 0; }, 120)) << "the reward arrives";
  EXPECT_EQ(Ads::Stats().opened[static_cast<int>(Ads::Format::Rewarded)], opened + 1);
  EXPECT_FALSE(shop->AdCalledFromHere);
  EXPECT_FALSE(AdsManager::VideoRewardEarned) << "the shop took the answer";
  EXPECT_FLOAT_EQ(Prefs::GetFloat(u.effectKey), effect + u.effectStep);
  if (u.levelKey != u.effectKey) {
    EXPECT_EQ(Prefs::GetFloat(u.levelKey), level + 1);
  }
  EXPECT_EQ(Prefs::GetFloat(u.priceKey), price) << "a free step does not raise the price";
  EXPECT_EQ(Prefs::GetFloat(Keys::Coins), 0);
  EXPECT_EQ(AnalyticsLines(u.event), 1);
  // The label and the icon are redrawn from the new counter in the following frame.
  h.Frame();
  EXPECT_FALSE(VideoIconShown(u));
  EXPECT_EQ(Label(u, "Price"), Format::FromFloat(price));
}

// The readable suffix replaces the plain index in the test's name. The slash that comes before it
// is turned into an underscore when the fixture names its folder.
INSTANTIATE_TEST_SUITE_P(Upgrades, UpgradeKindTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(kUpgrades[p.param].tag); });

TEST_F(UpgradeShopTest, SpeedCostsEightyThenOneSixtyThenAVideoThenTwoFortyAndThreeTwenty) {
  // Exactly the four paid steps, 800 coins in all, so the last free step is taken with an empty
  // purse.
  Harness& h = OpenWithCoins(80 + 160 + 240 + 320);
  const Upgrade& speed = kUpgrades[0];
  std::vector<float> paid;
  for (int step = 0; step < 6; ++step) {
    // The free turn is recognised by the counter and not by the step number. A free step that came
    // too early or too late would therefore show up in the list of payments.
    if (Prefs::GetInt(speed.counterKey) == 2) {
      paid.push_back(0);
      // Stand in for the answer: the video path itself is covered above.
      ASSERT_TRUE(h.ClickButton(speed.button));
      h.Frame();
      // The frame before this gives the press time to become a request, and the frame after it
      // lets the shop read the flag and grant the step.
      AdsManager::VideoRewardEarned = true;
      h.Frame();
      ASSERT_EQ(Prefs::GetInt(speed.counterKey), 0);
      continue;
    }
    float before = Prefs::GetFloat(Keys::Coins);
    Press(speed);
    // The cost is measured as the drop in the balance, so it shows what was really taken and not
    // what the label or the stored price says.
    paid.push_back(before - Prefs::GetFloat(Keys::Coins));
  }
  EXPECT_EQ(paid, (std::vector<float>{80, 160, 0, 240, 320, 0}));
  // Starting at level 1, all six steps count, the two free ones included.
  EXPECT_EQ(Prefs::GetFloat(Keys::SpeedLevel), 7);
  EXPECT_EQ(Label(speed, "Level"), Localise::Level + " 7");
}

TEST_F(UpgradeShopTest, AVideoClosedEarlyGrantsNothingAndTheShopKeepsWaiting) {
  Harness::Options o;
  // With the counter at 2 and no coins, the very first press is the free step.
  o.setInts = {{std::string(Keys::SpeedRVCount), 2}};
  Harness& h = Open(o);
  ASSERT_TRUE(h.RunUntil([] { return AdsManager::RewardVideoIsLoaded; }, 120));
  // Set before the press so that this video closes after one frame, too early to earn its reward.
  Ads::Scripted().rewarded.closeAfterFrames = 1;
  ASSERT_TRUE(h.ClickButton(kUpgrades[0].button));
  // Both waits are needed. The second condition is already true before the video opens, so alone
  // it would pass at once.
  ASSERT_TRUE(h.RunUntil([] { return Ads::FullScreenAdOpen(); }, 10));
  ASSERT_TRUE(h.RunUntil([] { return !Ads::FullScreenAdOpen(); }, 30));
  // Gives the shop several frames in which a wrongly granted step would show.
  h.Frames(5);
  EXPECT_EQ(Prefs::GetFloat(Keys::SpeedLevel), 1);
  EXPECT_EQ(Prefs::GetInt(Keys::SpeedRVCount), 2);
  EXPECT_TRUE(shop->AdCalledFromHere);
}

TEST_F(UpgradeShopTest, CapsStopTheEffectButNotTheSale) {
  // Enough coins that every press is paid; the counters are put back so no step goes free.
  OpenWithCoins(1e9f);
  UpGradeManager* upgrades = shop;
  // The methods are called directly with no frame in between. Left alone, the counter would reach
  // 2 after two purchases and the third call would go to the video, hence the reset before each
  // call. All the purchases together cost about 1.1 million, far below the billion coins. A float
  // of that size moves in steps of 64, so the balance itself is not checked.
  auto buy = [upgrades](int times, void (UpGradeManager::*method)(), std::string_view counter) {
    for (int i = 0; i < times; ++i) {
      Prefs::SetInt(counter, 0);
      (upgrades->*method)();
    }
  };
  buy(35, &UpGradeManager::BuySpeedUpgrade, Keys::SpeedRVCount);
  EXPECT_EQ(Prefs::GetFloat(Keys::RocketSpeed), 100) << "70 plus 30 effective steps";
  // All 35 presses raise the level, from 1 to 36, although the last five no longer add speed.
  EXPECT_EQ(Prefs::GetFloat(Keys::SpeedLevel), 36);

  buy(150, &UpGradeManager::BuyBlastUpgrade, Keys::PowerRVCount);
  // 140 steps of 5 add 700, and the remaining ten presses raise the level alone.
  EXPECT_EQ(Prefs::GetFloat(Keys::BlastPower), 1800) << "1100 plus 140 effective steps";
  float radius = Prefs::GetFloat(Keys::BlastRadius);
  EXPECT_GE(radius, 20.0f);
  EXPECT_LT(radius, 20.1f) << "the radius stops at the first step that reaches 20";
  EXPECT_EQ(Prefs::GetFloat(Keys::PowerLevel), 151);

  buy(30, &UpGradeManager::BuyEarningsUpgrade, Keys::EarningRVCount);
  // Thirty additions of 0.1 to 1 give 4, but the rounding adds up, so the check allows a small
  // difference.
  EXPECT_NEAR(Prefs::GetFloat(Keys::CoinLevel), 4.0f, 0.01f) << "earnings have no cap";

  // The purchases changed the stored values; the static copies are compared after a frame has
  // passed.
  harness_->Frame();
  EXPECT_EQ(UpGradeManager::RocketSpeed, 100);
  EXPECT_EQ(UpGradeManager::BlastPower, 1800);
  EXPECT_EQ(UpGradeManager::BlastRadius, radius);
}

TEST_F(UpgradeShopTest, PressesItMustIgnoreChangeNothing) {
  struct Case {
    const char* what;
    float coins;
    int counter;
    bool shopOpen;
  };
  // 79 is one coin short of the starting price. In the other two cases the step could be taken, so
  // the open panel is the one thing left to stop it.
  const Case cases[] = {
      {"button off: too few coins", 79, 0, false},
      {"shop panel open, affordable", 500, 0, true},
      {"shop panel open, free step", 0, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness::Options o;
    o.setFloats = {{std::string(Keys::Coins), c.coins}};
    o.setInts = {{std::string(Keys::SpeedRVCount), c.counter}};
    Harness& h = Open(o);
    // A static field outlives the game that set it, so every case assigns it, the one that needs
    // false included.
    GameManager::ShopOpen = c.shopOpen;
    int pulses = Haptics::PulseCount();
    // Comparing the whole store catches a write to any key, not just to those of the speed
    // upgrade.
    auto before = h.engine().Prefs().All();
    ASSERT_TRUE(h.ClickButton(kUpgrades[0].button));
    h.Frames(2);
    EXPECT_EQ(h.engine().Prefs().All(), before);
    EXPECT_FALSE(shop->AdCalledFromHere);
    EXPECT_FALSE(AdsManager::ShowRewardedVideo);
    EXPECT_EQ(Haptics::PulseCount(), pulses);
  }
}

TEST_F(UpgradeShopTest, TwoPurchasesInOneFrameNeverSpendCoinsThePlayerDoesNotHave) {
  OpenWithCoins(100);
  // Without both flags on, the second call could be refused for being switched off, and the
  // balance check would go untested.
  ASSERT_TRUE(shop->SpeedButtOn && shop->PowerButtOn);
  // Both flags were set on the last frame's balance; the second call must see the new one.
  shop->BuySpeedUpgrade();
  shop->BuyBlastUpgrade();
  // 100 - 80 leaves 20, which is less than the 80 that power costs, so the second call is refused.
  // Going by the flag alone would have ended at -60.
  EXPECT_EQ(Prefs::GetFloat(Keys::Coins), 20);
  EXPECT_EQ(Prefs::GetFloat(Keys::PowerPrice), 80);
}

}  // namespace
}  // namespace rc::test
