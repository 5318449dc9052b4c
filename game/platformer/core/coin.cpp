/*
 * At start it schedules its sound for 0.25 s and its own removal for 1 s, so the sound has 0.75 s
 * to play.
 */
#include "game/platformer/core/coin.hpp"

#include "engine/audio/audio_clip.hpp"
#include "engine/core/object.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"

namespace kc::game {

void Coin::start() {
  invoke("Play_Sound", 0.25f);
  scene().remove(object(), 1.0f);
}

void Coin::Play_Sound() {
  if (AudioSource* a = object().get_component<AudioSource>()) a->play();
}

KC_REFLECT(Coin) { c.op("Play_Sound", &Coin::Play_Sound); }

}  // namespace kc::game
