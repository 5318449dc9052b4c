#pragma once
// The hub controller: shows the nine keyboards with the player's progress,
// opens the next keyboard or the treasure box, and lets the player pick a
// keyboard to play.
#include <array>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/ui_elements.hpp"

namespace kc::game {

class Scene0 : public Behaviour {
 public:
  Ref<UILabel> info_text;
  int keyboard_num_total = 0;
  std::string now_keyboard_num_str;
  int already_collected_key_num = 0;
  int now_keyboard_num_int = 0;
  Ref<TextMesh> progress_Text;
  std::vector<Ref<Transform>> key_boards_transs;
  Ref<Camera> cam;
  RaycastHit raycastHit;
  bool is_open_box = false;
  Ref<Object> title2;
  bool has_TouchPhaseBegan = false;
  bool has_chosen_keyboard = false;
  Ref<Object> cifu_txt_obj;
  Ref<Transform> box_top_trans;
  int chose_state = 0;
  std::array<Ref<Object>, 2> chose_btn_objs;
  Ref<Object> velu_pan_btn;

  // Outside addresses; the data folder's settings.json overrides them.
  std::string hub_topic_page_address = "https://keycube.example/community/keyboards";
  std::string hub_video_address = "https://keycube.example/video/keyboards";

  void start() override;
  void update() override;

  void Chose_Btn(int state);
  void Switch_Mask_Panel();
  void Open_Web_Page();
  void Video_Link();

 private:
  void Open_Treasure_Box();
  void open_newest_picture();
  Routine Make_Sure(Ref<Transform> chose_kb_trans);
  void show_choice_buttons(bool on);
  bool toggle_blessing(const Object& hit);
};

// The hub's information text: date, completed keyboards, progress of the one being played.
std::string hub_info_text(int year, int month, int day, int completed, int keyboard_shown, int collected);
// The treasure box's blessing around a digit string.
std::string treasure_text(const std::string& digits);

}  // namespace kc::game
