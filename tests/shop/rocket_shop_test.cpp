// The rocket shop: each skin button shows its state from the stored coins, skins and choice,
// and a tap buys or chooses its skin. Then the shipped shop panel in the main scene.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "level/GameManager.h"
#include "locale/Localise.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "platform/ui/bitmap_io.h"
#include "platform/ui/draw_list_raster.h"
#include "shop/RocketBuyButton.h"
#include "support/content_fixture.h"

namespace rc::test {
namespace {

const Color kSelected{0, 1, 0, 1}, kOwned{0, 0, 1, 1}, kCanBuy{1, 0.5f, 0, 1}, kCanNotBuy{0.5f, 0.5f, 0.5f, 1};

// Three skin buttons and one whose name is no number, each with the looks a shop button has.
class Shop : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    WriteShop("[1, 0.5, 0, 1]");
  }

  // Builds one button whose references are full paths under its own name, so slot 2 is wired only
  // to Canvas/2 and its children. BuyButton points back at the slot itself, which is why Look can
  // read the state colour from the slot's Image. PriceText sits inside Price and is hidden along
  // with it. The canBuy argument is JSON text, pasted in without quotes.
  static std::string Slot(const std::string& name, int price, float x, const std::string& canBuy) {
    const std::string p = "Canvas/" + name;
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [200, 200]},
        {"type": "Image", "color": [1, 1, 1, 1]},
        {"type": "Button", "onClick": [{"object": ")" +
           p + R"(", "component": "RocketBuyButton", "method": "BuyThisRocket"}]},
        {"type": "RocketBuyButton", "PriceForThisRocket": )" +
           std::to_string(price) + R"(,
         "Selected": ")" +
           p + R"(/Selected", "OwnedText": ")" + p + R"(/OwnedText", "Price": ")" + p + R"(/Price",
         "PriceText": ")" +
           p + R"(/Price/PriceText", "Coin": ")" + p + R"(/Coin", "BuyButton": ")" + p + R"(",
         "SelectedCol": [0, 1, 0, 1], "OwnedCol": [0, 0, 1, 1], "CanBuyCol": )" +
           canBuy + R"(,
         "CanNotBuyCol": [0.5, 0.5, 0.5, 1], "SelectSound": "SelectSound", "BuySound": "BuySound"}],
       "children": [
        {"name": "Selected", "components": [{"type": "RectTransform"}]},
        {"name": "OwnedText", "components": [{"type": "RectTransform"}]},
        {"name": "Coin", "components": [{"type": "RectTransform"}]},
        {"name": "Price", "components": [{"type": "RectTransform"}], "children": [
          {"name": "PriceText", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "scene"}]}]}]})";
  }

  // Rewrites the whole scene, so it must run before Open for a new colour to take effect. Skins 1
  // and 2 cost 400 and skin 3 costs 1200; the slots are 220 apart and 200 wide, leaving gaps of
  // 20.
  void WriteShop(const std::string& canBuy) {
    Write("sounds/shop.json", R"({"select": {"recipe": "select"}, "buy": {"recipe": "buy"}})");
    Write("scenes/First.json", R"({"objects": [
      {"name": "SelectSound", "components": [{"type": "AudioSource", "clip": "select"}]},
      {"name": "BuySound", "components": [{"type": "AudioSource", "clip": "buy"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                                   Slot("1", 400, -330, canBuy) + "," + Slot("2", 400, -110, canBuy) + "," +
                                   Slot("3", 1200, 110, canBuy) + "," + Slot("Sign", 900, 330, canBuy) + "]}]}");
  }

  // Coins is stored on each launch, as 0 unless given; other keys are passed on only if ints lists
  // them.
  Harness& Open(std::vector<std::pair<std::string, int>> ints, float coins = 0) {
    Harness::Options o;
    o.setInts = std::move(ints);
    o.setFloats = {{"Coins", coins}};
    Harness& h = Start("First", o);
    h.Frames(2);
    return h;
  }

  // Reads the object's own flag, so a hidden parent does not affect the answer.
  bool Shown(const std::string& path) const { return harness_->Find("Canvas/" + path)->ActiveSelf(); }
  Color Look(const std::string& button) const { return harness_->Get<Image>("Canvas/" + button)->color; }
  int Plays(const std::string& sound) const { return harness_->Get<AudioSource>(sound)->PlayCount(); }

  void Tap(const std::string& button) {
    // A failed ASSERT leaves only this helper, not the test that called it; the macro also needs
    // the function to return void.
    ASSERT_TRUE(harness_->ClickButton(button));
    harness_->Frames(2);
  }
};

TEST_F(Shop, AFreshPlayerHasSkinOneChosenAndOwnedAndSeesThePrices) {
  Open({});
  // The test stored neither key, so opening the shop must have written both.
  EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 1);
  EXPECT_EQ(Prefs::GetInt("Rocket1Owned"), 1);
  EXPECT_EQ(harness_->Get<Text>("Canvas/2/Price/PriceText")->text, "400");
  EXPECT_EQ(harness_->Get<Text>("Canvas/3/Price/PriceText")->text, "1200") << "no thousands separator";
  EXPECT_EQ(harness_->Get<RocketBuyButton>("Canvas/3")->GetNumber, 3);
  // No skin number in the name: skin 0, and the scene's price text stays.
  EXPECT_EQ(harness_->Get<RocketBuyButton>("Canvas/Sign")->GetNumber, 0);
  EXPECT_EQ(harness_->Get<Text>("Canvas/Sign/Price/PriceText")->text, "scene");
}

struct LookCase {
  const char* name;
  int selected;
  int owned2;
  float coins;
  bool chosen, owned, forSale;
  Color colour;
};

TEST_F(Shop, EachButtonShowsTheFirstStateThatHolds) {
  // The order is chosen, then owned, then price. Each row looks at skin 2, priced 400: 400 coins
  // are enough, 399.5 are not, and a chosen skin shows as chosen even with an owned mark of 0.
  const LookCase cases[] = {
      {"chosen", 2, 1, 0, true, false, false, kSelected},
      {"chosen beats not owned", 2, 0, 0, true, false, false, kSelected},
      {"owned", 1, 1, 0, false, true, false, kOwned},
      {"owned by any non-zero mark", 1, 2, 0, false, true, false, kOwned},
      {"affordable at exactly the price", 1, 0, 400, false, false, true, kCanBuy},
      {"too dear by a fraction of a coin", 1, 0, 399.5f, false, false, true, kCanNotBuy},
  };
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open({{"SelectedRocket", c.selected}, {"Rocket2Owned", c.owned2}}, c.coins);
    EXPECT_EQ(Shown("2/Selected"), c.chosen);
    EXPECT_EQ(Shown("2/OwnedText"), c.owned);
    EXPECT_EQ(Shown("2/Price"), c.forSale);
    EXPECT_EQ(Shown("2/Coin"), c.forSale);
    // Affordable and too dear both show the price and the coin, so only the colour tells them
    // apart.
    EXPECT_EQ(Look("2"), c.colour);
  }
}

TEST_F(Shop, BuyingWithExactlyThePriceLeavesNothingAndChoosesTheSkin) {
  Open({}, 400);
  Tap("2");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 0);
  EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 2);
  EXPECT_EQ(Prefs::GetInt("Rocket2Owned"), 1);
  EXPECT_EQ(Plays("BuySound"), 1);
  EXPECT_EQ(Plays("SelectSound"), 0);
  // The old choice is back to owned; the others now look too dear.
  EXPECT_EQ(Look("2"), kSelected);
  EXPECT_EQ(Look("1"), kOwned);
  EXPECT_EQ(Look("3"), kCanNotBuy);

  // Tapping the chosen skin again does nothing at all.
  Tap("2");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 0);
  EXPECT_EQ(Plays("BuySound") + Plays("SelectSound"), 1);
}

TEST_F(Shop, ChoosingAnOwnedSkinCostsNothing) {
  // A mark other than 1 still shows the skin as owned, so it is not charged for again either.
  for (int mark : {1, 2}) {
    SCOPED_TRACE(mark);
    // 50 coins are far below the price of 1200, so the skin can be chosen only by counting as
    // owned.
    Open({{"Rocket3Owned", mark}}, 50);
    Tap("3");
    EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 3);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 50);
    EXPECT_EQ(Plays("SelectSound"), 1);
    EXPECT_EQ(Plays("BuySound"), 0);
    Tap("1");
    EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 1) << "skin 1 is always owned";
  }
}

TEST_F(Shop, ASkinThatLooksTooDearIsNotSold) {
  Open({}, 1199);
  Tap("3");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 1199);
  EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 1);
  EXPECT_EQ(Prefs::GetInt("Rocket3Owned"), 0);
  EXPECT_EQ(Plays("BuySound") + Plays("SelectSound"), 0);

  // With the same colour for both, every skin looks too dear, whatever the balance.
  WriteShop("[0.5, 0.5, 0.5, 1]");
  // 5000 covers the price of 400, so the refusal comes from the button's colour: the sale goes by
  // the look, and here the affordable look equals the too-dear one.
  Open({}, 5000);
  Tap("2");
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 5000);
  EXPECT_EQ(Prefs::GetInt("Rocket2Owned"), 0);
}

TEST_F(Shop, SkinZeroChosenElsewhereIsUndoneByTheNextShop) {
  // Skin 0 is stored as both chosen and owned, yet opening the shop puts the choice back to 1,
  // although the Sign button carries number 0.
  Open({{"SelectedRocket", 0}, {"Rocket0Owned", 1}});
  EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 1);
  EXPECT_EQ(Look("1"), kSelected);
}

// The panel of the shipped main scene, opened from the bottom panel as a player would.
class MainSceneShop : public ::testing::TestWithParam<const char*> {};

TEST_P(MainSceneShop, OpensOverTheLevelAndClosesAgain) {
  Harness::Options o;
  o.scene = "MainMode";
  o.language = GetParam();
  // Skin 4 is owned but not chosen, so its button is one where the OwnedText caption checked below
  // applies.
  o.setInts = {{"FirstPlay", 1}, {"Rocket4Owned", 1}};
  o.setFloats = {{"Coins", 650}};
  Harness h(o);
  // The call to front() runs only when the assertion fails, and then the list is not empty.
  ASSERT_TRUE(h.engine().Errors().empty()) << h.engine().Errors().front();
  h.Frames(2);
  ASSERT_FALSE(h.Find("Canvas/RocketShop/Panel")->ActiveInHierarchy());

  ASSERT_TRUE(h.ClickButton("ShopButton"));
  h.Seconds(0.5f);
  ASSERT_TRUE(GameManager::ShopOpen);
  const std::string grid = "Canvas/RocketShop/Panel/Window/Grid/";
  ASSERT_TRUE(h.Find(grid + "1")->ActiveInHierarchy());
  for (int n = 1; n <= 9; ++n) EXPECT_NE(h.Get<RocketBuyButton>(grid + std::to_string(n)), nullptr) << n;
  // The captions speak the chosen language.
  EXPECT_EQ(h.Get<Text>(grid + "1/Selected/Caption")->text, *Localise::TextAt(4));
  EXPECT_EQ(h.Get<Text>(grid + "4/OwnedText")->text, *Localise::TextAt(5));
  EXPECT_EQ(h.Get<Text>(grid + "2/Price/PriceText")->text, "400");

  ui::Bitmap shot = ui::RasterizeDrawList(ui::FrameDrawList(), 540, 960, Color(0.8f, 0.9f, 1, 1));
  std::string err;
  // The language is part of the file name, so the two runs do not overwrite each other's picture.
  EXPECT_TRUE(ui::SavePng(shot, std::string(RUBBLE_TEST_BINARY_DIR) + "/rocket_shop_" + GetParam() + ".png", &err))
      << err;

  // A touch inside the open shop buys; it does not start the level.
  ASSERT_TRUE(h.ClickButton("2"));
  h.Frames(2);
  // 650 coins minus the price of 400 leaves 250.
  EXPECT_FLOAT_EQ(Prefs::GetFloat("Coins"), 250);
  EXPECT_EQ(Prefs::GetInt("SelectedRocket"), 2);
  // The y works out as 1200 * 960 / 1920 = 600, which puts the tap at the middle of the width and
  // below the middle of a 540 by 960 picture.
  h.Tap({270, 1200 * 960 / 1920});
  EXPECT_FALSE(GameManager::GameStarted);

  ASSERT_TRUE(h.ClickButton("CloseButton"));
  h.Seconds(0.3f);
  EXPECT_FALSE(GameManager::ShopOpen);
  EXPECT_FALSE(h.Find("Canvas/RocketShop/Panel")->ActiveInHierarchy());
  // With the shop closed a tap does start the level, so GameStarted staying false earlier was not
  // because taps never reach the level.
  h.Tap({270, 300});
  EXPECT_TRUE(GameManager::GameStarted);
}

INSTANTIATE_TEST_SUITE_P(Languages, MainSceneShop, ::testing::Values("en", "ja"));

}  // namespace
}  // namespace rc::test
