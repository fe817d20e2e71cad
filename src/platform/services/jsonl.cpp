#include "platform/services/jsonl.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace rc::services {

JsonlLog::~JsonlLog() { Close(); }

void JsonlLog::Open(const std::string& dir, const std::string& name) {
  Close();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  path_ = (std::filesystem::path(dir) / name).string();
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) std::cerr << "warning: cannot write " << path_ << ": " << std::strerror(errno) << "\n";
}

void JsonlLog::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

void JsonlLog::Write(const nlohmann::json& line) {
  if (!file_) return;
  // Replacement of invalid UTF-8 keeps one bad event name from throwing out of a frame.
  std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), file_);
  std::fflush(file_);
  ++lines_;
}

std::string Fingerprint(const std::string& secret) {
  // FNV-1a over a salted copy: 32 bits cannot give back a 20-character key, yet two different
  // keys almost never share a fingerprint.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](unsigned char c) {
    h ^= c;
    h *= 1099511628211ull;
  };
  for (char c : std::string_view("rubble-city/key-fingerprint/")) mix(static_cast<unsigned char>(c));
  for (char c : secret) mix(static_cast<unsigned char>(c));
  char buf[16];
  std::snprintf(buf, sizeof buf, "k:%08x", static_cast<unsigned>(h >> 32));
  return buf;
}

}  // namespace rc::services
