#pragma once
// Runs the built rubblecity with arguments and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace rc::test {

struct AppResult {
  int status;
  std::string out;
};

/// `args` follow the program name on a shell command line; standard error joins the output.
inline AppResult RunApp(const std::string& args) {
  std::string cmd = std::string(RUBBLE_APP_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  int st = pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace rc::test
