#include <sqlite3.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <system_error>

#include "platform/prefs.h"

namespace fs = std::filesystem;

namespace rc {

namespace {

// Marks the file as ours, so that an unrelated database found at our path is moved aside
// instead of being written into. ("RBCT")
constexpr int kApplicationId = 0x52424354;
constexpr int kSchemaVersion = 1;

// `value` has no declared type on purpose: such a column keeps every value exactly as bound,
// so an int stays INTEGER and a float stays REAL even when it is whole (70.0). A declared
// NUMERIC or REAL type would convert one into the other and lose which type the key holds.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";

void Report(const std::string& path, const std::string& what) {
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
    case SQLITE_DONE:
      return Fault::kNone;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_SCHEMA:
    case SQLITE_MISMATCH:
      return Fault::kDamaged;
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
// keeps such a file and its logs byte for byte. An empty file is a valid, empty database.
bool LooksLikeADatabase(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;  // missing, or unreadable: the open decides
  char header[16] = {};
  in.read(header, sizeof header);
  const std::streamsize got = in.gcount();
  if (got == 0) return true;
  static constexpr char kMagic[16] = "SQLite format 3";  // with its terminating zero
  return got == sizeof header && std::memcmp(header, kMagic, sizeof header) == 0;
}

}  // namespace

struct PrefStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  // A failing disk would otherwise print one line per write; report when writing starts to
  // fail and again when it recovers.
  bool failing = false;

  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_close_v2(handle);
  }
};

namespace {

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

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) { Open(); }

PrefStore::~PrefStore() = default;

void PrefStore::Open() {
  // Returns the open handle, or nothing with `failure` set. A damaged file is moved aside and
  // the open is tried once more, on an empty file.
  auto attempt = [this](Failure* failure) -> std::unique_ptr<Db> {
    auto db = std::make_unique<Db>();
    const bool existed = Exists(path_);
    int rc = sqlite3_open_v2(path_.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      // An existing file that cannot even be opened (no read permission, a directory) is as
      // unreadable as a damaged one; a missing one means the place itself is unusable.
      *failure = {existed ? Fault::kDamaged : Fault::kUnavailable, ErrorText(db->handle, rc)};
      return nullptr;
    }
    sqlite3_extended_result_codes(db->handle, 1);
    // Another copy of the game writing at the same moment should delay us briefly, not be
    // mistaken for damage.
    sqlite3_busy_timeout(db->handle, 2000);

    bool fresh = false;
    *failure = Validate(db->handle, &fresh);
    if (failure->fault != Fault::kNone) {
      // Closing a WAL database normally checkpoints into the main file; a damaged store must
      // reach its aside name with exactly the bytes it had.
      sqlite3_db_config(db->handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      return nullptr;
    }
    // A file we may read but not write still gives the player their progress for this run.
    const bool readOnly = sqlite3_db_readonly(db->handle, "main") == 1;
    if (readOnly) {
      *failure = {Fault::kUnavailable, "the file is read-only"};
      if (fresh) return nullptr;
    }
    if (fresh) {
      const std::string create = "BEGIN; " + std::string(kCreateSchema) +
                                 " PRAGMA application_id = " + std::to_string(kApplicationId) +
                                 "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
      *failure = Exec(db->handle, create.c_str());
      if (failure->fault != Fault::kNone) {
        Exec(db->handle, "ROLLBACK;");
        return nullptr;
      }
    }

    // Load every value; rows this build cannot read are reported and left in the file untouched.
    Statement s;
    rc = sqlite3_prepare_v2(db->handle, "SELECT key, value FROM prefs;", -1, &s.stmt, nullptr);
    if (rc != SQLITE_OK) {
      *failure = Fail(db->handle, rc);
      return nullptr;
    }
    std::map<std::string, Value, std::less<>> loaded;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      if (sqlite3_column_type(s.stmt, 0) != SQLITE_TEXT) {
        Report(path_, "ignoring a value whose key is not text");
        continue;
      }
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(s.stmt, 0)));
      const int type = sqlite3_column_type(s.stmt, 1);
      if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(s.stmt, 1);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
          Report(path_, "ignoring \"" + key + "\": " + std::to_string(v) + " does not fit an int");
          continue;
        }
        loaded[key] = static_cast<int>(v);
      } else if (type == SQLITE_FLOAT) {
        loaded[key] = static_cast<float>(sqlite3_column_double(s.stmt, 1));
      } else {
        Report(path_, "ignoring \"" + key + "\": it holds neither an int nor a float");
      }
    }
    if (rc != SQLITE_DONE) {
      *failure = Fail(db->handle, rc);
      return nullptr;
    }
    values_ = std::move(loaded);
    if (readOnly) return nullptr;

    // WAL with synchronous=FULL: a commit is one append to the log plus one fsync, so a write
    // is on disk when SetInt returns and survives a killed process or a power cut; a rollback
    // journal would need two to three fsyncs per write for the same promise.
    {
      Statement mode;
      std::string got;
      if (sqlite3_prepare_v2(db->handle, "PRAGMA journal_mode = WAL;", -1, &mode.stmt, nullptr) == SQLITE_OK &&
          sqlite3_step(mode.stmt) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(mode.stmt, 0));
        if (text) got = text;
      }
      // Some file systems have no shared memory for the log's index; the rollback journal
      // with FULL sync is just as durable, only slower.
      if (got != "wal") Report(path_, "write-ahead log unavailable, using a rollback journal");
    }
    if (Failure f = Exec(db->handle, "PRAGMA synchronous = FULL;"); f.fault != Fault::kNone) {
      *failure = f;
      return nullptr;
    }

    rc = sqlite3_prepare_v3(db->handle, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2);", -1,
                            SQLITE_PREPARE_PERSISTENT, &db->upsert, nullptr);
    if (rc != SQLITE_OK) {
      *failure = Fail(db->handle, rc);
      return nullptr;
    }
    return db;
  };

  std::error_code ec;
  const fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  if (ec) {
    Report(path_, "cannot create the folder " + parent.string() + ": " + ec.message() +
                      "; preferences are kept in memory and will not be saved this run");
    return;
  }

  Failure failure;
  if (!LooksLikeADatabase(path_)) {
    failure = {Fault::kDamaged, "not a database file"};
  } else {
    db_ = attempt(&failure);
  }
  if (failure.fault == Fault::kDamaged) {
    values_.clear();
    std::string aside = path_ + ".damaged-" + TimestampNow();
    for (int n = 2; Exists(aside); ++n) aside = path_ + ".damaged-" + TimestampNow() + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
      Report(path_, "the store is damaged (" + failure.what + ") and could not be moved aside: " + ec.message() +
                        "; it is left untouched, preferences are kept in memory and will not be saved this run");
      return;
    }
    // The logs belong to the damaged file: left behind, they would be replayed into the new one.
    for (const char* suffix : {"-wal", "-journal", "-shm"}) {
      if (Exists(path_ + suffix)) {
        std::error_code sideEc;
        fs::rename(path_ + suffix, aside + suffix, sideEc);
        if (sideEc) fs::remove(path_ + suffix, sideEc);
      }
    }
    recovered_ = aside;
    Report(path_, "the store is damaged (" + failure.what + "); it was moved to " + aside +
                      " and a new, empty store was started");
    db_ = attempt(&failure);
  }
  if (failure.fault != Fault::kNone) {
    db_.reset();
    Report(path_, "cannot use the store (" + failure.what +
                      "); preferences are kept in memory and will not be saved this run");
  }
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
    values_.emplace(std::string(key), v);
  } else {
    it->second = v;
  }
  if (!db_) return;

  sqlite3_stmt* s = db_->upsert;
  sqlite3_reset(s);
  // The key is bound, never spliced into SQL: keys carry scene object names.
  int rc = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (rc == SQLITE_OK) {
    if (const int* i = std::get_if<int>(&v)) {
      rc = sqlite3_bind_int(s, 2, *i);
    } else {
      const float f = std::get<float>(v);
      // SQLite stores a NaN as NULL, which would read back as a missing key.
      rc = std::isnan(f) ? SQLITE_MISMATCH : sqlite3_bind_double(s, 2, static_cast<double>(f));
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);

  if (rc == SQLITE_DONE) {
    if (db_->failing) Report(path_, "writing works again");
    db_->failing = false;
    return;
  }
  if (!db_->failing) {
    const std::string why = rc == SQLITE_MISMATCH ? "the value is not a number" : ErrorText(db_->handle, rc);
    Report(path_, "could not save \"" + std::string(key) + "\" (" + why + "); it holds for this run only");
  }
  db_->failing = rc != SQLITE_MISMATCH;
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
