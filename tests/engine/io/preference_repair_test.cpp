// A damaged preference file is moved aside, a fresh store starts in its
// place, and the player is told once on screen.
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "engine/app/install.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/preference_store.hpp"
#include "engine/render/render_module.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "tests/engine/io/temp_folder.hpp"

using namespace kc;
using kc::test::TempFolder;

namespace {

// Works through its own SQLite connection, so it can make files the store would not write. A
// failed ASSERT leaves only this helper, not the test that called it.
void sql(const std::filesystem::path& file, const char* statements) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK) << statements;
  sqlite3_close(db);
}

// A healthy store of many keys whose b-tree pages are then overwritten.
void corrupt_pages(const std::filesystem::path& file) {
  {
    // The inner scope closes the store before the journal mode changes, since SQLite cannot leave
    // WAL mode while another connection is open.
    PreferenceStore s;
    ASSERT_TRUE(s.open(file, nullptr));
    // 400 values of 200 characters are 80,000 bytes, enough to spread over many pages.
    for (int i = 0; i < 400; ++i) s.set_string("key" + std::to_string(i), std::string(200, 'v'));
    ASSERT_TRUE(s.commit());
  }
  sql(file, "PRAGMA journal_mode=DELETE");  // folds the journal into the file
  std::string bytes = kc::test::read_file(file);
  // Keeps the loop below in range: it writes up to byte 12,287.
  ASSERT_GT(bytes.size(), 4u * 4096);
  // The first 4096 bytes, with SQLite's file header, stay whole, so the file still looks like a
  // database and the damage lies deeper in.
  for (std::size_t i = 4096 + 100; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  kc::test::write_file(file, bytes);
}

// Matches only the start of the name; whatever follows the hyphen is left open.
std::vector<std::filesystem::path> moved_aside(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("prefs.sqlite.damaged-", 0) == 0) out.push_back(e.path());
  return out;
}

struct DamageCase {
  const char* name;
  // Called with a path where nothing exists yet, and leaves the broken file there.
  std::function<void(const std::filesystem::path&)> damage;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PreferenceRepair : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PreferenceRepair, MovesTheFileAsideAndStartsAFreshStoreOnce) {
  TempFolder dir;
  const auto file = dir / "prefs.sqlite";
  GetParam().damage(file);
  // Read before the store touches the file, to compare with the moved copy.
  const std::string damaged_bytes = kc::test::read_file(file);

  PreferenceStore store;
  std::string error;
  std::filesystem::path moved;
  ASSERT_TRUE(store.open_or_repair(file, &error, &moved)) << error;
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.parent_path(), dir.path());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
  EXPECT_TRUE(kc::test::read_file(moved) == damaged_bytes) << "the damaged file was changed";  // kept as it was
  EXPECT_TRUE(store.entries().empty());
  store.set_int("level", 3);
  ASSERT_TRUE(store.commit());

  store.close();
  // The variable still holds the path from the first repair, so finding it empty afterwards proves
  // that a healthy open clears it.
  ASSERT_TRUE(store.open_or_repair(file, &error, &moved)) << error;
  EXPECT_TRUE(moved.empty());  // healthy now: nothing more to move
  EXPECT_EQ(store.get_int("level"), 3);
  EXPECT_EQ(moved_aside(dir.path()).size(), 1u);
}

// The first case is no database at all. The next three are valid databases whose preferences table
// or view has the wrong shape, and the last has the right shape but ruined pages.
INSTANTIATE_TEST_SUITE_P(
    Damage, PreferenceRepair,
    ::testing::Values(
        DamageCase{"NotADatabase", [](const auto& f) { kc::test::write_file(f, std::string(4096, 'x')); }},
        DamageCase{"TableOfAnotherShape",
                   [](const auto& f) { sql(f, "CREATE TABLE preferences(k TEXT, v INTEGER); INSERT INTO preferences VALUES('a', 1)"); }},
        DamageCase{"KeyIsNotThePrimaryKey",
                   [](const auto& f) { sql(f, "CREATE TABLE preferences(key TEXT, value)"); }},
        DamageCase{"PreferencesIsAView",
                   [](const auto& f) { sql(f, "CREATE TABLE t(key, value); CREATE VIEW preferences AS SELECT * FROM t"); }},
        DamageCase{"OverwrittenPages", corrupt_pages}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening fails here as well, but a folder is not a damaged store: the call must report an error
// and leave the folder where it is.
TEST(PreferenceRepairNot, AnUnusablePlaceIsNotMistakenForDamage) {
  TempFolder dir;
  std::filesystem::create_directory(dir / "prefs.sqlite");  // a folder where the file goes
  PreferenceStore store;
  std::string error;
  std::filesystem::path moved;
  EXPECT_FALSE(store.open_or_repair(dir / "prefs.sqlite", &error, &moved));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(moved.empty());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "prefs.sqlite"));
}

// The engine's side: a start on a damaged file shows the notice for a few
// seconds, drawn over the scene; the next start shows nothing.
TEST(PreferenceRepairNotice, TheNextStartAfterDamageTellsThePlayerOnce) {
  TempFolder dir;
  kc::test::write_file(dir / "prefs.sqlite", std::string(8192, 'z'));
  EngineOptions o;
  o.data_dir = dir.path();
  // The pixel checks below use 360 and 640 as literals, so they must change together with this
  // size.
  o.screen_width = 360;
  o.screen_height = 640;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  {
    auto engine = kc::test::make_engine(o);
    Engine& e = *engine;
    ASSERT_NE(e.notice(), nullptr);
    EXPECT_NE(e.notice()->find("存档"), std::string::npos);
    EXPECT_TRUE(e.prefs().is_open());
    // Nothing here commits explicitly; the second engine below must still find the value.
    e.prefs().set_int("kept", 1);

    std::string error;
    RenderModule* render = install_render(e, true, &error);
    ASSERT_NE(render, nullptr) << error;
    ASSERT_TRUE(e.load_scene_now("render_ui", &error)) << error;
    e.request_draw();
    e.frame();
    const auto px = render->offscreen()->read_pixels();  // bottom row first
    // Across the top band: the dark backing and the light strokes of the text.
    int dark = 0, light = 0;
    // Rows count from the bottom, so 600 to 631 lie just under the top edge of the 640-row
    // picture.
    for (int y = 640 - 40; y < 640 - 8; ++y)
      for (int x = 0; x < 360; ++x) {
        const Color32 c = px[static_cast<std::size_t>(y) * 360 + x];
        if (c.r < 60 && c.g < 60 && c.b < 60) ++dark;
        if (c.r > 200 && c.g > 200 && c.b > 200) ++light;
      }
    // The band scanned has 32 * 360 = 11,520 pixels; at least ten rows' worth must be dark.
    EXPECT_GT(dark, 360 * 10) << "pixel at the band's left end: " << int(px[(640 - 20) * 360 + 2].r) << ","
                              << int(px[(640 - 20) * 360 + 2].g) << "," << int(px[(640 - 20) * 360 + 2].b);
    EXPECT_GT(light, 50);

    // 540 frames, which is nine seconds at sixty frames a second.
    for (int i = 0; i < 60 * 9; ++i) e.frame();
    EXPECT_EQ(e.notice(), nullptr);  // gone after a few seconds
  }
  // The first engine is gone by now, so this one opens the repaired file as a new start would.
  Engine again(o);
  EXPECT_EQ(again.notice(), nullptr);
  EXPECT_EQ(again.prefs().get_int("kept"), 1);
  // Still a single moved file: the second start set nothing further aside.
  EXPECT_EQ(moved_aside(dir.path()).size(), 1u);
}

}  // namespace
