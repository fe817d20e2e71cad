#pragma once
// The browser build's saved data. A page's files live in memory and vanish on reload; the data
// folder is mirrored into the browser's own storage (IndexedDB), read back at start and copied
// out again after every frame that committed preference writes. Both directions are
// asynchronous, so the front end waits for the first before it opens the preference store.
// Only the browser build links this.
#include <string>

namespace rc {

class PrefStore;

namespace browser {

/// Mounts the browser's storage at `dir` and starts reading what it keeps there.
void StartLoadingSaves(const std::string& dir);
/// True once the read has ended, well or not; the preference store may be opened from then on.
bool SavesLoaded();
/// Copies the folder to the browser's storage now, as opening `store` left it, and after every
/// commit of the store, one copy at a time. The store must outlive the browser page's run.
void MirrorCommits(PrefStore& store);

}  // namespace browser
}  // namespace rc
