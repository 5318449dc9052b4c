// A player's first session, played through the automation console on the
// real scenes: hub, a whole level, the key choice, the painter, back to the
// hub and into the next level; then the bug key's painter and the bug scene.
// Headless, fixed frame time, seeded, in a fresh data folder; the drawing
// layer is on so that the board snapshot is a real picture.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/console.hpp"
#include "engine/core/engine.hpp"
#include "engine/io/png_codec.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_module.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_system.hpp"
#include "game/bug_scene/init_bug_key.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/level/touch_ctrl.hpp"
#include "game/keyboard_game/painter/tex2d_lib.hpp"
#include "tests/game/console_script.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

std::size_t distinct_colours(const PngImage& img) {
  std::set<std::uint32_t> colours;
  for (size_t i = 0; i < img.rgba.size(); i += 4)
    colours.insert(img.rgba[i] << 16 | img.rgba[i + 1] << 8 | img.rgba[i + 2]);
  return colours.size();
}

// Whether a texture holds exactly the pixels of a decoded file.
bool same_picture(const Texture& t, const PngImage& img) {
  if (t.width() != img.width || t.height() != img.height) return false;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const Color32 c = t.pixel(x, y);
      const auto p = png_pixel(img, x, y);
      if (c.r != p[0] || c.g != p[1] || c.b != p[2] || c.a != p[3]) return false;
    }
  return true;
}

class Journey : public ::testing::Test {
 protected:
  void SetUp() override {
    e = make_game_engine(7);
    std::string error;
    ASSERT_NE(add_headless_drawing(*e, &error), nullptr) << error;
    console = std::make_unique<Console>(*e);
  }

  // One console line; its answer, which must say ok.
  Json cmd(const std::string& line) { return console_cmd(*console, line); }
  Json get(const std::string& field) { return console_get(*console, field); }
  int pref_int(const std::string& key) { return cmd("pref get " + key)["int"].get<int>(); }
  std::string scene() { return e->scene() ? e->scene()->name() : ""; }
  bool step_until(const std::function<bool()>& cond, int max_frames) {
    return console_step_until(*console, cond, max_frames);
  }
  bool in_scene(const std::string& name, int max_frames) {
    return step_until([&] { return e->scene() && e->scene()->name() == name; }, max_frames);
  }
  std::pair<float, float> screenpos(const std::string& path, const std::string& camera = "") {
    Json j = cmd("screenpos " + path + (camera.empty() ? "" : " " + camera));
    return {j["x"].get<float>(), j["y"].get<float>()};
  }
  // A broad stroke of one hue across the middle of a painter's key, the brush
  // set in the tool panel as the player sets it: a sixth of the face's height
  // wide (the panel's brush size is the slider's value times 35 pixels).
  void stroke(const std::string& key_path, const std::string& hue) {
    cmd("click /Canvas/Brush");
    auto* lib = e->scene()->find_instance<game::Tex2D_Lib>();
    ASSERT_TRUE(lib && lib->map_tex_2d);
    const std::string size = std::to_string(lib->map_tex_2d->height() / 6.0f / 35.0f);
    const std::vector<std::string> sliders{"Size " + size, "Hue " + hue, "Saturation 1", "Value 1", "Opacity 1"};
    for (const std::string& s : sliders) cmd("slider /Canvas/Tools/" + s);
    cmd("click /Canvas/Tools/Close");
    auto [x, y] = screenpos(key_path);
    cmd("drag " + std::to_string(x - 120) + " " + std::to_string(y - 60) + " " + std::to_string(x + 120) + " " +
        std::to_string(y + 60) + " 10");
  }
  void tap(std::pair<float, float> p) {
    cmd("tap " + std::to_string(p.first) + " " + std::to_string(p.second));
  }

  // Plays a level of `steps` right answers, each read off the cube and the
  // answer key and given with the judge buttons, to the start of the key
  // choice.
  void win_level(int steps) {
    ASSERT_TRUE(step_until([&] { return get("Touch_Ctrl.can_wait_first_touch") == true; }, 300));
    EXPECT_EQ(get("Touch_Ctrl.step_num"), steps);
    cmd("click /Canvas/Start_Panel/Start_Btn");
    ASSERT_TRUE(step_until([&] { return cmd("find /Canvas/Start_Judge_Btn")["active"] == true; }, 400));
    cmd("click /Canvas/Start_Judge_Btn");
    cmd("step 2");
    for (int left = steps; left > 0; --left) {
      ASSERT_EQ(get("Touch_Ctrl.step_num"), left);
      const bool same = get("Touch_Ctrl.cube_answer_num") == get("Touch_Ctrl.key_answer_num");
      cmd(same ? "click /Canvas/Judge_Same_Btn" : "click /Canvas/Judge_Diff_Btn");
      ASSERT_TRUE(step_until([&] {
        return get("Touch_Ctrl.step_num") == left - 1 && get("Touch_Ctrl.is_cube_roting") == false;
      }, 120)) << "step " << left;
    }
    ASSERT_EQ(scene(), "1");
    EXPECT_EQ(cmd("find /Canvas/Ads_Page")["active"], false) << "a won level opens no end panel";
    // The keys fly home one after another, then the choice opens.
    ASSERT_TRUE(step_until([&] { return cmd("find /Canvas/Guide_Text")["active"] == true; }, 60 * 12));
    cmd("run 3");
  }
  // A first tap on a key on screen (not one named `other_than`), through the
  // level's own ray cast; `key` is the name of the lifted key.
  void lift_a_key(const std::string& other_than, std::string& key) {
    for (const Json& path : get("Touch_Ctrl.m_Key_Actions")) {
      const std::string p = path.get<std::string>();
      if (!other_than.empty() && p.ends_with("/" + other_than)) continue;
      auto [x, y] = screenpos(p, kUiCam);
      if (x < 60 || x > 1020 || y < 500 || y > 1420) continue;
      tap({x, y});
      const Json lifted = cmd("find /Touch_Ctrl")["children"];
      if (lifted.empty()) continue;
      key = lifted[0].get<std::string>();
      return;
    }
    FAIL() << "no key on screen answered a tap";
  }
  void confirm_lifted(const std::string& key) {
    tap(screenpos("/Touch_Ctrl/" + key, kUiCam));
    cmd("step");
  }
  // Taps keyboard 0 in the hub and confirms it at its presented place.
  void enter_level_from_hub() {
    tap(screenpos("/Pictures/keyboard_0"));
    cmd("run 0.6");
    cmd("click /Canvas/Play");
    ASSERT_TRUE(in_scene("1", 5));
  }

  static constexpr const char* kUiCam = "/Cam_Root/UI_Cam";

  std::unique_ptr<Engine> e;
  std::unique_ptr<Console> console;
};

TEST_F(Journey, TwoKeysWonPaintedAndShownAcrossHubLevelAndPainter) {
  // 1. A fresh install opens in the hub; keyboard 0 is the only open one.
  cmd("load 0");
  cmd("run 2.5");  // the pictures fly home
  EXPECT_EQ(cmd("text /Pictures/keyboard_0/ProgressText")["text"], "0/83");
  ASSERT_NO_FATAL_FAILURE(enter_level_from_hub());
  EXPECT_EQ(cmd("pref get keyboard_num")["string"], "");

  // 2. The level: 31 right answers, then the key choice.
  ASSERT_NO_FATAL_FAILURE(win_level(31));
  std::string key;
  ASSERT_NO_FATAL_FAILURE(lift_a_key("", key));
  const std::string n = key.substr(0, key.find('_'));
  EXPECT_EQ(pref_int(n), 0);  // lifting alone collects nothing
  confirm_lifted(key);
  EXPECT_EQ(pref_int(n), 1);
  EXPECT_EQ(pref_int("now_key_num"), std::stoi(n));
  EXPECT_EQ(pref_int("now_collecting_key_num"), 2);
  EXPECT_EQ(pref_int("already_collected_key_num"), 1);
  // The mask grows for half a second, then the painter opens.
  EXPECT_EQ(scene(), "1");
  ASSERT_TRUE(in_scene("2", 60));

  // 3. The painter opens on that key; a red stroke across its face is saved
  // to the key's file as soon as the finger lifts.
  cmd("run 1.6");  // the whole board is assembled, one key per frame
  const std::string painted = "/Keys/" + n + "_key";
  EXPECT_EQ(cmd("find " + painted)["active"], true);
  EXPECT_FALSE(cmd("file exists " + n)["exists"].get<bool>());
  stroke(painted, "0");
  cmd("step 2");
  ASSERT_TRUE(cmd("file exists " + n)["exists"].get<bool>());
  const Json png = cmd("file png " + n);
  auto stock = e->scene()->find_instance<game::Tex_Collector>()->face(std::stoi(n));
  ASSERT_TRUE(stock);
  EXPECT_EQ(png["width"], stock->width());
  EXPECT_EQ(png["height"], stock->height());
  auto face = read_png_file(*e, n);
  ASSERT_TRUE(face);
  int changed = 0, red = 0;
  for (int y = 0; y < face->height; ++y)
    for (int x = 0; x < face->width; ++x) {
      const auto p = png_pixel(*face, x, y);
      const Color32 s = stock->pixel(x, y);
      if (p[0] != s.r || p[1] != s.g || p[2] != s.b) ++changed;
      if (p[0] > 200 && p[1] < 60 && p[2] < 60) ++red;
    }
  // A broad brush across a third of the face covers more than a twentieth of it.
  const int area = face->width * face->height;
  EXPECT_GT(changed, area / 20) << "the stroke reached the face";
  EXPECT_GT(red, area / 20);

  // Saving asks first; confirmed, it writes the board snapshot too.
  cmd("click /Canvas/Brush");
  cmd("click /Canvas/Tools/Save");
  EXPECT_EQ(cmd("find /Canvas/Ensure")["active"], true);
  cmd("step 2");
  EXPECT_FALSE(cmd("file exists keyboard")["exists"].get<bool>()) << "nothing is saved before the answer";
  cmd("click /Canvas/Ensure/Yes");
  cmd("step 3");
  const Json snap = cmd("file png keyboard");
  EXPECT_EQ(snap["width"], 1080);
  EXPECT_EQ(snap["height"], 1920);
  EXPECT_EQ(cmd("find /Canvas/Saved")["active"], true);
  auto snapshot = read_png_file(*e, "keyboard");
  ASSERT_TRUE(snapshot);
  EXPECT_GT(distinct_colours(*snapshot), 50u) << "a picture of the board, not a blank";

  // 4. Back in the hub, keyboard 0's picture is the snapshot and the label
  // counts the collected key.
  cmd("click /Canvas/Saved/Hub");
  ASSERT_TRUE(in_scene("0", 2));
  cmd("run 2.5");
  EXPECT_EQ(cmd("text /Pictures/keyboard_0/ProgressText")["text"], "1/83");
  const std::string info = cmd("text /Canvas/Info")["text"];
  EXPECT_NE(info.find("已完成:0套键盘\n第1套已收集:1/83"), std::string::npos) << info;
  auto sprite = e->scene()->find("/Pictures/keyboard_0")->get_component<SpriteRenderer>()->sprite;
  ASSERT_TRUE(sprite);
  EXPECT_TRUE(same_picture(*sprite, *snapshot));

  // 5. The next level on this keyboard needs one more right answer, and the
  // collected key wears its painted face.
  ASSERT_NO_FATAL_FAILURE(enter_level_from_hub());
  cmd("step 3");
  EXPECT_EQ(get("Touch_Ctrl.step_num"), 32);
  game::Key_Action* again = nullptr;
  for (auto& k : e->scene()->find_instance<game::Touch_Ctrl>()->m_Key_Actions)
    if (k && k->object().name().rfind(n + "_", 0) == 0) again = k.get();
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(again->this_key_tex);
  EXPECT_TRUE(same_picture(*again->this_key_tex, *face));

  // Won again, a second key is collected by the same rule, and the painter's
  // board shows the first key with its painted face.
  ASSERT_NO_FATAL_FAILURE(win_level(32));
  std::string second;
  ASSERT_NO_FATAL_FAILURE(lift_a_key(key, second));
  const std::string m = second.substr(0, second.find('_'));
  confirm_lifted(second);
  EXPECT_EQ(pref_int(m), 1);
  EXPECT_EQ(pref_int("now_key_num"), std::stoi(m));
  EXPECT_EQ(pref_int("now_collecting_key_num"), 3);
  EXPECT_EQ(pref_int("already_collected_key_num"), 2);
  ASSERT_TRUE(in_scene("2", 60));
  cmd("run 1.6");
  Object* board_copy = nullptr;
  for (Object* o : e->scene()->find_all_with_tag("ref_key"))
    if (o->name() == n + "_key") board_copy = o;
  ASSERT_NE(board_copy, nullptr);
  auto* copy_rend = board_copy->get_component_in_children<MeshRenderer>();
  ASSERT_NE(copy_rend, nullptr);
  ASSERT_TRUE(copy_rend->material().main_texture);
  EXPECT_TRUE(same_picture(*copy_rend->material().main_texture, *face));
}

TEST_F(Journey, BugKeyPainterSavesItsOwnFaceAndFadesIntoTheBugScene) {
  // Key 0 of keyboard 0 was painted before; the bug's key must not touch it.
  write_png_file(*e, "0", 128, 128, 20, 200, 40);
  const auto key0_before = e->files().read_all("0");
  e->prefs().set_string("keyboard_num", "@3");
  e->prefs().set_int("now_key_num", 17);

  // The painter set up for the bug's key (a flag of its scene).
  cmd("load 2");
  cmd("set Painter_UI.is_paint_bug_key true");
  cmd("run 1.6");
  EXPECT_EQ(get("Painter_UI.keyboard_num_str"), "_bug");
  EXPECT_EQ(get("Tex2D_Lib.img_name"), "0_bug");
  stroke("/Keys/0_key", "0.66");
  cmd("step 2");
  ASSERT_TRUE(cmd("file exists 0_bug")["exists"].get<bool>());

  cmd("click /Canvas/Brush");
  cmd("click /Canvas/Tools/Save");
  cmd("click /Canvas/Ensure/Yes");
  cmd("step 3");
  EXPECT_EQ(cmd("find /Canvas/Saved")["active"], false) << "no after-save panel on the way to the bug";
  EXPECT_EQ(e->files().read_all("0"), key0_before);
  EXPECT_FALSE(cmd("file exists 17@3")["exists"].get<bool>());
  auto face = read_png_file(*e, "0_bug");
  ASSERT_TRUE(face);
  int blue = 0;
  for (size_t i = 0; i < face->rgba.size(); i += 4)
    if (face->rgba[i + 2] > 200 && face->rgba[i] < 80 && face->rgba[i + 1] < 80) ++blue;
  // One stroke across the bug's key (its face is the bug scene's, twice the
  // side of a stock key face) paints at least a fiftieth of it.
  EXPECT_GT(blue, face->width * face->height / 50);

  // The mask closes, the bug scene opens and its key wears the painted face.
  EXPECT_EQ(scene(), "2");
  ASSERT_TRUE(in_scene("bugss", 150));
  cmd("step 3");
  auto* bug_key = e->scene()->find_instance<game::Init_Bug_Key>();
  ASSERT_NE(bug_key, nullptr);
  ASSERT_TRUE(bug_key->map_tex_2d);
  EXPECT_TRUE(same_picture(*bug_key->map_tex_2d, *face));
  auto* rend = bug_key->object().get_component<MeshRenderer>();
  ASSERT_NE(rend, nullptr);
  EXPECT_EQ(rend->material().main_texture, bug_key->map_tex_2d);
  EXPECT_GT(e->screen().width, e->screen().height) << "the bug walks in landscape";

  // Its back button fades to the hub, which is upright again and plays on.
  cmd("click /Canvas/BackBtn");
  ASSERT_TRUE(in_scene("0", 150));
  cmd("run 2.5");
  EXPECT_LT(e->screen().width, e->screen().height);
  EXPECT_EQ(cmd("text /Pictures/keyboard_0/ProgressText")["text"], "0/83");
  ASSERT_NO_FATAL_FAILURE(enter_level_from_hub());
}

}  // namespace
