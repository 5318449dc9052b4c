/*
 * Plays touches on a small canvas and checks which button reacts, how a slider follows a drag and
 * what the console says about the same elements. The buttons and the slider are all wired to one
 * counter on the Probe in /Ctrl, so the tests read the outcome as a difference in that counter.
 * Each touch phase is fed to the input and followed by a frame. Later steps build on earlier ones:
 * the console part first meets "Over" visible, then hides it.
 */
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>

#include "engine/app/console.hpp"
#include "engine/ui/ui_elements.hpp"
#include "engine/ui/ui_system.hpp"
#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {
// The buttons add 1, 10, 100 and 1000, so the change in the counter tells which of them fired. The
// slider's on_value_changed adds to the same counter.
const char* kUi = R"({"objects":[
  {"name":"Ctrl","components":[{"class":"Probe","label":"ctrl"}]},
  {"name":"Canvas","components":[{"class":"Canvas"}],"children":[
    {"name":"Corner","components":[{"class":"UIRect","anchor":[1,1],"pivot":[1,1],"size":[200,100]},{"class":"UIImage"},
       {"class":"UIButton","on_click":[{"target":"/Ctrl:Probe","op":"Add","arg":1}]}]},
    {"name":"Under","components":[{"class":"UIRect","size":[400,400]},{"class":"UIImage"},
       {"class":"UIButton","on_click":[{"target":"/Ctrl:Probe","op":"Add","arg":10}]}]},
    {"name":"Over","components":[{"class":"UIRect","size":[200,200]},{"class":"UIImage"},
       {"class":"UIButton","on_click":[{"target":"/Ctrl:Probe","op":"Add","arg":100}]}]},
    {"name":"Off","components":[{"class":"UIRect","anchor":[0,0],"pivot":[0,0],"size":[100,100]},{"class":"UIImage"},
       {"class":"UIButton","interactable":false,"on_click":[{"target":"/Ctrl:Probe","op":"Add","arg":1000}]}]},
    {"name":"Slider","components":[{"class":"UIRect","anchor":[0.5,0],"pivot":[0.5,0],"anchored_position":[0,300],"size":[800,60]},
       {"class":"UIImage"},{"class":"UISlider","min_value":0,"max_value":2,
        "on_value_changed":[{"target":"/Ctrl:Probe","op":"Add","arg":1}]}]}]}]})";
}  // namespace

TEST(UiPointer, AnchorsOverlapAndInteractableRules) {
  EngineOptions o;
  o.screen_width = 540;
  o.screen_height = 960;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  auto engine = make_engine(o);
  Engine& e = *engine;
  Scene& s = load_text(e, kUi);
  auto* probe = s.find("/Ctrl")->get_component<Probe>();
  // Half-size screen: the top-right corner button spans 100x50 pixels there.
  Vec4 r = s.find("/Canvas/Corner")->get_component<UIRect>()->screen_rect();
  // Corner hangs from the top right: 540 - 100 = 440 and 960 - 50 = 910. With y growing upwards,
  // that is the rectangle's lower left corner.
  EXPECT_NEAR(r.x, 440, 1e-3f);
  EXPECT_NEAR(r.y, 910, 1e-3f);
  EXPECT_NEAR(r.z, 100, 1e-3f);
  struct Tap { Vec2 at; int adds; };
  // At half size "Over" reaches 50 pixels from the centre and "Under" reaches 100, so a tap 80
  // pixels to the right misses the first and hits the second.
  const Tap taps[] = {{{530, 950}, 1},     // the corner
                      {{270, 480}, 100},   // the centre: "Over" is drawn on top of "Under"
                      {{270 + 80, 480}, 10},  // outside "Over", inside "Under"
                      {{20, 20}, 0},       // not interactable
                      {{5, 700}, 0}};      // nothing there
  for (const Tap& t : taps) {
    // The counter runs on through all taps, so each one is judged by the difference it makes.
    int before = probe->counter;
    e.input().feed_touch(3, TouchPhase::Began, t.at);
    e.frame();
    e.input().feed_touch(3, TouchPhase::Ended, t.at);
    e.frame();
    EXPECT_EQ(probe->counter - before, t.adds) << t.at.x << "," << t.at.y;
  }
  // Pressed on one button, released elsewhere: no click.
  int before = probe->counter;
  e.input().feed_touch(0, TouchPhase::Began, {270, 480});
  e.frame();
  e.input().feed_touch(0, TouchPhase::Ended, {10, 700});
  e.frame();
  EXPECT_EQ(probe->counter, before);

  // A drag along the slider sets its value from the pointer's x.
  auto* slider = s.find("/Canvas/Slider")->get_component<UISlider>();
  // On screen the slider is 400 pixels wide, from x 70 to 470, and spans y 150 to 180. Pressing
  // its left end gives 0; x 270 is halfway, which in the range 0 to 2 gives 1.
  e.input().feed_touch(0, TouchPhase::Began, {70, 165});
  e.frame();
  EXPECT_NEAR(slider->value(), 0.0f, 1e-3f);
  e.input().feed_touch(0, TouchPhase::Moved, {270, 165});
  e.frame();
  EXPECT_NEAR(slider->value(), 1.0f, 1e-3f);
  e.input().feed_touch(0, TouchPhase::Ended, {270, 165});
  e.frame();

  // The console presses buttons as a pointer would.
  Console c(e);
  EXPECT_NE(c.handle("click /Canvas/Off")->find("not interactable"), std::string::npos);
  EXPECT_NE(c.handle("click /Canvas/Under")->find("covered by /Canvas/Over"), std::string::npos);
  // Read again because the slider drag may have changed the counter since the last reading.
  before = probe->counter;
  EXPECT_NE(c.handle("click /Canvas/Over")->find("\"ok\":true"), std::string::npos);
  EXPECT_EQ(probe->counter, before + 100);
  // With "Over" hidden, the same click on "Under" that was refused as covered goes through.
  s.find("/Canvas/Over")->set_active(false);
  EXPECT_NE(c.handle("click /Canvas/Over")->find("hidden"), std::string::npos);
  EXPECT_NE(c.handle("click /Canvas/Under")->find("\"ok\":true"), std::string::npos);
  // 5 is above the slider's max_value, so the value is held at 2.
  EXPECT_NE(c.handle("slider /Canvas/Slider 5")->find("\"value\":2"), std::string::npos);
  // 540 is the screen's right edge, where anchor and pivot [1,1] put Corner; the middle of the
  // button would be at 490.
  EXPECT_NE(c.handle("screenpos /Canvas/Corner")->find("\"x\":540"), std::string::npos);
}
