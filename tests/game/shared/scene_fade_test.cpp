/*
 * Runs Black_Mask, Testt and Jump_To_Velu_Pan in a small scene built from text, stepping the
 * engine frame by frame and reading the mask's alpha, the scene's name, the time label and the
 * opened addresses. fade_scene chooses whether the scene opens with a fade from black, and
 * mask_alpha reads how far that fade has come. Durations are counted in frames, so the expected
 * numbers rest on steps of 1/60 second except where a test sets another.
 */
#include <gtest/gtest.h>

#include "engine/app/console.hpp"
#include "game/shared/black_mask.hpp"
#include "game/shared/jump_to_velu_pan.hpp"
#include "game/shared/testt.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

std::string fade_scene(bool no_black_in) {
  return std::string(R"({"objects":[
    {"name":"Canvas","components":[{"class":"Canvas"}],"children":[
      {"name":"Mask","components":[{"class":"UIRect","size":[1080,1920]},{"class":"UIImage","color":[0,0,0,1],"raycast_target":false}]},
      {"name":"Time","components":[{"class":"UIRect"},{"class":"UILabel"}]},
      {"name":"Link","components":[{"class":"UIRect"},{"class":"UIImage"},{"class":"Jump_To_Velu_Pan"},
         {"class":"UIButton","on_click":[{"target":"/Canvas/Link:Jump_To_Velu_Pan","op":"Do_Jump_To_Scene","arg":"probe_scene"}]}]}]},
    {"name":"Fade","components":[{"class":"Black_Mask","black_mask":"/Canvas/Mask","do_not_need_black_in":)") +
         (no_black_in ? "true" : "false") + R"(},{"class":"Testt","time_info":"/Canvas/Time"}]}]})";
}

float mask_alpha(Scene& s) { return s.find("/Canvas/Mask")->get_component<UIImage>()->color.a; }

}  // namespace

TEST(SceneFade, FadeFromBlackClearsWithinOneSecond) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, fade_scene(false));
  e->frame();
  float first = mask_alpha(s);
  EXPECT_GT(first, 0.9f);
  EXPECT_LT(first, 1.0f);
  // Sixty frames with the first one, a full second; the alpha must end at exactly zero.
  for (int i = 0; i < 59; ++i) e->frame();
  EXPECT_EQ(mask_alpha(s), 0.0f);
}

TEST(SceneFade, FadeToSceneLoadsAboutOneSecondLaterFromAClearScreen) {
  struct Case { bool no_black_in; int call_at_frame; };
  // The second case calls at frame 20, while the one-second opening fade is still running. Both
  // cases expect the same 60 to 62 frames, so the rest of the opening fade must not be added to
  // the wait.
  for (Case c : {Case{true, 1}, Case{false, 20}}) {
    auto e = make_game_engine();
    Scene& s = load_text(*e, fade_scene(c.no_black_in));
    for (int i = 0; i < c.call_at_frame; ++i) e->frame();
    if (c.no_black_in) {
      EXPECT_EQ(mask_alpha(s), 0.0f);
    }
    s.find_instance<Black_Mask>()->Lerp_To_Scene("probe_scene");
    int frames = 0;
    while (e->scene()->name() != "probe_scene" && frames < 200) {
      e->frame();
      ++frames;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
  }
}

TEST(SceneFade, AStallFinishesTheFadeInOneStepAndTheLinkButtonFades) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, fade_scene(false));
  // One step longer than the whole fade must end at zero and not run past it.
  e->set_frame_dt(1.5f);
  e->frame();
  EXPECT_EQ(mask_alpha(s), 0.0f);
  e->set_frame_dt(1.0f / 60);
  Console c(*e);
  EXPECT_NE(c.handle("click /Canvas/Link")->find("\"ok\":true"), std::string::npos);
  for (int i = 0; i < 62 && e->scene()->name() != "probe_scene"; ++i) e->frame();
  EXPECT_EQ(e->scene()->name(), "probe_scene");
}

TEST(SceneFade, LinkButtonPulsesAndOpensOnlyWebAddressesFromSettings) {
  auto e = make_game_engine();
  std::string settings = R"({"links":{"community_post_address":"https://example.org/post?id=3"}})";
  // Written before the scene is loaded, so Jump_To_Velu_Pan can take its address from the file.
  ASSERT_TRUE(e->files().write_all("settings.json", std::vector<std::uint8_t>(settings.begin(), settings.end()), nullptr));
  Scene& s = load_text(*e, fade_scene(true));
  auto* link = s.find_instance<Jump_To_Velu_Pan>();
  e->frame();
  link->Do_Jump_To_Page();
  link->Do_Jump_To_Velu_Pan();
  ASSERT_EQ(e->opened_urls().size(), 2u);
  EXPECT_EQ(e->opened_urls()[0], "https://example.org/post?id=3");
  // rfind from position 0 tests the start of the string alone.
  EXPECT_EQ(e->opened_urls()[1].rfind("https://", 0), 0u);
  // A tampered setting that is not a web address is refused, not run.
  link->community_post_address = "file:///etc/passwd; rm -rf ~";
  link->Do_Jump_To_Page();
  EXPECT_EQ(e->opened_urls().size(), 2u);
  // Pulse: 1.1 times its size at a quarter of the period past the half second.
  Vec3 base = link->scal0;
  for (int i = 0; i < 29; ++i) e->frame();  // time 0.5 s
  EXPECT_NEAR(link->transform().local_scale().x, base.x * 1.1f, 1e-3f);
  // The test panel shows whole seconds.
  EXPECT_EQ(s.find("/Canvas/Time")->get_component<UILabel>()->text, "Time: 0");
  // 61 frames in all, one past the full second, so rounding in the summed frame times cannot leave
  // the label at 0.
  for (int i = 0; i < 31; ++i) e->frame();
  EXPECT_EQ(s.find("/Canvas/Time")->get_component<UILabel>()->text, "Time: 1");
}
