/*
 * Checks how progress through nine keyboards is named, stored and read back. The first tests cover
 * pure functions that build and parse suffixes, preference keys and file names, where keyboard 0
 * has an empty suffix and the others @1 to @8. The fixture tests then run KeyboardProgress on a
 * real preference file, mixing its calls with direct reads and writes of the same store to see
 * exactly which entries change. Numbers 0 to 82 are keys that count as collected, and 83 is the
 * body, which does not.
 */
#include "game/keyboard_game/progress/keyboard_progress.hpp"

#include <gtest/gtest.h>

#include "engine/io/data_folder.hpp"
#include "engine/io/preference_store.hpp"
#include "tests/engine/io/temp_folder.hpp"

namespace {

using namespace kc::game;
namespace key = kc::game::progress_key;

// The expected names are written out as literals, since saved preferences and face files are found
// again only while these spellings stay the same.
TEST(KeyboardProgressNames, SuffixesKeysAndFiles) {
  const char* suffixes[] = {"", "@1", "@2", "@3", "@4", "@5", "@6", "@7", "@8"};
  for (int k = 0; k <= 8; ++k) {
    EXPECT_EQ(keyboard_suffix(k), suffixes[k]);
    EXPECT_EQ(parse_keyboard_suffix(suffixes[k]), k);
  }
  // Numbers outside 0 to 8 give the same empty suffix as keyboard 0, so a caller cannot detect a
  // bad number from the result.
  EXPECT_EQ(keyboard_suffix(9), "");
  EXPECT_EQ(keyboard_suffix(-1), "");

  // A key's flag and its face file share one spelling, such as 83@2 for both; the flag lives in
  // the preferences and the face in the data folder.
  struct Case { std::string built, expected; };
  const Case cases[] = {
      {per_keyboard_key(key::already_collected_key_num, "@2"), "already_collected_key_num@2"},
      {per_keyboard_key(key::now_collecting_key_num, ""), "now_collecting_key_num"},
      {key_flag_key(0, ""), "0"},
      {key_flag_key(82, "@8"), "82@8"},
      {key_flag_key(17, "@3"), "17@3"},
      {key_flag_key(kBodyKeyNumber, "@2"), "83@2"},
      {key_face_file(5, ""), "5"},
      {key_face_file(5, "@2"), "5@2"},
      {key_face_file(83, "@8"), "83@8"},
      {key_face_file(0, "_bug"), std::string(kBugFaceFile)},  // the bug scene's painter
      {keyboard_snapshot_file("@4"), "keyboard@4"},
      {keyboard_snapshot_file(""), "keyboard"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
  for (int k = 0; k <= 8; ++k) {
    EXPECT_TRUE(kc::DataFolder::is_safe_name(keyboard_snapshot_file(keyboard_suffix(k))));
    // Nine keyboards with 84 faces each give 756 names, and every one must be accepted as a file
    // name by the data folder.
    for (int n = 0; n <= 83; ++n) EXPECT_TRUE(kc::DataFolder::is_safe_name(key_face_file(n, keyboard_suffix(k))));
  }
}

// The text is whatever stands before the underscore, or the whole name if there is none. It
// becomes a number only when it is plain digits from 0 to 83, so signs, trailing letters, 84 and a
// value too large for an int all give no number.
TEST(KeyboardProgressNames, KeyNumberFromObjectName) {
  struct Case { std::string_view name, text; std::optional<int> number; };
  const Case cases[] = {
      {"17_key", "17", 17},   {"17_key@3", "17", 17}, {"0_key", "0", 0},     {"83_key@8", "83", 83},
      {"5", "5", 5},          {"0_bug", "0", 0},      {"_key", "", {}},      {"", "", {}},
      {"abc_key", "abc", {}}, {"84_key", "84", {}},   {"-1_key", "-1", {}},  {"+1_key", "+1", {}},
      {"7x_key", "7x", {}},   {"99999999999_key", "99999999999", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(key_number_text(c.name), c.text);
    EXPECT_EQ(key_number_from_object_name(c.name), c.number);
  }
}

TEST(KeyboardProgressNames, StepCountAndCountBackTime) {
  // The count is 30 plus the ordinal, with ordinal 0 treated as 1: 0 and 1 both give 31, 2 gives
  // 32 and 83 gives 113.
  const std::pair<int, int> steps[] = {{0, 31}, {1, 31}, {2, 32}, {50, 80}, {83, 113}};
  for (auto [ordinal, count] : steps) EXPECT_EQ(step_count_for_ordinal(ordinal), count) << ordinal;
  using std::chrono::seconds;
  using std::chrono::system_clock;
  // The Unix epoch maps to 11644473600, the seconds from the start of 1601 to 1970, plus 60.
  EXPECT_EQ(count_back_time_value(system_clock::time_point{}), "11644473660");
  // 1704067200 plus 11644473660 is 13348540860. Rounding the 999 milliseconds up would end in 861.
  EXPECT_EQ(count_back_time_value(system_clock::time_point{seconds(1704067200)} + std::chrono::milliseconds(999)),
            "13348540860");  // 2024-01-01T00:00:00.999Z: whole seconds only
}

// Members are destroyed in reverse order of declaration, so progress goes before the store it
// works on, and the store before the folder that holds its file. Keep them in this order.
class KeyboardProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(store.open(dir / "prefs.db", &error)) << error;
  }
  // Commits and reads everything back from the file, as the next run would.
  void restart() {
    store.commit();
    store.close();
    std::string error;
    // A failed assertion here leaves only this helper, not the test that called it, so the test
    // would carry on with a store that did not open.
    ASSERT_TRUE(store.open(dir / "prefs.db", &error)) << error;
  }
  kc::test::TempFolder dir;
  kc::PreferenceStore store;
  KeyboardProgress progress{store};
};

TEST_F(KeyboardProgressTest, FreshInstall) {
  EXPECT_EQ(progress.current_suffix(), "");
  EXPECT_EQ(progress.current_keyboard(), 0);
  EXPECT_EQ(progress.completed_keyboards(), 0);
  EXPECT_EQ(progress.collected_count(""), 0);
  // With nothing stored the ordinal is 0, which still gives 31 steps, the same as the first key.
  EXPECT_EQ(progress.step_count(""), 31);
  // Keyboard 0 is the newest one and has no collected keys, so no next keyboard opens and the
  // total stays 0.
  EXPECT_FALSE(progress.open_next_keyboard());
  EXPECT_EQ(progress.completed_keyboards(), 0);
  kc::DataFolder folder(dir / "data");
  EXPECT_FALSE(folder.exists(key_face_file(5, "")));
}

TEST_F(KeyboardProgressTest, FirstKeyThenEveryKeyOfAKeyboard) {
  EXPECT_TRUE(progress.collect_key(17, "@2"));
  restart();
  EXPECT_EQ(store.get_int("17@2"), 1);
  // The ordinal names the key to collect next, so one collected key gives 2, and the step count
  // becomes 32.
  EXPECT_EQ(store.get_int("now_collecting_key_num@2"), 2);
  EXPECT_EQ(store.get_int("already_collected_key_num@2"), 1);
  EXPECT_EQ(store.get_int("now_key_num"), 17);
  EXPECT_EQ(progress.step_count("@2"), 32);
  EXPECT_EQ(progress.collected_count(""), 0);  // other keyboards untouched
  // The entry of keyboard 0 must not even be created, which a read returning 0 would not show.
  EXPECT_FALSE(store.has_key("now_collecting_key_num"));

  // Starts at 1 because key 17 was collected before the restart; the loop skips it and adds the
  // other 82.
  int collected = 1;
  for (int n = 0; n < 83; ++n) {
    if (n == 17) continue;
    EXPECT_TRUE(progress.collect_key(n, "@2"));
    ++collected;
    ASSERT_EQ(progress.collected_count("@2"), collected) << n;
    // The ordinal runs one ahead of the count until the end: 82 collected keys give 83, and the
    // last one leaves it at 83.
    ASSERT_EQ(progress.next_ordinal("@2"), std::min(collected + 1, 83)) << n;
  }
  restart();
  EXPECT_EQ(store.get_int("already_collected_key_num@2"), 83);
  EXPECT_EQ(store.get_int("now_collecting_key_num@2"), 83);
  EXPECT_EQ(progress.step_count("@2"), 113);
  EXPECT_TRUE(progress.keyboard_complete("@2"));
  // Further choices only pick the painter's next key.
  EXPECT_FALSE(progress.collect_key(40, "@2"));
  EXPECT_EQ(progress.collected_count("@2"), 83);
  EXPECT_EQ(progress.now_key_num(), 40);
}

TEST_F(KeyboardProgressTest, ChoosingACollectedKeyChangesOnlyNowKeyNum) {
  progress.collect_key(17, "");
  progress.collect_key(40, "");
  auto before = store.entries();
  EXPECT_FALSE(progress.collect_key(17, ""));
  auto after = store.entries();
  // The loop uses one index for both lists, so a difference in length has to stop the test here.
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i].key);
    ASSERT_EQ(before[i].key, after[i].key);
    if (before[i].key == key::now_key_num) {
      EXPECT_EQ(before[i].int_value, 40);
      EXPECT_EQ(after[i].int_value, 17);
    } else {
      EXPECT_EQ(before[i].int_value, after[i].int_value);
    }
  }
}

TEST_F(KeyboardProgressTest, OnlyRealKeysCanBeCollected) {
  // Even 83 is refused, as the body is chosen through choose_body. A refused number leaves the
  // store empty, so now_key_num is not set either.
  for (int n : {-1, 83, 84, 1000}) EXPECT_FALSE(progress.collect_key(n, "")) << n;
  EXPECT_TRUE(store.entries().empty());
}

TEST_F(KeyboardProgressTest, ChoosingTheBody) {
  progress.collect_key(3, "@2");
  // Choosing the body sets its flag and makes it the painter's next piece, but leaves the count at
  // 1 and the ordinal at 2.
  progress.choose_body("@2");
  restart();
  EXPECT_EQ(store.get_int("83@2"), 1);
  EXPECT_EQ(store.get_int("now_key_num"), 83);
  EXPECT_EQ(progress.collected_count("@2"), 1);
  EXPECT_EQ(progress.next_ordinal("@2"), 2);
  // Its painted face goes to the file of the same name.
  kc::DataFolder folder(dir / "data");
  std::string error;
  const std::vector<std::uint8_t> face = {1, 2, 3};
  ASSERT_TRUE(folder.write_all(key_face_file(kBodyKeyNumber, "@2"), face, &error)) << error;
  // Written under the built name and read under the literal one, so the two spellings have to
  // agree.
  EXPECT_EQ(folder.read_all("83@2"), face);
}

// The total also names the newest keyboard: with 3 the count under @3 decides, whichever keyboard
// was played last.
TEST_F(KeyboardProgressTest, HubOpensTheNextKeyboardOrTheTreasureBox) {
  struct Case {
    int total, newest_count;
    bool treasure;
    int total_after;
    std::string keyboard_after;
  };
  const Case cases[] = {
      {3, 83, false, 4, "@4"},  // complete: the next keyboard opens and is played
      {3, 82, false, 3, "@1"},  // not complete: nothing changes
      {0, 83, false, 1, "@1"},
      {7, 83, false, 8, "@8"},
      {8, 83, true, 8, "@1"},   // all nine complete: entries stay, the box opens
      {8, 10, false, 8, "@1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("total " + std::to_string(c.total) + ", count " + std::to_string(c.newest_count));
    for (const auto& e : store.entries()) store.delete_key(e.key);
    store.set_int(key::keyboard_num_total, c.total);
    store.set_string(key::keyboard_num, "@1");  // the player last tapped keyboard 1
    // The full count goes to the newest keyboard while the player's choice is @1, so a decision
    // based on the chosen keyboard would fail here.
    store.set_int(per_keyboard_key(key::already_collected_key_num, keyboard_suffix(c.total)), c.newest_count);
    // True is returned only for the treasure box. Opening another keyboard gives false, just as an
    // incomplete one does, so the stored entries below tell those apart.
    EXPECT_EQ(progress.open_next_keyboard(), c.treasure);
    restart();
    EXPECT_EQ(store.get_int(key::keyboard_num_total), c.total_after);
    EXPECT_EQ(store.get_string(key::keyboard_num), c.keyboard_after);
    if (c.total_after != c.total) {
      EXPECT_EQ(progress.collected_count(c.keyboard_after), 0);  // shows 0/83
    }
  }
  // Entering the hub again does not skip the new, empty keyboard.
  for (const auto& e : store.entries()) store.delete_key(e.key);
  store.set_int(key::keyboard_num_total, 3);
  store.set_int("already_collected_key_num@3", 83);
  progress.open_next_keyboard();
  EXPECT_EQ(progress.collected_count("@4"), 0);
  // The first call moved the total from 3 to 4. The second looks at @4, finds no keys there and
  // leaves the total alone.
  EXPECT_FALSE(progress.open_next_keyboard());
  EXPECT_EQ(progress.completed_keyboards(), 4);
}

TEST_F(KeyboardProgressTest, TamperedSuffixMeansKeyboardZero) {
  // Only the exact forms @1 to @8 count, so @01 fails although it would parse as 1. The explicit
  // length 3 keeps the zero byte in the text; without it the string would be a valid @1.
  const std::string tampered[] = {"../x", "/tmp/x", "@99", "@0", "@9", "@01", "@", "x", "@1/..",
                                  "@-1", "@ 1", " @1", "@+1", std::string("@1\0", 3), "\x1b[2J"};
  for (const auto& s : tampered) {
    SCOPED_TRACE(s);
    for (const auto& e : store.entries()) store.delete_key(e.key);
    store.set_string(key::keyboard_num, s);
    // Googletest allows one capture of stderr at a time, so each must be fetched before the next
    // begins.
    testing::internal::CaptureStderr();
    EXPECT_EQ(progress.current_keyboard(), 0);
    EXPECT_EQ(progress.current_suffix(), "");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("invalid keyboard suffix"), std::string::npos);
    EXPECT_EQ(log.find('\x1b'), std::string::npos);  // stored text is not echoed raw
    // Nothing is built from the bad text, neither keys nor file names.
    testing::internal::CaptureStderr();
    progress.collect_key(5, store.get_string(key::keyboard_num));
    progress.choose_body(store.get_string(key::keyboard_num));
    testing::internal::GetCapturedStderr();
    for (const auto& e : store.entries()) {
      if (e.key != key::keyboard_num) {
        // Underscores are allowed because the real key names contain them; a dot, slash, @ or
        // space could only have come from the bad suffix.
        EXPECT_EQ(e.key.find_first_of("/.@ "), std::string::npos) << e.key;
      }
    }
    // Both calls fall back to keyboard 0, whose flags carry no suffix.
    EXPECT_EQ(store.get_int("5"), 1);
    EXPECT_EQ(store.get_int("83"), 1);
    EXPECT_EQ(store.get_string(key::keyboard_num), s);  // reading repairs nothing behind the player's back
  }
}

TEST_F(KeyboardProgressTest, OutOfRangeNumbersAreClampedOnReading) {
  // Lambdas without captures convert to plain function pointers, so each row can bring its own
  // getter.
  struct Case { std::string key; int stored; int read; int (*get)(const KeyboardProgress&); };
  const Case cases[] = {
      {"keyboard_num_total", 99, 8, [](const KeyboardProgress& p) { return p.completed_keyboards(); }},
      {"keyboard_num_total", -5, 0, [](const KeyboardProgress& p) { return p.completed_keyboards(); }},
      {"already_collected_key_num", 500, 83, [](const KeyboardProgress& p) { return p.collected_count(""); }},
      {"already_collected_key_num", -1, 0, [](const KeyboardProgress& p) { return p.collected_count(""); }},
      {"now_collecting_key_num", 1000, 83, [](const KeyboardProgress& p) { return p.next_ordinal(""); }},
      {"now_collecting_key_num", -3, 0, [](const KeyboardProgress& p) { return p.next_ordinal(""); }},
      {"now_key_num", 84, 83, [](const KeyboardProgress& p) { return p.now_key_num(); }},
      {"now_key_num", INT32_MIN, 0, [](const KeyboardProgress& p) { return p.now_key_num(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " = " + std::to_string(c.stored));
    store.set_int(c.key, c.stored);
    // Committing first leaves nothing pending, so has_pending afterwards reveals any write made by
    // the getter.
    store.commit();
    EXPECT_EQ(c.get(progress), c.read);
    EXPECT_EQ(store.get_int(c.key), c.stored);  // not written back
    EXPECT_FALSE(store.has_pending());
  }
  EXPECT_EQ(progress.step_count(""), 31);  // the ordinal left at -3 counts as none
  // A keyboard_num_total far out of range still finds a real newest keyboard.
  store.set_int(key::keyboard_num_total, 1000);
  store.set_int("already_collected_key_num@8", 83);
  EXPECT_TRUE(progress.open_next_keyboard());
  // A count beyond 83 collects as a full keyboard, never past it.
  store.set_int("now_collecting_key_num@5", 4000);
  // The new count comes from the ordinal, 4000 limited to 83. No count was stored for @5, so
  // adding one to it would have given 1.
  progress.collect_key(1, "@5");
  EXPECT_EQ(store.get_int("already_collected_key_num@5"), 83);
  EXPECT_EQ(store.get_int("now_collecting_key_num@5"), 4000);
}

}  // namespace
