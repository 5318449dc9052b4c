/*
 * Exercises DataFolder on real temporary folders: where its root lies, which names it accepts, how
 * files are written, read and removed, and what survives links, leftovers and a killed writer. A
 * shared fixture opens the folder one level below a temporary one, so that a write escaping it can
 * be seen. Results are checked on the disk as well as through the class, because the class reports
 * links and folders as absent files.
 */
#include "engine/io/data_folder.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/engine/io/temp_folder.hpp"

namespace {

using kc::DataFolder;
using kc::test::TempFolder;

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied at once, because setenv() may invalidate the pointer getenv()
    // returned. An empty old_ records that the variable was unset, which is not the same as set to
    // an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolderRoot, FollowsTheDesktopConvention) {
  struct Case { const char* xdg; const char* home; const char* expected; };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/keycube"},
      {nullptr, "/home/p", "/home/p/.local/share/keycube"},
      {"", "/home/p", "/home/p/.local/share/keycube"},
      {"relative/dir", "/home/p", "/home/p/.local/share/keycube"},  // relative values are ignored
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(DataFolder::default_root(), std::filesystem::path(c.expected));
  }
}

TEST(DataFolderNames, OnlyPlainNamesInsideTheFolder) {
  const std::string_view safe[] = {"5", "5@2", "83@8", "0_bug", "keyboard@4", "keyboard", "prefs.db", "a-b"};
  for (auto n : safe) EXPECT_TRUE(DataFolder::is_safe_name(n)) << n;
  // These are std::string because the name with a zero byte needs its length given; from a plain
  // literal it would end after the a. 5.tmp is refused although it looks plain, as that suffix
  // marks temporaries, and 129 characters is one past the longest accepted name.
  const std::string unsafe[] = {"", ".", "..", "../x", "/tmp/x", "a/b", "a\\b", std::string("a\0b", 3),
                                ".hidden", "5.tmp", "a b", "é", "~", "5@2\n", std::string(129, 'a')};
  for (const auto& n : unsafe) EXPECT_FALSE(DataFolder::is_safe_name(n)) << n;
  EXPECT_TRUE(DataFolder::is_safe_name(std::string(128, 'a')));
}

class DataFolderTest : public ::testing::Test {
 protected:
  // Declared before folder, whose constructor needs its path, and so destroyed after it.
  TempFolder tmp;
  DataFolder folder{tmp / "data"};  // one level down, so "../x" would land in tmp
};

TEST_F(DataFolderTest, CreatesItsFolderAndRoundTripsFiles) {
  ASSERT_TRUE(folder.ok()) << folder.error();
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "data"));
  EXPECT_FALSE(folder.exists("5@2"));
  EXPECT_FALSE(folder.read_all("5@2"));
  EXPECT_FALSE(folder.size("5@2"));

  std::string error;
  ASSERT_TRUE(folder.write_all("5@2", bytes_of("old face"), &error)) << error;
  // Eight bytes are replaced by three, so a write that failed to cut the old tail would show up in
  // the contents and the size.
  ASSERT_TRUE(folder.write_all("5@2", bytes_of("new"), &error)) << error;
  EXPECT_TRUE(folder.exists("5@2"));
  EXPECT_EQ(folder.read_all("5@2"), bytes_of("new"));
  EXPECT_EQ(folder.size("5@2"), 3u);
  EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "5@2.tmp"));

  ASSERT_TRUE(folder.write_all("empty", {}, &error)) << error;
  // An empty file reads as an empty vector, unlike a missing one, which reads as no value at all.
  EXPECT_EQ(folder.read_all("empty"), std::vector<std::uint8_t>{});
  EXPECT_FALSE(folder.read_all("5@2", 2));  // over the caller's limit

  EXPECT_TRUE(folder.remove("5@2"));
  EXPECT_FALSE(folder.exists("5@2"));
  EXPECT_FALSE(folder.remove("5@2"));
}

TEST_F(DataFolderTest, UnsafeNamesNeverTouchTheFileSystem) {
  kc::test::write_file(tmp / "victim", "keep");
  // The subfolder exists so that sub/x fails because of its name and not for want of a parent.
  std::filesystem::create_directory(tmp / "data" / "sub");
  for (std::string name : {"../victim", "../escape", "/tmp/escape", "sub/x", "..", ".", ""}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(folder.write_all(name, bytes_of("x"), &error));
    EXPECT_NE(error.find("unsafe"), std::string::npos) << error;
    EXPECT_FALSE(folder.exists(name));
    EXPECT_FALSE(folder.read_all(name));
    EXPECT_FALSE(folder.size(name));
    EXPECT_FALSE(folder.remove(name));
  }
  EXPECT_EQ(kc::test::read_file(tmp / "victim"), "keep");
  EXPECT_FALSE(std::filesystem::exists(tmp / "escape"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "sub" / "x"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "data" / "sub"));
}

TEST_F(DataFolderTest, AFailedWriteKeepsTheOldFile) {
  std::string error;
  ASSERT_TRUE(folder.write_all("7", bytes_of("old"), &error)) << error;
  // Temporaries have unique names: something squatting on the plain
  // NAME.tmp cannot block a save.
  std::filesystem::create_directory(tmp / "data" / "7.tmp");
  EXPECT_TRUE(folder.write_all("7", bytes_of("new"), &error)) << error;
  EXPECT_EQ(folder.read_all("7"), bytes_of("new"));
  // Has to go before the last loop, which takes a .tmp entry as the leftover of a failed write.
  std::filesystem::remove(tmp / "data" / "7.tmp");

  // The rename cannot happen: the target is a non-empty folder.
  std::filesystem::create_directories(tmp / "data" / "8" / "inner");
  EXPECT_FALSE(folder.write_all("8", bytes_of("new"), &error));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "data" / "8"));
  EXPECT_FALSE(folder.exists("8"));
  EXPECT_FALSE(folder.read_all("8"));
  for (const auto& entry : std::filesystem::directory_iterator(tmp / "data"))  // no temporary left behind
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

// Links planted in the data folder (by another program, or a tampered
// backup) never carry a save, a read or the clean-up outside the folder.
TEST_F(DataFolderTest, PlantedLinksAreNeverFollowed) {
  const auto data = tmp / "data";
  const auto outside = tmp / "outside";
  struct Case {
    const char* name;
    const char* link;  // planted in the data folder, pointing at `outside`
    bool write_succeeds;
  };
  const Case cases[] = {
      {"link at the temporary name", "5.tmp", true},
      {"link at the file's own name", "5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kc::test::write_file(outside, "outside");
    std::filesystem::create_symlink(outside, data / c.link);
    std::string error;
    EXPECT_EQ(folder.write_all("5", bytes_of("face"), &error), c.write_succeeds) << error;
    EXPECT_EQ(kc::test::read_file(outside), "outside");
    if (c.write_succeeds) {
      // symlink_status() looks at the entry itself; status() would follow a link and report a
      // regular file either way.
      EXPECT_EQ(std::filesystem::symlink_status(data / "5").type(), std::filesystem::file_type::regular);
      EXPECT_EQ(folder.read_all("5"), bytes_of("face"));
    } else {
      EXPECT_NE(error.find("link"), std::string::npos) << error;
      EXPECT_FALSE(folder.read_all("5"));
      EXPECT_FALSE(folder.exists("5"));
      EXPECT_FALSE(folder.size("5"));
      EXPECT_FALSE(folder.remove("5"));
    }
    std::filesystem::remove(data / c.link);
    std::filesystem::remove(data / "5");
  }
}

TEST_F(DataFolderTest, StartUpRemovesPlantedTemporariesWithoutFollowingThem) {
  const auto data = tmp / "data";
  kc::test::write_file(tmp / "outside", "outside");
  std::filesystem::create_symlink(tmp / "outside", data / "0.tmp");
  std::filesystem::create_symlink(tmp / "nowhere", data / "1.tmp");  // dangling
  // Opening a pipe for reading waits until a writer turns up, so a clean-up that opened its
  // entries that way would hang here.
  ASSERT_EQ(::mkfifo((data / "2.tmp").c_str(), 0600), 0);
  folder.remove_stale_temporaries();
  for (const char* n : {"0.tmp", "1.tmp", "2.tmp"}) {
    std::error_code ec;
    // Asked of the entry itself, because a plain exists() follows links and would call the
    // dangling 1.tmp gone while it is still there.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(data / n, ec))) << n;
  }
  EXPECT_EQ(kc::test::read_file(tmp / "outside"), "outside");
}

TEST_F(DataFolderTest, StartUpRemovesOnlyStaleTemporaries) {
  std::string error;
  ASSERT_TRUE(folder.write_all("5", bytes_of("face"), &error)) << error;
  kc::test::write_file(tmp / "data" / "5.tmp", "half");
  kc::test::write_file(tmp / "data" / "keyboard@4.tmp", "half");
  std::filesystem::create_directory(tmp / "data" / "dir.tmp");
  folder.remove_stale_temporaries();
  EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "5.tmp"));
  EXPECT_FALSE(std::filesystem::exists(tmp / "data" / "keyboard@4.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "data" / "dir.tmp"));
  EXPECT_EQ(folder.read_all("5"), bytes_of("face"));
}

TEST(DataFolderOpen, ReportsAnUnusableRoot) {
  TempFolder tmp;
  kc::test::write_file(tmp / "file", "x");
  // The parent of the wanted folder is a regular file, so the folder cannot be created; the
  // constructor must report that through ok() and error() and not throw.
  DataFolder folder(tmp / "file" / "data");
  EXPECT_FALSE(folder.ok());
  EXPECT_FALSE(folder.error().empty());
  std::string error;
  EXPECT_FALSE(folder.write_all("5", bytes_of("x"), &error));
}

// A child rewrites one large file over and over, each time filled with a
// new byte, and is killed at random moments. Whatever the moment, the file
// must be one whole generation: full size, every byte the same.
constexpr std::size_t kBigFile = 4u << 20;

[[noreturn]] void rewrite_forever(const std::filesystem::path& root, std::uint8_t first) {
  DataFolder folder(root);
  std::vector<std::uint8_t> content(kBigFile);
  for (std::uint8_t gen = first;; ++gen) {
    std::fill(content.begin(), content.end(), gen);
    // _exit() ends the child without running exit handlers or flushing buffers inherited from the
    // test process; the parent then sees a normal exit instead of a kill and fails the round.
    if (!folder.write_all("83@8", content, nullptr)) _exit(3);
  }
}

TEST(DataFolderCrash, KilledWriterLeavesAWholeOldOrNewFile) {
  TempFolder tmp;
  const auto root = tmp / "data";
  DataFolder folder(root);
  std::string error;
  // Kill within about three replacements' time, however fast this disk is.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(folder.write_all("83@8", std::vector<std::uint8_t>(kBigFile, 0), &error)) << error;
  const auto one_write = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  // The seed is fixed, so the generator repeats, but the delays scale with the disk: a first write
  // of 5000 us gives a range of 0 to 17000 us.
  std::mt19937 rng(7);
  std::uniform_int_distribution<long> delay_us(0, 3 * one_write.count() + 2000);
  int replaced = 0;  // rounds that got at least one new generation in
  std::uint8_t previous = 0;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The start byte moves by 7 a round (1, 8, 15, ...) and wraps in the cast: round 39 gives 274,
    // stored as 18. The child does not return from this call, so it cannot run on into the
    // parent's checks.
    if (child == 0) rewrite_forever(root, static_cast<std::uint8_t>(round * 7 + 1));
    std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes certain that the writer is gone before the file is read, and status tells a
    // kill from an exit of its own.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer failed on its own, status " << status;

    auto content = folder.read_all("83@8");
    ASSERT_TRUE(content);
    ASSERT_EQ(content->size(), kBigFile);
    const std::uint8_t first = content->front();
    // A mix of two generations would leave bytes unlike the first one and lower the count.
    EXPECT_EQ(std::count(content->begin(), content->end(), first), static_cast<long>(kBigFile));
    // Counts rounds whose byte differs from the last one seen; previous starts at 0 like the file
    // written above, so an untouched file adds nothing.
    replaced += first != previous;
    previous = first;
    // The killed writer may have left its temporary behind, and at up to 4 MiB a round these would
    // pile up.
    folder.remove_stale_temporaries();
    EXPECT_FALSE(std::filesystem::exists(root / "83@8.tmp"));
  }
  // Some kills must come after a replacement, or the test proves nothing.
  EXPECT_GT(replaced, 5);
}

}  // namespace
