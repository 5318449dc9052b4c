#include "game/keyboard_game/level/music_ctrl.hpp"

#include "engine/core/reflection.hpp"

namespace kc::game {

void Music_Ctrl::start() { start_routine(Play_Sound()); }

Routine Music_Ctrl::Play_Sound() {
  sound_step = 0;
  const std::string tune = sound_line_str;
  if (tune.empty()) co_return;
  for (;;) {
    const char c = tune[static_cast<size_t>(sound_step)];
    const int index = c - '1';
    // A character that names no clip is a rest, so a tune that does not
    // fit its clips still keeps its time.
    if (c >= '1' && c <= '9' && index < static_cast<int>(m_AudioClips.size()) && m_AudioClips[static_cast<size_t>(index)]) {
      if (AudioSource* src = m_AudioSource.get()) {
        src->clip = m_AudioClips[static_cast<size_t>(index)];
        src->play();
      }
    }
    sound_step = (sound_step + 1) % static_cast<int>(tune.size());
    co_await wait_seconds(kNoteSeconds);
  }
}

KC_REFLECT(Music_Ctrl) {
  c.field("sound_line_str", &Music_Ctrl::sound_line_str)
      .field("sound_step", &Music_Ctrl::sound_step)
      .field("m_AudioSource", &Music_Ctrl::m_AudioSource)
      .field("m_AudioClips", &Music_Ctrl::m_AudioClips);
}

}  // namespace kc::game
