/*
 * Chooses the language at scene start and fills the shared texts and the scene's pictures to
 * match. Start first lets FindThings decide whether artwork is swapped, then takes the device's
 * language, lets a test language override it, and hands the result to Apply. The texts, Language
 * and LanguageID are class-wide, so labels read them without a reference to this component and
 * they outlast the scene. Parallel orders must stay in step: State, kTable's columns and kCodes
 * for languages; the rows, kFields, kTextNames and GetTextLocal's State for texts.
 */
#include "locale/Localise.h"

#include <array>
#include <string_view>

#include "platform/engine.h"
#include "platform/locale.h"
#include "platform/scene.h"

RC_COMPONENT(Localise)

static_assert(sizeof(Localise::State) == sizeof(int), "scene data writes a State as an int");

namespace {

using Column = std::array<std::string_view, Localise::kTextCount>;

// The texts are kept exactly as the translators delivered them, repeated words and all: labels
// were laid out around these strings, so a "fix" here would move text on screen.
constexpr std::array<Column, Localise::kLanguageCount> kTable = {{
    // en
    {"LEVEL",
     "SPEED",
     "POWER",
     "EARNINGS",
     "Selected",
     "Owned",
     "Cluster Bomb",
     "Rapid Shoot",
     "30 Seconds",
     "3 Way Shot",
     "Continue",
     "Bonus Level",
     "Airport\nUnlocked",
     "Egypt\nUnlocked",
     "Japan\nUnlocked",
     "London\nUnlocked",
     "New York\nUnlocked",
     "Paris\nUnlocked",
     "Suburbs\nUnlocked",
     "Switzerland\nUnlocked",
     "FREE",
     "SURVIVAL\nMODE",
     "SURVIVAL MODE",
     "LOADING...",
     "WAVE",
     "Retry Wave?",
     "RETRY",
     "No Thanks"},
    // fr
    {"Niveau",
     "LA VITESSE",
     "PUISSANCE",
     "BÉNÉFICES",
     "Sélectionné",
     "Propriété",
     "Bombe à fragmentation",
     "Tir rapide",
     "30 secondes",
     "Tir à 3 voies",
     "Continuer",
     "Niveau bonus",
     "Aéroport\ndéverrouillé",
     "L'Égypte\ndébloquée",
     "Le Japon\ndébloqué",
     "Londres\ndéverrouillée",
     "New York\ndéverrouillé",
     "Paris\ndéverrouillé",
     "Les banlieues\ndéverrouillées",
     "La Suisse\ndéverrouillée",
     "GRATUIT",
     "MODE DE\nSURVIE",
     "MODE DE SURVIE",
     "CHARGEMENT...",
     "WAVE",
     "Retenter la vague ?",
     "RETRY",
     "Non, merci."},
    // ru
    {"Уровень",
     "СКОРОСТЬ",
     "МОЩНОСТЬ",
     "ЗАНЯТИЯ",
     "Избранный",
     "Собственный",
     "кассетная бомба",
     "Быстрая стрельба",
     "30 секунд",
     "3 Путь выстрела",
     "Продолжить",
     "Бонусный уровень",
     "Аэропорт\nоткрыт",
     "Египет\nРазблокирован",
     "Япония\nРазблокирована",
     "Лондон\nРазблокирован",
     "Нью-Йорк\nРазблокирован",
     "Париж\nРазблокирован",
     "Пригород\nРазблокирован",
     "Швейцария\nРазблокирована",
     "Бесплатный",
     "ПРОГРАММНЫЙ\nРЕЖИМ",
     "ПРОГРАММНЫЙ РЕЖИМ",
     "ЗАГРУЗКА ...",
     "WAVE",
     "Волна повторения?",
     "RETRY",
     "Нет, спасибо"},
    // zh_Hans
    {"关卡",     "速度",     "威力",     "收益",     "已选",       "拥有的",   "集束炸弹",
     "快速飞弹", "30秒",     "齐射3发",  "继续",     "奖金等级",   "机场解锁", "埃及解锁",
     "日本解锁", "伦敦解锁", "纽约解锁", "巴黎解锁", "郊区解锁",   "瑞士解锁", "免费",
     "生存模式", "生存模式", "加载中…",  "波数",     "重新尝试？", "重试",     "不了谢谢"},
    // zh_Hant
    {"關卡",     "速度",     "威力",     "收益",     "已選",       "擁有的",   "集束炸彈",
     "快速飛彈", "30秒",     "齊射3發",  "繼續",     "獎勵關卡",   "獎金等級", "埃及解鎖",
     "日本解鎖", "倫敦解鎖", "紐約解鎖", "巴黎解鎖", "郊區解鎖",   "瑞士解鎖", "免費",
     "生存模式", "生存模式", "加載中…",  "波数",     "重新嘗試？", "重試",     "不了謝謝"},
    // ja
    {"レベル",
     "スピード",
     "パワー",
     "収入",
     "選択された",
     "所有",
     "クラスター爆弾",
     "ラピッドシュート",
     "30秒",
     "3ウェイショット",
     "続きを読む",
     "バウトレベル",
     "ボーナスレベル",
     "エジプトのロックを解除",
     "日本アンロック",
     "ロンドンのロック解除",
     "ニューヨーク ロック解除",
     "パリ ロック解除",
     "郊外のロック解除",
     "ロック解除されたスイス",
     "フリー",
     "サバイバルモード",
     "サバイバルモード",
     "ローディング...",
     "ウェーブ",
     "ウェーブを再試行しますか？",
     "RETRY",
     "ありがとうございません"},
    // ko
    {"수평",
     "속도",
     "힘",
     "수입",
     "선택된",
     "소유",
     "클러스터 폭탄클러스터 폭탄",
     "빠른 촬영빠른 촬영",
     "30 초30 초",
     "3 웨이 샷3 웨이 샷",
     "계속하다",
     "보너스 레벨",
     "공항 잠금 해제",
     "이집트 잠금 해제",
     "일본 잠금 해제",
     "런던 잠금 해제",
     "뉴욕 잠금 해제",
     "파리 잠금 해제",
     "교외 잠금 해제",
     "스위스 잠금 해제",
     "비어 있는",
     "생존 모드",
     "생존 모드",
     "로드 중 ...",
     "웨이브",
     "Wave를 다시 시도 하시겠습니까?",
     "다시 해 보다",
     "고맙지 만 사양 할게"},
}};

// Indexed by State, like the columns of kTable. Start and GetSize compare against these exact
// spellings, so changing a code here means changing it there too.
constexpr std::array<const char*, Localise::kLanguageCount> kCodes = {"en",      "fr", "ru", "zh_Hans",
                                                                      "zh_Hant", "ja", "ko"};

// In table order; the order is what GetTextLocal's message numbers mean.
const std::array<std::string*, Localise::kTextCount> kFields = {
    &Localise::Level,
    &Localise::Speed,
    &Localise::Power,
    &Localise::Earnings,
    &Localise::Selected,
    &Localise::Owned,
    &Localise::ClusterBomb,
    &Localise::RapidShoot,
    &Localise::Seconds30,
    &Localise::Way3,
    &Localise::Continue,
    &Localise::BonusLevel,
    &Localise::AirportUnlocked,
    &Localise::EgyptUnlocked,
    &Localise::JapanUnlocked,
    &Localise::LondonUnlocked,
    &Localise::NewYorkUnlocked,
    &Localise::ParisUnlocked,
    &Localise::SuburbsUnlocked,
    &Localise::SwitzerlandUnlocked,
    &Localise::Free,
    &Localise::Survival,
    &Localise::SurvivalNoWrap,
    &Localise::Loading,
    &Localise::Wave,
    &Localise::RetryWave,
    &Localise::Retry,
    &Localise::NoThanks,
};

// Registration names, paired by index with kFields: entry 9, "Way3", is registered for the string
// that holds "3 Way Shot" in English.
constexpr const char* kTextNames[Localise::kTextCount] = {
    "Level",          "Speed",           "Power",           "Earnings",        "Selected",
    "Owned",          "ClusterBomb",     "RapidShoot",      "Seconds30",       "Way3",
    "Continue",       "BonusLevel",      "AirportUnlocked", "EgyptUnlocked",   "JapanUnlocked",
    "LondonUnlocked", "NewYorkUnlocked", "ParisUnlocked",   "SuburbsUnlocked", "SwitzerlandUnlocked",
    "Free",           "Survival",        "SurvivalNoWrap",  "Loading",         "Wave",
    "RetryWave",      "Retry",           "NoThanks",
};

// Writes the full code to both fields, so Simplified Chinese is "zh_Hans" in Language as well as
// in LanguageID. Code that tests either field then sees the same choice.
void SetBoth(Localise::State s) {
  Localise::Language = Localise::CodeOf(s);
  Localise::LanguageID = Localise::Language;
}

}  // namespace

void Localise::Describe(rc::ClassBuilder<Localise>& c) {
  c.Static("Language", &Language).Static("LanguageID", &LanguageID);
  // Registers each text under its name from the parallel list; the two arrays share kTextCount as
  // their length, so the index fits both.
  for (int i = 0; i < kTextCount; ++i) c.Static(kTextNames[i], kFields[i]);
  c.Field("TestLanguage", &Localise::TestLanguage)
      .Field("Testing", &Localise::Testing)
      .Field("GameTitle", &Localise::GameTitle)
      .Field("TapToPlay", &Localise::TapToPlay)
      .Field("Unlucky", &Localise::Unlucky)
      .Field("MissionComplete", &Localise::MissionComplete)
      .Field("TryAgain", &Localise::TryAgain)
      .Field("BonusImage", &Localise::BonusImage)
      .Field("WaveCompleteImage", &Localise::WaveCompleteImage)
      .Field("GameTitleLocals", &Localise::GameTitleLocals)
      .Field("TapToPlayLocals", &Localise::TapToPlayLocals)
      .Field("UnluckyLocals", &Localise::UnluckyLocals)
      .Field("MissionCompleteLocals", &Localise::MissionCompleteLocals)
      .Field("TryAgainLocals", &Localise::TryAgainLocals)
      .Field("BonusLocals", &Localise::BonusLocals)
      .Field("WaveCompleteSprite", &Localise::WaveCompleteSprite)
      .Field("NotRealLevel", &Localise::NotRealLevel);
}

// Returns a pointer to the live shared string, not a copy, so a caller that reads it again after
// Apply sees the new language. Index 27 is the last text; 28 or a negative number gives nullptr.
std::string* Localise::TextAt(int index) {
  return index >= 0 && index < kTextCount ? kFields[static_cast<size_t>(index)] : nullptr;
}

// An out-of-range value yields an empty string rather than nullptr, which lets Start test the
// first character of the result directly.
const char* Localise::CodeOf(State language) {
  int i = static_cast<int>(language);
  return i >= 0 && i < kLanguageCount ? kCodes[static_cast<size_t>(i)] : "";
}

void Localise::FindThings() {
  std::string scene = rc::Scenes::ActiveName();
  // True in every scene but Boot and CPIMenu. Apply reads it to decide whether to swap pictures,
  // so it must be set before Apply runs, and it replaces any value from scene data.
  NotRealLevel = scene != "Boot" && scene != "CPIMenu";
}

// Runs on each Start, so outside the Portuguese case it overwrites whatever an earlier scene
// chose, a test language included.
void Localise::ChooseFromDevice() {
  switch (rc::SystemLanguage()) {
    case rc::Language::English: SetBoth(State::en); break;
    case rc::Language::French: SetBoth(State::fr); break;
    case rc::Language::Russian: SetBoth(State::ru); break;
    case rc::Language::ChineseSimplified: SetBoth(State::zh_Hans); break;
    case rc::Language::ChineseTraditional: SetBoth(State::zh_Hant); break;
    case rc::Language::Japanese: SetBoth(State::ja); break;
    case rc::Language::Korean: SetBoth(State::ko); break;
    // Portuguese screens keep whatever was chosen before (nothing, at launch); the fallback
    // in Start then settles on English without claiming an ID.
    case rc::Language::Portuguese: break;
    // Any device language the platform reports as Other gets English in both fields, unlike the
    // fallback in Start, which sets only Language.
    case rc::Language::Other: SetBoth(State::en); break;
  }
}

void Localise::Start() {
  FindThings();
  // The device's choice comes first so that a valid test language can replace it, while an invalid
  // one leaves it standing.
  ChooseFromDevice();
  if (Testing) {
    // TestLanguage is a plain number in scene data, so it can lie outside the table. Checking its
    // code here keeps a bad value from reaching SetBoth, which would blank both fields.
    if (CodeOf(TestLanguage)[0] != '\0') {
      SetBoth(TestLanguage);
    } else {
      // Bad scene data forces nothing: the device's choice stands.
      rc::Engine::Current().ReportError("Localise on \"" + Owner().Name() + "\": TestLanguage " +
                                        std::to_string(static_cast<int>(TestLanguage)) + " is not a language (0 to 6)");
    }
  }

  // The Chinese scripts are told apart by LanguageID, the rest by Language.
  if (Language == "en") Apply(State::en, 0);
  else if (Language == "fr") Apply(State::fr, 0);
  else if (Language == "ru") Apply(State::ru, 0);
  else if (LanguageID == "zh_Hans") Apply(State::zh_Hans, 1);
  else if (LanguageID == "zh_Hant") Apply(State::zh_Hant, 2);
  else if (Language == "ja") Apply(State::ja, 0);
  else if (Language == "ko") Apply(State::ko, 0);
  else {
    // Reached when neither field holds a known code. Language is static, so on a later Start with
    // a Portuguese device it still reads "en" and the first branch above takes it.
    Language = "en";
    Apply(State::en, 0);
  }
}

// Takes two picture positions because the title list is arranged differently: entry 0 serves all
// non-Chinese languages, 1 is Simplified and 2 is Traditional Chinese. The other lists have one
// entry per language in State order. Japanese, State 5, therefore uses title entry 0 and entry 5
// elsewhere.
void Localise::Apply(State language, int titleEntry) {
  const Column& column = kTable[static_cast<size_t>(language)];
  // Assigns into the existing strings, so pointers handed out by TextAt stay valid. This comes
  // before the scene check because labels need their texts even where no artwork is swapped.
  for (int i = 0; i < kTextCount; ++i) kFields[static_cast<size_t>(i)]->assign(column[static_cast<size_t>(i)]);
  if (!NotRealLevel) return;
  int entry = static_cast<int>(language);
  // The only call that passes titleEntry; using entry here would ask for position 6 for Korean in
  // a list that is addressed only from 0 to 2.
  Swap(GameTitle, GameTitleLocals, titleEntry, "GameTitleLocals");
  Swap(TapToPlay, TapToPlayLocals, entry, "TapToPlayLocals");
  Swap(Unlucky, UnluckyLocals, entry, "UnluckyLocals");
  Swap(MissionComplete, MissionCompleteLocals, entry, "MissionCompleteLocals");
  Swap(TryAgain, TryAgainLocals, entry, "TryAgainLocals");
  Swap(BonusImage, BonusLocals, entry, "BonusLocals");
  Swap(WaveCompleteImage, WaveCompleteSprite, entry, "WaveCompleteSprite");
}

// Replaces one picture, or leaves the one set in the scene when there is no image or no matching
// entry. Each call stands alone, so one short list does not stop the remaining swaps. listName
// serves only the error text.
void Localise::Swap(const rc::Ref<rc::Image>& image, const std::vector<rc::SpriteRef>& list, int entry,
                    const char* listName) {
  // Each scene shows only some of the artwork (survival has no mission panel), so an image the
  // scene does not wire up is simply not there to swap.
  rc::Image* target = image.Get();
  // Checked before the list, so an image that is not wired up stays silent even if its list is
  // empty.
  if (!target) return;
  // The sign is tested first, and the size is cast to int so that both sides compare as signed. A
  // list of 5 sprites accepts entries 0 to 4, so entry 5 is reported and the picture stays as it
  // was.
  if (entry < 0 || entry >= static_cast<int>(list.size())) {
    rc::Engine::Current().ReportError("Localise on \"" + Owner().Name() + "\": " + listName + " has no entry " +
                                      std::to_string(entry));
    return;
  }
  target->SetSprite(list[static_cast<size_t>(entry)]);
}
