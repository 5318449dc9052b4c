#include "engine/io/preference_store.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <random>
#include <thread>

#include "tests/engine/io/temp_folder.hpp"

namespace {

using kc::PreferenceStore;
using kc::test::TempFolder;

// Reads one key straight from the file through a separate connection, so a
// test sees what is on disk rather than the store's in-memory mirror.
struct RawDb {
  explicit RawDb(const std::filesystem::path& p) { sqlite3_open(p.string().c_str(), &db); }
  // sqlite3_close refuses while statements are still open, so the methods below finalize theirs
  // before returning.
  ~RawDb() { sqlite3_close(db); }
  // Prepares a new statement on every call, so each answer reflects the file at that moment.
  // Anything other than a row, an error included, reads as absent.
  bool has(const std::string& key) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM preferences WHERE key = ?1", -1, &s, nullptr);
    sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return found;
  }
  // Returns "ok" for a sound database, otherwise the first problem SQLite lists; "no answer"
  // remains if the check could not run.
  std::string integrity() {
    sqlite3_stmt* s = nullptr;
    std::string out = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    // Comes after the copy into out, because the column text belongs to the statement.
    sqlite3_finalize(s);
    return out;
  }
  // A failed ASSERT leaves only this function; the calling test records the failure and carries
  // on.
  void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
  sqlite3* db = nullptr;
};

class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(store.open(db_file(), &error)) << error;
  }
  std::filesystem::path db_file() const { return dir / "prefs.db"; }
  // Reads everything back from the file. Closing commits pending writes, so tests that care about
  // commit itself call it first.
  void reopen() {
    store.close();
    std::string error;
    ASSERT_TRUE(store.open(db_file(), &error)) << error;
  }
  // Declared before the store and so destroyed after it: the folder has to outlive the database
  // inside it.
  TempFolder dir;
  PreferenceStore store;
};

TEST_F(PreferenceStoreTest, DefaultsAndTypeMismatchReadAsZeroOrEmpty) {
  EXPECT_EQ(store.get_int("never_written"), 0);
  EXPECT_EQ(store.get_string("never_written"), "");
  // A missing key and a stored 0 or "" read the same through the getters; has_key tells them
  // apart.
  EXPECT_FALSE(store.has_key("never_written"));
  store.set_string("text", "12");
  store.set_int("number", 7);
  EXPECT_EQ(store.get_int("text"), 0);  // no silent parsing of strings
  EXPECT_EQ(store.get_string("number"), "");
  store.set_int("text", 3);  // a key may change type
  EXPECT_EQ(store.get_int("text"), 3);
  EXPECT_EQ(store.get_string("text"), "");
}

TEST_F(PreferenceStoreTest, ValuesSurviveReopenWithTheirTypes) {
  struct Case { std::string key; bool is_int; int i; std::string s; };
  // The field that does not match the type holds 0 or "", which is what the wrong getter must
  // return, so the loop can check both getters for each key. Keys containing SQL, and the empty
  // key, must be stored as plain data.
  const std::vector<Case> cases = {
      {"keyboard_num", false, 0, "@3"},
      {"keyboard_num_total", true, 3, ""},
      {"leading_zeros", false, 0, "007"},  // must not turn into 7
      {"min", true, INT_MIN, ""},
      {"max", true, INT_MAX, ""},
      {"empty", false, 0, ""},
      {"treasure", false, 0, "幸运数字 8 — 祝你好运"},
      {"'); DROP TABLE preferences; --", true, 1, ""},
      {"quote\"and'", false, 0, "x'); DELETE FROM preferences; --"},
      {"", true, 42, ""},
  };
  for (const auto& c : cases) c.is_int ? store.set_int(c.key, c.i) : store.set_string(c.key, c.s);
  store.commit();
  reopen();
  auto entries = store.entries();
  // Equal counts show that no key was lost or merged and that nothing extra was stored.
  ASSERT_EQ(entries.size(), cases.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    auto it = std::find_if(entries.begin(), entries.end(), [&](auto& e) { return e.key == c.key; });
    ASSERT_NE(it, entries.end());
    EXPECT_EQ(it->is_int, c.is_int);
    EXPECT_EQ(it->int_value, c.i);
    EXPECT_EQ(it->string_value, c.s);
    EXPECT_EQ(store.get_int(c.key), c.i);
    EXPECT_EQ(store.get_string(c.key), c.s);
  }
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](auto& a, auto& b) { return a.key < b.key; }));
}

TEST_F(PreferenceStoreTest, WritesReachTheFileOnlyAtCommit) {
  store.set_int("5@2", 1);
  EXPECT_EQ(store.get_int("5@2"), 1);  // visible at once
  RawDb raw(db_file());
  EXPECT_FALSE(raw.has("5@2"));
  store.commit();
  EXPECT_TRUE(raw.has("5@2"));

  store.delete_key("5@2");
  EXPECT_FALSE(store.has_key("5@2"));
  // A deletion waits for the commit just as a write does, so the file still has the row.
  EXPECT_TRUE(raw.has("5@2"));
  store.commit();
  EXPECT_FALSE(raw.has("5@2"));

  // Written and deleted within one frame: nothing reaches the file.
  store.set_string("brief", "x");
  store.delete_key("brief");
  store.commit();
  EXPECT_FALSE(raw.has("brief"));
  reopen();
  EXPECT_FALSE(store.has_key("brief"));
}

// While the store stays open its log is folded back into the store file
// (off the frame, on the store's worker), so the file alone, without its
// log, comes to hold the commits, and the log stops growing.
TEST_F(PreferenceStoreTest, LogIsFoldedIntoTheFileWhileOpen) {
  const auto file_alone = [&] {
    // A copy of the store file without its log: what a checkpoint wrote.
    const auto copy = dir / "alone.db";
    std::filesystem::copy_file(db_file(), copy, std::filesystem::copy_options::overwrite_existing);
    RawDb raw(copy);
    return raw.has("frame_299");
  };
  for (int frame = 0; frame < 300; ++frame) {
    store.set_int("frame_" + std::to_string(frame), frame);
    store.commit();
  }
  store.request_checkpoint();
  auto wait_folded = [&] {
    bool folded = false;
    for (int i = 0; i < 100 && !(folded = file_alone()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return folded;
  };
  EXPECT_TRUE(wait_folded()) << "the log was never folded into the store file";
  // Once folded, new commits reuse the log from its start.
  const auto log = std::filesystem::path(db_file().string() + "-wal");
  const auto log_size = std::filesystem::file_size(log);
  for (int frame = 0; frame < 100; ++frame) {
    store.set_int("again", frame);
    store.commit();
  }
  EXPECT_LE(std::filesystem::file_size(log), log_size);

  // Unasked, a log grown large is folded too (each frame here dirties a page
  // or more, so 1500 frames are past any size worth keeping in the log).
  const std::string padding(3000, 'p');
  for (int frame = 300; frame < 1800; ++frame) {
    store.set_string("frame_" + std::to_string(frame % 300 + 300), padding + std::to_string(frame));
    store.set_int("frame_299", frame);
    store.commit();
  }
  const auto holds_last = [&] {
    const auto copy = dir / "alone.db";
    std::filesystem::copy_file(db_file(), copy, std::filesystem::copy_options::overwrite_existing);
    RawDb raw(copy);
    return raw.has("frame_599");
  };
  bool folded = false;
  for (int i = 0; i < 100 && !(folded = holds_last()); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(folded) << "a large log was never folded";
}

TEST_F(PreferenceStoreTest, ClosingCommitsWhatIsPending) {
  store.set_int("now_key_num", 17);
  store.close();
  std::string error;
  ASSERT_TRUE(store.open(db_file(), &error)) << error;
  EXPECT_EQ(store.get_int("now_key_num"), 17);
}

TEST_F(PreferenceStoreTest, ForeignValuesAreClampedOrIgnored) {
  {
    // Scoped so that this connection is closed before the store opens the file again. The store
    // has not seen these rows yet; reopening loads them.
    RawDb raw(db_file());
    raw.exec("INSERT INTO preferences VALUES('huge', 9000000000), ('tiny', -9000000000), "
             "('real', 2.5), ('blob', x'00ff'), ('fine', 5)");
  }
  reopen();
  // 9,000,000,000 lies beyond INT_MAX (2,147,483,647), so it is clamped to the limit; the real and
  // the blob are treated as if the key did not exist.
  EXPECT_EQ(store.get_int("huge"), INT_MAX);
  EXPECT_EQ(store.get_int("tiny"), INT_MIN);
  EXPECT_FALSE(store.has_key("real"));
  EXPECT_FALSE(store.has_key("blob"));
  EXPECT_EQ(store.get_int("fine"), 5);
}

TEST(PreferenceStoreOpen, RefusesWhatIsNotAStore) {
  TempFolder dir;
  kc::test::write_file(dir / "garbage.db", std::string(4096, 'x'));
  std::filesystem::create_directory(dir / "a_folder");
  // An existing file that is no database, a path that is a folder, and a path whose parent does
  // not exist.
  const std::filesystem::path cases[] = {dir / "garbage.db", dir / "a_folder",
                                         dir / "missing_parent" / "prefs.db"};
  for (const auto& p : cases) {
    SCOPED_TRACE(p.string());
    PreferenceStore store;
    std::string error;
    EXPECT_FALSE(store.open(p, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(store.is_open());
    store.set_int("k", 1);  // usable in memory, nothing to write to
    EXPECT_EQ(store.get_int("k"), 1);
    EXPECT_FALSE(store.commit());
  }
  // A refused open must leave the foreign file byte for byte as it was.
  EXPECT_EQ(kc::test::read_file(dir / "garbage.db"), std::string(4096, 'x'));
}

// A child writes and commits three related keys in a loop and is killed at
// random moments; after every kill the store must be intact, hold the last
// committed frame or the one in flight, and never a mix of two frames.
struct CrashShared {
  // Raised before the writes of a frame, while committed follows after the commit. A kill between
  // the two leaves them one apart: with committed 40 and in_flight 41, the file may rightly hold
  // either.
  std::atomic<long> in_flight{0};
  std::atomic<long> committed{0};
};

// Runs in the forked child and never returns. Its exit codes, 3 for a failed open and 4 for a
// failed commit, show up in the parent's status message; _exit skips the exit handlers and stream
// buffers inherited from the parent.
[[noreturn]] void crash_writer(const std::filesystem::path& db, CrashShared* shared) {
  PreferenceStore store;
  if (!store.open(db, nullptr)) _exit(3);
  // Continues from the stored frame, or from 0 in the first round, so the numbers keep rising
  // across rounds.
  long i = store.get_int("counter");
  const std::string padding(1500, 'p');  // larger frames: more pages, more checkpoints
  for (;;) {
    ++i;
    shared->in_flight = i;
    store.set_int("counter", static_cast<int>(i));
    store.set_string("mirror", std::to_string(i) + padding);
    store.set_int("negated", static_cast<int>(-i));
    if (!store.commit()) _exit(4);
    shared->committed = i;
  }
}

TEST(PreferenceStoreCrash, KilledWriterNeverCorruptsOrTearsAFrame) {
  TempFolder dir;
  const auto db = dir / "prefs.db";
  // MAP_SHARED lets the parent see what the child writes after the fork; ordinary memory would be
  // copied and stay at its old values.
  void* mem = mmap(nullptr, sizeof(CrashShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* shared = new (mem) CrashShared;
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delay_us(0, 40000);
  long last_seen = 0;
  const std::string padding(1500, 'p');
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Both counters restart from the frame found in the file, which is where the child will
    // continue.
    shared->committed = last_seen;
    shared->in_flight = last_seen;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) crash_writer(db, shared);
    // Let it get past opening, then kill it at a random moment.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for at least one commit in this round, which the check v > last_seen below relies on.
    // The ten-second bound keeps a stuck child from hanging the test.
    while (shared->committed == last_seen && std::chrono::steady_clock::now() < until)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // A child that exited with a code of its own was not ended by the signal, and fails here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed on its own, status " << status;

    {
      RawDb raw(db);
      EXPECT_EQ(raw.integrity(), "ok");
    }
    PreferenceStore store;
    std::string error;
    ASSERT_TRUE(store.open(db, &error)) << error;
    const long v = store.get_int("counter");
    const long committed = shared->committed, in_flight = shared->in_flight;
    EXPECT_TRUE(v == committed || v == in_flight) << v << " vs " << committed << "/" << in_flight;
    // All three keys derive from one counter, so for v = 41 the others must be "41" plus padding
    // and -41; any other pair would mean a torn frame.
    EXPECT_EQ(store.get_string("mirror"), std::to_string(v) + padding);
    EXPECT_EQ(store.get_int("negated"), -v);
    EXPECT_GT(v, last_seen);
    last_seen = v;
  }
  munmap(mem, sizeof(CrashShared));
}

}  // namespace
