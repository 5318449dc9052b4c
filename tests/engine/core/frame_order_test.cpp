#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;

namespace {

std::vector<std::string> frame_lines(int frame) {
  std::vector<std::string> out;
  std::string prefix = "f" + std::to_string(frame) + ":";
  for (auto& l : probe_log())
    if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

}  // namespace

TEST(FrameOrder, CallbacksAndEveryWaitKindRunInTheirPhase) {
  probe_log().clear();
  auto e = make_engine();
  load_text(*e, R"({"objects":[{"name":"R","components":[{"class":"Routine_Probe"}]}]})");
  // Frames at 1/60 s with a 0.02 s step: frame 1 has no step, frame 2 has one.
  for (int i = 0; i < 4; ++i) e->frame();

  // Started in start() of frame 1: runs at once to the first wait.
  auto f1 = frame_lines(1);
  ASSERT_FALSE(f1.empty());
  EXPECT_EQ(f1.front(), "frame-started");
  EXPECT_EQ(std::vector<std::string>(f1.begin() + 1, f1.end()),
            (std::vector<std::string>{"update", "late", "eof-resumed"}));

  // Frame 2: step callbacks, step routines, update, frame routines, late, end of frame.
  EXPECT_EQ(frame_lines(2), (std::vector<std::string>{"fixed", "step-resumed", "update", "frame-resumed", "late",
                                                      "eof-resumed"}));
  // Frame 3: the child of Parent ends on its second frame and the parent goes on at once;
  // the counter reaches 3 in update, so the condition wait ends this frame.
  auto f3 = frame_lines(3);
  auto pos = [&](const std::string& s) { return std::find(f3.begin(), f3.end(), s) - f3.begin(); };
  EXPECT_LT(pos("fixed"), pos("step-resumed"));
  EXPECT_LT(pos("update"), pos("frame-resumed"));
  EXPECT_LT(pos("child-done"), pos("parent-resumed"));
  EXPECT_EQ(pos("parent-resumed"), pos("child-done") + 1);
  EXPECT_LT(pos("until-resumed"), static_cast<long>(f3.size()));
  EXPECT_LT(pos("until-resumed"), pos("late"));
  // Started at frame 1 (time 1/60): 0.05 s later is frame 4, not before.
  EXPECT_EQ(pos("seconds-resumed"), static_cast<long>(f3.size()));
  auto f4 = frame_lines(4);
  EXPECT_NE(std::find(f4.begin(), f4.end(), "seconds-resumed"), f4.end());
  // Nothing runs twice in one phase, and finished routines are gone.
  EXPECT_EQ(std::count(f3.begin(), f3.end(), "frame-resumed"), 1);
  EXPECT_EQ(e->scene()->routines().running_count(), 0u);
}

TEST(FrameOrder, RoutinesResumeInStartOrderAndStopWithTheirObject) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, R"({"objects":[{"name":"A","components":[{"class":"Routine_Probe","run_all":false}]},
                                          {"name":"B","components":[{"class":"Routine_Probe","run_all":false}]}]})");
  auto* a = s.find("/A")->get_component<Routine_Probe>();
  auto* b = s.find("/B")->get_component<Routine_Probe>();
  std::vector<std::string> order;
  struct Owner {
    static Routine tick(std::vector<std::string>& out, std::string name) {
      for (;;) {
        co_await wait_frame();
        out.push_back(name);
      }
    }
  };
  e->frame();
  b->start_routine(Owner::tick(order, "b1"));
  a->start_routine(Owner::tick(order, "a1"));
  RoutineHandle h = b->start_routine(Owner::tick(order, "b2"));
  e->frame();
  EXPECT_EQ(order, (std::vector<std::string>{"b1", "a1", "b2"}));
  order.clear();
  h.stop();
  EXPECT_FALSE(h.running());
  e->frame();
  EXPECT_EQ(order, (std::vector<std::string>{"b1", "a1"}));
  order.clear();
  // Switching the object off ends its routines for good.
  s.find("/B")->set_active(false);
  e->frame();
  s.find("/B")->set_active(true);
  e->frame();
  EXPECT_EQ(order, (std::vector<std::string>{"a1", "a1"}));
  order.clear();
  // Removing the behaviour's object ends the rest at the end of the frame.
  s.remove(*s.find("/A"));
  e->frame();
  e->frame();
  EXPECT_TRUE(order.size() <= 1u);
  EXPECT_EQ(s.routines().running_count(), 0u);
}

TEST(FrameOrder, DelayedCallsAndStartBeforeFirstFrame) {
  probe_log().clear();
  auto e = make_engine();
  Scene& s = load_text(*e, R"({"objects":[{"name":"P","components":[{"class":"Probe","label":"p"}]}]})");
  // Loaded: awake and enable ran, start waits for the first frame.
  EXPECT_EQ(probe_log(), (std::vector<std::string>{"p:awake", "p:enable"}));
  auto* p = s.find("/P")->get_component<Probe>();
  e->frame();
  EXPECT_EQ(probe_log().back(), "p:start");
  p->invoke("Bump", 0.1f);
  for (int i = 0; i < 5; ++i) e->frame();
  EXPECT_EQ(p->counter, 0);
  e->frame();  // 6 frames = 0.1 s
  EXPECT_EQ(p->counter, 1);
  p->invoke([p] { p->counter += 10; }, 0.0f);
  p->cancel_invokes();
  e->frame();
  EXPECT_EQ(p->counter, 1);
}

TEST(FrameOrder, PhysicsStepsFollowGameTime) {
  auto e = make_engine();
  load_text(*e, R"({"objects":[]})");
  for (int i = 0; i < 60; ++i) e->frame();
  // One second of frames at 1/60 s holds 50 steps of 0.02 s.
  EXPECT_EQ(e->clock().step, 50u);
  EXPECT_NEAR(e->time().time, 1.0, 1e-6);
}
