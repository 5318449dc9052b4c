// A link planted at a temporary's name in the data folder does not carry the
// painter's save out of the folder.
#include <gtest/gtest.h>

#include "engine/app/console.hpp"
#include "tests/engine/io/temp_folder.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

TEST(PainterPlantedLink, AStrokeIsSavedInsideTheFolderAndTheOutsideFileIsUntouched) {
  TempFolder tmp;
  const auto outside = tmp / "outside.png";
  write_file(outside, "not a face");
  auto e = make_game_engine();
  load_game_scene(*e, "2");
  run_frames(*e, 3);
  if (!ray_down_hits(*e, Vec3(0))) GTEST_SKIP() << "no physics world in this build: strokes cannot reach the key";
  const auto data = e->files().root();
  std::filesystem::create_symlink(outside, data / "0.tmp");

  Console console(*e);
  const std::string answer = console.handle("drag 470 960 620 1010 3").value_or("");
  EXPECT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
  run_frames(*e, 4);

  EXPECT_EQ(read_file(outside), "not a face");
  EXPECT_EQ(std::filesystem::symlink_status(data / "0").type(), std::filesystem::file_type::regular);
  EXPECT_TRUE(read_png_file(*e, "0"));
}
