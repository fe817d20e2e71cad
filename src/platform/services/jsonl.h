#pragma once
// Append-only JSON-lines logs that the service stand-ins write into the data directory.
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace rc::services {

/// One log file, one JSON object per line. Each line is flushed at once, so a run that dies
/// still leaves what it showed or sent on disk.
class JsonlLog {
 public:
  JsonlLog() = default;
  ~JsonlLog();
  JsonlLog(const JsonlLog&) = delete;
  JsonlLog& operator=(const JsonlLog&) = delete;

  /// Opens DIR/NAME for appending; a failure is reported once and later writes are dropped.
  void Open(const std::string& dir, const std::string& name);
  void Close();
  void Write(const nlohmann::json& line);
  const std::string& Path() const { return path_; }
  int LinesWritten() const { return lines_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  int lines_ = 0;
};

/// A short, non-reversible fingerprint of a secret ("k:1a2b3c4d"), so logs can tell two keys
/// apart without holding either.
std::string Fingerprint(const std::string& secret);

}  // namespace rc::services
