#pragma once
// Sound clips (mono 16-bit PCM, 44.1 kHz) and the sources that play them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/reflection.hpp"

namespace kc {

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  std::vector<std::int16_t> samples;
  float length() const { return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0; }
};

// A clip asset by file name under the asset folders ("clips/note1.wav").
std::shared_ptr<AudioClip> load_clip_asset(const std::string& name);
// Reads a PCM WAV file (8/16-bit, mono or stereo, any rate); null when it is not one.
std::shared_ptr<AudioClip> decode_wav(const std::vector<std::uint8_t>& bytes, const std::string& name);

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  bool play_on_awake = false;

  void play();   // from the start; a sound still playing is cut off
  void stop();
  void play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale = 1.0f);
  bool is_playing() const;
  // Counts of requests, for the sound layer to pick up (and for tests).
  unsigned play_count() const { return play_count_; }
  double started_at() const { return started_at_; }
  void on_activate() override;

  struct Request {
    std::shared_ptr<AudioClip> clip;
    float volume;
    bool loop;
    bool one_shot;
    bool stop;
  };
  std::vector<Request>& requests() { return requests_; }

 private:
  void queue_request(Request r);
  unsigned play_count_ = 0;
  double started_at_ = -1;
  bool stopped_ = true;
  std::vector<Request> requests_;
};

class AudioListener : public Component {};

template <>
struct Codec<std::shared_ptr<AudioClip>> {
  static std::string type_name() { return "sound clip"; }
  static Json to_json(const std::shared_ptr<AudioClip>& c) { return c ? Json(c->name) : Json(nullptr); }
  static void from_json(std::shared_ptr<AudioClip>& c, const Json& j, const RefResolver*);
  static void copy(const std::shared_ptr<AudioClip>& s, std::shared_ptr<AudioClip>& d, const RemapTable&) { d = s; }
};

}  // namespace kc
