#include "locale/FeedbackTexts.h"

#include <array>

#include "locale/Localise.h"

namespace rc::FeedbackTexts {

namespace {

constexpr int kCount = static_cast<int>(Id::Count);

struct Language {
  const char* code;
  std::array<const char*, kCount> texts;
};

// Short enough to sit on one line of a toast or a call-out at phone size in every script.
const std::array<Language, Localise::kLanguageCount> kTable = {{
    {"en", {"Not enough coins", "%d IN ONE BLAST!"}},
    {"fr", {"Pas assez de pièces", "%d D'UN COUP !"}},
    {"ru", {"Не хватает монет", "%d ЗА ОДИН ВЗРЫВ!"}},
    {"zh_Hans", {"金币不足", "一炸%d个！"}},
    {"zh_Hant", {"金幣不足", "一炸%d個！"}},
    {"ja", {"コインが足りません", "%d人まとめて撃破！"}},
    {"ko", {"코인이 부족합니다", "한 방에 %d명!"}},
}};

// Made once: readers keep the reference while they show it.
const std::array<std::array<std::string, kCount>, Localise::kLanguageCount>& Strings() {
  static const auto strings = [] {
    std::array<std::array<std::string, kCount>, Localise::kLanguageCount> out;
    for (size_t l = 0; l < kTable.size(); ++l)
      for (int t = 0; t < kCount; ++t) out[l][static_cast<size_t>(t)] = kTable[l].texts[static_cast<size_t>(t)];
    return out;
  }();
  return strings;
}

}  // namespace

const std::string& In(const std::string& language, Id id) {
  size_t row = 0;
  for (size_t l = 0; l < kTable.size(); ++l)
    if (language == kTable[l].code) row = l;
  return Strings()[row][static_cast<size_t>(id)];
}

const std::string& Get(Id id) { return In(Localise::Language, id); }

std::string KillsInOneBlast(int kills) {
  std::string s = Get(Id::KillsInOneBlast);
  const size_t at = s.find("%d");
  if (at != std::string::npos) s.replace(at, 2, std::to_string(kills));
  return s;
}

}  // namespace rc::FeedbackTexts
