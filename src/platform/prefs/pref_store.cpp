#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace rc {

namespace {

// Marks the file as ours, so that an unrelated database found at our path is moved aside
// instead of being written into. ("RBCT")
constexpr int kApplicationId = 0x52424354;
constexpr int kSchemaVersion = 1;
// Something else writing to the file at the same moment (a backup tool, sqlite3 by hand) should
// delay us briefly, not be mistaken for damage.
constexpr int kBusyTimeoutMs = 2000;
// The logs SQLite keeps next to the store; they belong to it wherever it goes.
constexpr const char* kSidecarSuffixes[] = {"-wal", "-journal", "-shm"};

// `value` has no declared type on purpose: such a column keeps every value exactly as bound,
// so an int stays INTEGER and a float stays REAL even when it is whole (70.0). A declared
// NUMERIC or REAL type would convert one into the other and lose which type the key holds.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";
constexpr const char* kSelectAll = "SELECT key, value FROM prefs;";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2);";

void Report(const std::string& path, const std::string& what) {
  // Standard error sent to a file on the same full disk fails too; it must not stay failed
  // for the report that writing works again.
  std::cerr.clear();
  std::cerr << "preferences " << path << ": " << what << "\n";
}

// Why a store could not be used as it is.
enum class Fault {
  kNone,
  kDamaged,      // the file is not a usable store of ours: move it aside, start fresh
  kUnavailable,  // the file may be fine but cannot be used now: leave it alone
};

struct Failure {
  Fault fault = Fault::kNone;
  std::string what;
};

Fault Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE: return Fault::kNone;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH: return Fault::kDamaged;
    default:
      // Busy, locked, out of memory, disk full, I/O errors: the data may be intact, and a
      // second copy of the game may be holding it. Moving it aside could lose a good store.
      return Fault::kUnavailable;
  }
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string s = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  return s + " (code " + std::to_string(rc) + ")";
}

// Finalizes a statement used during open.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

std::string TimestampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// SQLite replays or discards a -journal next to the file before it reads the header, which
// would change the evidence of a store that is no database at all. Checking the header first
// keeps such a file and its logs byte for byte. Our store is never empty once created (its
// table is made in the same transaction as the file), so an empty file is a store that lost
// its contents.
const char* HeaderFault(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;  // missing, or unreadable: the open decides
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  if (got == 0) return "the file is empty";
  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero
  if (got == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0) return nullptr;
  return "not a database file";
}

}  // namespace

namespace {

// The handles of an open store.
struct Connection {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(handle);
  }
  // Closing a WAL database normally checkpoints into the main file; a damaged store must reach
  // its aside name with exactly the bytes it had.
  void KeepBytesOnClose() const { sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }
};

Failure Exec(sqlite3* db, const char* sql) {
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  Failure f;
  if (rc != SQLITE_OK) {
    f.fault = Classify(rc);
    if (f.fault == Fault::kNone) f.fault = Fault::kUnavailable;
    f.what = (msg ? std::string(msg) : std::string(sqlite3_errstr(rc))) + " (code " + std::to_string(rc) + ")";
  }
  sqlite3_free(msg);
  return f;
}

Failure Fail(sqlite3* db, int rc) {
  Fault fault = Classify(rc);
  if (fault == Fault::kNone) fault = Fault::kUnavailable;
  return {fault, ErrorText(db, rc)};
}

// Reads one integer pragma (application_id, user_version).
Failure PragmaInt(sqlite3* db, const char* sql, int* out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  *out = sqlite3_column_int(s.stmt, 0);
  return {};
}

// Checks that the file is our store (or an empty database) before anything is written to it.
// `fresh` is set when the file holds no tables at all and still needs the schema.
Failure Validate(sqlite3* db, bool* fresh) {
  int appId = 0;
  int version = 0;
  if (Failure f = PragmaInt(db, "PRAGMA application_id;", &appId); f.fault != Fault::kNone) return f;
  if (Failure f = PragmaInt(db, "PRAGMA user_version;", &version); f.fault != Fault::kNone) return f;

  int tables = 0;
  bool ourTable = false;
  {
    Statement s;
    int rc = sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table';", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc);
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      ++tables;
      const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
      const auto* sql = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 1));
      if (name && sql && std::strcmp(name, "prefs") == 0) {
        std::string expected = kCreateSchema;
        expected.pop_back();  // sqlite_schema keeps the statement without its ';'
        if (expected != sql) return {Fault::kDamaged, "table prefs has an unexpected layout"};
        ourTable = true;
      }
    }
    if (rc != SQLITE_DONE) return Fail(db, rc);
  }

  if (tables == 0 && appId == 0 && version == 0) {
    *fresh = true;
    return {};
  }
  if (appId != kApplicationId) return {Fault::kDamaged, "not a preference store of this game"};
  if (version != kSchemaVersion) {
    return {Fault::kDamaged, "store version " + std::to_string(version) + " is not " + std::to_string(kSchemaVersion)};
  }
  if (!ourTable) return {Fault::kDamaged, "the prefs table is missing"};

  // quick_check reads every page, so damage in pages that no lookup touches yet is found now,
  // while the whole store can still be kept aside, and not in the middle of a level.
  Statement s;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  rc = sqlite3_step(s.stmt);
  if (rc != SQLITE_ROW) return Fail(db, rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
  if (!verdict || std::strcmp(verdict, "ok") != 0) {
    return {Fault::kDamaged, std::string("integrity check failed: ") + (verdict ? verdict : "?")};
  }
  return {};
}

Failure OpenHandle(const std::string& path, int flags, Connection* c) {
  const bool existed = Exists(path);
  const int rc = sqlite3_open_v2(path.c_str(), &c->handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    // An existing file that cannot even be opened (no read permission, a directory) is as
    // unreadable as a damaged one; a missing one means the place itself is unusable.
    return {existed ? Fault::kDamaged : Fault::kUnavailable, ErrorText(c->handle, rc)};
  }
  sqlite3_extended_result_codes(c->handle, 1);
  sqlite3_busy_timeout(c->handle, kBusyTimeoutMs);
  return {};
}

Failure CreateSchema(sqlite3* db) {
  const std::string create = "BEGIN; " + std::string(kCreateSchema) +
                             " PRAGMA application_id = " + std::to_string(kApplicationId) +
                             "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
  Failure f = Exec(db, create.c_str());
  if (f.fault != Fault::kNone) Exec(db, "ROLLBACK;");
  return f;
}

// A stored number the game can use as a float: a double beyond the float range would become
// infinity, which no counter or balance of the game can come back from.
bool FitsAFloat(double v) { return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX); }

// Loads every value; rows this build cannot read are reported and left in the file untouched.
Failure LoadValues(sqlite3* db, const std::string& path, PrefStore::Values* out) {
  Statement s;
  int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &s.stmt, nullptr);
  if (rc != SQLITE_OK) return Fail(db, rc);
  PrefStore::Values loaded;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) {
      Report(path, "ignoring a value whose key is not text");
      continue;
    }
    std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                    static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
    const int type = sqlite3_column_type(s.stmt, 1);
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 1);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        Report(path, "ignoring \"" + key + "\": " + std::to_string(v) + " does not fit an int");
        continue;
      }
      loaded[key] = static_cast<int>(v);
    } else if (type == SQLITE_FLOAT) {
      const double v = sqlite3_column_double(s.stmt, 1);
      if (!FitsAFloat(v)) {
        Report(path, "ignoring \"" + key + "\": " + std::to_string(v) + " is not a usable float");
        continue;
      }
      loaded[key] = static_cast<float>(v);
    } else {
      Report(path, "ignoring \"" + key + "\": it holds neither an int nor a float");
    }
  }
  if (rc != SQLITE_DONE) return Fail(db, rc);
  *out = std::move(loaded);
  return {};
}

// WAL with synchronous=FULL: a commit is one append to the log plus one fsync, so a write is on
// disk when its commit returns and survives a killed process or a power cut; a rollback journal
// would need two to three fsyncs per commit for the same promise.
Failure UseWriteAheadLog(sqlite3* db, const std::string& path) {
#ifdef __EMSCRIPTEN__
  // A browser page's files are memory, copied whole to the browser's storage between frames:
  // the log saves no fsync there, and its shared index needs a shared mmap the browser only
  // imitates. A commit leaves the plain file complete, which is what the copy takes.
  (void)path;
  return Exec(db, "PRAGMA journal_mode = DELETE;");
#else
  Statement mode;
  std::string got;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL;", -1, &mode.stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(mode.stmt) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
    if (text) got = text;
  }
  // Some file systems have no shared memory for the log's index; the rollback journal with
  // FULL sync is just as durable, only slower.
  if (got != "wal") Report(path, "write-ahead log unavailable, using a rollback journal");
  return Exec(db, "PRAGMA synchronous = FULL;");
#endif
}

// Opens the store for reading and writing, creating it when there is none; `loaded` gets its
// values.
Failure OpenForWriting(const std::string& path, Connection* c, PrefStore::Values* loaded) {
  if (const char* fault = HeaderFault(path)) return {Fault::kDamaged, fault};
  if (Failure f = OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, c); f.fault != Fault::kNone) return f;
  bool fresh = false;
  if (Failure f = Validate(c->handle, &fresh); f.fault != Fault::kNone) {
    c->KeepBytesOnClose();
    return f;
  }
  if (fresh) {
    if (Failure f = CreateSchema(c->handle); f.fault != Fault::kNone) return f;
  }
  if (Failure f = LoadValues(c->handle, path, loaded); f.fault != Fault::kNone) return f;
  if (Failure f = UseWriteAheadLog(c->handle, path); f.fault != Fault::kNone) return f;
  const int rc = sqlite3_prepare_v3(c->handle, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &c->upsert, nullptr);
  if (rc != SQLITE_OK) return Fail(c->handle, rc);
  return {};
}

// Reads a store without changing a byte of it or of its folder.
Failure ReadOnly(const std::string& path, PrefStore::Values* loaded) {
  if (const char* fault = HeaderFault(path)) return {Fault::kDamaged, fault};
  Connection c;
  if (Failure f = OpenHandle(path, SQLITE_OPEN_READONLY, &c); f.fault != Fault::kNone) return f;
  c.KeepBytesOnClose();
  bool fresh = false;
  if (Failure f = Validate(c.handle, &fresh); f.fault != Fault::kNone) return f;
  if (fresh) return {};
  return LoadValues(c.handle, path, loaded);
}

// With no log to replay, SQLite can read the file as it stands, creating nothing next to it:
// the way in when the folder or the disk takes no new file at all.
Failure ReadAsItStands(const std::string& path, PrefStore::Values* loaded) {
  std::string uri = "file:";
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const unsigned char ch : path) {
    if (std::isalnum(ch) || std::strchr("/-_.~", ch)) {
      uri += static_cast<char>(ch);
    } else {
      uri += '%';
      uri += kHex[ch >> 4];
      uri += kHex[ch & 15];
    }
  }
  uri += "?immutable=1";
  Connection c;
  if (Failure f = OpenHandle(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &c); f.fault != Fault::kNone) return f;
  bool fresh = false;
  if (Failure f = Validate(c.handle, &fresh); f.fault != Fault::kNone) return f;
  if (fresh) return {};
  return LoadValues(c.handle, path, loaded);
}

// A store in write-ahead-log mode cannot be read in place from a folder where SQLite may not
// create the log's index; a private copy of the store and its log reads the same values.
Failure ReadACopy(const std::string& path, PrefStore::Values* loaded) {
  std::error_code ec;
  std::string dir = (fs::temp_directory_path(ec) / "rubble-city-prefs-XXXXXX").string();
  if (ec || !mkdtemp(dir.data())) return {Fault::kUnavailable, "no temporary folder to read a copy in"};
  const std::string copy = dir + "/prefs.sqlite";
  Failure f;
  fs::copy_file(path, copy, ec);
  if (!ec && Exists(path + "-wal")) fs::copy_file(path + "-wal", copy + "-wal", ec);
  if (ec) {
    f = {Fault::kUnavailable, "cannot copy the store: " + ec.message()};
  } else {
    Connection c;
    f = OpenHandle(copy, SQLITE_OPEN_READWRITE, &c);
    bool fresh = false;
    if (f.fault == Fault::kNone) f = Validate(c.handle, &fresh);
    if (f.fault == Fault::kNone && !fresh) f = LoadValues(c.handle, path, loaded);
  }
  fs::remove_all(dir, ec);
  return f;
}

bool DanglingLink(const std::string& path) {
  std::error_code ec;
  return fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(fs::status(path, ec));
}

// A store we created and could not even give its table would be taken for a damaged one next
// time.
void RemoveEmptyLeftover(const std::string& path, bool existedBefore) {
  std::error_code ec;
  if (!existedBefore && Exists(path) && fs::file_size(path, ec) == 0) fs::remove(path, ec);
}

bool Writable(const std::string& path) { return access(path.c_str(), W_OK) == 0; }

}  // namespace

struct PrefStore::Db : Connection {
  // A failing disk would otherwise print one line per commit; report when writing starts to
  // fail and again when it recovers.
  bool failing = false;
};

namespace {

using Rows = std::vector<std::pair<std::string, PrefStore::Value>>;

// The rows of the keys not yet on disk, which move from `unsaved` to `sent` until the
// transaction's outcome is known.
Rows SendUnsaved(const PrefStore::Values& values, std::set<std::string, std::less<>>& unsaved,
                 std::set<std::string, std::less<>>& sent) {
  Rows rows;
  rows.reserve(unsaved.size());
  for (const std::string& key : unsaved) rows.emplace_back(key, values.find(key)->second);
  sent = std::move(unsaved);
  unsaved.clear();
  return rows;
}

// One transaction: a crash or a refusal keeps all of the rows or none.
Failure WriteRows(const Connection& db, const Rows& rows) {
  sqlite3* h = db.handle;
  Failure f = Exec(h, "BEGIN IMMEDIATE;");
  sqlite3_stmt* s = db.upsert;
  for (auto it = rows.begin(); f.fault == Fault::kNone && it != rows.end(); ++it) {
    const auto& [key, v] = *it;
    sqlite3_reset(s);
    // The key is bound, never spliced into SQL: keys carry scene object names.
    int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) {
      rc = std::holds_alternative<int>(v) ? sqlite3_bind_int(s, 2, std::get<int>(v))
                                          : sqlite3_bind_double(s, 2, static_cast<double>(std::get<float>(v)));
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) f = Fail(h, rc);
  }
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (f.fault == Fault::kNone) f = Exec(h, "COMMIT;");
  if (f.fault != Fault::kNone) Exec(h, "ROLLBACK;");
  return f;
}

}  // namespace

// The thread that runs background commits. It touches the connection only between taking a
// batch and posting its outcome; the game's thread leaves the connection alone meanwhile.
struct PrefStore::Writer {
  std::mutex m;
  std::condition_variable cv;
  const Connection* db = nullptr;
  Rows rows;
  bool queued = false;  // rows wait for the thread
  bool done = false;    // the thread has written them; outcome tells how it went
  bool stop = false;
  Failure outcome;
  bool busy = false;                      // (game's thread only) a batch was handed over and not yet taken up
  std::thread thread{[this] { Run(); }};  // last, so that it starts with the rest in place

  ~Writer() {
    {
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    cv.notify_all();
    thread.join();
  }

  void Run() {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [this] { return queued || stop; });
      if (!queued) return;
      queued = false;
      Rows batch = std::move(rows);
      lock.unlock();
      Failure f = WriteRows(*db, batch);
      lock.lock();
      outcome = std::move(f);
      done = true;
      cv.notify_all();
    }
  }
};

PrefStore::PrefStore(std::string path) : path_(std::move(path)) { Open(); }

PrefStore::~PrefStore() {
  Commit();
  writer_.reset();
  db_.reset();
  if (lockFd_ >= 0) close(lockFd_);  // releases the lock
}

std::string PrefStore::Folder() const {
  const fs::path parent = fs::path(path_).parent_path();
  return parent.empty() ? "." : parent.string();
}

void PrefStore::Open() {
  if (!PrepareFolder()) return;
  if (!TakeLock()) {
    ReadWithoutWriting(SaveState::kLocked, "another copy of the game is using " + Folder());
    return;
  }
  if (DanglingLink(path_)) {
    // Following it would create a store wherever it points; the place it names may only be
    // missing for now (a drive not mounted).
    std::error_code ec;
    state_ = SaveState::kFailing;
    Report(path_, "is a link to " + fs::read_symlink(path_, ec).string() +
                      ", which does not exist; preferences are kept in memory and will not be saved this run");
    return;
  }
  if (!Writable(Folder()) || (Exists(path_) && !Writable(path_))) {
    ReadWithoutWriting(SaveState::kReadOnly, "the store or its folder is read-only");
    return;
  }
  const bool existed = Exists(path_);
  auto db = std::make_unique<Db>();
  Values loaded;
  Failure failure = OpenForWriting(path_, db.get(), &loaded);
  if (failure.fault == Fault::kDamaged) {
    db.reset();
    if (!MoveAside(failure.what)) return;
    db = std::make_unique<Db>();
    failure = OpenForWriting(path_, db.get(), &loaded);
  }
  if (failure.fault == Fault::kNone) {
    values_ = std::move(loaded);
    db_ = std::move(db);
    return;
  }
  db.reset();
  RemoveEmptyLeftover(path_, existed);
  ReadWithoutWriting(SaveState::kFailing, failure.what);
  retryable_ = state_ == SaveState::kFailing;
}

bool PrefStore::PrepareFolder() {
  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (!ec) return true;
  state_ = SaveState::kFailing;
  Report(path_, "cannot create the folder " + parent.string() + ": " + ec.message() +
                    "; preferences are kept in memory and will not be saved this run");
  return false;
}

bool PrefStore::TakeLock() {
  // The lock is on the folder itself, so it covers the store's logs and needs no file of its own.
  lockFd_ = open(Folder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (lockFd_ < 0) return true;  // nothing to lock with; the store's own locks still guard it
  if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return true;
  close(lockFd_);
  lockFd_ = -1;
  return false;
}

bool PrefStore::MoveAside(const std::string& why) {
  std::error_code ec;
  std::string aside = path_ + ".damaged-" + TimestampNow();
  for (int n = 2; Exists(aside); ++n) aside = path_ + ".damaged-" + TimestampNow() + "-" + std::to_string(n);
  fs::rename(path_, aside, ec);
  if (ec) {
    state_ = SaveState::kFailing;
    Report(path_, "the store is damaged (" + why + ") and could not be moved aside: " + ec.message() +
                      "; it is left untouched, preferences are kept in memory and will not be saved this run");
    return false;
  }
  // The logs belong to the damaged file: left behind, they would be replayed into the new one.
  for (const char* suffix : kSidecarSuffixes) {
    if (Exists(path_ + suffix)) {
      std::error_code sideEc;
      fs::rename(path_ + suffix, aside + suffix, sideEc);
      if (sideEc) fs::remove(path_ + suffix, sideEc);
    }
  }
  recovered_ = aside;
  Report(path_, "the store is damaged (" + why + "); it was moved to " + aside + " and a new, empty store was started");
  return true;
}

void PrefStore::ReadWithoutWriting(SaveState state, const std::string& why) {
  state_ = state;
  Values loaded;
  Failure f;
  if (Exists(path_)) {
    f = ReadOnly(path_, &loaded);
    std::error_code ec;
    const bool noLog = !Exists(path_ + "-wal") || fs::file_size(path_ + "-wal", ec) == 0;
    if (f.fault == Fault::kUnavailable) f = noLog ? ReadAsItStands(path_, &loaded) : ReadACopy(path_, &loaded);
  }
  if (f.fault == Fault::kNone) {
    values_ = std::move(loaded);
    Report(path_, why + "; the saved progress was read, but progress will not be saved this run");
    return;
  }
  // What the disk holds is unknown now: writing this run's values later could overwrite it.
  state_ = state == SaveState::kFailing ? SaveState::kReadOnly : state;
  Report(path_, why + "; the store cannot be read either (" + f.what +
                    "), so preferences are kept in memory and will not be saved this run");
}

void PrefStore::Retry() {
  const bool existed = Exists(path_);
  auto db = std::make_unique<Db>();
  Values onDisk;
  if (OpenForWriting(path_, db.get(), &onDisk).fault != Fault::kNone) {
    db.reset();
    RemoveEmptyLeftover(path_, existed);
    return;
  }
  // What this run holds in memory is newer than what the disk had when the run started.
  db_ = std::move(db);
  state_ = SaveState::kSaving;
  retryable_ = false;
  Report(path_, "the store can be written again");
}

void PrefStore::Commit() {
  if (StartCommit()) WriteUnsaved();
}

void PrefStore::CommitInBackground() {
#ifdef __EMSCRIPTEN__
  Commit();
#else
  if (!StartCommit()) return;
  if (!writer_) writer_ = std::make_unique<Writer>();
  Rows rows = SendUnsaved(values_, unsaved_, sent_);
  {
    std::lock_guard<std::mutex> lock(writer_->m);
    writer_->db = db_.get();
    writer_->rows = std::move(rows);
    writer_->queued = true;
  }
  writer_->busy = true;
  writer_->cv.notify_all();
#endif
}

// What both commits do first. The writer's transaction is taken up, so that transactions land
// one per frame and in order (it has had a whole frame to land, so this rarely waits); then
// whether there is something to write and a store to write it to, a store lost since the last
// commit being opened again.
bool PrefStore::StartCommit() {
  holding_ = false;
  TakeUpWrite();
  if (state_ == SaveState::kSaving && unsaved_.empty()) return false;
  if (state_ != SaveState::kSaving && !retryable_) return false;
  if (commitsUntilRetry_ > 0) {
    --commitsUntilRetry_;
    return false;
  }
  if (!db_) Retry();
  if (db_) return true;
  commitsUntilRetry_ = kRetryCommits;
  return false;
}

void PrefStore::TakeUpWrite() {
  if (!writer_ || !writer_->busy) return;
  Failure f;
  {
    std::unique_lock<std::mutex> lock(writer_->m);
    writer_->cv.wait(lock, [this] { return writer_->done; });
    writer_->done = false;
    f = std::move(writer_->outcome);
  }
  writer_->busy = false;
  AfterWrite(f.fault == Fault::kNone, f.what);
}

void PrefStore::WriteUnsaved() {
  const Failure f = WriteRows(*db_, SendUnsaved(values_, unsaved_, sent_));
  AfterWrite(f.fault == Fault::kNone, f.what);
}

void PrefStore::AfterWrite(bool written, const std::string& why) {
  if (written) {
    sent_.clear();
    if (db_->failing) Report(path_, "writing works again");
    db_->failing = false;
    state_ = SaveState::kSaving;
    if (afterCommit) afterCommit();
    return;
  }
  // Memory still holds their newest values: the next write takes them again.
  unsaved_.insert(sent_.begin(), sent_.end());
  sent_.clear();
  if (!db_->failing) Report(path_, "could not save (" + why + "); progress holds for this run and is tried again");
  db_->failing = true;
  state_ = SaveState::kFailing;
  retryable_ = true;
  commitsUntilRetry_ = kRetryCommits;
}

int PrefStore::GetInt(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float PrefStore::GetFloat(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

bool PrefStore::Has(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefStore::SetInt(std::string_view key, int value) { Write(key, value); }

void PrefStore::SetFloat(std::string_view key, float value) { Write(key, value); }

void PrefStore::Write(std::string_view key, const Value& v) {
  // Memory first: the rest of this run reads the new value even if the disk refuses it.
  auto it = values_.find(key);
  if (it == values_.end()) {
    it = values_.emplace(std::string(key), v).first;
  } else {
    it->second = v;
  }
  if (const float* f = std::get_if<float>(&v); f && !std::isfinite(*f)) {
    // SQLite stores a NaN as NULL, which would read back as a missing key, and an infinity
    // would stay in the balance for good: the disk keeps the last real number.
    Report(path_, "could not save \"" + std::string(key) +
                      "\" (the value is not a finite number); it holds for this run only");
    unsaved_.erase(it->first);
    return;
  }
  unsaved_.insert(it->first);
  if (!holding_) Commit();
}

std::string DefaultDataDir() {
  // The base directory specification asks to ignore a relative XDG_DATA_HOME.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/rubble-city";
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return std::string(home) + "/.local/share/rubble-city";
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  return ((ec ? fs::path(".") : cwd) / ".rubble-city").string();
}

}  // namespace rc
