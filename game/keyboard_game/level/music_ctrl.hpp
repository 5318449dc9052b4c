#pragma once
// A fixed tune given as a string of digits: one clip every 0.8 seconds, in a loop.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.hpp"
#include "engine/core/behaviour.hpp"

namespace kc::game {

class Music_Ctrl : public Behaviour {
 public:
  std::string sound_line_str;
  int sound_step = 0;
  Ref<AudioSource> m_AudioSource;
  std::vector<std::shared_ptr<AudioClip>> m_AudioClips;

  void start() override;

  static constexpr float kNoteSeconds = 0.8f;

 private:
  Routine Play_Sound();
};

}  // namespace kc::game
