#include "platform/browser_saves.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <iostream>

#include "platform/prefs.h"
#include "platform/prefs/save_sync.h"

namespace {

bool g_loaded = false;
bool g_loadFailed = false;
std::string g_dir;
rc::PrefStore* g_store = nullptr;

// The mount and the first read. A browser without usable storage (some private windows)
// still plays, from memory. (The scripts below are laid out by the C++ formatter, which splits
// "===" into "== =": they compare with "==".)
EM_JS(void, rubble_idb_load, (const char* dir), {
  var path = UTF8ToString(dir);
  try {
    FS.mkdirTree(path);
    // Without IndexedDB the file system's sync stops the whole program instead of failing.
    if (typeof indexedDB == "undefined" || !indexedDB) throw new Error("this browser has no IndexedDB");
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    console.error("saves: cannot mount the browser's storage at " + path + ": " + e);
    _rubble_idb_loaded(0);
    return;
  }
  FS.syncfs(
      true, function(err) {
        if (err) console.error("saves: cannot read the browser's storage: " + err);
        _rubble_idb_loaded(err ? 0 : 1);
      });
});

EM_JS(void, rubble_idb_store, (), {
  FS.syncfs(
      false, function(err) {
        if (err) console.error("saves: the browser refused to store the progress: " + err);
        _rubble_idb_stored(err ? 0 : 1);
      });
});

rc::SaveSync& Sync() {
  static rc::SaveSync sync([] { rubble_idb_store(); });
  return sync;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void rubble_idb_loaded(int ok) {
  if (!ok) std::cerr << "preferences " << g_dir << ": progress will not survive a reload of this page\n";
  g_loadFailed = !ok;
  g_loaded = true;
}

EMSCRIPTEN_KEEPALIVE void rubble_idb_stored(int ok) {
  rc::SaveSync& s = Sync();
  const bool firstFailure = !ok && s.Failures() == 0;
  s.Finished(ok != 0);
  // The player is told on screen, as when the desktop's disk refuses the store.
  if (g_store) g_store->SetMirrorFailing(!ok || g_loadFailed);
  if (firstFailure) std::cerr << "preferences " << g_dir << ": not stored; tried again at the next change\n";
}

/// For the page and the browser test: whether every commit so far is in the browser's storage.
EMSCRIPTEN_KEEPALIVE int rubble_saves_settled() { return g_loaded && !Sync().Pending() ? 1 : 0; }

}  // extern "C"

namespace rc::browser {

void StartLoadingSaves(const std::string& dir) {
  g_dir = dir;
  rubble_idb_load(dir.c_str());
}

bool SavesLoaded() { return g_loaded; }

void MirrorCommits(PrefStore& store) {
  g_store = &store;
  store.SetMirrorFailing(g_loadFailed);
  store.afterCommit = [] { Sync().Committed(); };
  // Opening may already have changed the folder without a commit: a damaged store moved aside
  // and a new one created. Left in memory only, the next visit would find the damage again and
  // the kept copy would be lost with the page.
  Sync().Committed();
}

}  // namespace rc::browser

#endif  // __EMSCRIPTEN__
