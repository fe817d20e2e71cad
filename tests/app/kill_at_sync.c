// Preloaded into the game by the kill test: the process dies at its Nth flush to disk
// (RUBBLE_KILL_AT_SYNC=N), after that commit's bytes were handed to the kernel and before the
// flush returns, which is the last moment a crash can take a commit away. With
// RUBBLE_SYNC_LOG=FILE it only counts, appending one line per flush.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

static long syncs;

static void BeforeSync(void) {
  ++syncs;
  const char* log = getenv("RUBBLE_SYNC_LOG");
  if (log) {
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      (void)!write(fd, "sync\n", 5);
      close(fd);
    }
  }
  const char* at = getenv("RUBBLE_KILL_AT_SYNC");
  if (at && syncs == atol(at)) raise(SIGKILL);
}

int fsync(int fd) {
  BeforeSync();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
  return real(fd);
}

int fdatasync(int fd) {
  BeforeSync();
  int (*real)(int) = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
  return real(fd);
}
