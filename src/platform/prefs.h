#pragma once
// The persistent preference store: int and float values under case-sensitive text keys.
// Absent keys read 0. Every write is durable at once; reads are served from memory.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace rc {

class PrefStore {
 public:
  using Value = std::variant<int, float>;

  /// Opens (or creates) the store at `path`. A damaged or unreadable file is reported on
  /// standard error, moved aside as PATH.damaged-YYYYMMDD-HHMMSS and replaced by a fresh store;
  /// `Recovered()` then names the kept copy.
  explicit PrefStore(std::string path);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool Has(std::string_view key) const;
  const std::map<std::string, Value, std::less<>>& All() const { return values_; }
  const std::string& Path() const { return path_; }
  /// Where a damaged store was moved aside at open; empty if it opened cleanly.
  const std::string& Recovered() const { return recovered_; }

 private:
  struct Db;
  void Open();
  void Write(std::string_view key, const Value& v);
  std::string path_;
  std::string recovered_;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value, std::less<>> values_;
};

/// The running game's store.
namespace Prefs {
int GetInt(std::string_view key);
float GetFloat(std::string_view key);
void SetInt(std::string_view key, int value);
void SetFloat(std::string_view key, float value);
}  // namespace Prefs

/// The user's data directory for the game: $XDG_DATA_HOME/rubble-city, or
/// ~/.local/share/rubble-city.
std::string DefaultDataDir();

}  // namespace rc
