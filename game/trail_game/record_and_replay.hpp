#pragma once
// The trail scene's recorder: the step counter, every try's record, the
// pre-heroes replayed beside each new try, their trails, and the three
// rewinds driven by the time slider.
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/trail_game/step_map.hpp"

namespace kc::game {

class Hero_Collide;
class Trail_Ctrl;

class Record_And_Replay : public Behaviour {
 public:
  Ref<UISlider> time_slider;
  // Says how the try ended while its rewind waits for the slider: a reached
  // ring and a crash otherwise look the same.
  Ref<UILabel> outcome_label;
  static constexpr const char* kReachedRing = "飞进金环！下一架起飞时，它沿原路再飞一遍";
  static constexpr const char* kCrashed = "撞上了！倒回时间，这一架重新起飞";
  static constexpr const char* kGaveUp = "重飞：倒回时间，这一架重新起飞";
  bool do_has_trail = true;
  int do_step = 0;
  int total_hero_num = 0;
  bool start_react = false;
  Ref<Transform> hero_trans;
  Step_Map<Vec3> now_hero_pos_dic;
  Step_Map<Quat> now_hero_rot_dic;
  Step_Map<Vec3> now_hero_scal_dic;
  std::vector<Ref<Transform>> hero_trans_list;
  std::vector<Ref<Transform>> trail_obj_list;
  Step_Map<Vec3> hero_pos_dic;
  Step_Map<Quat> hero_rot_dic;
  Step_Map<Vec3> hero_scal_dic;
  bool is_pause = false;
  bool is_Slider_Touch_down = false;
  Ref<Object> trail_obj;
  Ref<Transform> trail_collect_trans;
  int trail_type_num = 0;
  int new_trail_frame_num = 15;
  int max_step_num = 1000000;

  void start() override;
  void fixed_update() override;

  void Start_New_Hero(Ref<Transform> new_hero_trans, Color trail_clr);
  void Finish_Misson_And_Save_As_Pre_Hero();
  void Is_Dead();
  void Relive();
  void Is_Pause();
  void Resume();
  void Slider_Point_Action(bool is_down);
  void Clean_Old_Heros();
  void Clean_Pre_Heros_And_Start_New_Game(Ref<Transform> new_hero_trans, Color trail_clr);

  Routine Do_Start_New_Hero(Ref<Transform> new_hero_trans, Color trail_clr);
  Routine Start_Play_New_Hero(Color trail_clr);
  Routine Re_Act();
  Routine Back_Act();
  Routine Relive_Act();
  Routine Do_Clean_Pre_Heros_And_Start_New_Game(Ref<Transform> new_hero_trans, Color trail_clr);

  // The step this physics step stands for: what the trails grow on. Read
  // before or after the recorder's own step callback, it is the same.
  int growth_step() const;
  // A rewind (or the new-game wind-back) is running.
  bool rewinding() const { return rewind_cor.running(); }
  bool is_pre_hero(const Transform* t) const;
  static Hero_Collide* collide_of(const Transform* t);
  static Trail_Ctrl* trail_of(const Transform* t);

 private:
  enum class Rewind { Back, Relive, New_Game };
  void Act_Rec();
  void End_Trail_Mesh();
  void save_current_as_pre_hero();
  void freeze_pre_heroes();
  void clear_marks(bool also_current);
  Routine rewind_steps(Rewind kind);
  void place_for_rewind(bool with_current);
  void show_slider(bool on);
  void say_outcome(const char* text);
  void clean_old_heros();
  void relive_saying(const char* outcome);
  float slider_value() const;
  void set_slider(float v);

  RoutineHandle rewind_cor;
  RoutineHandle replay_cor;
  unsigned long long recorded_on_step_ = ~0ull;
  int step_before_record_ = 0;
};

}  // namespace kc::game
