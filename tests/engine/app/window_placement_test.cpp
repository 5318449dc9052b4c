// The window's placement file: what a restart restores, and what it ignores.
#include "engine/app/window_placement.hpp"

#include <gtest/gtest.h>

#include "engine/io/data_folder.hpp"
#include "tests/engine/io/temp_folder.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// One wide display, and a second one to its right, lower and smaller.
const std::vector<WindowRect> kDisplays = {{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}};

struct PlacementCase {
  // Becomes the test's name suffix through the lambda at the end of the suite, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  const char* file;  // null: no file at all
  // Empty when the stored placement must be refused as a whole: one bad field is not repaired or
  // defaulted.
  std::optional<WindowRect> restored;
};

class StoredPlacement : public ::testing::TestWithParam<PlacementCase> {};

// The displays are passed in as plain rectangles, so the cases do not depend on the screens of the
// machine running them.
TEST_P(StoredPlacement, IsRestoredOnlyWhenReadableAndOnADisplay) {
  TempFolder dir;
  DataFolder files(dir.path());
  // The check is on the pointer, not the text: a case with empty text still gets a file, and null
  // alone leaves the folder without one.
  if (GetParam().file) write_file(dir / kWindowPlacementFile, GetParam().file);
  EXPECT_EQ(load_window_placement(files, kDisplays), GetParam().restored);
}

// To be restored, a window must lie whole within one display. On the second, 2000 + 960 = 2960
// stays under the right edge at 1920 + 1280 = 3200, and 220 + 540 = 760 under the bottom at 1224.
// Straddling fails because 1700 + 540 = 2240 passes the first display's edge at 1920.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredPlacement,
    ::testing::Values(
        PlacementCase{"on_the_first_display", R"({"x": 100, "y": 50, "width": 540, "height": 960})",
                      WindowRect{100, 50, 540, 960}},
        PlacementCase{"on_the_second_display", R"({"x": 2000, "y": 220, "width": 960, "height": 540})",
                      WindowRect{2000, 220, 960, 540}},
        PlacementCase{"no_file", nullptr, std::nullopt},
        PlacementCase{"empty_file", "", std::nullopt},
        PlacementCase{"cut_short", R"({"x": 100, "y": 50, "wid)", std::nullopt},
        PlacementCase{"binary_garbage", "\x89PNG\r\n\x1a\n\x00\x01", std::nullopt},
        PlacementCase{"a_list_not_an_object", "[100, 50, 540, 960]", std::nullopt},
        PlacementCase{"field_missing", R"({"x": 100, "y": 50, "width": 540})", std::nullopt},
        PlacementCase{"size_as_text", R"({"x": 100, "y": 50, "width": "540", "height": 960})", std::nullopt},
        PlacementCase{"fractional", R"({"x": 100.5, "y": 50, "width": 540, "height": 960})", std::nullopt},
        PlacementCase{"zero_size", R"({"x": 100, "y": 50, "width": 0, "height": 960})", std::nullopt},
        PlacementCase{"huge_numbers", R"({"x": 99999999999, "y": 50, "width": 540, "height": 960})", std::nullopt},
        PlacementCase{"left_of_every_display", R"({"x": -700, "y": 50, "width": 540, "height": 960})", std::nullopt},
        PlacementCase{"below_every_display", R"({"x": 100, "y": 3000, "width": 540, "height": 960})", std::nullopt},
        // Straddling both displays, or hanging below the second's top edge
        // into nothing, fits neither whole.
        PlacementCase{"across_two_displays", R"({"x": 1700, "y": 300, "width": 540, "height": 600})", std::nullopt},
        PlacementCase{"taller_than_its_display", R"({"x": 100, "y": 0, "width": 540, "height": 1200})",
                      std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPlacement, SavedPlacementReadsBackAndReplacesTheOld) {
  TempFolder dir;
  DataFolder files(dir.path());
  std::string err;
  ASSERT_TRUE(save_window_placement(files, {10, 20, 600, 900}, &err)) << err;
  // Differs from the first save in all four fields, so a leftover old value would show.
  ASSERT_TRUE(save_window_placement(files, {30, 40, 960, 540}, &err)) << err;
  // The rectangle must fit a display, or loading would refuse it: it ends at 990 by 580, inside
  // 1920 by 1080. The parentheses keep the macro from splitting at the commas.
  EXPECT_EQ(load_window_placement(files, kDisplays), (WindowRect{30, 40, 960, 540}));
  // Its own file: nothing else in the data folder is touched.
  EXPECT_FALSE(files.exists("settings.json"));
}

}  // namespace
