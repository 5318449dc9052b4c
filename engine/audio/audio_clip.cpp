/*
 * Turns WAV bytes into mono clips and lets sources ask for sound without touching a device. A clip
 * name read from JSON goes through a cache to the decoder. A source appends requests to its own
 * list, which the sound module empties in end_frame. Whether a source is playing is worked out
 * here from game time and clip length, so the answer does not depend on a sound device.
 */
#include "engine/audio/audio_clip.hpp"

#include <cstring>
#include <fstream>
#include <map>

#include "engine/core/engine.hpp"
#include "engine/io/asset_paths.hpp"

namespace kc {

namespace {

std::uint32_t le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::shared_ptr<AudioClip> decode_wav(const std::vector<std::uint8_t>& b, const std::string& name) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return nullptr;
  int channels = 0, rate = 0, bits = 0;
  const std::uint8_t* data = nullptr;
  std::size_t data_len = 0;
  for (std::size_t pos = 12; pos + 8 <= b.size();) {
    std::uint32_t len = le32(&b[pos + 4]);
    // The loop condition keeps this subtraction from wrapping. A chunk that claims more bytes than
    // remain, as in a cut-off file, rejects the whole file.
    if (len > b.size() - pos - 8) return nullptr;
    const std::uint8_t* body = &b[pos + 8];
    if (std::memcmp(&b[pos], "fmt ", 4) == 0 && len >= 16) {
      if (le16(body) != 1) return nullptr;  // PCM only
      channels = le16(body + 2);
      rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
    } else if (std::memcmp(&b[pos], "data", 4) == 0) {
      data = body;
      data_len = len;
    }
    // Chunks are padded to an even length that len leaves out: a 5-byte chunk moves pos by 14.
    pos += 8 + len + (len & 1);
  }
  if (!data || channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sample_rate = rate;
  std::size_t frame = static_cast<std::size_t>(channels) * (bits / 8);
  // Rounds down, so a partial last frame is dropped: 10 bytes of 16-bit stereo make 2 samples.
  std::size_t n = data_len / frame;
  clip->samples.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
      const std::uint8_t* s = data + i * frame + static_cast<std::size_t>(c) * (bits / 8);
      // 8-bit samples are unsigned around 128, so 0, 128 and 255 become -32768, 0 and 32512.
      // Averaging the channels afterwards keeps the result within 16 bits.
      sum += bits == 16 ? static_cast<std::int16_t>(le16(s)) : (static_cast<int>(s[0]) - 128) * 256;
    }
    clip->samples[i] = static_cast<std::int16_t>(sum / channels);
  }
  return clip;
}

std::shared_ptr<AudioClip> load_clip_asset(const std::string& name) {
  // Only successful loads are kept, so a failed name is looked up again next time. Callers asking
  // for the same name share one clip, which the cache keeps alive.
  static std::map<std::string, std::shared_ptr<AudioClip>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  auto path = find_asset(name);
  if (!path) return nullptr;
  std::ifstream in(*path, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = decode_wav(bytes, name);
  if (clip) cache[name] = clip;
  return clip;
}

void Codec<std::shared_ptr<AudioClip>>::from_json(std::shared_ptr<AudioClip>& c, const Json& j, const RefResolver*) {
  if (j.is_null()) { c = nullptr; return; }
  if (!j.is_string()) throw FieldError("expected a sound clip file name, got " + describe_json_type(j));
  c = load_clip_asset(j.get<std::string>());
  if (!c) throw FieldError("no readable sound clip \"" + j.get<std::string>() + "\"");
}

// Requests wait for the sound layer; without one (tests, a silent run) only
// the newest few are kept, so a looping tune cannot grow them without bound.
void AudioSource::queue_request(Request r) {
  constexpr size_t kKept = 32;
  requests_.push_back(std::move(r));
  if (requests_.size() > kKept) requests_.erase(requests_.begin(), requests_.end() - kKept);
}

void AudioSource::play() {
  ++play_count_;
  started_at_ = engine().time().time;
  stopped_ = false;
  queue_request({clip, volume, loop, false, false});
}

void AudioSource::stop() {
  stopped_ = true;
  queue_request({nullptr, 0, false, false, true});
}

// Leaves started_at_ and stopped_ alone, so is_playing() does not see one-shots.
void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& c, float volume_scale) {
  ++play_count_;
  queue_request({c, volume * volume_scale, false, true, false});
}

// Reads the clip and loop fields as they are now, not as they were at play().
bool AudioSource::is_playing() const {
  if (stopped_ || !clip || started_at_ < 0) return false;
  return loop || engine().time().time - started_at_ < clip->length();
}

// An earlier play, one-shots included, suppresses this, so switching the object off and on does
// not restart the sound.
void AudioSource::on_activate() {
  if (play_on_awake && clip && play_count_ == 0) play();
}

KC_REFLECT(AudioSource) {
  c.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .property<bool>("enabled", [](const AudioSource& s) { return s.enabled(); },
                      [](AudioSource& s, const bool& v) { s.set_enabled(v); });
}

KC_REFLECT(AudioListener) {
  c.property<bool>("enabled", [](const AudioListener& s) { return s.enabled(); },
                   [](AudioListener& s, const bool& v) { s.set_enabled(v); });
}

}  // namespace kc
