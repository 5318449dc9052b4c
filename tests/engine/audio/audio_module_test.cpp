// Sound through SDL2_mixer for real: the "disk" driver writes the mixed
// output to a file, so a test can hear what was played.
#include "engine/audio/audio_module.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/quiet_stderr.hpp"
#include "tests/engine/core/engine_fixture.hpp"
#include "tests/engine/io/temp_folder.hpp"

using namespace kc;
using namespace kc::test;

namespace {

// Listener and source sit on separate objects, so a test can remove the speaker and keep the
// listener.
const char* kScene = R"({"objects":[
  {"name":"Ears","components":[{"class":"AudioListener"}]},
  {"name":"Speaker","components":[{"class":"AudioSource"}]}]})";

// Builds a square wave: the sign flips every 25 samples, so a period is 50 samples, or 441 Hz at
// 22050. A length of 0.05 s gives 1102 samples, the half being cut off.
std::shared_ptr<AudioClip> tone(float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = "tone";
  c->sample_rate = 22050;  // not the device's rate: the module converts
  c->samples.resize(static_cast<std::size_t>(seconds * c->sample_rate));
  for (std::size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = (i / 25) % 2 ? 12000 : -12000;
  return c;
}

// Reads the file as 16-bit samples, low byte first, and counts those beyond 4000 either way. That
// is a third of the tone's 12000, so some loss of level in mixing still counts as sound.
long loud_samples(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  long n = 0;
  // Testing i + 1 leaves out an odd last byte.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The bytes go through unsigned char so that a low byte of 0x80 or more isn't sign-extended
    // over the high one.
    const std::int16_t s = static_cast<std::int16_t>((static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i]));
    n += std::abs(s) > 4000;
  }
  return n;
}

}  // namespace

TEST(AudioModule, PlaysLoopsAndStopsThroughTheMixer) {
  auto e = make_engine();
  // Outside the engine's data folder, which goes with the engine.
  const std::string file = (std::filesystem::path(::testing::TempDir()) / "keycube_mixed.raw").string();
  // SDL reads this variable when the disk device opens, so it must be set before open().
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  auto owned = std::make_unique<AudioModule>();
  // The engine takes ownership below; this plain pointer stays usable until the engine is
  // destroyed.
  AudioModule* audio = owned.get();
  ASSERT_TRUE(audio->open("disk"));
  EXPECT_EQ(audio->driver(), "disk");
  e->add_module(std::move(owned));
  Scene& s = load_text(*e, kScene);
  auto* src = s.find("/Speaker")->get_component<AudioSource>();
  src->clip = tone(0.05f);
  src->loop = true;
  src->play();
  // play() and stop() just leave requests on the source; the module carries them out during a
  // frame.
  e->frame();
  EXPECT_TRUE(audio->source_playing(*src));
  // The mixer runs on real time, not on engine frames, so the test has to sleep. 250 ms is five
  // lengths of the 0.05 s clip.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));  // longer than the clip: the loop keeps it going
  EXPECT_TRUE(audio->source_playing(*src));
  src->stop();
  e->frame();
  EXPECT_FALSE(audio->source_playing(*src));
  EXPECT_EQ(audio->channels_playing(), 0);
  // One-shots play beside the main sound and end by themselves.
  src->play_one_shot(tone(0.02f));
  e->frame();
  // A one-shot takes a mixer channel but doesn't count as the source's main sound, so the two
  // checks differ.
  EXPECT_EQ(audio->channels_playing(), 1);
  EXPECT_FALSE(audio->source_playing(*src));
  // The module goes with the engine, so audio and src must not be used after this.
  e.reset();  // closes the device, flushing the file
  // Silence would count 0, so this shows that the tone reached the output.
  EXPECT_GT(loud_samples(file), 2000);
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove(file);
}

TEST(AudioModule, ListenerSwitchAndRemovedSources) {
  auto e = make_engine();
  auto owned = std::make_unique<AudioModule>();
  AudioModule* audio = owned.get();
  // SDL's dummy driver plays to nowhere, which is enough for checks on state.
  ASSERT_TRUE(audio->open("dummy"));
  e->add_module(std::move(owned));
  Scene& s = load_text(*e, kScene);
  auto* ears = s.find("/Ears")->get_component<AudioListener>();
  ears->set_enabled(false);
  // The module picks up the listener's switch during a frame, so muted() is read after one.
  e->frame();
  EXPECT_TRUE(audio->muted());
  ears->set_enabled(true);
  e->frame();
  EXPECT_FALSE(audio->muted());
  auto* src = s.find("/Speaker")->get_component<AudioSource>();
  src->clip = tone(0.05f);
  src->loop = true;
  src->play();
  e->frame();
  EXPECT_EQ(audio->channels_playing(), 1);
  // The object goes: its looping sound must not play on for ever.
  s.remove(*s.find("/Speaker"));
  // Two frames give the removal time to finish and the module time to notice that the source has
  // gone.
  e->frame();
  e->frame();
  EXPECT_EQ(audio->channels_playing(), 0);
}

TEST(AudioModule, NoDeviceRunsSilentAndStillTakesRequests) {
  auto e = make_engine();
  auto owned = std::make_unique<AudioModule>();
  AudioModule* audio = owned.get();
  EXPECT_FALSE(audio->open("no-such-driver"));
  EXPECT_FALSE(audio->audible());
  // The module is added even though its device failed to open, because it must still empty the
  // request queues.
  e->add_module(std::move(owned));
  Scene& s = load_text(*e, kScene);
  auto* src = s.find("/Speaker")->get_component<AudioSource>();
  src->clip = tone(0.05f);
  for (int i = 0; i < 5; ++i) {
    src->play();
    e->frame();
  }
  // Five plays went in and none may be left waiting, although nothing can be heard.
  EXPECT_TRUE(src->requests().empty());
  EXPECT_FALSE(audio->source_playing(*src));
}

TEST(AudioSourceRequests, WithoutASoundLayerOnlyTheNewestRequestsAreKept) {
  auto e = kc::test::make_engine();
  kc::Scene& s = kc::test::load_text(*e, R"({"objects":[{"name":"Music","components":[{"class":"AudioSource"}]}]})");
  auto* src = s.find("/Music")->get_component<kc::AudioSource>();
  // This engine has no audio module, so nothing takes requests off the queue and its own cap must
  // hold it down.
  for (int i = 0; i < 1000; ++i) src->play();
  // The counter covers all 1000 calls even though at most 32 requests remain.
  EXPECT_EQ(src->play_count(), 1000u);
  EXPECT_LE(src->requests().size(), 32u);
  EXPECT_FALSE(src->requests().back().stop);
  src->stop();
  // With the queue already full, a new stop must still get in at the back, at the cost of older
  // requests.
  EXPECT_TRUE(src->requests().back().stop);
}

namespace {

struct Started {
  std::unique_ptr<Engine> engine;
  AudioModule* audio = nullptr;
};

// An engine on a kept data folder, as a player's next start would be.
Started start_on(const std::filesystem::path& data, const char* driver) {
  EngineOptions o;
  o.data_dir = data;
  o.scene_dirs = {std::filesystem::path(KEYCUBE_SOURCE_DIR) / "tests/fixtures/scenes"};
  Started s{make_engine(o)};
  auto owned = std::make_unique<AudioModule>();
  s.audio = owned.get();
  EXPECT_TRUE(s.audio->open(driver));
  s.engine->add_module(std::move(owned));
  return s;
}

void press(Engine& e, const char* key) {
  e.input().feed_key(key, true);
  e.frame();
  e.input().feed_key(key, false);
  e.frame();
}

}  // namespace

TEST(AudioModule, MuteKeyIsStoredAndHonouredAtTheNextStart) {
  TempFolder data;
  {
    Started s = start_on(data.path(), "dummy");
    load_text(*s.engine, kScene);
    s.engine->frame();
    EXPECT_FALSE(s.audio->muted());
    press(*s.engine, "M");
    EXPECT_EQ(s.engine->prefs().get_int("turn_off_sfx"), 1);
    EXPECT_TRUE(s.audio->muted());
  }
  // The next start is silent from its first sound on: the mixed output holds nothing.
  const std::string file = (std::filesystem::path(::testing::TempDir()) / "keycube_muted.raw").string();
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  {
    Started s = start_on(data.path(), "disk");
    Scene& scene = load_text(*s.engine, kScene);
    auto* src = scene.find("/Speaker")->get_component<AudioSource>();
    src->clip = tone(0.3f);
    src->play();
    s.engine->frame();
    EXPECT_TRUE(s.audio->muted());
    EXPECT_TRUE(s.audio->source_playing(*src));
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  EXPECT_EQ(loud_samples(file), 0);
  unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove(file);
  // M again brings the sound back, and that is kept as well.
  {
    Started s = start_on(data.path(), "dummy");
    load_text(*s.engine, kScene);
    s.engine->frame();
    EXPECT_TRUE(s.audio->muted());
    press(*s.engine, "M");
    EXPECT_EQ(s.engine->prefs().get_int("turn_off_sfx"), 0);
    EXPECT_FALSE(s.audio->muted());
  }
  Started s = start_on(data.path(), "dummy");
  load_text(*s.engine, kScene);
  s.engine->frame();
  EXPECT_FALSE(s.audio->muted());
}

TEST(AudioModule, TheMachinesDeviceOpensQuietlyOrFallsBackWithOneLine) {
  // Whatever this machine has (a sound card, a sound server or nothing),
  // its sound libraries' own complaints do not reach standard error.
  std::string said;
  bool audible = false;
  {
    QuietStderr outer;
    AudioModule audio;
    audible = audio.open(nullptr);
    said = outer.release();
  }
  EXPECT_TRUE(audible) << said;  // the dummy driver at worst
  EXPECT_EQ(said.find("ALSA"), std::string::npos) << said;
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;
}
