#pragma once
// The sound layer: plays what AudioSource components ask for through
// SDL2_mixer. Without a sound card it retries SDL's "dummy" driver and, if
// even that fails, runs silent; sound never stops a run. The preference
// "turn_off_sfx" above 0 mutes everything; the key M toggles it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_module.hpp"

struct Mix_Chunk;

namespace kc {

struct AudioClip;
class AudioSource;

class AudioModule : public EngineModule {
 public:
  // Above 0: all sound is off (the key M toggles it).
  static constexpr const char* kSoundOffKey = "turn_off_sfx";
  static constexpr const char* kMuteKey = "M";

  AudioModule() = default;
  ~AudioModule() override;
  AudioModule(const AudioModule&) = delete;
  AudioModule& operator=(const AudioModule&) = delete;

  // Opens the sound device with `driver` (null: the system's choice, then
  // "dummy"). False when none opens: the module then only drains requests.
  bool open(const char* driver = nullptr);
  bool audible() const { return open_; }
  const std::string& driver() const { return driver_; }

  void scene_loaded(Engine& engine, Scene& scene) override;
  void end_frame(Engine& engine) override;

  // What plays now, for tests and the console.
  bool source_playing(const AudioSource& source) const;
  int channels_playing() const;
  bool muted() const { return muted_; }

 private:
  struct Sound {
    std::shared_ptr<AudioClip> clip;  // kept so the samples outlive every channel using them
    std::vector<std::uint8_t> pcm;    // in the device's format; the chunk points into it
    Mix_Chunk* chunk = nullptr;
  };
  struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    bool loop = false;
  };

  Mix_Chunk* chunk_for(const std::shared_ptr<AudioClip>& clip);
  int play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
  bool still_ours(const Playing& p) const;
  void halt_all();
  void set_master_mute(bool mute);

  bool open_ = false;
  bool owns_audio_ = false;
  bool muted_ = false;
  std::string driver_;
  int freq_ = 44100, channels_ = 2;
  std::uint16_t format_ = 0;
  std::map<const AudioClip*, Sound> sounds_;
  std::map<const AudioSource*, Playing> playing_;
};

}  // namespace kc
