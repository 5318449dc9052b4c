/*
 * Feeds one Escape key press into a small scene whose back button fades to another scene, and
 * checks that the scene changes only for a button that is both visible and interactable.
 */
#include <gtest/gtest.h>

#include "game/shared/black_mask.hpp"
#include "game/shared/escape_button.hpp"
#include "game/shared/testt.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// A back button bound to a fade to another scene, and Esc wired to it.
std::string back_scene(bool interactable, bool active) {
  // The mask starts clear and the opening fade is off, so the fade out is the one fade in play.
  return std::string(R"({"objects":[
    {"name":"Canvas","components":[{"class":"Canvas"}],"children":[
      {"name":"Mask","components":[{"class":"UIRect","size":[1080,1920]},{"class":"UIImage","color":[0,0,0,0],"raycast_target":false}]},
      {"name":"Back","active":)") + (active ? "true" : "false") + R"(,"components":[{"class":"UIRect"},{"class":"UIImage"},
        {"class":"UIButton","interactable":)" + (interactable ? "true" : "false") + R"(,
         "on_click":[{"target":"/Esc:Testt","op":"Go_to_scene","arg":"probe_scene"}]}]}]},
    {"name":"Esc","components":[{"class":"Testt"},{"class":"Black_Mask","black_mask":"/Canvas/Mask","do_not_need_black_in":true},{"class":"Escape_Button","button":"/Canvas/Back"}]}]})";
}

}  // namespace

TEST(EscapeButton, EscPressesTheBackButtonOnlyWhenAPlayerCouldPressIt) {
  struct Case { const char* name; bool interactable, active, leaves; };
  for (Case c : {Case{"usable button", true, true, true}, Case{"not interactable", false, true, false},
                 Case{"hidden", true, false, false}}) {
    SCOPED_TRACE(c.name);
    auto e = make_game_engine();
    load_text(*e, back_scene(c.interactable, c.active));
    e->frame();
    e->input().feed_key("Escape", true);
    // A fade takes about 60 frames at 1/60 second, so 90 leave room for it; a button that must not
    // work uses up all of them without leaving.
    for (int i = 0; i < 90 && e->scene()->name() != "probe_scene"; ++i) e->frame();
    EXPECT_EQ(e->scene()->name() == "probe_scene", c.leaves);
  }
}
