#pragma once
// The persistent preference store: int and float values under case-sensitive text keys.
// Absent keys read 0; reads are served from memory. A write outside a held batch is durable
// when it returns; while the engine holds a frame's batch, the frame's writes reach the disk
// together in one transaction after its end, so a crash keeps all of them or none.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

namespace rc {

class PrefStore {
 public:
  using Value = std::variant<int, float>;
  using Values = std::map<std::string, Value, std::less<>>;

  /// Whether writes reach the disk, and if not, why.
  enum class SaveState {
    kSaving,
    kLocked,    // another running copy of the game owns the data directory
    kReadOnly,  // the data directory or the store cannot be written
    kFailing,   // the disk refuses the writes (full, or the store cannot be opened): retried
    kNotKept,   // the file is written, but the copy that must follow it (the browser's storage) is refused
  };

  /// Opens (or creates) the store at `path` and takes the lock on its folder. A damaged or
  /// unreadable file is reported on standard error, moved aside as
  /// PATH.damaged-YYYYMMDD-HHMMSS and replaced by a fresh store; `Recovered()` then names the
  /// kept copy. A store that cannot be written (locked, read-only) is still read, and the run
  /// plays on from memory.
  explicit PrefStore(std::string path);
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  bool Has(std::string_view key) const;
  const Values& All() const { return values_; }
  const std::string& Path() const { return path_; }
  /// Where a damaged store was moved aside at open; empty if it opened cleanly.
  const std::string& Recovered() const { return recovered_; }

  /// From now until Commit(), writes are kept in memory and reach the disk together.
  void Hold() { holding_ = true; }
  /// Writes everything not yet on disk in one transaction and ends the held batch. A store
  /// that the disk refused is tried again every kRetryCommits commits.
  void Commit();
  /// Commit() for the end of a frame: the transaction runs on the store's writer thread while
  /// the next frame plays, so a frame does not wait for the disk (an fsync on a phone's flash
  /// can outlast a frame). The next commit of either kind first waits for it, so transactions
  /// land one per frame and in order, and takes up its outcome (State(), afterCommit, the
  /// reports). Where there are no threads (the browser's page) this is Commit().
  void CommitInBackground();
  static constexpr int kRetryCommits = 300;  // five seconds of frames

  SaveState State() const { return state_ == SaveState::kSaving && mirrorFailing_ ? SaveState::kNotKept : state_; }
  bool Saving() const { return State() == SaveState::kSaving; }
  /// The copy that follows the file (see afterCommit) was refused, or works again.
  void SetMirrorFailing(bool failing) { mirrorFailing_ = failing; }

  /// Called after each transaction that reached the file (once per held batch), for a copy
  /// that must follow the file (the browser's storage).
  std::function<void()> afterCommit;

 private:
  struct Db;
  struct Writer;
  void Open();
  std::string Folder() const;
  bool PrepareFolder();
  bool TakeLock();
  bool MoveAside(const std::string& why);
  void ReadWithoutWriting(SaveState state, const std::string& why);
  void Retry();
  bool StartCommit();
  void WriteUnsaved();
  void TakeUpWrite();
  void AfterWrite(bool written, const std::string& why);
  void Write(std::string_view key, const Value& v);
  std::string path_;
  std::string recovered_;
  std::unique_ptr<Db> db_;
  // The writer thread and the transaction it has in hand; made at the first background commit.
  std::unique_ptr<Writer> writer_;
  Values values_;
  // Keys whose value in memory has not reached the disk yet, and those on their way there in
  // the writer's transaction.
  std::set<std::string, std::less<>> unsaved_;
  std::set<std::string, std::less<>> sent_;
  SaveState state_ = SaveState::kSaving;
  bool holding_ = false;
  bool mirrorFailing_ = false;
  // Writing may be tried again: what the disk holds is known (read at open, or no file).
  bool retryable_ = false;
  int commitsUntilRetry_ = 0;
  int lockFd_ = -1;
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
