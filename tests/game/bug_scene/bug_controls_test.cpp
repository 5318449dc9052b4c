#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/configurable_joint.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/bug_scene/bugs_ctrl.hpp"
#include "game/bug_scene/bugs_ui_ctrl.hpp"
#include "game/bug_scene/event_relay.hpp"
#include "game/bug_scene/new_cam_ctrl.hpp"
#include "tests/game/bug_scene/bug_scene_fixture.hpp"
#include "tests/game/bug_scene/step_phase_probe.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

constexpr const char* kKnob = "/Canvas/Controls/Panel/Knob";
constexpr const char* kNext = "/Canvas/Controls/Panel/NextLegBtn";
constexpr const char* kLength = "/Canvas/Controls/Panel/LengthSlider";

struct BugScene {
  // Members are initialised in the order they stand here, and each of the next three needs the
  // ones before it. The references point into the scene, so they hold only as long as the engine
  // keeps that scene loaded.
  std::unique_ptr<Engine> e = make_bug_engine();
  Scene& s = load_bug_scene(*e);
  Bugs_Ctrl& bug = *s.find_instance<Bugs_Ctrl>();
  Bugs_UI_Ctrl& ui = *s.find_instance<Bugs_UI_Ctrl>();
  Vec2 centre() const { return Vec2(ui.center); }
  Vec3 knob() const { return s.find(kKnob)->transform().position(); }
  // The pad reaches this far from its centre on each side, so 192 means a square 384 wide with a
  // deflection of 1.0 at its edge.
  float half() const { return ui.direct_touch_width; }
  Color leg_colour(int i) const { return bug.legs_rends[static_cast<size_t>(i)]->material().color(); }
  // ASSERT_TRUE returns from this helper alone, so a failed click skips the frame but the calling
  // test goes on.
  void click_next() { ASSERT_TRUE(s.find(kNext)->get_component<UIButton>()->click()); e->frame(); }
  // Presses the knob, drags it to `to` over a few frames, holds, and lets go.
  void drag_knob(Vec2 to, int hold_frames = 20, int finger = 3) {
    Vec2 from(knob());
    touch_frame(*e, finger, TouchPhase::Began, from);
    // The last step lands on the target, and dividing by 4.0f keeps the fractions from being cut
    // to zero. The small steps matter for targets outside the pad: from the centre towards (400,
    // 300) the first move is (100, 75), still inside the square, so the finger is tracked before
    // it leaves.
    for (int k = 1; k <= 4; ++k) touch_frame(*e, finger, TouchPhase::Moved, from + (to - from) * (k / 4.0f));
    for (int k = 0; k < hold_frames; ++k) touch_frame(*e, finger, TouchPhase::Stationary, to);
    touch_frame(*e, finger, TouchPhase::Ended, to);
  }
};

}  // namespace

TEST(BugControls, NothingIsLiveUntilTheRootWiresTheBug) {
  auto e = make_bug_engine();
  // Two frames stop short of the wiring; the ten further ones below bring the total to the
  // fixture's usual twelve.
  Scene& s = load_bug_scene(*e, 2);
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  auto& ui = *s.find_instance<Bugs_UI_Ctrl>();
  EXPECT_FALSE(bug.can_ctrl);
  EXPECT_FALSE(ui.can_do_action);
  EXPECT_FALSE(s.find("/Canvas/Controls/Panel")->active_self());
  // Before the wiring a request for the next leg must be ignored, so the index stays at 0.
  bug.Next_Leg_Index();
  EXPECT_EQ(bug.leg_ctrl_index, 0);
  // Legs are set up at once: one entry per leg, at rest.
  ASSERT_EQ(bug.eulerX.size(), 6u);
  EXPECT_EQ(bug.legs_lengths, std::vector<float>(6, 1.0f));
  for (int i = 0; i < 10; ++i) e->frame();
  EXPECT_TRUE(bug.can_ctrl);
  EXPECT_TRUE(ui.can_do_action);
  EXPECT_TRUE(s.find("/Canvas/Controls/Panel")->active_in_hierarchy());
  EXPECT_TRUE(s.find(kNext)->active_in_hierarchy());
}

TEST(BugControls, SelectionWrapsAndColoursTheSelectedLegRed) {
  BugScene b;
  EXPECT_EQ(b.bug.leg_ctrl_index, 0);
  // Seven clicks pass leg 5, wrap to 0 and go on to 1. Looking at all six colours after each click
  // also catches a leg that stayed red when the selection left it.
  for (int expected : {1, 2, 3, 4, 5, 0, 1}) {
    b.click_next();
    EXPECT_EQ(b.bug.leg_ctrl_index, expected);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(b.leg_colour(i), i == expected ? Bugs_Ctrl::kSelectedLeg : Bugs_Ctrl::kIdleLeg) << "leg " << i;
  }
}

TEST(BugControls, PadFullyRightAndUpTiltsTheLegAndDrivesItsJoint) {
  BugScene b;
  const Vec2 c = b.centre();
  EXPECT_FLOAT_EQ(b.half(), 192.0f);  // a tenth of the longer side of 1920 x 1080
  // Dragged past the corner: the knob is pinned to the square's corner.
  b.drag_knob(c + Vec2(400, 300));
  EXPECT_NEAR(b.knob().x, c.x + 192, 1e-3);
  EXPECT_NEAR(b.knob().y, c.y + 192, 1e-3);
  EXPECT_NEAR(b.ui.x_value, 1.0f, 1e-4);
  EXPECT_NEAR(b.ui.y_value, 1.0f, 1e-4);
  // The axes cross over: the pad's vertical value times 75 gives eulerX, and its horizontal value
  // times -75 gives eulerZ.
  EXPECT_NEAR(b.bug.eulerX[0], 75.0f, 1e-2);
  EXPECT_NEAR(b.bug.eulerZ[0], -75.0f, 1e-2);
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(b.bug.eulerX[i], 0.0f);
  // The angles are the controls' side of the pose; these frames leave room for the joint target to
  // follow them.
  for (int i = 0; i < 3; ++i) b.e->frame();
  const Quat target = b.bug.leg_ConfigurableJoints[0]->target_rotation;
  EXPECT_NEAR(angle_between(target, euler(b.bug.eulerX[0], 0, b.bug.eulerZ[0])), 0.0f, 0.05f);
  EXPECT_NEAR(angle_between(b.bug.leg_ConfigurableJoints[1]->target_rotation, identity_quat()), 0.0f, 1e-3);
}

TEST(BugControls, ReleasedPadKeepsThePoseAndAnOutsideFingerMovesNothing) {
  BugScene b;
  const Vec2 c = b.centre();
  b.drag_knob(c + Vec2(-96, 48));
  const Vec3 knob = b.knob();
  const float ex = b.bug.eulerX[0], ez = b.bug.eulerZ[0];
  // 96 to the left is x = -0.5 and 48 up is y = 0.25, so eulerX is 18.75 and eulerZ, with its sign
  // turned, 37.5.
  EXPECT_NEAR(ex, 75 * 0.25f, 0.01f);
  EXPECT_NEAR(ez, 75 * 0.5f, 0.01f);
  for (int i = 0; i < 10; ++i) b.e->frame();
  EXPECT_EQ(b.knob(), knob);  // no spring back to the centre
  EXPECT_EQ(b.bug.eulerX[0], ex);
  // A new finger that starts outside the square and was never tracked.
  touch_frame(*b.e, 7, TouchPhase::Began, c + Vec2(600, 0));
  touch_frame(*b.e, 7, TouchPhase::Moved, c + Vec2(650, 20));
  touch_frame(*b.e, 7, TouchPhase::Ended, c + Vec2(650, 20));
  EXPECT_EQ(b.knob(), knob);
  EXPECT_EQ(b.bug.eulerX[0], ex);
}

TEST(BugControls, TheTrackedFingerLeavingTheSquareIsPinnedToTheEdgeItLeft) {
  struct Case { Vec2 out; Vec2 pinned; };
  // Each axis is clamped by itself: (-500, 10) keeps its 10 and becomes (-192, 10), and only a
  // finger past two sides ends in a corner. A fresh scene per case keeps one case's tracking from
  // reaching the next.
  for (Case k : {Case{{-500, 10}, {-192, 10}}, Case{{30, -900}, {30, -192}}, Case{{250, 260}, {192, 192}}}) {
    BugScene b;
    const Vec2 c = b.centre();
    touch_frame(*b.e, 1, TouchPhase::Began, c);
    touch_frame(*b.e, 1, TouchPhase::Moved, c + k.pinned * 0.5f);  // inside: tracked
    touch_frame(*b.e, 1, TouchPhase::Moved, c + k.out);
    EXPECT_NEAR(b.knob().x, c.x + k.pinned.x, 1e-3);
    EXPECT_NEAR(b.knob().y, c.y + k.pinned.y, 1e-3);
    // Leaving the square doesn't end the tracking: the pad still belongs to finger 1.
    EXPECT_EQ(b.ui.touch_id, 1);
  }
}

TEST(BugControls, EachLegKeepsItsPoseAndReselectingRestoresPadAndSlider) {
  BugScene b;
  const Vec2 c = b.centre();
  UISlider& slider = *b.s.find(kLength)->get_component<UISlider>();
  // Leg 0: pad right-up, length 1.3.
  b.drag_knob(c + Vec2(120, 60));
  slider.set_value(1.3f);
  b.e->frame();
  // The drag gives x = 0.625 and y = 0.3125, so x0 is about 23.44 and z0 about -46.88.
  const float x0 = b.bug.eulerX[0], z0 = b.bug.eulerZ[0];
  EXPECT_FLOAT_EQ(b.bug.legs_lengths[0], 1.3f);
  // Leg 1: its own rest pose shows (knob at the centre, slider at 1), then pad left-down.
  b.click_next();
  EXPECT_EQ(b.knob(), Vec3(c, 0));
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  b.drag_knob(c + Vec2(-150, -30));
  const float x1 = b.bug.eulerX[1], z1 = b.bug.eulerZ[1];
  EXPECT_EQ(b.bug.eulerX[0], x0);  // leg 0 untouched by leg 1's posing
  EXPECT_FLOAT_EQ(b.bug.legs_lengths[1], 1.0f);
  // Round to leg 0 again: the pad and slider show its pose, and the pose survives
  // the next frames' copy from the controls.
  for (int i = 0; i < 5; ++i) b.click_next();
  ASSERT_EQ(b.bug.leg_ctrl_index, 0);
  // Turns the angles back into a pad position: -46.88 / -75 is 0.625, and times 192 that is 120,
  // the offset of the first drag.
  EXPECT_NEAR(b.knob().x, c.x + b.half() * (z0 / -75.0f), 1e-3);
  EXPECT_NEAR(b.knob().y, c.y + b.half() * (x0 / 75.0f), 1e-3);
  EXPECT_FLOAT_EQ(slider.value(), 1.3f);
  for (int i = 0; i < 5; ++i) b.e->frame();
  EXPECT_NEAR(b.bug.eulerX[0], x0, 1e-3);
  EXPECT_NEAR(b.bug.eulerZ[0], z0, 1e-3);
  EXPECT_FLOAT_EQ(b.bug.legs_lengths[0], 1.3f);
  // Pressing the knob again without moving starts from the restored pose.
  touch_frame(*b.e, 2, TouchPhase::Began, Vec2(b.knob()));
  touch_frame(*b.e, 2, TouchPhase::Ended, Vec2(b.knob()));
  EXPECT_NEAR(b.bug.eulerX[0], x0, 1e-3);
  EXPECT_NEAR(b.bug.eulerX[1], x1, 1e-3);
  EXPECT_NEAR(b.bug.eulerZ[1], z1, 1e-3);
}

TEST(BugControls, LegLengthAndMarkerFollowInPhysicsSteps) {
  BugScene b;
  b.s.find(kLength)->get_component<UISlider>()->set_value(1.4f);
  // Child 0 is the body, so leg 0 is child 1.
  Transform& leg0 = *b.bug.transform().child(1);
  for (int i = 0; i < 60; ++i) b.e->frame();
  EXPECT_NEAR(leg0.local_scale().y, 1.4f, 1e-3);
  EXPECT_NEAR(leg0.local_scale().x, 1.0f, 1e-6);
  // The marker glides to the new foot over one second, then sits on it.
  b.click_next();
  Transform& marker = *b.bug.direct_info_tran;
  Transform& foot = *b.bug.legs_foots_trans[1];
  const float start_gap = glm::length(marker.position() - foot.position());
  EXPECT_GT(start_gap, 0.5f);
  // Fifteen frames fall inside the glide, so the gap must have shrunk without closing; the fifty
  // after them take the marker past its end.
  for (int i = 0; i < 15; ++i) b.e->frame();
  const float mid_gap = glm::length(marker.position() - foot.position());
  EXPECT_GT(mid_gap, 1e-3f);
  EXPECT_LT(mid_gap, start_gap);
  for (int i = 0; i < 50; ++i) b.e->frame();
  // From then on it takes the foot's placement in every physics step, before
  // the world moves the leg on: checked in that phase.
  float worst_gap = 0, worst_turn = 0;
  int steps = 0;
  auto* probe = b.s.create_object("Probe")->add_component<Step_Phase_Probe>();
  // The check refers to local variables of this test, so frames may run only while these are
  // alive.
  probe->check = [&] {
    ++steps;
    worst_gap = std::max(worst_gap, glm::length(marker.position() - foot.position()));
    worst_turn = std::max(worst_turn, angle_between(marker.rotation(), foot.rotation()));
  };
  b.ui.Set_Now_Value(0.5f, -0.5f, 1.2f);  // the foot moves
  for (int i = 0; i < 30; ++i) b.e->frame();
  // Without this count a probe that never ran would pass, since both worst values start at 0.
  EXPECT_GT(steps, 20);
  EXPECT_LT(worst_gap, 1e-5f);
  EXPECT_LT(worst_turn, 0.01f);
}

TEST(BugControls, HoldingAControlSuspendsOrbitingAndASwipeElsewhereOrbits) {
  BugScene b;
  auto& cam = *b.s.find_instance<New_Cam_Ctrl>();
  Transform& pivot = *cam.aim_root_dele;
  const float yaw0 = pivot.euler_angles().y;
  // A swipe on empty ground turns the view.
  touch_frame(*b.e, 0, TouchPhase::Began, Vec2(1000, 700));
  for (int i = 1; i <= 5; ++i) touch_frame(*b.e, 0, TouchPhase::Moved, Vec2(1000 + 20 * i, 700));
  touch_frame(*b.e, 0, TouchPhase::Ended, Vec2(1100, 700));
  // The five moves add up to 100 to the right and turn the view by 20 degrees, which is 4 degrees
  // for each move of 20.
  EXPECT_NEAR(delta_angle(yaw0, pivot.euler_angles().y), 20.0f, 0.01f);
  // The same swipe while the length slider is held (the slider's finger is first).
  for (const char* held : {kLength, "/Canvas/Controls/Panel/TimeSlider", kKnob}) {
    const float yaw1 = pivot.euler_angles().y;
    const Vec2 at(b.s.find(held)->transform().position());
    // Feeding a touch doesn't run a frame, so both fingers go down in the same one; touch_frame
    // would let a frame pass between them.
    b.e->input().feed_touch(0, TouchPhase::Began, at);
    b.e->input().feed_touch(1, TouchPhase::Began, Vec2(1000, 700));
    b.e->frame();
    for (int i = 1; i <= 5; ++i) {
      b.e->input().feed_touch(0, TouchPhase::Moved, at + Vec2(10.0f * i, 0));
      touch_frame(*b.e, 1, TouchPhase::Moved, Vec2(1000 + 20 * i, 700));
    }
    b.e->input().feed_touch(0, TouchPhase::Ended, at + Vec2(50, 0));
    touch_frame(*b.e, 1, TouchPhase::Ended, Vec2(1100, 700));
    // Give or take the frame the press arrives in.
    EXPECT_LE(std::abs(delta_angle(yaw1, pivot.euler_angles().y)), 2.0f + 1e-3f) << held;
  }
}

TEST(BugControls, OneLeggedBugHidesTheNextLegButtonAndKeepsItsLeg) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"landscape": true, "objects":[
    {"name":"Root","components":[{"class":"Root_Ctrl"}]},
    {"name":"Canvas","components":[{"class":"Canvas","reference_resolution":[1920,1080]}],"children":[
      {"name":"Ctl","components":[{"class":"Bugs_UI_Ctrl","bug_ui_obj":"/Canvas/Ctl/Panel","switch_leg_index_btn_obj":"/Canvas/Ctl/Panel/Next",
        "direct_btn":"/Canvas/Ctl/Panel/Knob","leg_length_silder":"/Canvas/Ctl/Panel/Len","time_slider_Event":"/Canvas/Ctl/Panel/Len"}],
       "children":[{"name":"Panel","active":false,"children":[
         {"name":"Knob","components":[{"class":"UIRect","anchor":[0,0],"anchored_position":[300,300]},{"class":"UIImage"},{"class":"EventTest"}]},
         {"name":"Len","components":[{"class":"UIRect"},{"class":"UISlider","min_value":0.5,"max_value":1.5},{"class":"EventTest"}]},
         {"name":"Next","components":[{"class":"UIRect"},{"class":"UIButton"}]}]}]}]},
    {"name":"Bug","components":[{"class":"Bugs_Ctrl","legs_count":1}],"children":[
      {"name":"Body"},
      {"name":"Leg","children":[{"name":"Drawn","components":[{"class":"MeshRenderer","mesh":"cube"}]},{"name":"Foot"}]},
      {"name":"Mount"}]}]})");
  for (int i = 0; i < 12; ++i) e->frame();
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  EXPECT_TRUE(bug.can_ctrl);
  EXPECT_TRUE(s.find("/Canvas/Ctl/Panel")->active_in_hierarchy());
  EXPECT_FALSE(s.find("/Canvas/Ctl/Panel/Next")->active_self());
  bug.Next_Leg_Index();
  EXPECT_EQ(bug.leg_ctrl_index, 0);
  EXPECT_EQ(bug.legs_rends[0]->material().color(), Bugs_Ctrl::kSelectedLeg);
}

TEST(BugControls, ATreeWithFewerLegsThanAskedForGetsTheLegsItHas) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects":[
    {"name":"Bug","components":[{"class":"Bugs_Ctrl","legs_count":6}],"children":[
      {"name":"Body"},{"name":"Leg0","children":[{"name":"D"},{"name":"F"}]},{"name":"Leg1"},{"name":"Mount"}]}]})");
  for (int i = 0; i < 3; ++i) e->frame();
  auto& bug = *s.find_instance<Bugs_Ctrl>();
  EXPECT_EQ(bug.legs_count, 2);
  EXPECT_EQ(bug.eulerX.size(), 2u);
  bug.Init_Bugs_Ctrl();
  bug.Next_Leg_Index();
  bug.Next_Leg_Index();
  EXPECT_EQ(bug.leg_ctrl_index, 0);
  for (int i = 0; i < 3; ++i) e->frame();  // a leg without foot or drawn part is driven all the same
  EXPECT_EQ(bug.legs_foots_trans[1], nullptr);
}

// Per-leg lists can be changed from scene data or the console after the legs
// were set up; a list shorter than the others must never be read past its
// end, whichever it is, while the legs every list covers keep working.
TEST(BugControls, PerLegListsShorterThanTheLegsAreNeverReadPastTheirEnd) {
  struct Case {
    const char* list;
    std::function<void(Bugs_Ctrl&)> shorten;
  };
  auto cut = [](auto& v) {
    v.resize(2);
    v.shrink_to_fit();
  };
  const Case cases[] = {
      {"eulerX", [&](Bugs_Ctrl& b) { cut(b.eulerX); }},
      {"eulerZ", [&](Bugs_Ctrl& b) { cut(b.eulerZ); }},
      {"legs_lengths", [&](Bugs_Ctrl& b) { cut(b.legs_lengths); }},
      {"leg_ConfigurableJoints", [&](Bugs_Ctrl& b) { cut(b.leg_ConfigurableJoints); }},
      {"legs_foots_trans", [&](Bugs_Ctrl& b) { cut(b.legs_foots_trans); }},
      {"legs_rends", [&](Bugs_Ctrl& b) { cut(b.legs_rends); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    BugScene b;
    b.bug.eulerX[1] = 30;
    b.bug.eulerX[4] = 40;
    Ref<ConfigurableJoint> joint4 = b.bug.leg_ConfigurableJoints[4];
    c.shorten(b.bug);
    for (int i = 0; i < 4; ++i) b.click_next();  // leg 4: outside the short list
    for (int i = 0; i < 5; ++i) b.e->frame();
    EXPECT_EQ(b.bug.leg_ctrl_index, 4);
    // Leg 1 is in every list: it is still driven to its pose.
    if (b.bug.leg_ConfigurableJoints.size() > 1 && b.bug.eulerX.size() > 1) {
      EXPECT_NEAR(angle_between(b.bug.leg_ConfigurableJoints[1]->target_rotation, euler(b.bug.eulerX[1], 0, 0)), 0.0f,
                  0.05f);
    }
    // Leg 4 is not: nothing drives it.
    EXPECT_NEAR(angle_between(joint4->target_rotation, identity_quat()), 0.0f, 1e-3);
  }
}

TEST(BugControls, EscDoesWhatTheBackButtonDoes) {
  BugScene b;
  b.e->input().feed_key("Escape", true);
  for (int i = 0; i < 120 && b.e->scene()->name() != "0"; ++i) b.e->frame();
  EXPECT_EQ(b.e->scene()->name(), "0");
}

// After the next-leg button the knob shows the selected leg's pose, on the
// screen as it is now, and a drag that starts anywhere on the knob moves
// that leg and never turns the view.
TEST(BugControls, TheKnobShowsTheSelectedLegsPoseAndADragFromItAlwaysMovesTheLeg) {
  struct Case {
    const char* name;
    int new_w, new_h;  // the window resized before going back to leg 0 (0: not)
    Vec2 grab;         // where on the knob the drag starts, as a fraction of its half size
    Vec2 to;           // where it ends, in half sizes of the pad from its centre
  };
  // Ending at (2, 0) the finger stays outside the square the whole way down
  // its right side: the knob follows, pinned to that side.
  const Case cases[] = {
      {"knob centre, home", 0, 0, Vec2(0), Vec2(0)},
      {"outer corner past the square, down the side", 0, 0, Vec2(0.9f, 0.9f), Vec2(2, 0)},
      {"after a resize, home", 1600, 900, Vec2(0), Vec2(0)},
      {"after a resize, outer corner down the side", 1280, 1024, Vec2(0.9f, 0.9f), Vec2(2, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BugScene b;
    auto& cam = *b.s.find_instance<New_Cam_Ctrl>();
    // Leg 0 fully right and up: the knob sits on the square's corner.
    b.drag_knob(b.centre() + Vec2(2 * b.half(), 2 * b.half()));
    ASSERT_NEAR(b.ui.x_value, 1, 1e-3);
    ASSERT_NEAR(b.ui.y_value, 1, 1e-3);
    if (c.new_w) {
      b.e->screen().width = c.new_w;
      b.e->screen().height = c.new_h;
      b.e->frame();
    }
    for (int i = 0; i < 6; ++i) b.click_next();
    ASSERT_EQ(b.bug.leg_ctrl_index, 0);
    // The knob stands where its pose belongs around its rest place on this screen.
    const Vec4 rest = b.s.find(kKnob)->get_component<UIRect>()->screen_rect();
    const Vec2 knob(b.knob());
    EXPECT_NEAR(knob.x, b.ui.center.x + b.half(), 1e-3);
    EXPECT_NEAR(knob.y, b.ui.center.y + b.half(), 1e-3);
    EXPECT_NEAR(b.half(), 0.1f * std::max(b.e->screen().width, b.e->screen().height), 1e-3);
    // Drag from the chosen point of the knob.
    const Vec2 start = knob + c.grab * Vec2(rest.z, rest.w) * 0.5f;
    const Vec2 end = b.centre() + c.to * b.half();
    const Quat view = cam.aim_root_dele->rotation();
    touch_frame(*b.e, 4, TouchPhase::Began, start);
    for (int k = 1; k <= 6; ++k) touch_frame(*b.e, 4, TouchPhase::Moved, start + (end - start) * (k / 6.0f));
    for (int k = 0; k < 10; ++k) touch_frame(*b.e, 4, TouchPhase::Stationary, end);
    touch_frame(*b.e, 4, TouchPhase::Ended, end);
    const Vec2 want = glm::clamp(c.to, Vec2(-1), Vec2(1));
    EXPECT_NEAR(b.bug.eulerX[0], 75 * want.y, 1.0f) << "the leg followed the knob";
    EXPECT_NEAR(b.bug.eulerZ[0], -75 * want.x, 1.0f);
    EXPECT_LT(glm::degrees(glm::angle(view * glm::inverse(cam.aim_root_dele->rotation()))), 0.01f);
  }
}
