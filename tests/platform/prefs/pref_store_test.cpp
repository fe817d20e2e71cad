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
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
  const std::string error = msg ? msg : "";
  sqlite3_free(msg);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << error;
}

class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rc-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string dir_;
  std::string path_;
};

struct Entry {
  std::string key;
  rc::PrefStore::Value value;
};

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
      {"Endless", std::numeric_limits<float>::infinity()},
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
  ASSERT_EQ(store.All().size(), entries.size());
  for (const auto& e : entries) {
    ASSERT_TRUE(store.Has(e.key)) << e.key;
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
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited normally with " << WEXITSTATUS(status);
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  rc::PrefStore store(path_);
  EXPECT_TRUE(store.Recovered().empty());
  EXPECT_EQ(store.GetInt("Progress"), 57);
  EXPECT_EQ(store.GetFloat("Coins"), 321.5f);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(store.GetInt("Key" + std::to_string(i)), i);
}

// Ways a store can be found at start that the game cannot use as it is.
struct DamageCase {
  const char* name;
  void (*damage)(const std::string& path);
};

void FillStore(const std::string& path) {
  rc::PrefStore store(path);
  for (int i = 0; i < 400; ++i) store.SetInt("Level" + std::to_string(i) + "HostageLocationChosenCorner", i);
}

const DamageCase kDamageCases[] = {
    {"garbage", [](const std::string& p) { WriteBytes(p, std::string(9000, 'x') + "not a database"); }},
    {"truncated header",
     [](const std::string& p) {
       FillStore(p);
       fs::resize_file(p, 50);
     }},
    {"truncated mid-page",
     [](const std::string& p) {
       FillStore(p);
       ASSERT_GT(fs::file_size(p), 4u * 4096u);
       fs::resize_file(p, 4096 + 2048);
     }},
    {"overwritten page",
     [](const std::string& p) {
       FillStore(p);
       std::string bytes = ReadBytes(p);
       for (size_t i = 4096 + 16; i < 2 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
       WriteBytes(p, bytes);
     }},
    {"another program's database", [](const std::string& p) { RunSql(p, "CREATE TABLE scores(name TEXT, points INT);"); }},
    {"prefs table of another layout",
     [](const std::string& p) {
       FillStore(p);
       RunSql(p, "DROP TABLE prefs; CREATE TABLE prefs(k TEXT, v REAL);");
     }},
};

TEST_F(PrefStoreTest, DamagedStoreIsReportedMovedAsideAndReplaced) {
  const std::regex asideName(std::regex_replace(path_, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             R"(\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (const auto& c : kDamageCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    c.damage(path_);
    const std::string before = ReadBytes(path_);

    testing::internal::CaptureStderr();
    std::string aside;
    {
      rc::PrefStore store(path_);
      const std::string err = testing::internal::GetCapturedStderr();
      aside = store.Recovered();
      ASSERT_TRUE(std::regex_match(aside, asideName)) << aside;
      EXPECT_NE(err.find(path_), std::string::npos) << err;
      EXPECT_NE(err.find(aside), std::string::npos) << err;
      EXPECT_TRUE(store.All().empty());
      store.SetInt("Progress", 2);
    }
    EXPECT_EQ(ReadBytes(aside), before);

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

TEST_F(PrefStoreTest, NotANumberIsReportedAndNotSaved) {
  rc::PrefStore store(path_);
  store.SetFloat("Coins", 10.0f);
  testing::internal::CaptureStderr();
  store.SetFloat("Coins", std::nanf(""));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Coins\""), std::string::npos);
  EXPECT_TRUE(std::isnan(store.GetFloat("Coins")));
  // The file keeps the last real number rather than a NULL that would read as a missing key.
  store.SetInt("After", 1);
  EXPECT_EQ(rc::PrefStore(path_).GetFloat("Coins"), 10.0f);
}

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
 public:
  EnvOverride(const char* name, const char* value) : name_(name) {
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
  const char* name_;
  std::optional<std::string> old_;
};

struct DataDirCase {
  const char* xdg;
  const char* home;
  std::string expected;
};

TEST(DefaultDataDir, FollowsTheBaseDirectoryRules) {
  const DataDirCase cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/rubble-city"},
      {nullptr, "/home/p", "/home/p/.local/share/rubble-city"},
      {"", "/home/p", "/home/p/.local/share/rubble-city"},
      {"relative/dir", "/home/p", "/home/p/.local/share/rubble-city"},
      {nullptr, nullptr, (fs::current_path() / ".rubble-city").string()},
  };
  for (const auto& c : cases) {
    EnvOverride xdg("XDG_DATA_HOME", c.xdg);
    EnvOverride home("HOME", c.home);
    EXPECT_EQ(rc::DefaultDataDir(), c.expected) << (c.xdg ? c.xdg : "(unset)") << ", " << (c.home ? c.home : "(unset)");
  }
}

}  // namespace
