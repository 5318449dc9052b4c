#pragma once
// The keyboard level's controller: start-up and free look, the intro, the
// question loop and the judging of answers, the cube's rolls, the distance
// markers and goal flag, the sliding square view, the mask panel that leads
// out of the scene, and the return of the keys with the key choice.
#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/ui_elements.hpp"
#include "game/keyboard_game/level/key_choice.hpp"

namespace kc::game {

class Key_Action;
class Keys_Group;
class Tex_Collector;
class Pird_And_Heart_Manager;

class Touch_Ctrl : public Behaviour {
 public:
  // --- scene wiring: objects and behaviours set in the scene -------------
  Ref<Transform> cube_trans;        // the hero cube
  Ref<Transform> cube_trans_dele;   // pivot the cube rolls about
  Ref<Transform> floor_trans;
  Ref<Transform> key_focus_root;    // the swarm's attraction point
  std::vector<Ref<Key_Action>> m_Key_Actions;
  Ref<Camera> UI_cam;               // the main view
  Ref<Camera> Squard_cam;           // the sliding square view; its parent is the camera root
  Ref<UILabel> combo_text;
  std::array<Ref<TextMesh>, 2> milestones_text;
  Ref<Transform> mask_panel_trans;  // grows over the screen before the painter loads
  Ref<Object> guide_text_obj;       // shown during the key choice
  Ref<Transform> keyboard_trans;
  std::string keyboard_name;        // name of the keyboard body, choosable like a key
  Ref<Transform> win_flag_trans;
  std::vector<Ref<Object>> start_btn_group_objs;
  Ref<MeshRenderer> hero_cube_render;
  Ref<Object> Start_Judge_Game_btn;
  std::array<Ref<Object>, 2> judge_same_btns;
  std::array<Ref<Transform>, 2> judge_same_btns_aim_poss;
  Ref<Object> back_btn_obj;         // back to the hub; shown until the level ends
  // Found in the scene at start-up.
  Ref<Keys_Group> m_Keys_Group;
  Ref<Tex_Collector> m_Tex_Collector;
  Ref<Pird_And_Heart_Manager> m_Pird_And_Heart_Manager;

  // --- tuning ------------------------------------------------------------
  Color cam_bg_clr{0.55f, 0.05f, 0.08f, 1};  // background flash of a wrong answer
  int rot_point_num = 0;

  // --- run state: written and read by Touch_Ctrl itself --------------------
  int step_num = 0;                 // rolls still to go; Ads_Ctrl shows it
  int now_collecting_key_num = 0;   // ordinal of the key this level wins
  std::string keyboard_num_str;     // suffix of the keyboard played
  float cube_rot_during = 1.0f;     // length of the running roll, drawn per roll
  bool has_first_touch = false;     // the start button was pressed
  bool is_Start_Judge_Game = false;
  int now_judge_answer_is_to_step_num_index = 0;  // the step the open question belongs to
  int key_answer_num = 0;
  int pre_key_answer_num_rem = 0;
  int cube_answer_num = 0;
  Ref<Key_Action> now_answer_Key_Action;
  int pird_fly_speed_up_fac = 0;

  // --- signals between behaviours: who writes, who reads -------------------
  bool is_cube_roting = false;        // Touch_Ctrl writes during a roll; Cam_Ctrl reads
  bool can_cube_rot = false;          // Touch_Ctrl and Ads_Ctrl write; the question loop reads
  bool player_answer_is_correct = false;  // Judge_Answer writes; the question loop reads and clears
  bool change_group_hsv_h = false;    // Touch_Ctrl sets after a roll; Keys_Group reads and clears
  float keys_black_clr_tim = 0;       // Touch_Ctrl sets on a wrong answer; Keys_Group counts it down
  float keys_pure_clr_tim = 0;        // Touch_Ctrl sets on a right answer; Keys_Group counts it down
  bool key_has_already_back = false;  // Key_Action sets when home; the key return reads and clears
  bool can_keys_mag = false;          // Touch_Ctrl sets after the intro; Key_Action reads
  bool can_wait_first_touch = false;  // Keys_Group sets when the swarm is ready; Start_Btn reads

  void awake() override;
  void start() override;

  // Bound to on-screen buttons or called by the other level behaviours.
  void Start_Btn();
  void Start_Judge_Game();
  void Judge_Answer(bool is_same);
  void Squard_View_In_Or_Out(bool is_out);
  void Switch_Mask_Panel(bool is_out);
  void Keys_Back_To_Keyboard();
  void Download_Ads_so_is_directly_be_end();
  void Finished_Ads();
  // The back button (and Esc): leaves for the hub, storing nothing, while
  // the level has not ended.
  void Back_To_Hub();
  bool Is_keys_has_already_back() { return key_has_already_back; }

  // The feedback wave through the keys after a judged answer.
  Routine Key_Group_right_wrong_actions(bool is_right);

  // Layer that ray casts skip; every other layer is hit by the key choice.
  static constexpr int kIgnoreRaycastLayer = 2;
  // Stock faces that questions use: keys and faces 0..67.
  static constexpr int kQuestionFaces = 68;

 private:
  void follow_cube(const Vec3& cube_position);
  Routine Do_Init();
  Routine Cube_Action_Ctrl();
  Routine Do_Rot();
  Routine Milestone_Change(int posx);
  Routine Do_Squard_View_In_Or_Out(bool is_out);
  Routine Do_Switch_Mask_Panel(bool is_out);
  Routine Do_Keys_Back_To_Keyboard();
  Routine Do_Choose_Key();

  void show_face(MeshRenderer* rend, int face_index);
  void show_face_on_key(Key_Action& key, int face_index);
  Key_Action* key_at(int index) const;
  void release_answer_key();
  void pop_away_judge_buttons();
  void settle_cube();
  void show_face_upright();
  void start_key_return();
  Transform* camera_root() const;

  RoutineHandle rot_cor_;
  bool key_return_started_ = false;
  Key_Choice key_choice_{*this};
  friend class Key_Choice;
};

}  // namespace kc::game
