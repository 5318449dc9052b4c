// The console as a window's loop runs it: lines taken between frames without
// waiting, the game playing on while no command comes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/console.hpp"
#include "engine/app/console_stdin.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using Json = nlohmann::json;

namespace {

// A console's input pipe and its answer file, read back line by line.
struct Wire {
  int fds[2] = {-1, -1};
  std::FILE* out = nullptr;
  long read_at = 0;

  Wire() {
    EXPECT_EQ(::pipe(fds), 0);
    out = std::tmpfile();
  }
  ~Wire() {
    close_input();
    if (fds[0] >= 0) ::close(fds[0]);
    if (out) std::fclose(out);
  }
  void send(const std::string& text) const { EXPECT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size())); }
  void close_input() {
    if (fds[1] >= 0) ::close(fds[1]);
    fds[1] = -1;
  }
  // The answers written since the last call.
  std::vector<Json> new_answers() {
    std::vector<Json> answers;
    std::fflush(out);
    std::fseek(out, read_at, SEEK_SET);
    char buf[65536];
    while (std::fgets(buf, sizeof buf, out)) answers.push_back(Json::parse(buf));
    read_at = std::ftell(out);
    return answers;
  }
};

}  // namespace

TEST(WindowConsole, LinesAreAnsweredBetweenFramesWhileTheGamePlaysOn) {
  auto e = make_game_engine();
  load_game_scene(*e, "0");
  Console console(*e);
  int frames_played_by_loop = 0;
  Wire wire;
  LineReader lines(wire.fds[0]);
  // One turn of the window's loop: the waiting lines, then one frame.
  auto turn = [&] {
    if (!serve_waiting_lines(console, lines, wire.out)) return false;
    console.frame();
    ++frames_played_by_loop;
    return true;
  };

  // No command: the game plays on and nothing is answered.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(turn());
  EXPECT_EQ(e->clock().frame, 5u);
  EXPECT_TRUE(wire.new_answers().empty());

  // A whole line is answered at the next turn; half a line waits for its end.
  wire.send("time\nfind \"/Main");
  ASSERT_TRUE(turn());
  std::vector<Json> a = wire.new_answers();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0]["frame"], 5);
  ASSERT_TRUE(turn());
  EXPECT_TRUE(wire.new_answers().empty());
  wire.send(" Camera/Present\"\nstep 3\n# a comment\n\nbogus \"unclosed\n");
  ASSERT_TRUE(turn());
  a = wire.new_answers();
  ASSERT_EQ(a.size(), 3u);  // the comment and the blank line get none
  EXPECT_EQ(a[0]["name"], "Present");
  EXPECT_EQ(a[1]["frame"], 7 + 3);  // step runs its frames after the loop's seven
  EXPECT_EQ(a[2]["ok"], false);     // a bad line answers and the run goes on
  EXPECT_EQ(e->clock().frame, 11u);

  // quit ends the loop before its frame; lines after it are not answered.
  wire.send("time\nquit\ntime\n");
  EXPECT_FALSE(turn());
  a = wire.new_answers();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["frame"], 11);
  EXPECT_EQ(a[1]["ok"], true);
  EXPECT_EQ(frames_played_by_loop, 8);
}

TEST(WindowConsole, TheEndOfInputAnswersALastLineWithoutItsNewlineThenEnds) {
  auto e = make_game_engine();
  Console console(*e);
  Wire wire;
  LineReader lines(wire.fds[0]);
  wire.send("load 2\nstep");
  ASSERT_TRUE(serve_waiting_lines(console, lines, wire.out));
  wire.close_input();
  EXPECT_FALSE(serve_waiting_lines(console, lines, wire.out));
  EXPECT_TRUE(lines.ended());
  std::vector<Json> a = wire.new_answers();
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["scene"], "2");
  EXPECT_EQ(a[1]["frame"], 1);
  EXPECT_FALSE(console.quit_requested());
}
