#pragma once
// Runs the built rubblecity with arguments and collects what it printed.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace rc::test {

struct AppResult {
  int status;  // the exit code; 128 + N when signal N ended it
  std::string out;
};

/// `args` follow the program name on a shell command line; standard error joins the output.
/// `env` is put before the program name ("NAME=value ...").
inline AppResult RunApp(const std::string& args, const std::string& env = "") {
  std::string cmd = env + (env.empty() ? "" : " ") + std::string(RUBBLE_APP_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  std::array<char, 4096> buf{};
  while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
  const int st = pclose(p);
  if (WIFSIGNALED(st)) return {128 + WTERMSIG(st), out};
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

}  // namespace rc::test
