// The level's small helpers: the tune player and the pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "game/keyboard_game/level/music_ctrl.hpp"
#include "tests/game/game_scene_fixture.hpp"

using namespace kc;
using namespace kc::test;
using namespace kc::game;

namespace {

// Builds one-object scenes from text, runs them frame by frame on a headless engine and checks the
// timing of a looping tune and of a pop-up's life. The tune tests pass a digit string and a clip
// count to the scene builder, then count new plays on the audio source while frames run. The tune
// goes into the JSON unescaped, so it must hold no quotes or backslashes.
std::string tune_scene(const std::string& tune, int clips) {
  std::string list;
  for (int i = 1; i <= clips; ++i) list += (i > 1 ? ", " : "") + std::string("\"clips/note") + std::to_string(i) + ".wav\"";
  return R"({"objects": [{"name": "Music", "components": [{"class": "AudioSource"},
    {"class": "Music_Ctrl", "sound_line_str": ")" + tune + R"(", "m_AudioSource": "/Music", "m_AudioClips": [)" + list + "]}]}]}";
}

struct Note {
  std::string clip;
  double at;
};

// Every note played over `seconds`, with its start time.
std::vector<Note> listen(Engine& e, Scene& s, float seconds) {
  auto* src = s.find("/Music")->get_component<AudioSource>();
  std::vector<Note> heard;
  unsigned plays = 0;
  for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
    e.frame();
    // Compares the play counter, not the clip, so the same note twice in a row is heard as two.
    // The check comes once a frame, so two plays within one frame would be noted as one.
    if (src->play_count() != plays) {
      plays = src->play_count();
      heard.push_back({src->clip ? src->clip->name : "", src->started_at()});
    }
  }
  return heard;
}

}  // namespace

TEST(LevelTune, DigitsPickTheClipsInOrderOneEveryPointEightSecondsAndStartOver) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, tune_scene("1231", 3));
  // 4.9 s fits seven notes: the seventh starts at 6 x 0.8 = 4.8 s, the eighth would need 5.6 s.
  // Note 1 sounds twice running where the tune wraps.
  const auto heard = listen(*e, s, 4.9f);
  const std::vector<std::string> want = {"clips/note1.wav", "clips/note2.wav", "clips/note3.wav",
                                         "clips/note1.wav", "clips/note1.wav", "clips/note2.wav", "clips/note3.wav"};
  ASSERT_EQ(heard.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(heard[i].clip, want[i]) << i;
    if (i > 0) {
      EXPECT_NEAR(heard[i].at - heard[i - 1].at, 0.8, 1.0 / 60 + 1e-6) << i;
    }
  }
}

TEST(LevelTune, ADigitWithoutAClipIsARestAndAnEmptyTuneIsSilence) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, tune_scene("1902", 2));
  const auto heard = listen(*e, s, 3.3f);
  ASSERT_EQ(heard.size(), 3u);  // notes at 0, 2.4 and 3.2 s; rests at 0.8 and 1.6 s
  EXPECT_EQ(heard[0].clip, "clips/note1.wav");
  EXPECT_EQ(heard[1].clip, "clips/note2.wav");
  EXPECT_NEAR(heard[1].at - heard[0].at, 2.4, 2.0 / 60);
  EXPECT_EQ(heard[2].clip, "clips/note1.wav");

  auto e2 = make_game_engine();
  // The two clips are still there, so the silence comes from the empty tune alone.
  Scene& quiet = load_text(*e2, tune_scene("", 2));
  EXPECT_TRUE(listen(*e2, quiet, 2.0f).empty());
}

TEST(LevelPopUp, GrowsStaysTwoSecondsShrinksAndIsRemoved) {
  auto e = make_game_engine();
  Scene& s = load_text(*e, R"({"objects": [{"name": "Pop", "scale": 0, "components": [{"class": "Zao_Lian_Ctrl"}]}]})");
  Object* pop = s.find("/Pop");
  for (int i = 0; i < 20; ++i) e->frame();
  EXPECT_GT(pop->transform().local_scale().x, 0.95f);
  for (int i = 0; i < 45; ++i) e->frame();  // past the first second
  // Exact equality: growth has to land on 1, not merely near it, and hold there through frame 175,
  // about 2.9 s.
  EXPECT_EQ(pop->transform().local_scale(), Vec3(1));
  for (int i = 0; i < 110; ++i) e->frame();  // near the end of the stay
  EXPECT_EQ(pop->transform().local_scale(), Vec3(1));
  for (int i = 0; i < 20; ++i) e->frame();  // shrinking evenly
  EXPECT_GT(pop->transform().local_scale().x, 0.1f);
  EXPECT_LT(pop->transform().local_scale().x, 0.8f);
  for (int i = 0; i < 20; ++i) e->frame();
  // Searches by path again, since pop may dangle once the object is removed.
  EXPECT_EQ(s.find("/Pop"), nullptr);
}
