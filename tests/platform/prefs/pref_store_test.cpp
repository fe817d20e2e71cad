/*
 * Checks a key and value store kept in an SQLite file: that ints and floats come back as written,
 * and that damage, locks, read-only folders and full disks neither lose saved progress nor stop
 * the running store from answering. Most tests write through one PrefStore and then look at the
 * result through a second one, a separate SQLite connection or the raw bytes. Problems are
 * expected on stderr, so it is captured around the calls that should report them. Writes are saved
 * at once unless Hold starts a batch, which Commit or CommitInBackground then ends. The last test
 * covers how the default data folder follows from the environment.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/full_disk.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty string for a file that cannot be opened. Binary mode keeps the bytes exact for
// before and after comparisons.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Runs SQL on a file directly, to build stores the game itself would never write.
void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* msg = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
  // The message is copied before SQLite's buffer is freed, and the result is asserted only after
  // closing, so a failing statement leaves no connection open. An ASSERT here ends this helper
  // only, not the test that called it.
  const std::string error = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Reads an integer the way a crash now would leave it.
int OnDisk(const std::string& path, const char* key) {
  // Uses its own read-only connection, which sees only committed data. An absent key, a missing
  // table or a failed open all read 0, so callers should wait for or compare with values other
  // than 0 when they mean "written".
  int v = 0;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1;", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
  }
  // SQLite needs the handle closed even when opening it failed.
  sqlite3_close(db);
  return v;
}

// Gives each test a new folder of its own, so stores, logs and files moved aside cannot leak from
// one test into another.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rc-prefs-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, which is why it gets a writable string, and
    // dir_ is taken from it afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    // The error code overload keeps a failed cleanup from throwing out of TearDown.
    fs::remove_all(dir_, ec);
  }

  std::string dir_;
  std::string path_;
};

// One expected row. Value is a variant, so the literal picks the type: 57 is an int and 70.0f a
// float.
struct Entry {
  std::string key;
  rc::PrefStore::Value value;
};

// Besides the extremes of both types, the keys include one shaped like SQL, which must be stored
// as plain text, one outside ASCII, and the empty string, which is a key like the others.
TEST_F(PrefStoreTest, ValuesKeepTheirTypeAcrossReopen) {
  // Whole floats are the trap: stored carelessly, 70.0 comes back as the int 70 and then
  // reads 0 through GetFloat.
  const std::vector<Entry> entries = {
      {"Progress", 57},
      {"Coins", 1234.5f},
      {"RocketSpeed", 70.0f},
      {"BlastPower", 1100.0f},
      {"Negative", -42},
      {"IntMax", INT_MAX},
      {"IntMin", INT_MIN},
      {"Tiny", 1e-30f},
      {"Huge", 3.4e38f},
      {"NegativeFloat", -0.05f},
      {"Level12Corner'); DROP TABLE prefs; --", 3},
      {"Ünïcode ключ", 9},
      {"", 1},
  };
  {
    rc::PrefStore store(path_);
    for (const auto& e : entries) {
      if (const int* i = std::get_if<int>(&e.value)) {
        store.SetInt(e.key, *i);
      } else {
        store.SetFloat(e.key, std::get<float>(e.value));
      }
    }
  }
  rc::PrefStore store(path_);
  EXPECT_TRUE(store.Recovered().empty());
  // An equal count shows that no two keys were merged and that no extra rows appeared.
  ASSERT_EQ(store.All().size(), entries.size());
  for (const auto& e : entries) {
    ASSERT_TRUE(store.Has(e.key)) << e.key;
    // Comparing variants compares the type held first, so an int 70 does not pass for a float
    // 70.0.
    EXPECT_EQ(store.All().find(e.key)->second, e.value) << e.key;
    if (const int* i = std::get_if<int>(&e.value)) {
      EXPECT_EQ(store.GetInt(e.key), *i) << e.key;
    } else {
      EXPECT_EQ(store.GetFloat(e.key), std::get<float>(e.value)) << e.key;
    }
  }
}

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
  {
    rc::PrefStore store(path_);
    store.SetInt("Haptic", 1);
    store.SetInt("haptic", 2);
    store.SetInt("HAPTIC", 3);
  }
  rc::PrefStore store(path_);
  EXPECT_EQ(store.GetInt("Haptic"), 1);
  EXPECT_EQ(store.GetInt("haptic"), 2);
  EXPECT_EQ(store.GetInt("HAPTIC"), 3);
  EXPECT_EQ(store.GetInt("HaPtIc"), 0);
}

// Reading a key through the other type gives 0 and does not convert: a stored int 5 reads 0.0 as a
// float, and 2.5 reads 0 as an int.
TEST_F(PrefStoreTest, AbsentKeysAndTheOtherTypeReadZero) {
  rc::PrefStore store(path_);
  EXPECT_EQ(store.GetInt("Progress"), 0);
  EXPECT_EQ(store.GetFloat("Coins"), 0.0f);
  EXPECT_FALSE(store.Has("Progress"));

  store.SetInt("Progress", 5);
  store.SetFloat("Coins", 2.5f);
  EXPECT_EQ(store.GetFloat("Progress"), 0.0f);
  EXPECT_EQ(store.GetInt("Coins"), 0);

  // The latest write decides the type, in memory and on disk.
  store.SetFloat("Progress", 6.0f);
  EXPECT_EQ(store.GetInt("Progress"), 0);
  EXPECT_EQ(store.GetFloat("Progress"), 6.0f);
  // The first store is still open, so this is a second copy; it can read what the first has
  // committed.
  rc::PrefStore reopened(path_);
  EXPECT_EQ(reopened.GetInt("Progress"), 0);
  EXPECT_EQ(reopened.GetFloat("Progress"), 6.0f);
}

TEST_F(PrefStoreTest, CreatesMissingFolders) {
  const std::string deep = dir_ + "/a/b/c/prefs.sqlite";
  {
    rc::PrefStore store(deep);
    store.SetInt("FirstPlay", 1);
  }
  rc::PrefStore store(deep);
  EXPECT_EQ(store.GetInt("FirstPlay"), 1);
}

TEST_F(PrefStoreTest, WriteSurvivesAKillRightAfterItReturns) {
  // The child shares only the path with this process, so whatever the parent reads afterwards must
  // have come through the file.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // No destructor, no exit handler, no flush: whatever is not on disk when SetInt returns
    // is gone.
    rc::PrefStore store(path_);
    for (int i = 0; i < 50; ++i) store.SetInt("Key" + std::to_string(i), i);
    store.SetFloat("Coins", 321.5f);
    store.SetInt("Progress", 57);
    kill(getpid(), SIGKILL);
    _exit(3);  // not reached
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Proves the child really died from the signal; a normal exit would have run the clean shutdown
  // this test is meant to exclude.
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited normally with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  rc::PrefStore store(path_);
  // The log a killed process leaves behind is not damage, so nothing may be moved aside.
  EXPECT_TRUE(store.Recovered().empty());
  EXPECT_EQ(store.GetInt("Progress"), 57);
  EXPECT_EQ(store.GetFloat("Coins"), 321.5f);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store.GetInt("Key" + std::to_string(i)), i);
}

// Ways a store can be found at start that the game cannot use as it is.
struct DamageCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table capture nothing and get the path as an
  // argument.
  void (*damage)(const std::string& path);
};

// Writes enough long keys to fill several pages, so damage can be placed beyond the first one. The
// store is closed on return, before a case starts altering the file.
void FillStore(const std::string& path) {
  rc::PrefStore store(path);
  for (int i = 0; i < 400; ++i) store.SetInt("Level" + std::to_string(i) + "HostageLocationChosenCorner", i);
}

// The cases run from plain garbage to files that are sound SQLite but hold the wrong tables. The
// last two open without an error, so only a look at the layout can turn them down.
const DamageCase kDamageCases[] = {
    {"garbage", [](const std::string& p) { WriteBytes(p, std::string(9000, 'x') + "not a database"); }},
    {"truncated header",
     [](const std::string& p) {
       FillStore(p);
       // An SQLite header takes 100 bytes, so 50 cuts it in half.
       fs::resize_file(p, 50);
     }},
    {"truncated mid-page",
     [](const std::string& p) {
       FillStore(p);
       ASSERT_GT(fs::file_size(p), 4u * 4096u);
       // Keeps one whole block of 4096 bytes and half of the next: 4096 + 2048 = 6144. The
       // assertion above makes sure this really shortens the file.
       fs::resize_file(p, 4096 + 2048);
     }},
    {"overwritten page",
     [](const std::string& p) {
       FillStore(p);
       std::string bytes = ReadBytes(p);
       // Overwrites bytes 4112 to 8191, leaving the file's header intact, so the damage shows only
       // when the contents are read.
       for (size_t i = 4096 + 16; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
       WriteBytes(p, bytes);
     }},
    {"another program's database",
     [](const std::string& p) { RunSql(p, "CREATE TABLE scores(name TEXT, points INT);"); }},
    {"prefs table of another layout",
     [](const std::string& p) {
       FillStore(p);
       RunSql(p, "DROP TABLE prefs; CREATE TABLE prefs(k TEXT, v REAL);");
     }},
};

TEST_F(PrefStoreTest, DamagedStoreIsReportedMovedAsideAndReplaced) {
  // The path is matched literally, so each character with a meaning in a regex gets a backslash
  // first; the dot in the file name would otherwise match anything. The suffix is eight digits,
  // six digits and an optional number.
  const std::regex asideName(std::regex_replace(path_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             R"(\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (const auto& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(path_);
    // Taken before the store opens the file, so the copy moved aside can be compared byte for byte
    // below.
    const std::string before = ReadBytes(path_);

    testing::internal::CaptureStderr();
    std::string aside;
    {
      rc::PrefStore store(path_);
      // Capture ends right after construction, so the text holds only what opening reported. It
      // must name both the original path and the new one.
      const std::string err = testing::internal::GetCapturedStderr();
      aside = store.Recovered();
      ASSERT_TRUE(std::regex_match(aside, asideName)) << aside;
      EXPECT_NE(err.find(path_), std::string::npos) << err;
      EXPECT_NE(err.find(aside), std::string::npos) << err;
      EXPECT_TRUE(store.All().empty());
      store.SetInt("Progress", 2);
    }
    EXPECT_EQ(ReadBytes(aside), before);

    // Opening the replacement must be silent and report no recovery, which shows that the new
    // store is complete and that the damage is reported once.
    testing::internal::CaptureStderr();
    rc::PrefStore fresh(path_);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fresh.Recovered().empty());
    EXPECT_EQ(fresh.GetInt("Progress"), 2);
  }
}

TEST_F(PrefStoreTest, LogFilesOfADamagedStoreGoAsideWithIt) {
  // A log left behind would be replayed into the new store.
  WriteBytes(path_, std::string(5000, '\x7f'));
  const std::string wal(3000, 'w');
  WriteBytes(path_ + "-wal", wal);
  WriteBytes(path_ + "-journal", "journal bytes");

  testing::internal::CaptureStderr();
  rc::PrefStore store(path_);
  testing::internal::GetCapturedStderr();
  ASSERT_FALSE(store.Recovered().empty());
  EXPECT_EQ(ReadBytes(store.Recovered() + "-wal"), wal);
  EXPECT_EQ(ReadBytes(store.Recovered() + "-journal"), "journal bytes");
  // Only the journal is checked for absence, because the new store may have a -wal file of its own
  // under the same name.
  EXPECT_FALSE(fs::exists(path_ + "-journal"));
  store.SetInt("Progress", 4);
  EXPECT_EQ(rc::PrefStore(path_).GetInt("Progress"), 4);
}

TEST_F(PrefStoreTest, StoreLockedByAnotherCopyIsLeftAlone) {
  // A busy store is not a damaged one: moving it aside would throw away good progress.
  { rc::PrefStore(path_).SetInt("Progress", 9); }
  const std::string before = ReadBytes(path_);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &holder), SQLITE_OK);
  // With a write-ahead log, BEGIN EXCLUSIVE alone still lets others read. The exclusive locking
  // mode shuts out readers too, so the store cannot even load.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);

  testing::internal::CaptureStderr();
  {
    rc::PrefStore store(path_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store.Recovered().empty());
    EXPECT_NE(err.find(path_), std::string::npos) << err;
    store.SetInt("Progress", 10);  // kept for this run only
    EXPECT_EQ(store.GetInt("Progress"), 10);
  }
  // The holder lets go before the file is examined. The 10 set above must not appear in it: the
  // bytes are unchanged, and a new store reads 9.
  sqlite3_exec(holder, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(holder);

  EXPECT_EQ(ReadBytes(path_), before);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(rc::PrefStore(path_).GetInt("Progress"), 9);
}

TEST_F(PrefStoreTest, UnusablePlaceKeepsValuesInMemory) {
  // A regular file where the folder should be: no permission trick, so it holds for root too.
  WriteBytes(dir_ + "/blocker", "a file, not a folder");
  // Neither the folder nor the file can be created, since a path component is a regular file. The
  // store must still answer from memory and leave the blocker's contents alone.
  const std::string path = dir_ + "/blocker/sub/prefs.sqlite";

  testing::internal::CaptureStderr();
  rc::PrefStore store(path);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(path), std::string::npos) << err;
  EXPECT_NE(err.find("not be saved"), std::string::npos) << err;
  EXPECT_TRUE(store.Recovered().empty());

  store.SetInt("Progress", 3);
  store.SetFloat("Coins", 12.5f);
  EXPECT_EQ(store.GetInt("Progress"), 3);
  EXPECT_EQ(store.GetFloat("Coins"), 12.5f);
  EXPECT_EQ(ReadBytes(dir_ + "/blocker"), "a file, not a folder");
}

TEST_F(PrefStoreTest, UnreadableRowsAreReportedAndTheRestLoads) {
  FillStore(path_);
  // The rows hold a text value, an integer above INT_MAX (5000000000 against 2147483647) and a
  // blob as a key. Progress is inserted after them to show that loading goes on past a bad row.
  RunSql(path_,
         "INSERT INTO prefs VALUES('Name', 'text value'), ('TooBig', 5000000000), (x'00', 1);"
         "INSERT INTO prefs VALUES('Progress', 12);");

  testing::internal::CaptureStderr();
  rc::PrefStore store(path_);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(store.Recovered().empty());
  EXPECT_NE(err.find("\"Name\""), std::string::npos) << err;
  EXPECT_NE(err.find("\"TooBig\""), std::string::npos) << err;
  EXPECT_EQ(store.GetInt("Progress"), 12);
  EXPECT_EQ(store.GetInt("Level7HostageLocationChosenCorner"), 7);
  EXPECT_FALSE(store.Has("Name"));
  EXPECT_FALSE(store.Has("TooBig"));
}

TEST_F(PrefStoreTest, ValuesThatAreNotFiniteAreReportedAndNotSaved) {
  // NaN would be stored as NULL (a missing key); an infinity would stay in the balance for good.
  const float kNotFinite[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
  for (const float bad : kNotFinite) {
    SCOPED_TRACE(bad);
    fs::remove(path_);
    rc::PrefStore store(path_);
    store.SetFloat("Coins", 10.0f);
    testing::internal::CaptureStderr();
    store.SetFloat("Coins", bad);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Coins\""), std::string::npos);
    // NaN is unequal to itself, so the check compares isnan on both sides: after a NaN write the
    // running store must give NaN back.
    EXPECT_EQ(std::isnan(store.GetFloat("Coins")), std::isnan(bad));
    // A later good write must not carry the bad value to disk with it, so a second copy still
    // reads 10.
    store.SetInt("After", 1);
    EXPECT_EQ(rc::PrefStore(path_).GetFloat("Coins"), 10.0f);
  }
}

TEST_F(PrefStoreTest, StoredNumbersBeyondAFloatAreReportedAndNotUsed) {
  { rc::PrefStore(path_).SetFloat("Coins", 5.0f); }
  // 1e300 fits SQLite's double but not a float, whose limit is about 3.4e38, and 9e999 exceeds
  // even a double and becomes infinity. The ordinary 2.5 beside them must still load.
  RunSql(path_, "INSERT INTO prefs VALUES('Huge', 1e300), ('NegHuge', -1e300), ('Inf', 9e999), ('Ok', 2.5);");
  testing::internal::CaptureStderr();
  rc::PrefStore store(path_);
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char* key : {"Huge", "NegHuge", "Inf"}) {
    EXPECT_FALSE(store.Has(key)) << key;
    EXPECT_NE(err.find(std::string("\"") + key + "\""), std::string::npos) << err;
  }
  EXPECT_EQ(store.GetFloat("Ok"), 2.5f);
  EXPECT_EQ(store.GetFloat("Coins"), 5.0f);
}

TEST_F(PrefStoreTest, TheCommitHookFollowsWhatReachedTheFile) {
  // The browser copies the file after each hook call: a batch must call it once, after the
  // whole batch, and a refused write must not look saved.
  auto store = std::make_unique<rc::PrefStore>(path_);
  int calls = 0;
  int progressOnDiskAtCall = -1;
  // The hook reads through its own connection, so it sees the new value only if the commit was
  // finished before the call.
  store->afterCommit = [&] {
    ++calls;
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Progress';", -1, &s, nullptr);
    progressOnDiskAtCall = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : 0;
    sqlite3_finalize(s);
    sqlite3_close(db);
  };
  store->SetInt("Progress", 1);  // outside a batch: committed at once
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(progressOnDiskAtCall, 1);

  store->Hold();
  store->SetInt("Progress", 2);
  store->SetInt("SubProgress", 2);
  EXPECT_EQ(calls, 1);
  // Two writes in the batch, one call: the count goes from 1 to 2, and the hook already finds the
  // batch's value on disk.
  store->Commit();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(progressOnDiskAtCall, 2);

  store->Hold();
  store->Commit();  // a frame that wrote nothing
  EXPECT_EQ(calls, 2);

  {
    rc::test::FullDisk full;
    // The disk refuses this write, so the hook must stay silent although the store keeps 3 in
    // memory.
    store->SetInt("Progress", 3);
    EXPECT_EQ(calls, 2);
  }
  // A refused write is tried again only after some commits, so the loop ends up to kRetryCommits +
  // 1 of them and stops once saving works. That success calls the hook exactly once, with the 3
  // from the failed write.
  for (int i = 0; i <= rc::PrefStore::kRetryCommits && !store->Saving(); ++i) store->Commit();
  ASSERT_TRUE(store->Saving());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(progressOnDiskAtCall, 3);
}

TEST_F(PrefStoreTest, ASecondCopyReadsTheProgressAndSavesNothing) {
  rc::PrefStore first(path_);
  first.SetInt("Progress", 20);
  testing::internal::CaptureStderr();
  {
    rc::PrefStore second(path_);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(second.State(), rc::PrefStore::SaveState::kLocked);
    EXPECT_NE(err.find("another copy"), std::string::npos) << err;
    EXPECT_EQ(second.GetInt("Progress"), 20);
    // Changes made by the second copy last only as long as it does: the third copy below reads 20,
    // not 3.
    second.SetInt("Progress", 3);
    EXPECT_EQ(second.GetInt("Progress"), 3);
  }
  // Closing the second copy must not cost the first its ability to save.
  first.SetInt("Coins", 1);
  EXPECT_TRUE(first.Saving());
  testing::internal::CaptureStderr();
  {
    rc::PrefStore third(path_);
    EXPECT_EQ(third.GetInt("Progress"), 20);
  }
  testing::internal::GetCapturedStderr();
}

// Runs `body` in a child process that cannot write where root could: permission checks do not
// hold for root, so the child gives root's rights up first. Returns the child's exit code.
int RunWithoutRoot(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is changed first, because a process that has given up root may no longer change
    // it. Exit code 90 marks a failure to do so, apart from the codes the body returns.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    // _exit skips the test framework's exit handlers, which belong to the parent; the body's own
    // locals are already destroyed by then.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A death by signal maps to 100 plus the signal number, so it cannot pass for a body's 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(PrefStoreTest, AReadOnlyFolderStillGivesTheSavedProgress) {
  // Left as a killed run leaves it, with its log; and as a clean exit leaves it, without.
  const bool kKilled[] = {true, false};
  for (const bool killed : kKilled) {
    SCOPED_TRACE(killed ? "with its log" : "checkpointed");
    // mkdtemp makes a folder only its owner can enter, so it is opened up for the child that runs
    // as another user.
    fs::permissions(dir_, fs::perms::all);
    fs::remove_all(dir_ + "/store");
    fs::create_directories(dir_ + "/store");
    const std::string path = dir_ + "/store/prefs.sqlite";
    if (killed) {
      const pid_t child = fork();
      if (child == 0) {
        rc::PrefStore store(path);
        store.SetInt("Progress", 15);
        kill(getpid(), SIGKILL);
      }
      waitpid(child, nullptr, 0);
      // Without the log, this round would merely repeat the clean one.
      ASSERT_TRUE(fs::exists(path + "-wal"));
    } else {
      // The temporary is destroyed at the end of the statement, which closes the store cleanly.
      rc::PrefStore(path).SetInt("Progress", 15);
    }
    const std::string before = ReadBytes(path);
    // Reading and entering stay allowed but creating files does not, so SQLite cannot add side
    // files next to the store.
    fs::permissions(dir_ + "/store", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir_, fs::perms::all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (fs::exists(path + "-wal")) fs::permissions(path + "-wal", fs::perms::owner_read | fs::perms::others_read);
    // Each exit code names the step that failed: 1 for the state, 2 for the saved value, 3 for the
    // write kept in memory. Failed expectations in the child would not reach the parent, so codes
    // carry the result.
    EXPECT_EQ(RunWithoutRoot([&] {
                rc::PrefStore store(path);
                if (store.State() != rc::PrefStore::SaveState::kReadOnly) return 1;
                if (store.GetInt("Progress") != 15) return 2;
                store.SetInt("Progress", 16);
                return store.GetInt("Progress") == 16 ? 0 : 3;
              }),
              0);
    EXPECT_EQ(ReadBytes(path), before);
    // Gives back the write permission that deleting the folder's files needs. Only EXPECTs stand
    // between taking it away and here, so a failed check does not skip this.
    fs::permissions(dir_ + "/store", fs::perms::all);
  }
}

TEST_F(PrefStoreTest, ADiskThatRefusedWritesIsTriedAgain) {
  struct Case {
    const char* name;
    bool storeExists;  // a full disk at first start, or one that fills up on a running game
  };
  for (const Case& c : {Case{"first start", false}, Case{"existing store", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    if (c.storeExists) rc::PrefStore(path_).SetInt("WorldNumber", 3);
    // The disk is full before the store opens, so on a first start even creating the file is
    // refused.
    rc::test::FullDisk full;
    auto store = std::make_unique<rc::PrefStore>(path_);
    store->SetInt("Progress", 4);
    // The state is taken while the disk is still full and checked once it has room again.
    const rc::PrefStore::SaveState state = store->State();
    full.Free();
    EXPECT_EQ(state, rc::PrefStore::SaveState::kFailing);

    store->Hold();
    // Adds a held write on top of the refused one; the retry must bring both Progress and Coins to
    // disk.
    store->SetFloat("Coins", 50.0f);
    for (int i = 0; i <= rc::PrefStore::kRetryCommits && !store->Saving(); ++i) store->Commit();
    EXPECT_TRUE(store->Saving());
    // Closes the first store so that the next one opens the file on its own and not as a second
    // copy.
    store.reset();
    rc::PrefStore reopened(path_);
    EXPECT_TRUE(reopened.Recovered().empty());
    EXPECT_EQ(reopened.GetInt("Progress"), 4);
    EXPECT_EQ(reopened.GetFloat("Coins"), 50.0f);
    EXPECT_EQ(reopened.GetInt("WorldNumber"), c.storeExists ? 3 : 0);
  }
}

// Ends frames (up to a few seconds of them) until `key` reads `want` on disk.
int FramesUntilOnDisk(rc::PrefStore& store, const std::string& path, const char* key, int want) {
  // A background commit may finish after the call returns, so this polls the file: up to 500
  // frames of 10 ms, about five seconds. It returns the last value read, so a timeout shows up in
  // the caller's comparison. As OnDisk gives 0 for an absent key, want should not be 0.
  int v = OnDisk(path, key);
  for (int frame = 0; frame < 500 && v != want; ++frame) {
    usleep(10000);
    store.CommitInBackground();
    v = OnDisk(path, key);
  }
  return v;
}

TEST_F(PrefStoreTest, HeldWritesReachTheDiskTogetherAtCommit) {
  struct Case {
    const char* name;
    bool background;  // as the engine ends a frame, or at once
  };
  for (const Case& c : {Case{"at once", false}, Case{"in the background", true}}) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    rc::PrefStore store(path_);
    // Saved at once, which gives the disk a known value to keep while the batch is held.
    store.SetInt("Progress", 7);
    store.Hold();
    store.SetInt("Progress", 8);
    store.SetInt("SubProgress", 1);
    store.SetInt("WorldNumber", 2);
    // Read by a second connection, as a crash now would leave it: nothing of the batch yet.
    EXPECT_EQ(store.GetInt("Progress"), 8);
    EXPECT_EQ(OnDisk(path_, "Progress"), 7);
    EXPECT_EQ(OnDisk(path_, "WorldNumber"), 0);
    if (c.background) {
      store.CommitInBackground();
      // The next frame writes while that transaction may still be in flight.
      store.Hold();
      // This write belongs to a new batch and must be neither lost nor overwritten by the earlier
      // 2 still on its way.
      store.SetInt("WorldNumber", 4);
      EXPECT_EQ(FramesUntilOnDisk(store, path_, "WorldNumber", 4), 4);
    } else {
      store.Commit();
      EXPECT_EQ(OnDisk(path_, "WorldNumber"), 2);
    }
    EXPECT_EQ(OnDisk(path_, "Progress"), 8);
    EXPECT_EQ(OnDisk(path_, "SubProgress"), 1);
    EXPECT_TRUE(store.Saving());
  }
}

TEST_F(PrefStoreTest, ABackgroundCommitTheDiskRefusesIsReportedAndTriedAgain) {
  rc::PrefStore(path_).SetInt("WorldNumber", 3);
  auto store = std::make_unique<rc::PrefStore>(path_);
  {
    rc::test::FullDisk full;
    store->Hold();
    store->SetInt("Progress", 4);
    store->CommitInBackground();
    store->Commit();  // takes up how the write in flight went
    EXPECT_EQ(store->State(), rc::PrefStore::SaveState::kFailing);
    // A second batch is started while the first has already failed, so the retry has to carry
    // values from both.
    store->Hold();
    store->SetFloat("Coins", 50.0f);
    store->CommitInBackground();
  }
  EXPECT_EQ(store->GetInt("Progress"), 4);
  // Ends enough frames for the store to reach its next try; the write itself may still be running
  // afterwards, hence the polling below.
  for (int i = 0; i <= rc::PrefStore::kRetryCommits; ++i) store->CommitInBackground();
  EXPECT_EQ(FramesUntilOnDisk(*store, path_, "Progress", 4), 4);
  // Takes up the result of the last background write, so that Saving reflects it.
  store->Commit();
  EXPECT_TRUE(store->Saving());
  store.reset();
  rc::PrefStore reopened(path_);
  EXPECT_EQ(reopened.GetInt("Progress"), 4);
  EXPECT_EQ(reopened.GetFloat("Coins"), 50.0f);
  EXPECT_EQ(reopened.GetInt("WorldNumber"), 3);
}

TEST_F(PrefStoreTest, StrangeFilesAtTheStorePlaceAreReported) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path, const std::string& dir);
    bool saving;  // a fresh store is started in its place
  };
  // An empty file is replaced by a working store, though still reported. A link to a missing place
  // is not followed: nothing is saved, and the folder it points to must not come into being.
  const Case cases[] = {
      {"empty file", [](const std::string& p, const std::string&) { WriteBytes(p, ""); }, true},
      {"dangling link",
       [](const std::string& p, const std::string& d) { fs::create_symlink(d + "/elsewhere/x.sqlite", p); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.make(path_, dir_);
    testing::internal::CaptureStderr();
    rc::PrefStore store(path_);
    store.SetInt("Progress", 2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path_), std::string::npos) << err;
    EXPECT_EQ(store.Saving(), c.saving);
    EXPECT_FALSE(fs::exists(dir_ + "/elsewhere"));
  }
}

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
    // Copied into a string, because the pointer getenv returns may stop being valid once the
    // variable is changed.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~EnvOverride() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
  const char* name_;
  // Empty means the variable was not set, which differs from being set to an empty string; the
  // destructor restores whichever it was.
  std::optional<std::string> old_;
};

struct DataDirCase {
  // A null pointer unsets the variable, while "" sets it to an empty value; the two are separate
  // cases.
  const char* xdg;
  const char* home;
  std::string expected;
};

// An absolute XDG_DATA_HOME wins. If it is unset, empty or relative, the folder goes under
// .local/share in HOME, and with neither variable it falls back to the current folder.
TEST(DefaultDataDir, FollowsTheBaseDirectoryRules) {
  const DataDirCase cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/rubble-city"},
      {nullptr, "/home/p", "/home/p/.local/share/rubble-city"},
      {"", "/home/p", "/home/p/.local/share/rubble-city"},
      {"relative/dir", "/home/p", "/home/p/.local/share/rubble-city"},
      {nullptr, nullptr, (fs::current_path() / ".rubble-city").string()},
  };
  for (const auto& c : cases) {
    // Both overrides end with the loop pass, so one case's environment does not carry over into
    // the next.
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(rc::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
