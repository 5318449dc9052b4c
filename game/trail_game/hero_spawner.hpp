#pragma once
// Puts the craft of each try into the trail scene: the first at the start,
// the next one once a completed mission has been wound back, a fresh one for
// a new game; keeps a target on the course for each and has the camera frame
// the finished craft and then the new one.
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Record_And_Replay;
class Trail_Cam_Ctrl;

class Hero_Spawner : public Behaviour {
 public:
  Ref<Object> hero_prefab;
  Ref<Object> target_prefab;
  Ref<Transform> start_trans;
  // Each try starts at its own point: craft replayed from one point together
  // would touch at once and be left immune.
  std::vector<Ref<Transform>> start_points;
  std::vector<Ref<Transform>> target_points;
  std::vector<Color> hero_colors;
  Ref<Record_And_Replay> m_Record_And_Replay;
  Ref<Trail_Cam_Ctrl> m_Trail_Cam_Ctrl;
  Ref<UILabel> try_label;
  float next_hero_delay = 0.6f;
  float frame_new_hero_seconds = 1.2f;
  float play_pitch = 22;
  int spawned_count = 0;

  void start() override;
  void update() override;

  // Bound to the new-game button: every earlier try is wound back and cleared.
  void New_Game();
  Transform* Spawn_Hero(bool announce);

 private:
  Routine next_hero();
  Routine frame_new(Ref<Transform> hero);
  Object* live_target();
  void show_try();
  std::vector<Ref<Object>> targets_;
  int target_index_ = 0;
  bool waiting_ = false;
  int shown_done_ = -1;  // the completed count the try label shows
  bool new_game_ = false;  // a new game's rewind runs: the label says so
  Ref<Transform> framed_finish_;
};

}  // namespace kc::game
