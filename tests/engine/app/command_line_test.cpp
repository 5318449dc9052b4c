// The executable's command line as a user types it: flags in both spellings,
// numbers that must be refused, the first scene, and no window without a display.
#include <gtest/gtest.h>

#include <set>

#include "engine/app/app.hpp"
#include "tests/engine/app/run_keycube.hpp"

using namespace kc;
using namespace kc::test;

TEST(CommandLine, FlagsScenesAndMissingDisplaysAnswerAsAUserExpects) {
  struct Case {
    const char* args;
    const char* env;   // put before the executable
    int exit_code;
    const char* log_piece;      // must be in standard error ("" for none)
    const char* scene;          // the scene `step 0` reports ("" when nothing answers)
  };
  const char* no_display = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER";
  const Case cases[] = {
      // The first scene is loaded before the first command, in both spellings.
      {"--headless --console --scene 2", "", 0, "", "2"},
      {"--headless --console --scene=2", "", 0, "", "2"},
      {"--headless --console --scene bugss --seed=5 --fixed-dt=0.02", "", 0, "", "bugss"},
      {"--headless --console --scene nope", "", 1, "the scenes are: 0, 1, 2, 2_bug, bugss", ""},
      {"--headless --scene=nope --run 0", "", 1, "the scenes are: 0, 1, 2", ""},
      // Seeds: every 64-bit number, nothing else.
      {"--headless --console --seed 18446744073709551615", "", 0, "", "(none)"},
      {"--headless --console --seed 18446744073709551616", "", 2, "--seed needs a whole number", ""},
      {"--headless --console --seed=-1", "", 2, "--seed needs a whole number", ""},
      {"--headless --console --seed 1e3", "", 2, "--seed needs a whole number", ""},
      {"--headless --console --seed 1.5", "", 2, "--seed needs a whole number", ""},
      {"--headless --console --seed=", "", 2, "--seed needs a whole number", ""},
      // A switch takes no value; a value flag needs one.
      {"--headless --console=yes", "", 2, "--console takes no value", ""},
      {"--headless --console --scene", "", 2, "--scene needs a value", ""},
      {"--headless --console --data-dir=", "", 2, "--data-dir needs a folder", ""},
      {"--headless --console --frobnicate=1", "", 2, "unknown flag --frobnicate=1", ""},
      // The window build without a display stops at once and names --headless.
      {"", no_display, 1, "there is no display (DISPLAY and WAYLAND_DISPLAY are unset)", ""},
      {"--console --scene 1", no_display, 1, "Run it with --headless", ""},
      {"--scene=1", "DISPLAY=:0 SDL_VIDEODRIVER=dummy", 1, "SDL_VIDEODRIVER=dummy shows no window", ""},
      {"--console", "DISPLAY=:0 SDL_VIDEODRIVER=offscreen", 1, "Run it with --headless", ""},
      {"--scene 2", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4711", 1, "the display \":4711\" cannot be opened", ""},
  };
  for (const Case& c : cases) {
    const Launch l = run_keycube(c.args, "step 0\n", c.env);
    const std::string what = std::string(c.env) + " keycube " + c.args;
    EXPECT_EQ(l.exit_code, c.exit_code) << what << "\n" << l.log;
    if (*c.log_piece) {
      EXPECT_NE(l.log.find(c.log_piece), std::string::npos) << what << "\n" << l.log;
    }
    if (!*c.scene) {
      EXPECT_TRUE(l.answers.empty()) << what;
      continue;
    }
    ASSERT_EQ(l.answers.size(), 1u) << what << "\n" << l.log;
    EXPECT_EQ(l.answers[0]["ok"], true) << what;
    if (std::string(c.scene) == "(none)") EXPECT_TRUE(l.answers[0]["scene"].is_null()) << what;
    else EXPECT_EQ(l.answers[0]["scene"], c.scene) << what;
  }
}

namespace {

// The ten digits of the treasure text stored in a data folder, after a hub
// visit with all nine keyboards complete made by the launch under test.
std::string treasure_digits_after(const std::filesystem::path& data, const std::string& launch_args,
                                  const std::string& launch_input) {
  const std::string dir = " --data-dir '" + data.string() + "'";
  run_keycube("--headless --console" + dir,
              "pref set-int keyboard_num_total 8\npref set-int already_collected_key_num@8 83\nquit\n");
  const Launch played = run_keycube(launch_args + dir, launch_input);
  EXPECT_EQ(played.exit_code, 0) << launch_args << "\n" << played.log;
  // A console run loads no scene unless asked, so it reads the text as stored.
  const Launch read = run_keycube("--headless --console" + dir, "pref get treasure\n");
  if (read.answers.size() != 1) return "(no answer)";
  const std::string s = read.answers[0].value("string", "");
  const std::string mark = "】：\r\n";
  const auto at = s.find(mark);
  return at == std::string::npos ? "(no treasure: " + s + ")" : s.substr(at + mark.size(), 10);
}

}  // namespace

TEST(CommandLine, APlainLaunchDrawsItsOwnTreasureDigitsWhileSeededAndConsoleRunsRepeat) {
  TempFolder tmp("kc-seeds");
  auto digits = [&](const std::string& install, const std::string& args, const std::string& input = "") {
    return treasure_digits_after(tmp.path() / install, args, input);
  };
  // Two installations played plainly: each its own string.
  const std::string plain_a = digits("plain_a", "--headless --run 0.2");
  const std::string plain_b = digits("plain_b", "--headless --run=0.2");
  EXPECT_EQ(plain_a.size(), 10u) << plain_a;
  EXPECT_NE(plain_a, plain_b);
  // A given seed repeats, on any installation.
  EXPECT_EQ(digits("seeded_a", "--headless --run 0.2 --seed 99"), digits("seeded_b", "--headless --run 0.2 --seed=99"));
  // A console run is seeded 1 unless told otherwise, as the seed 1 launch.
  const std::string console = digits("console", "--headless --console", "load 0\nstep 2\nquit\n");
  EXPECT_EQ(console, digits("seed_one", "--headless --run 0.2 --seed 1"));
  EXPECT_NE(console, digits("console_seeded", "--headless --console --seed 2", "load 0\nstep 2\nquit\n"));

  // The window build takes the same choice (it cannot be launched here).
  struct Case { std::vector<std::string> args; bool from_entropy; std::uint64_t seed; };
  const Case cases[] = {
      {{}, true, 0},                         // a plain window
      {{"--scene", "1"}, true, 0},
      {{"--console"}, false, 1},             // a window driven by a script
      {{"--seed=7"}, false, 7},
      {{"--console", "--seed", "0"}, false, 0},
  };
  for (const Case& c : cases) {
    AppOptions o;
    std::string error;
    ASSERT_TRUE(parse_app_options(c.args, o, error)) << error;
    const std::uint64_t drawn = 0x5eed5eed5eedull;
    EXPECT_EQ(choose_seed(o, [] { return std::uint64_t{0x5eed5eed5eedull}; }), c.from_entropy ? drawn : c.seed)
        << testing::PrintToString(c.args);
  }
  // The system's entropy, not a constant.
  std::set<std::uint64_t> drawn;
  for (int i = 0; i < 4; ++i) drawn.insert(system_entropy());
  EXPECT_GT(drawn.size(), 1u);
}
