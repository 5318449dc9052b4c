/*
 * Drives the console through its text protocol and compares the JSON answers with the state of the
 * engine behind it. Most tests build an engine from the fixture, wrap it in a Console and send
 * lines through ask, which parses the one answer; state builds up from line to line, so the order
 * of the commands matters. One test starts the built executable instead and talks to it through
 * its standard streams, and one feeds the input directly without a console.
 */
#include "keycube/build_paths.hpp"
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "engine/app/console.hpp"
#include "engine/io/png_codec.hpp"
#include "tests/engine/core/engine_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

Json ask(Console& c, const std::string& line) {
  auto out = c.handle(line);
  EXPECT_TRUE(out.has_value()) << line;
  return out ? Json::parse(*out) : Json();
}

}  // namespace

TEST(Console, CommandsAnswerOneJsonLineAndBadOnesDoNotEndTheRun) {
  auto e = make_engine();
  Console c(*e);
  EXPECT_FALSE(c.handle("").has_value());
  EXPECT_FALSE(c.handle("   # a comment").has_value());

  // These rows must run before the load below: the get row expects the answer that no scene is
  // loaded. A refusal has to name its cause, so a piece of the error is compared as well as ok.
  struct Bad { const char* line; const char* piece; };
  const Bad bad[] = {
      {"frobnicate", "unknown command"},
      {"get Probe.counter", "no scene"},
      {"load nope", "not found"},
      {"step many", "number"},
      {"touch 0 hovering 1 2", "phase"},
      {"file png ../../etc/passwd", "plain file name"},
      {"screenshot /tmp/x.png", "drawing"},
  };
  for (const auto& b : bad) {
    Json j = ask(c, b.line);
    EXPECT_EQ(j["ok"], false) << b.line;
    EXPECT_NE(j["error"].get<std::string>().find(b.piece), std::string::npos) << b.line << ": " << j.dump();
  }

  EXPECT_EQ(ask(c, "load probe_scene")["scene"], "probe_scene");
  Json step = ask(c, "step 3");
  EXPECT_EQ(step["ok"], true);
  EXPECT_EQ(step["frame"], 3);
  EXPECT_EQ(step["scene"], "probe_scene");
  EXPECT_EQ(ask(c, "get /Ctrl:Probe.counter")["value"], 0);
  EXPECT_EQ(ask(c, "call Probe.Add 5")["ok"], true);
  EXPECT_EQ(ask(c, "call Probe.Get_Counter")["result"], 5);
  EXPECT_EQ(ask(c, "call Probe.Add")["ok"], false);        // needs its argument
  EXPECT_EQ(ask(c, "call Probe.Add \"x\"")["ok"], false);  // wrong type
  EXPECT_EQ(ask(c, "call Probe.Nope")["ok"], false);
  EXPECT_EQ(ask(c, "set Probe.offset [1, 2, 3]")["ok"], true);
  EXPECT_EQ(ask(c, "get Probe.offset")["value"], Json::array({1.0, 2.0, 3.0}));
  // An object reference is written as a path and read back as one; null clears it, and a path with
  // no object behind it is refused.
  EXPECT_EQ(ask(c, "set Probe.other /Ctrl/Child")["ok"], true);
  EXPECT_EQ(ask(c, "get Probe.other")["value"], "/Ctrl/Child");
  EXPECT_EQ(ask(c, "set Probe.other null")["ok"], true);
  EXPECT_TRUE(ask(c, "get Probe.other")["value"].is_null());
  EXPECT_EQ(ask(c, "set Probe.other /Nowhere")["ok"], false);
  EXPECT_EQ(ask(c, "set Probe.speed \"fast\"")["ok"], false);
  // The value is not quoted, so the rest of the line, with its space, becomes the string.
  EXPECT_EQ(ask(c, "set Probe.label 键盘 一")["ok"], true);
  EXPECT_EQ(ask(c, "get Probe.label")["value"], "键盘 一");

  Json f = ask(c, "find /Ctrl/Child");
  EXPECT_EQ(f["name"], "Child");
  EXPECT_EQ(f["tag"], "key0");
  EXPECT_EQ(f["active"], true);
  EXPECT_EQ(f["position"], Json::array({1.0, 2.0, 3.0}));
  EXPECT_EQ(ask(c, "find /Ctrl")["children"], Json::array({"Child"}));
  EXPECT_EQ(ask(c, "find /Ctrl/Nope")["ok"], false);
  EXPECT_EQ(ask(c, "objects")["paths"], Json::array({"/Ctrl", "/Ctrl/Child", "/Other"}));
  EXPECT_EQ(ask(c, "objects /Ctrl")["paths"], Json::array({"/Ctrl", "/Ctrl/Child"}));
  EXPECT_EQ(ask(c, "text /Other")["ok"], false);

  EXPECT_EQ(ask(c, "pref get keyboard_num")["exists"], false);
  ask(c, "pref set-string keyboard_num @3");
  ask(c, "pref set-int now_key_num 17");
  Json g = ask(c, "pref get keyboard_num");
  EXPECT_EQ(g["string"], "@3");
  EXPECT_EQ(g["exists"], true);
  ask(c, "pref set-string empty_one \"\"");
  EXPECT_EQ(ask(c, "pref get empty_one")["string"], "");
  Json all = ask(c, "prefs")["entries"];
  EXPECT_EQ(all["now_key_num"], 17);
  EXPECT_EQ(all["keyboard_num"], "@3");

  // A missing file is a plain false for exists but an error for size.
  EXPECT_EQ(ask(c, "file exists 5@2")["exists"], false);
  EXPECT_EQ(ask(c, "file size 5@2")["ok"], false);
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  ASSERT_TRUE(e->files().write_all("5@2", bytes, nullptr));
  EXPECT_EQ(ask(c, "file size 5@2")["bytes"], 3);
  EXPECT_EQ(ask(c, "file png 5@2")["ok"], false);  // not a picture
  PngImage img;
  img.width = 2;
  img.height = 2;
  // The top row is red, green and the bottom row blue, grey, as PNG rows run from the top. pixel00
  // counts from the bottom-left, so the third pixel, blue, is expected below.
  img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 128};
  auto png = png_encode(img);
  ASSERT_TRUE(e->files().write_all("keyboard@1", png, nullptr));
  Json pic = ask(c, "file png keyboard@1");
  EXPECT_EQ(pic["width"], 2);
  EXPECT_EQ(pic["pixel00"], Json::array({0, 0, 255, 255}));  // bottom-left of the picture

  Json t = ask(c, "time");
  EXPECT_EQ(t["frame"], 3);
  EXPECT_NEAR(t["fixed_dt"].get<double>(), 0.02, 1e-6);
  // At 60 frames a second, half a second is 30 frames; with the 3 stepped above the count is 33,
  // as the commands between them advance no frame.
  Json run = ask(c, "run 0.5");
  EXPECT_EQ(run["frame"], 33);
  EXPECT_EQ(ask(c, "urls")["opened"], Json::array());
  EXPECT_FALSE(c.quit_requested());
  EXPECT_EQ(ask(c, "quit")["ok"], true);
  EXPECT_TRUE(c.quit_requested());
}

TEST(Console, ScriptedTouchesReachTheInputAsRealOnesWould) {
  auto e = make_engine();
  Console c(*e);
  ask(c, "load probe_scene");
  Input& in = e->input();
  ask(c, "touch 0 began 100 200");
  ask(c, "touch 1 began 300 400");
  // Touches wait until a frame samples them, so both fingers appear together after this one step.
  ask(c, "step");
  ASSERT_EQ(in.touch_count(), 2);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.touch(1).position, Vec2(300, 400));
  ask(c, "touch 1 moved 310 380");
  ask(c, "step");
  // Finger 0 was not set again: it stands still.
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.touch(1).phase, TouchPhase::Moved);
  // Measured from the last sampled position: 310 - 300 = 10 and 380 - 400 = -20.
  EXPECT_EQ(in.touch(1).delta_position, Vec2(10, -20));
  ask(c, "touch 0 ended 100 200");
  ask(c, "step");
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  // An ended touch stays for one frame, then leaves the list; finger 1 moves down to index 0,
  // hence the check of finger_id.
  ask(c, "step");
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).finger_id, 1);
  ask(c, "touch 1 canceled 310 380");
  ask(c, "step 2");
  EXPECT_EQ(in.touch_count(), 0);
  ask(c, "key w down");
  ask(c, "step");
  EXPECT_TRUE(in.key("W"));
  EXPECT_TRUE(in.key_down("W"));
  ask(c, "step");
  EXPECT_FALSE(in.key_down("W"));
  ask(c, "key W up");
  ask(c, "step");
  EXPECT_FALSE(in.key("W"));
  // The drag plays its own frames before answering, so its frame equals the clock and the final
  // Ended touch is still the current one.
  Json d = ask(c, "drag 0 0 100 0 4");
  EXPECT_EQ(d["frame"].get<unsigned long long>(), e->clock().frame);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.touch(0).position, Vec2(100, 0));
}

TEST(Console, TheExecutableSpeaksTheProtocolOnItsStandardStreams) {
  // The process id keeps runs going at the same time out of each other's folder.
  auto dir = std::filesystem::temp_directory_path() / ("kc-console-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto script = dir / "in.txt";
  {
    // The inner block closes the stream, which writes the script out before the child process
    // opens it.
    std::ofstream s(script);
    s << "# comment\n\nload sandbox\nbogus\nstep 60\nget /Stand/Cube:Spin_Around.turns_done\n"
         "find /Marker\nquit\nstep\n";
  }
  std::string cmd = std::string(KEYCUBE_BINARY) + " --headless --console --data-dir " + (dir / "data").string() +
                    " < " + script.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::vector<Json> lines;
  std::array<char, 4096> buf{};
  while (fgets(buf.data(), buf.size(), p)) lines.push_back(Json::parse(buf.data()));
  // The bogus line must not change the exit status, so 0 is expected.
  EXPECT_EQ(pclose(p), 0);
  ASSERT_EQ(lines.size(), 6u);  // comment and blank get no answer; nothing after quit
  EXPECT_EQ(lines[0]["scene"], "sandbox");
  EXPECT_EQ(lines[1]["ok"], false);
  EXPECT_EQ(lines[2]["frame"], 60);
  EXPECT_EQ(lines[3]["value"], 0);  // 90 degrees a second: a quarter turn in one second
  EXPECT_EQ(lines[4]["active"], false);
  EXPECT_EQ(lines[5]["ok"], true);
  std::filesystem::remove_all(dir);
}

TEST(Console, AFingerDownAndUpBetweenTwoFramesIsSeenGoingDown) {
  // A quick mouse click can press and release within one frame.
  auto e = make_engine();
  Input& in = e->input();
  in.feed_touch(0, TouchPhase::Began, {10, 20});
  // Both events arrive before the first sample. The release is held back for the next one, so over
  // three samples the finger is Began, then Ended, then gone; without that the press would be
  // lost.
  in.feed_touch(0, TouchPhase::Ended, {12, 20});
  in.sample(1.0f / 60);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  in.sample(1.0f / 60);
  ASSERT_EQ(in.touch_count(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.touch(0).position, Vec2(12, 20));
  in.sample(1.0f / 60);
  EXPECT_EQ(in.touch_count(), 0);
}

// Commands that would run more than ten million frames are refused with the
// limit, before a frame runs; whole numbers take the full 32-bit range.
TEST(Console, FrameLimitsAreAnsweredAndWholeNumbersTakeTheFullRange) {
  auto e = make_engine();
  Console c(*e);
  ASSERT_EQ(ask(c, "load probe_scene")["ok"], true);
  struct Case { const char* name; const char* line; float time_scale; };
  // 166667 seconds at 60 frames a second are 10000020 frames, 20 over the limit. With a time scale
  // of 0 game time never advances, so run could not reach its end and is refused too.
  const Case refused[] = {
      {"step past the limit", "step 10000001", 1},
      {"run longer than the limit at 1/60 s", "run 166667", 1},
      {"drag over more frames", "drag 0 0 10 10 10000000", 1},
      {"run with the clock stopped", "run 1", 0},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.name);
    e->time().time_scale = r.time_scale;
    const auto before = e->clock().frame;
    Json j = ask(c, r.line);
    EXPECT_EQ(j["ok"], false);
    EXPECT_NE(j.value("error", "").find("10000000"), std::string::npos) << j.dump();
    EXPECT_EQ(e->clock().frame, before);
  }
  // Left at 0 from the last row, the scale would have the next run refused as well.
  e->time().time_scale = 1;
  EXPECT_EQ(ask(c, "run 1")["ok"], true);

  for (const char* n : {"-2147483648", "2147483647", "0"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ask(c, std::string("pref set-int k ") + n)["ok"], true);
    EXPECT_EQ(ask(c, "pref get k")["int"], std::stoll(n));
  }
  for (const char* n : {"-2147483649", "2147483648", "1.5"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ask(c, std::string("pref set-int k ") + n)["ok"], false);
  }
}

TEST(Console, HelpListsEveryCommandOfTheTableIncludingOnesAddedLater) {
  auto e = make_engine();
  Console c(*e);
  // A command throws Usage when its words are too few; the console turns that into an error made
  // from the table's usage text.
  c.add({"echo", "echo WORD", [](Console&, const std::vector<std::string>& args, const std::string&) -> Json {
           if (args.empty()) throw Console::Usage{};
           return {{"word", args[0]}};
         }});
  Json help = ask(c, "help");
  ASSERT_EQ(help["ok"], true);
  std::vector<std::string> usages = help["commands"].get<std::vector<std::string>>();
  ASSERT_EQ(usages.size(), c.commands().size());
  for (const auto& cmd : c.commands()) {
    // Each usage begins with its command's name, and the name answers.
    EXPECT_NE(std::find(usages.begin(), usages.end(), cmd.usage), usages.end()) << cmd.name;
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    EXPECT_EQ(cmd.usage.rfind(cmd.name, 0), 0u) << cmd.usage;
    // This really runs the commands without arguments, quit included, so the console must go on
    // answering after quit; value supplies an empty error where a command succeeds.
    EXPECT_EQ(ask(c, cmd.name + " ").value("error", "").find("unknown command"), std::string::npos) << cmd.name;
  }
  for (const char* name : {"load", "step", "screenshot", "click", "slider", "screenpos", "pref", "file", "help", "quit"})
    EXPECT_TRUE(std::any_of(c.commands().begin(), c.commands().end(), [&](const auto& cmd) { return cmd.name == name; }))
        << name;
  EXPECT_EQ(ask(c, "echo hi")["word"], "hi");
  // Too few words answer with the command's usage from the table.
  EXPECT_EQ(ask(c, "echo")["error"], "usage: echo WORD");
  EXPECT_EQ(ask(c, "load")["error"], "usage: load SCENE");
}
