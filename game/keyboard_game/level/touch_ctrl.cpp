/*
 * Runs one keyboard level as a set of frame-by-frame routines that share step_num and a few flags.
 * start() launches Do_Init, which holds the free look until Start_Btn and then starts the question
 * loop alongside the intro. Judge_Answer only raises player_answer_is_correct; the loop picks it
 * up, lowers step_num and starts Do_Rot, which sets the next question and rolls the cube. When
 * step_num reaches 0, Milestone_Change starts the return of the keys, which leads to the key
 * choice. Download_Ads_so_is_directly_be_end jumps to that same end, and key_return_started_ keeps
 * the two paths from both running it.
 */
#include "game/keyboard_game/level/touch_ctrl.hpp"

#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "game/keyboard_game/level/cam_ctrl.hpp"
#include "game/keyboard_game/level/key_action.hpp"
#include "game/keyboard_game/level/keys_group.hpp"
#include "game/keyboard_game/level/pird_and_heart_manager.hpp"
#include "game/keyboard_game/level/scal_action.hpp"
#include "game/keyboard_game/faces/tex_collector.hpp"
#include "game/keyboard_game/progress/keyboard_progress.hpp"
#include "game/shared/two_finger_gesture.hpp"

namespace kc::game {
namespace {

const Color kOpaqueBlack(0, 0, 0, 1);

// A key that never reports it has left the swarm must not hold up the
// return of the others for ever.
constexpr float kMaxKeySignalWait = 1.0f;

// The scale is zeroed before the object is activated, so it never shows at full size before it
// starts to grow.
void pop_in(Object& o) {
  o.transform().set_local_scale(Vec3(0));
  o.set_active(true);
  scal_action_of(o).Do_Scal(false, false, false);
}

// Shrinks the object and then removes it from the scene, so a button sent away like this can't be
// popped in again.
void pop_away(Object& o) { scal_action_of(o).Do_Scal(true, true, false); }

}  // namespace

// --- start-up -------------------------------------------------------------

void Touch_Ctrl::awake() { game_time().target_frame_rate = 60; }

void Touch_Ctrl::start() {
  m_Tex_Collector = scene().find_instance<Tex_Collector>();
  m_Pird_And_Heart_Manager = scene().find_instance<Pird_And_Heart_Manager>();
  // A damaged stored suffix falls back to keyboard 0 rather than naming files.
  keyboard_num_str = KeyboardProgress(prefs()).current_suffix();
  // Comes after keyboard_num_str is set, because Do_Init looks up the stored ordinal by that
  // suffix.
  start_routine(Do_Init());
}

Transform* Touch_Ctrl::camera_root() const {
  Camera* cam = Squard_cam.get();
  return cam ? cam->transform().parent() : nullptr;
}

Routine Touch_Ctrl::Do_Init() {
  // The stored ordinal is clamped to 0..83 on reading, so the level always
  // has a reachable end.
  const int d = KeyboardProgress(prefs()).next_ordinal(keyboard_num_str);
  step_num = step_count_for_ordinal(d);
  // An ordinal of 0 counts as key 1, while 5 stays 5. The step count above is taken from the
  // ordinal as stored, before this change.
  now_collecting_key_num = d != 0 ? d : 1;

  // Needs step_num, set just above. With -1 the markers land at x = 0 and x = -1, and the negative
  // value tells the flag placement that no roll is under way.
  start_routine(Milestone_Change(-1));
  m_Keys_Group = scene().find_instance<Keys_Group>();

  Transform* camroot = camera_root();
  // An unseen target for the free look: drags move it in full at once, and the camera root eases
  // after it. It is removed when the intro begins.
  Ref<Object> cam_dele = scene().create_object("cam_dele");
  if (camroot) cam_dele->transform().set_position(camroot->position());
  // Turns pixels into a share of the screen width, so a drag covers the same world distance at any
  // resolution. The lower bound of 1 prevents a division by zero.
  const float screen_size_fac = 1.0f / static_cast<float>(std::max(1, screen().width));
  float cam_pos_z = UI_cam ? UI_cam->orthographic_size : 5.0f;
  float two_touches_dis = 0;

  // Free look over the keyboard until the start button is pressed.
  while (!has_first_touch) {
    const Input& in = input();
    Vec2 move(0);
    bool panning = false;
    if (in.touch_count() >= 2 && cam_dele) {
      const Two_Finger_Step g = two_finger_step(in.touch(0), in.touch(1), two_touches_dis);
      // A new two-finger gesture starts from where the camera is now, dropping whatever distance
      // it had still to ease from an earlier drag.
      if (g.began && camroot) cam_dele->transform().set_position(camroot->position());
      // A gap change of a tenth of the screen width shifts the size by 0.5 in the opposite
      // direction (0.1 * -5), held within 0.5 to 30.
      cam_pos_z = std::clamp(cam_pos_z + g.gap_change * screen_size_fac * -5.0f, 0.5f, 30.0f);
      if (UI_cam) UI_cam->orthographic_size = cam_pos_z;
      move = g.pan;
      panning = true;
    } else if (in.touch_count() == 1 && cam_dele && in.touch(0).phase == TouchPhase::Moved) {
      // One finger (on the desktop the left button) drags the view as well.
      move = in.touch(0).delta_position;
      panning = true;
    }
    if (panning) {
      // The overview is turned a quarter: the screen's vertical drives world x.
      Transform& ct = cam_dele->transform();
      ct.set_position(ct.position() +
                      Vec3(-move.y * screen_size_fac * 10.0f, move.x * screen_size_fac * 10.0f, 0));
    }
    if (camroot && cam_dele) {
      const Vec3 p = camroot->position();
      const Vec3 aim(cam_dele->transform().position().x, cam_dele->transform().position().y, p.z);
      camroot->set_position(move_toward_fraction(p, aim, 5.0f * dt()));
    }
    co_await wait_end_of_frame();
  }

  // First touch: the intro.
  if (cam_dele) scene().remove(*cam_dele);
  // The question loop begins while the intro still plays, but it can't roll the cube until
  // can_cube_rot is raised below.
  start_routine(Cube_Action_Ctrl());
  Squard_View_In_Or_Out(false);
  if (auto* cam_ctrl = scene().find_instance<Cam_Ctrl>()) cam_ctrl->can_cam_action = true;
  float tt = 1.5f;
  while (tt > 0) {
    tt -= dt();
    if (camroot) camroot->set_rotation(blend_rotation(camroot->rotation(), identity_quat(), 5.0f * dt()));
    if (UI_cam) UI_cam->orthographic_size = move_toward_fraction(UI_cam->orthographic_size, 40.0f, 10.0f * dt());
    co_await wait_end_of_frame();
  }
  if (UI_cam) UI_cam->orthographic = false;
  // The easing only approaches the upright rotation, so it is set exactly here.
  if (camroot) camroot->set_rotation(identity_quat());
  can_cube_rot = true;
  can_keys_mag = true;
  if (m_Keys_Group) m_Keys_Group->Group_Clr();

  // Near the end the keyboard slides toward the goal.
  while (step_num > 10) co_await wait_end_of_frame();
  // Reached once at most 10 steps are left, which is also the case when the level is ended early
  // with step_num = 0.
  Transform* kb = keyboard_trans.get();
  if (!kb || !cube_trans) co_return;
  Vec3 kp = kb->position();
  // Limits the distance the keyboard has to slide: with the cube at x = 100 and the keyboard at 0,
  // the keyboard first jumps to 55. A keyboard already within 45 units stays put.
  if (cube_trans->position().x - kp.x > 45.0f) kb->set_position(Vec3(cube_trans->position().x - 45.0f, kp.y, kp.z));
  kp = kb->position();
  const Vec3 aim_pos(win_flag_trans ? win_flag_trans->position().x : kp.x, kp.y, kp.z);
  // This loop has no exit of its own. The keyboard is fetched again in every pass because it may
  // be gone after a wait.
  for (;;) {
    if (Transform* k = keyboard_trans.get()) k->set_position(move_toward_fraction(k->position(), aim_pos, dt()));
    co_await wait_end_of_frame();
  }
}

// --- buttons --------------------------------------------------------------

void Touch_Ctrl::Start_Btn() {
  // Presses are ignored until the swarm is ready. After that, has_first_touch ends the free-look
  // loop in Do_Init.
  if (!can_wait_first_touch) return;
  has_first_touch = true;
  for (auto& o : start_btn_group_objs)
    if (o) o->set_active(false);
}

void Touch_Ctrl::Start_Judge_Game() {
  // The button still takes presses while it shrinks away: one set of hearts only.
  if (is_Start_Judge_Game) return;
  is_Start_Judge_Game = true;
  if (m_Pird_And_Heart_Manager) m_Pird_And_Heart_Manager->Create_Hearts();
}

void Touch_Ctrl::Judge_Answer(bool is_same) {
  // The index matches step_num only while a question is open. Before the first question it is
  // still 0, and between the lowering of step_num and the next question it holds the old step, so
  // answers are dropped in both cases.
  if (now_judge_answer_is_to_step_num_index != step_num || is_cube_roting) return;
  // Nothing is left to judge once the last step is done.
  if (step_num <= 0) return;
  // Right when the claim fits the facts: cube 5 and key 5 with "same" gives true == true, and cube
  // 5 and key 7 with "different" gives false == false.
  const bool right = (cube_answer_num == key_answer_num) == is_same;
  if (right) {
    // Only a flag is raised here; the question loop does the rolling. A wrong answer leaves the
    // step and the question as they are, so the same question can be answered again.
    player_answer_is_correct = true;
  } else if (m_Pird_And_Heart_Manager) {
    m_Pird_And_Heart_Manager->Des_Aim_Heart(false);
  }
  start_routine(Key_Group_right_wrong_actions(right));
}

void Touch_Ctrl::Squard_View_In_Or_Out(bool is_out) { start_routine(Do_Squard_View_In_Or_Out(is_out)); }

void Touch_Ctrl::Switch_Mask_Panel(bool is_out) { start_routine(Do_Switch_Mask_Panel(is_out)); }

void Touch_Ctrl::Keys_Back_To_Keyboard() { start_key_return(); }

void Touch_Ctrl::Finished_Ads() { can_cube_rot = true; }

void Touch_Ctrl::Back_To_Hub() {
  if (key_return_started_) return;  // won: the key choice leads on
  engine().load_scene("0");
}

void Touch_Ctrl::start_key_return() {
  // Once per level: a second start would send keys home twice over.
  if (key_return_started_) return;
  key_return_started_ = true;
  start_routine(Do_Keys_Back_To_Keyboard());
}

// --- faces and keys ---------------------------------------------------------

void Touch_Ctrl::show_face(MeshRenderer* rend, int face_index) {
  // When the collector has no texture for the index, the renderer keeps the picture it shows.
  if (!rend || !m_Tex_Collector) return;
  if (auto tex = m_Tex_Collector->face(face_index)) rend->material().main_texture = tex;
}

void Touch_Ctrl::show_face_on_key(Key_Action& key, int face_index) {
  show_face(key.object().get_component_in_children<MeshRenderer>(true), face_index);
}

// Gives null for an index outside the list as well as for an empty slot, so callers test the
// result. The list is filled by the scene and may be shorter than the range of question faces.
Key_Action* Touch_Ctrl::key_at(int index) const {
  if (index < 0 || index >= static_cast<int>(m_Key_Actions.size())) return nullptr;
  return m_Key_Actions[static_cast<size_t>(index)].get();
}

void Touch_Ctrl::release_answer_key() {
  if (Key_Action* k = now_answer_Key_Action.get()) k->Be_Answer(false);
  // Released once: a second release would throw a key that is already home.
  now_answer_Key_Action.reset();
}

void Touch_Ctrl::pop_away_judge_buttons() {
  for (auto& b : judge_same_btns)
    if (b) pop_away(*b);
}

// --- the question loop ------------------------------------------------------

Routine Touch_Ctrl::Cube_Action_Ctrl() {
  cube_answer_num = rng().range(0, kQuestionFaces);
  show_face(hero_cube_render.get(), cube_answer_num);
  co_await wait_seconds(2);

  const int i = rng().range(0, kQuestionFaces);
  // Both numbers start out equal. Do_Rot later compares its new draw with the remembered one to
  // decide whether the answer key has to change.
  key_answer_num = pre_key_answer_num_rem = i;
  now_answer_Key_Action = key_at(i);
  if (Key_Action* k = now_answer_Key_Action.get()) {
    k->Be_Answer(true);
    show_face_on_key(*k, i);
  }

  if (Start_Judge_Game_btn) pop_in(*Start_Judge_Game_btn);
  is_Start_Judge_Game = false;
  // Opens the first question: from here on Judge_Answer finds its index equal to step_num.
  now_judge_answer_is_to_step_num_index = step_num;
  while (!is_Start_Judge_Game) co_await wait_end_of_frame();

  if (Start_Judge_Game_btn) pop_away(*Start_Judge_Game_btn);
  for (auto& b : judge_same_btns)
    if (b) pop_in(*b);
  player_answer_is_correct = false;

  for (;;) {
    // Ends the loop after the last step, and also when the level is cut short. The last roll was
    // started in an earlier pass and runs on as its own routine.
    if (step_num <= 0) co_return;
    if (can_cube_rot && player_answer_is_correct) {
      // Cleared before the roll starts, so one right answer pays for one roll.
      player_answer_is_correct = false;
      // Lowered before Do_Rot starts, which takes step_num as the count left after this roll and
      // treats 0 as the last one.
      --step_num;
      if (step_num == 0 && m_Pird_And_Heart_Manager) m_Pird_And_Heart_Manager->Is_Settele();
      while (is_cube_roting) co_await wait_end_of_frame();
      // The handle is kept so that the early end can stop a roll half way.
      rot_cor_ = start_routine(Do_Rot());
      // Ties the next question to the new step. Judge_Answer still refuses answers while
      // is_cube_roting is set.
      now_judge_answer_is_to_step_num_index = step_num;
    }
    // Fades the flash of a wrong answer back to black, but only after Keys_Group has counted the
    // flash time down.
    if (can_cube_rot && keys_black_clr_tim <= 0 && UI_cam)
      UI_cam->background = move_toward_fraction(UI_cam->background, kOpaqueBlack, dt());
    co_await wait_end_of_frame();
  }
}

Routine Touch_Ctrl::Key_Group_right_wrong_actions(bool is_right) {
  if (is_right) {
    keys_pure_clr_tim = 0.5f;
    if (m_Keys_Group) m_Keys_Group->key_focus_root_trans_rot_speed = 1.5f;
  } else {
    keys_black_clr_tim = 0.4f;
    if (UI_cam) UI_cam->background = cam_bg_clr;
  }
  // The centre is the average over the keys that exist, taken once, so every key in the wave
  // reacts to the same point even though the swarm moves meanwhile.
  Vec3 center_pos(0);
  int n = 0;
  for (auto& k : m_Key_Actions)
    if (k) {
      center_pos += k->transform().position();
      ++n;
    }
  if (n > 0) center_pos /= static_cast<float>(n);
  co_await wait_end_of_frame();
  // One key per frame: the jerk runs through the swarm as a wave.
  for (size_t i = 0; i < m_Key_Actions.size(); ++i) {
    if (Key_Action* k = m_Key_Actions[i].get()) k->Do_Right_Wrong_Action(is_right, center_pos);
    co_await wait_end_of_frame();
  }
}

// --- the roll ---------------------------------------------------------------

Routine Touch_Ctrl::Do_Rot() {
  // Raised for the whole roll; Judge_Answer and the question loop both wait on it. Each way out of
  // this routine has to lower it, or no further answer would be taken.
  is_cube_roting = true;
  // The last roll has no question after it: the answer key is let go and the judge buttons shrink
  // away.
  if (step_num <= 0) {
    release_answer_key();
    pop_away_judge_buttons();
  } else {
    // The new key comes from the other half of the faces, so it can't repeat the last one: after
    // 12 it is drawn from 34 up, after 50 from below 34.
    const int k = key_answer_num <= 33 ? rng().range(34, kQuestionFaces) : rng().range(0, 34);
    key_answer_num = k;
    if (k != pre_key_answer_num_rem) {
      // The old key is released before the new one is fetched, because now_answer_Key_Action holds
      // only one key.
      if (Key_Action* old = now_answer_Key_Action.get()) old->Be_Answer(false);
      now_answer_Key_Action = key_at(k);
      if (Key_Action* key = now_answer_Key_Action.get()) {
        key->Be_Answer(true);
        show_face_on_key(*key, k);
      }
      pre_key_answer_num_rem = k;
    }
    // Half the draws copy the key and the other half are free, which can match by chance too, so
    // "same" is right slightly more than half the time (0.5 + 0.5 / 68, about 0.507).
    cube_answer_num = rng().value() < 0.5f ? rng().range(0, kQuestionFaces) : k;
    show_face(hero_cube_render.get(), cube_answer_num);
  }

  Transform* cube = cube_trans.get();
  Transform* pivot = cube_trans_dele.get();
  if (!cube || !pivot) {
    is_cube_roting = false;
    co_return;
  }
  // Passes the x the cube is leaving. From x = 3 the marker for the steps left goes to 4, where
  // the cube will land, and the old count stays at 3 and shrinks.
  start_routine(Milestone_Change(static_cast<int>(std::trunc(cube->position().x))));

  // The pivot has to stand on the edge before the cube is attached to it; moved afterwards, it
  // would carry the cube along.
  if (Transform* edge = cube->child(rot_point_num)) pivot->set_position(edge->position());
  rot_point_num = (rot_point_num + 1) % 4;
  Transform* cube_parent = cube->parent();
  cube->set_parent(pivot, true);

  if (m_Pird_And_Heart_Manager) m_Pird_And_Heart_Manager->Des_Pird();

  // The judge buttons swap their slots at random.
  const float r = rng().range(0.0f, 2.0f);
  // A button whose target slot is missing takes its own position as the target and so stays where
  // it is.
  std::array<Vec3, 2> slot_pos{Vec3(0), Vec3(0)};
  for (int j = 0; j < 2; ++j) {
    const int slot = r > 1.0f ? j : 1 - j;
    if (Transform* s = judge_same_btns_aim_poss[static_cast<size_t>(slot)].get()) slot_pos[static_cast<size_t>(j)] = s->position();
    else if (judge_same_btns[static_cast<size_t>(j)]) slot_pos[static_cast<size_t>(j)] = judge_same_btns[static_cast<size_t>(j)]->transform().position();
  }

  // Degrees still to turn. With 0.5 s left and frames of 0.1 s, the first step is 90 * 0.1 / 0.5 =
  // 18, the next 72 * 0.1 / 0.4 = 18, and so on down to nothing.
  float rot_angel_rem = 90.0f;
  cube_rot_during = rng().range(0.41f, 0.8f);
  float t = cube_rot_during;
  while (t > 0) {
    // An even angular speed; the last frame takes only what is left.
    const float s = rot_angel_rem * std::min(1.0f, dt() / t);
    rot_angel_rem -= s;
    // The raw pivot pointer was taken before the waits, so the Ref is tested again before each
    // use.
    if (cube_trans_dele) pivot->rotate(kForward, -s, Space::Self);
    // In the last roll the buttons are shrinking away and are left where they are. Otherwise f
    // climbs from 0 toward 1 over the roll and brings them into their slots.
    if (step_num > 0) {
      const float f = std::clamp((cube_rot_during - t) / cube_rot_during, 0.0f, 1.0f);
      for (size_t j = 0; j < 2; ++j)
        if (Object* b = judge_same_btns[j].get())
          b->transform().set_position(move_toward_fraction(b->transform().position(), slot_pos[j], f));
    }
    t -= dt();
    co_await wait_end_of_frame();
  }

  if (!cube_trans || !cube_trans_dele) {
    is_cube_roting = false;
    co_return;
  }
  // Sets the exact quarter turn, clearing the rounding left by the many small steps.
  pivot->set_local_rotation(angle_axis(-90.0f, kForward));
  // The cube goes back to its own parent before the pivot is reset below; still attached, it would
  // be turned back with it.
  cube->set_parent(cube_parent, true);
  cube->set_local_scale(Vec3(1));
  // The turned cube lands a hair short of the next whole unit: round here,
  // or the cut toward zero would keep it where it was.
  cube->set_position(Vec3(std::round(cube->position().x), 0, 0));
  show_face_upright();
  co_await wait_end_of_frame();

  if (cube_trans_dele) pivot->set_local_rotation(identity_quat());
  ++pird_fly_speed_up_fac;
  // The value grows by 0.04 with every finished roll: 0.04 after the first, 0.4 after the tenth. A
  // roll that was stopped doesn't count.
  if (m_Pird_And_Heart_Manager) m_Pird_And_Heart_Manager->Create_Pird(0.04f * static_cast<float>(pird_fly_speed_up_fac));
  if (cube_trans) follow_cube(cube_trans->position());
  change_group_hsv_h = true;
  // Lowered last, so answers are taken only once the cube, floor and attraction point are in
  // place.
  is_cube_roting = false;
}

Routine Touch_Ctrl::Milestone_Change(int posx) {
  // The flag is placed once, the first time this runs with fewer than 20 steps left; being active
  // afterwards keeps it from moving.
  if (Transform* flag = win_flag_trans.get(); flag && step_num < 20 && !flag->object().active_self() && cube_trans) {
    flag->object().set_active(true);
    // During a roll step_num is already lowered while the cube hasn't moved yet, hence the extra
    // 1: a cube at x = 5 with 19 steps left puts the flag at 25, which is the landing at 6 plus
    // 19. The call at start-up has no roll pending and adds none.
    const int n = posx < 0 ? step_num : step_num + 1;
    flag->set_position(cube_trans->position() + Vec3(static_cast<float>(n), 0, 0));
  }
  TextMesh* m0 = milestones_text[0].get();
  TextMesh* m1 = milestones_text[1].get();
  if (m0) m0->transform().set_local_scale(Vec3(0));
  if (m1 && !m1->text.empty()) m1->transform().set_local_scale(Vec3(1));
  for (int i = 0; i < 2; ++i) {
    TextMesh* m = milestones_text[static_cast<size_t>(i)].get();
    if (!m) continue;
    // Marker 0 stands one unit ahead and marker 1 at posx. With 7 steps left and posx = 4, "7"
    // grows at x = 5 while "8" shrinks at x = 4, where marker 0 showed it before.
    m->transform().set_position(Vec3(static_cast<float>(posx - i + 1), -1, 0));
    m->text = i + step_num < 1 ? "^_^" : std::to_string(i + step_num);
  }
  float t = 0.4f;
  while (t > 0) {
    if (TextMesh* a = milestones_text[0].get())
      a->transform().set_local_scale(move_toward_fraction(a->transform().local_scale(), Vec3(1), 10.0f * dt()));
    if (TextMesh* b = milestones_text[1].get())
      b->transform().set_local_scale(move_toward_fraction(b->transform().local_scale(), Vec3(0), 10.0f * dt()));
    t -= dt();
    co_await wait_end_of_frame();
  }
  // The easing never quite arrives, so the end sizes are set outright.
  if (TextMesh* a = milestones_text[0].get()) a->transform().set_local_scale(Vec3(1));
  if (TextMesh* b = milestones_text[1].get()) b->transform().set_local_scale(Vec3(0));
  // The normal end of the level. The keys wait until the markers have finished; if an early end
  // has already sent them home, the guard in start_key_return drops this call.
  if (step_num == 0) Keys_Back_To_Keyboard();
}

// --- views and the mask -------------------------------------------------------

Routine Touch_Ctrl::Do_Squard_View_In_Or_Out(bool is_out) {
  // In half a second from parked to home, or from home off to the right.
  const Square_View v = square_view(screen().width, screen().height);
  const float from = is_out ? v.home_x : v.parked_x(), to = is_out ? 1.0f : v.home_x;
  float t = 0;
  while (t < 0.5f) {
    if (Camera* cam = Squard_cam.get()) {
      // Doubling t maps the half second onto 0..1: at t = 0.25 the view is half way.
      cam->viewport.x = from + (to - from) * 2.0f * t;
      cam->viewport.z = v.width;
    }
    t += dt();
    co_await wait_end_of_frame();
  }
  if (Camera* cam = Squard_cam.get()) cam->viewport.x = is_out ? v.parked_x() : v.home_x;
}

Routine Touch_Ctrl::Do_Switch_Mask_Panel(bool is_out) {
  if (Transform* p = mask_panel_trans.get()) {
    if (is_out) {
      // Zeroed before it is activated, so the mask doesn't flash up at its old size.
      p->set_local_scale(Vec3(0));
      p->object().set_active(true);
    } else {
      p->set_local_scale(Vec3(1.1f));
    }
  }
  float t = 0.5f;
  while (t > 0) {
    if (Transform* p = mask_panel_trans.get())
      p->set_local_scale(move_toward_fraction(p->local_scale(), Vec3(is_out ? 1.1f : 0.0f), 7.0f * dt()));
    t -= dt();
    co_await wait_end_of_frame();
  }
  // The scene is loaded only after the mask has had its half second to grow; on the way in, the
  // shrunken mask is switched off instead.
  if (is_out) engine().load_scene("2");
  else if (Transform* p = mask_panel_trans.get()) p->object().set_active(false);
}

// --- the instant win ------------------------------------------------------------

void Touch_Ctrl::show_face_upright() {
  // The cube is a cube: at rest any of its quarter turns looks the same,
  // except for the picture. Standing it square again keeps the front face
  // reading as the key reads (an arrow up stays up, a 6 stays a 6). The
  // pivot edges are laid out again so that edge `rot_point_num` is still
  // the lower right one the next roll turns about.
  Transform* cube = cube_trans.get();
  if (!cube) return;
  cube->set_rotation(identity_quat());
  // The corners run from the lower right counterclockwise, so each clockwise roll brings the next
  // one to the lower right. With rot_point_num = 2, child 2 goes to the lower right, 3 to the
  // upper right, 0 to the upper left and 1 to the lower left.
  static const Vec3 kEdges[4] = {{0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}};
  const int n = std::min(4, cube->child_count());
  for (int j = 0; j < n; ++j)
    if (Transform* edge = cube->child((rot_point_num + j) % n)) edge->set_local_position(kEdges[j]);
}

void Touch_Ctrl::settle_cube() {
  Transform* cube = cube_trans.get();
  if (!cube) return;
  // A stopped roll leaves the cube attached to the pivot, and the parent it came from was known
  // only to that routine, so the pivot's parent is used.
  if (cube_trans_dele && cube->parent() == cube_trans_dele.get()) cube->set_parent(cube_trans_dele->parent(), true);
  cube->set_local_scale(Vec3(1));
  cube->set_position(Vec3(std::trunc(cube->position().x), 0, 0));
  show_face_upright();
  follow_cube(cube->position());
  change_group_hsv_h = true;
}

void Touch_Ctrl::Download_Ads_so_is_directly_be_end() {
  // After the keys went home there is nothing left to end.
  if (key_return_started_) return;
  // Zero ends the question loop, makes Judge_Answer refuse, and lets the wait for the keyboard
  // slide in Do_Init pass.
  step_num = 0;
  release_answer_key();
  pop_away_judge_buttons();
  if (m_Pird_And_Heart_Manager) m_Pird_And_Heart_Manager->Des_Pird();
  // A roll cut short would otherwise go on turning the cube after it was placed.
  if (rot_cor_.running()) {
    rot_cor_.stop();
    // The cube still hangs on the pivot here, so this swings it back toward the cell it was
    // leaving before settle_cube detaches it.
    if (cube_trans_dele) cube_trans_dele->set_local_rotation(identity_quat());
    // The stopped routine no longer reaches the line that lowers this flag.
    is_cube_roting = false;
  }
  settle_cube();
  if (Transform* flag = win_flag_trans.get(); flag && !flag->object().active_self() && cube_trans) {
    flag->object().set_active(true);
    // A cube at x = 0 or beyond gets the flag one unit ahead; at a negative x the flag stands at
    // the cube itself.
    const bool ahead = static_cast<int>(std::trunc(cube_trans->position().x)) >= 0;
    flag->set_position(cube_trans->position() + Vec3(ahead ? 1.0f : 0.0f, 0, 0));
  }
  for (auto& b : judge_same_btns)
    if (b) b->set_active(false);
  start_key_return();
}

// --- the return of the keys and the key choice -----------------------------------

Routine Touch_Ctrl::Do_Keys_Back_To_Keyboard() {
  if (combo_text) combo_text->text.clear();
  if (back_btn_obj) back_btn_obj->set_active(false);
  Squard_View_In_Or_Out(true);
  can_cube_rot = false;
  // The group is switched off before the first key is sent home, so its own update doesn't go on
  // working on the keys meanwhile.
  if (Keys_Group* g = m_Keys_Group.get()) {
    g->set_enabled(false);
    g->can_group_clr = false;
  }
  for (size_t i = 0; i < m_Key_Actions.size(); ++i) {
    if (UI_cam) UI_cam->background = move_toward_fraction(UI_cam->background, kOpaqueBlack, dt());
    Ref<Key_Action> key = m_Key_Actions[i];
    if (!key) continue;
    // One flag serves all keys, so they go home one at a time, and it is cleared before the key is
    // told to leave so that an early report isn't wiped out.
    key_has_already_back = false;
    key->Keys_Back_To_Keyboard();
    float waited = 0;
    // Waits at least one frame per key, and stops early if the key itself disappears.
    do {
      co_await wait_end_of_frame();
      waited += dt();
    } while (!key_has_already_back && key && waited < kMaxKeySignalWait);
  }
  // The fade above advances once per key and may stop short of black, depending on how many there
  // are.
  if (UI_cam) UI_cam->background = kOpaqueBlack;
  start_routine(Do_Choose_Key());
}

// The choice itself lives in Key_Choice.
Routine Touch_Ctrl::Do_Choose_Key() { return key_choice_.Do_Choose_Key(); }

// After a roll the floor follows the cube's x, the keys' attraction point its x and y.
void Touch_Ctrl::follow_cube(const Vec3& c) {
  if (floor_trans) {
    const Vec3 f = floor_trans->position();
    floor_trans->set_position(Vec3(c.x, f.y, f.z));
  }
  if (key_focus_root) {
    const Vec3 k = key_focus_root->position();
    key_focus_root->set_position(Vec3(c.x, c.y, k.z));
  }
}

// Lists the scene-wired fields, run state and button operations by name. The roll handle and the
// key-return guard are left out and stay internal to the class.
KC_REFLECT(Touch_Ctrl) {
  c.field("cube_trans", &Touch_Ctrl::cube_trans)
      .field("cube_trans_dele", &Touch_Ctrl::cube_trans_dele)
      .field("floor_trans", &Touch_Ctrl::floor_trans)
      .field("key_focus_root", &Touch_Ctrl::key_focus_root)
      .field("is_cube_roting", &Touch_Ctrl::is_cube_roting)
      .field("rot_point_num", &Touch_Ctrl::rot_point_num)
      .field("cube_rot_during", &Touch_Ctrl::cube_rot_during)
      .field("m_Key_Actions", &Touch_Ctrl::m_Key_Actions)
      .field("can_cube_rot", &Touch_Ctrl::can_cube_rot)
      .field("m_Keys_Group", &Touch_Ctrl::m_Keys_Group)
      .field("change_group_hsv_h", &Touch_Ctrl::change_group_hsv_h)
      .field("keys_black_clr_tim", &Touch_Ctrl::keys_black_clr_tim)
      .field("keys_pure_clr_tim", &Touch_Ctrl::keys_pure_clr_tim)
      .field("step_num", &Touch_Ctrl::step_num)
      .field("now_collecting_key_num", &Touch_Ctrl::now_collecting_key_num)
      .field("UI_cam", &Touch_Ctrl::UI_cam)
      .field("Squard_cam", &Touch_Ctrl::Squard_cam)
      .field("cam_bg_clr", &Touch_Ctrl::cam_bg_clr)
      .field("combo_text", &Touch_Ctrl::combo_text)
      .field("key_has_already_back", &Touch_Ctrl::key_has_already_back)
      .field("milestones_text", &Touch_Ctrl::milestones_text)
      .field("mask_panel_trans", &Touch_Ctrl::mask_panel_trans)
      .field("can_keys_mag", &Touch_Ctrl::can_keys_mag)
      .field("can_wait_first_touch", &Touch_Ctrl::can_wait_first_touch)
      .field("has_first_touch", &Touch_Ctrl::has_first_touch)
      .field("guide_text_obj", &Touch_Ctrl::guide_text_obj)
      .field("keyboard_trans", &Touch_Ctrl::keyboard_trans)
      .field("keyboard_name", &Touch_Ctrl::keyboard_name)
      .field("win_flag_trans", &Touch_Ctrl::win_flag_trans)
      .field("keyboard_num_str", &Touch_Ctrl::keyboard_num_str)
      .field("start_btn_group_objs", &Touch_Ctrl::start_btn_group_objs)
      .field("hero_cube_render", &Touch_Ctrl::hero_cube_render)
      .field("m_Tex_Collector", &Touch_Ctrl::m_Tex_Collector)
      .field("m_Pird_And_Heart_Manager", &Touch_Ctrl::m_Pird_And_Heart_Manager)
      .field("is_Start_Judge_Game", &Touch_Ctrl::is_Start_Judge_Game)
      .field("Start_Judge_Game_btn", &Touch_Ctrl::Start_Judge_Game_btn)
      .field("judge_same_btns", &Touch_Ctrl::judge_same_btns)
      .field("judge_same_btns_aim_poss", &Touch_Ctrl::judge_same_btns_aim_poss)
      .field("now_judge_answer_is_to_step_num_index", &Touch_Ctrl::now_judge_answer_is_to_step_num_index)
      .field("player_answer_is_correct", &Touch_Ctrl::player_answer_is_correct)
      .field("key_answer_num", &Touch_Ctrl::key_answer_num)
      .field("pre_key_answer_num_rem", &Touch_Ctrl::pre_key_answer_num_rem)
      .field("cube_answer_num", &Touch_Ctrl::cube_answer_num)
      .field("now_answer_Key_Action", &Touch_Ctrl::now_answer_Key_Action)
      .field("pird_fly_speed_up_fac", &Touch_Ctrl::pird_fly_speed_up_fac)
      .field("back_btn_obj", &Touch_Ctrl::back_btn_obj)
      .op("Start_Btn", &Touch_Ctrl::Start_Btn)
      .op("Start_Judge_Game", &Touch_Ctrl::Start_Judge_Game)
      .op("Judge_Answer", &Touch_Ctrl::Judge_Answer)
      .op("Squard_View_In_Or_Out", &Touch_Ctrl::Squard_View_In_Or_Out)
      .op("Switch_Mask_Panel", &Touch_Ctrl::Switch_Mask_Panel)
      .op("Keys_Back_To_Keyboard", &Touch_Ctrl::Keys_Back_To_Keyboard)
      .op("Download_Ads_so_is_directly_be_end", &Touch_Ctrl::Download_Ads_so_is_directly_be_end)
      .op("Finished_Ads", &Touch_Ctrl::Finished_Ads)
      .op("Back_To_Hub", &Touch_Ctrl::Back_To_Hub)
      .op("Is_keys_has_already_back", &Touch_Ctrl::Is_keys_has_already_back);
}

}  // namespace kc::game
