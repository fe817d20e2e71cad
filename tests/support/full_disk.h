#pragma once
// Every write to a file fails the way it does on a full disk while a FullDisk lives (or until
// Free()): the process's file size limit is set to zero.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <iostream>

namespace rc::test {

class FullDisk {
 public:
  FullDisk() {
    signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails instead of ending the process
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
  }
  ~FullDisk() { Free(); }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  void Free() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    // A standard stream sent to a file failed meanwhile and would stay failed.
    std::cout.clear();
    std::cerr.clear();
  }

 private:
  rlimit saved_{};
};

}  // namespace rc::test
