#include "engine/audio/audio_module.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/quiet_stderr.hpp"
#include "engine/core/engine.hpp"

namespace kc {

namespace {
constexpr int kMixChannels = 32;

// Volumes outside 0 to 1 are clamped, and adding 0.5 rounds to the nearest step: 0.7 * 128 + 0.5 =
// 90.1 gives 90.
int mix_volume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

AudioModule::~AudioModule() {
  if (open_) {
    // Channels are halted before their chunks are freed, and chunks are freed before the mixer
    // closes. The sample buffers belong to the Sound entries and go later, with the map.
    Mix_HaltChannel(-1);
    for (auto& [k, s] : sounds_) Mix_FreeChunk(s.chunk);
    Mix_CloseAudio();
  }
  if (owns_audio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioModule::open(const char* driver) {
  if (open_) return true;
  auto attempt = [&](const char* name) {
    // No name: the machine's choice (the environment's SDL_AUDIODRIVER, else SDL's order).
    if (name) SDL_SetHint(SDL_HINT_AUDIODRIVER, name);
    else SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    return true;
  };
  bool ok = false;
  if (driver) {
    ok = attempt(driver);
  } else {
    // A machine without a sound card is an ordinary case: its sound
    // libraries' complaints while SDL probes stay out of the player's way.
    QuietStderr quiet;
    ok = attempt(nullptr);
    quiet.release();
    if (!ok && attempt("dummy")) {
      std::fprintf(stderr, "no sound device: sound is off\n");
      ok = true;
    }
  }
  if (!ok) {
    std::fprintf(stderr, "no sound device (%s): sound is off\n", SDL_GetError());
    return false;
  }
  owns_audio_ = true;
  open_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "";
  int freq = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &channels);
  freq_ = freq;
  format_ = format;
  channels_ = channels;
  Mix_AllocateChannels(kMixChannels);
  // The mixer keeps its master volume across a close: start from full.
  Mix_MasterVolume(MIX_MAX_VOLUME);
  muted_ = false;
  return true;
}

Mix_Chunk* AudioModule::chunk_for(const std::shared_ptr<AudioClip>& clip) {
  if (!clip || clip->samples.empty() || clip->sample_rate <= 0) return nullptr;
  auto it = sounds_.find(clip.get());
  if (it != sounds_.end()) return it->second.chunk;
  // Mono 16-bit at the clip's rate to whatever the device mixes in.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sample_rate, format_, static_cast<Uint8>(channels_), freq_) < 0)
    return nullptr;
  const std::size_t in_bytes = clip->samples.size() * sizeof(std::int16_t);
  Sound s;
  s.clip = clip;
  // The conversion runs in place, so the buffer needs len_mult times the input size; len_cvt then
  // tells how much of it was used.
  s.pcm.resize(in_bytes * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(s.pcm.data(), clip->samples.data(), in_bytes);
  cvt.buf = s.pcm.data();
  cvt.len = static_cast<int>(in_bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
  s.pcm.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
  // QuickLoad does not copy: the buffer lives as long as the Sound does.
  s.chunk = Mix_QuickLoad_RAW(s.pcm.data(), static_cast<Uint32>(s.pcm.size()));
  if (!s.chunk) return nullptr;
  Mix_Chunk* c = s.chunk;
  // Moving the vector hands over its heap buffer, so the chunk's pointer stays valid. The entry
  // holds the clip, so the address used as key cannot be reused by another clip.
  sounds_.emplace(clip.get(), std::move(s));
  return c;
}

int AudioModule::play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  Mix_Chunk* c = chunk_for(clip);
  if (!c) return -1;
  const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch >= 0) Mix_Volume(ch, mix_volume(volume));
  return ch;
}

bool AudioModule::still_ours(const Playing& p) const {
  return open_ && p.channel >= 0 && Mix_Playing(p.channel) && Mix_GetChunk(p.channel) == p.chunk;
}

void AudioModule::halt_all() {
  if (open_) Mix_HaltChannel(-1);
  playing_.clear();
}

// The entries in playing_ are keyed by sources of the scene just replaced, so they must not
// outlive it.
void AudioModule::scene_loaded(Engine&, Scene&) { halt_all(); }

void AudioModule::set_master_mute(bool mute) {
  if (mute != muted_ && open_) Mix_MasterVolume(mute ? 0 : MIX_MAX_VOLUME);
  muted_ = mute;
}

void AudioModule::end_frame(Engine& engine) {
  // M switches every sound off and on again. The switch is the stored
  // preference the games read as well, so it holds at the next start.
  PreferenceStore& prefs = engine.prefs();
  if (engine.input().key_down(kMuteKey)) prefs.set_int(kSoundOffKey, prefs.get_int(kSoundOffKey) > 0 ? 0 : 1);
  const bool switched_off = prefs.get_int(kSoundOffKey) > 0;
  if (switched_off) set_master_mute(true);  // before this frame's sounds start
  Scene* scene = engine.scene();
  if (!scene) return;
  std::set<const AudioSource*> present;
  bool has_listener = false, listener_on = false;
  for (Component* c : scene->components()) {
    if (!c) continue;
    if (auto* l = dynamic_cast<AudioListener*>(c)) {
      if (l->object().is_template()) continue;
      has_listener = true;
      listener_on = listener_on || l->is_active_and_enabled();
      continue;
    }
    auto* src = dynamic_cast<AudioSource*>(c);
    if (!src) continue;
    present.insert(src);
    auto& reqs = src->requests();
    if (reqs.empty()) continue;
    const bool live = src->is_active_and_enabled() && open_;
    for (const AudioSource::Request& r : reqs) {
      if (!live) break;
      if (r.stop || !r.one_shot) {
        // Stop, or a new main sound: the old main sound is cut off.
        auto it = playing_.find(src);
        if (it != playing_.end()) {
          if (still_ours(it->second)) Mix_HaltChannel(it->second.channel);
          playing_.erase(it);
        }
        if (r.stop) continue;
      }
      const int ch = play(r.clip, r.volume, r.loop && !r.one_shot);
      if (ch >= 0 && !r.one_shot) playing_[src] = {ch, Mix_GetChunk(ch), r.loop};
    }
    reqs.clear();
  }
  // Sources that went away take their looping sounds with them.
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (!present.count(it->first)) {
      if (it->second.loop && still_ours(it->second)) Mix_HaltChannel(it->second.channel);
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
  // A scene with listeners, all switched off, hears nothing.
  set_master_mute(switched_off || (has_listener && !listener_on));
}

bool AudioModule::source_playing(const AudioSource& source) const {
  auto it = playing_.find(&source);
  return it != playing_.end() && still_ours(it->second);
}

int AudioModule::channels_playing() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace kc
