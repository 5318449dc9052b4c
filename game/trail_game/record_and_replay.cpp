/*
 * Records the flying craft step by step, replays the finished craft beside it and winds them back
 * when a try ends. fixed_update() writes the current hero's pose into the now_hero maps and
 * advances do_step; Re_Act() reads the same do_step to pose the earlier heroes, so recording
 * drives the replay. An outcome clears start_react, which stops both, and starts a routine in
 * rewind_cor built on the shared rewind_steps(). A completed try moves its record into the hero
 * maps first, a failed one drops it after the rewind. Entry i of hero_trans_list owns key block i
 * + 1.
 */
#include "game/trail_game/record_and_replay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/trail_game/hero_collide.hpp"
#include "game/trail_game/ship_ctrl.hpp"
#include "game/trail_game/trail_ctrl.hpp"

namespace kc::game {

Hero_Collide* Record_And_Replay::collide_of(const Transform* t) {
  return t ? t->object().get_component<Hero_Collide>() : nullptr;
}

Trail_Ctrl* Record_And_Replay::trail_of(const Transform* t) {
  Hero_Collide* hc = collide_of(t);
  return hc ? hc->m_Trail_Ctrl.get() : nullptr;
}

bool Record_And_Replay::is_pre_hero(const Transform* t) const {
  if (!t) return false;
  return std::any_of(hero_trans_list.begin(), hero_trans_list.end(), [t](const Ref<Transform>& h) { return h.get() == t; });
}

void Record_And_Replay::start() {
  Object* holder = scene().create_object("trail_collect");
  trail_collect_trans = &holder->transform();
}

// Gives the same number whether the caller runs before or after this object's fixed_update() in a
// step: if do_step goes from 7 to 8, both read 7.
int Record_And_Replay::growth_step() const {
  return recorded_on_step_ == engine().clock().step ? step_before_record_ : do_step;
}

void Record_And_Replay::fixed_update() {
  recorded_on_step_ = engine().clock().step;
  step_before_record_ = do_step;
  if (start_react && hero_trans && !is_pause) Act_Rec();
}

void Record_And_Replay::Act_Rec() {
  // The last step of a key block is kept free: a longer try would spill into
  // the next hero's keys.
  if (do_step >= max_step_num - 1) return;
  const Transform& h = *hero_trans;
  // Block 0 is left unused. With a max_step_num of 1000 and two heroes done, step 5 goes to 5 +
  // 1000 * 3 = 3005, the block Re_Act() reads for list index 2.
  const int key = do_step + max_step_num * (total_hero_num + 1);
  now_hero_pos_dic.insert(key, h.position());
  now_hero_rot_dic.insert(key, h.rotation());
  now_hero_scal_dic.insert(key, h.local_scale());
  ++do_step;
}

// --- starting a hero ---

void Record_And_Replay::Start_New_Hero(Ref<Transform> new_hero_trans, Color trail_clr) {
  start_routine(Do_Start_New_Hero(new_hero_trans, trail_clr));
}

Routine Record_And_Replay::Do_Start_New_Hero(Ref<Transform> new_hero_trans, Color trail_clr) {
  // A craft announced twice would get a second trail and a second replay.
  if (!new_hero_trans || new_hero_trans == hero_trans) co_return;
  // Set before the wait, so a second announcement of the same craft in that frame is turned away
  // above.
  hero_trans = new_hero_trans;
  set_slider(0);
  co_await wait_end_of_frame();
  start_routine(Start_Play_New_Hero(trail_clr));
}

Routine Record_And_Replay::Start_Play_New_Hero(Color trail_clr) {
  Transform* hero = hero_trans.get();
  if (do_has_trail && hero && trail_obj && trail_collect_trans) {
    Object* trail = scene().spawn(*trail_obj, &trail_collect_trans->object());
    trail_obj_list.push_back(&trail->transform());
    trail->set_tag("hero_trail");
    if (Trail_Ctrl* tc = trail->get_component<Trail_Ctrl>()) {
      tc->m_Record_And_Replay = this;
      tc->new_trail_frame_num = new_trail_frame_num;
      // Cycles from 0 to new_trail_frame_num - 1: with a limit of 4, 2 is followed by 3 and 3 by
      // 0.
      trail_type_num = trail_type_num + 1 == new_trail_frame_num ? 0 : trail_type_num + 1;
      tc->trail_type_num = trail_type_num;
      if (Hero_Collide* hc = collide_of(hero)) hc->m_Trail_Ctrl = tc;
      // Takes the first eight children at most; a craft with fewer leaves the other entries as
      // they were.
      for (int i = 0; i < 8 && i < hero->child_count(); ++i) tc->circle_node_trans[size_t(i)] = hero->child(i);
    }
    if (auto* r = trail->get_component<MeshRenderer>()) {
      r->material().set_color(trail_clr);
      r->material().set_emission(trail_clr * 0.35f);
    }
  }
  co_await wait_end_of_frame();
  // Stopped first, since two replay loops would both pose the same heroes.
  replay_cor.stop();
  replay_cor = start_routine(Re_Act());
}

// --- replay ---

Routine Record_And_Replay::Re_Act() {
  co_await wait_end_of_frame();
  do_step = 0;
  start_react = true;
  // do_step is not advanced here but by Act_Rec(), so the replay stands still when the recording
  // does.
  while (start_react) {
    if (!is_pause) {
      for (size_t i = 0; i < hero_trans_list.size(); ++i) {
        Transform* h = hero_trans_list[i].get();
        Hero_Collide* hc = collide_of(h);
        // A hero that has hit something or run out of record stays where it is for the rest of the
        // try.
        if (!h || !hc || hc->is_hit_sth) continue;
        const int key = do_step + max_step_num * int(i + 1);
        const Vec3* p = hero_pos_dic.find(key);
        const Quat* q = hero_rot_dic.find(key);
        const Vec3* s = hero_scal_dic.find(key);
        if (p && q && s) {
          h->set_position_and_rotation(*p, *q);
          h->set_local_scale(*s);
        } else {
          // The record ends here: the hero is held, and the step is kept so that a rewind knows
          // when to move it again.
          hc->is_hit_sth = true;
          hc->stuck_step_num_rem = do_step;
        }
      }
    }
    co_await wait_physics_step();
  }
  // 0 stands for no step noted, so heroes still flying at the end get the last step and earlier
  // stops keep theirs.
  for (auto& h : hero_trans_list)
    if (Hero_Collide* hc = collide_of(h.get()); hc && hc->stuck_step_num_rem == 0) hc->stuck_step_num_rem = do_step;
}

// --- outcomes ---

void Record_And_Replay::save_current_as_pre_hero() {
  hero_pos_dic.insert_all(now_hero_pos_dic);
  hero_rot_dic.insert_all(now_hero_rot_dic);
  hero_scal_dic.insert_all(now_hero_scal_dic);
  // The list index must match the block the record was written to: total_hero_num equals the list
  // size until this push, so the new entry finds its own keys.
  hero_trans_list.push_back(hero_trans);
  now_hero_pos_dic.clear();
  now_hero_rot_dic.clear();
  now_hero_scal_dic.clear();
}

void Record_And_Replay::Finish_Misson_And_Save_As_Pre_Hero() {
  // One completion per try: a pre-hero is never added twice.
  if (!hero_trans || is_pre_hero(hero_trans.get()) || rewinding()) return;
  if (do_has_trail) {
    Trail_Ctrl* own = trail_of(hero_trans.get());
    if (own) own->object().set_tag("trail");
    else if (trail_collect_trans && trail_collect_trans->child_count() > 0)
      trail_collect_trans->child(trail_collect_trans->child_count() - 1)->object().set_tag("trail");
  }
  save_current_as_pre_hero();
  start_react = false;
  total_hero_num = int(hero_trans_list.size());
  say_outcome(kReachedRing);
  show_slider(true);
  End_Trail_Mesh();
  rewind_cor = start_routine(Back_Act());
}

void Record_And_Replay::Is_Dead() {
  if (!start_react) return;  // no try running: nothing to give up
  // Cleared before the rewind is asked for, so Hero_Collide routines still waiting on their frames
  // find the try over.
  start_react = false;
  relive_saying(kGaveUp);
}

void Record_And_Replay::Relive() { relive_saying(kCrashed); }

void Record_And_Replay::relive_saying(const char* outcome) {
  // One rewind at a time, and only for a hero that is still trying.
  if (rewinding() || !hero_trans || is_pre_hero(hero_trans.get())) return;
  say_outcome(outcome);
  End_Trail_Mesh();
  rewind_cor = start_routine(Relive_Act());
}

void Record_And_Replay::say_outcome(const char* text) {
  if (outcome_label) outcome_label->text = text;
}

void Record_And_Replay::Is_Pause() {
  if (start_react && hero_trans) is_pause = true;
}

void Record_And_Replay::Resume() { is_pause = false; }

void Record_And_Replay::Slider_Point_Action(bool is_down) { is_Slider_Touch_down = is_down; }

void Record_And_Replay::End_Trail_Mesh() {
  if (!trail_collect_trans) return;
  // Trails already ended are skipped, so repeated calls do not end one twice.
  for (Transform* c : trail_collect_trans->children())
    if (Trail_Ctrl* tc = c->object().get_component<Trail_Ctrl>(); tc && !tc->already_over_trail_length) tc->End_Trail_Mesh();
}

void Record_And_Replay::Clean_Old_Heros() {
  // During a rewind the heroes are being placed and the finished one awaits
  // the next try: cleaning then would leave no craft to fly on. The button
  // waits for the rewind's end.
  if (rewinding()) return;
  clean_old_heros();
}

void Record_And_Replay::clean_old_heros() {
  // A hero still trying keeps its trail and its record; the record moves to
  // the first key block, the place it will take as the only pre-hero.
  Transform* current = hero_trans && !is_pre_hero(hero_trans.get()) ? hero_trans.get() : nullptr;
  Trail_Ctrl* kept = trail_of(current);
  // The removals are put off by one frame's time, while the lists are emptied at once.
  const float later = game_time().delta_time;
  for (auto& h : hero_trans_list)
    if (Transform* t = h.get()) scene().remove(t->object(), later);
  for (auto& tr : trail_obj_list)
    if (Transform* t = tr.get(); t && (!kept || t != &kept->transform())) scene().remove(t->object(), later);
  hero_trans_list.clear();
  trail_obj_list.clear();
  if (kept) trail_obj_list.push_back(&kept->transform());
  hero_pos_dic.clear();
  hero_rot_dic.clear();
  hero_scal_dic.clear();
  if (current && total_hero_num > 0) {
    // With two heroes done and a max_step_num of 1000, key 3005 becomes 1005: the block Act_Rec()
    // will write to from now on, since total_hero_num drops to 0.
    const int shift = total_hero_num * max_step_num;
    Step_Map<Vec3> pos, scal;
    Step_Map<Quat> rot;
    now_hero_pos_dic.for_each([&](int k, const Vec3& v) { pos.insert(k - shift, v); });
    now_hero_rot_dic.for_each([&](int k, const Quat& v) { rot.insert(k - shift, v); });
    now_hero_scal_dic.for_each([&](int k, const Vec3& v) { scal.insert(k - shift, v); });
    now_hero_pos_dic = std::move(pos);
    now_hero_rot_dic = std::move(rot);
    now_hero_scal_dic = std::move(scal);
  }
  total_hero_num = 0;
}

void Record_And_Replay::Clean_Pre_Heros_And_Start_New_Game(Ref<Transform> new_hero_trans, Color trail_clr) {
  if (rewinding()) return;
  rewind_cor = start_routine(Do_Clean_Pre_Heros_And_Start_New_Game(new_hero_trans, trail_clr));
}

// --- rewinds ---

float Record_And_Replay::slider_value() const { return time_slider ? time_slider->value() : 0.0f; }
void Record_And_Replay::set_slider(float v) {
  if (time_slider) time_slider->set_value_without_notify(v);
}
void Record_And_Replay::show_slider(bool on) {
  if (time_slider) time_slider->object().set_active(on);
}

void Record_And_Replay::freeze_pre_heroes() {
  for (auto& h : hero_trans_list)
    if (Hero_Collide* hc = collide_of(h.get())) {
      // The flag makes Contact_Begins() ignore touches while heroes are moved backwards through
      // each other.
      hc->is_hit_sth = true;
      if (hc->stuck_step_num_rem == 0) hc->stuck_step_num_rem = do_step;
    }
}

void Record_And_Replay::clear_marks(bool also_current) {
  auto clear = [](Hero_Collide* hc) {
    if (!hc) return;
    // Both marks go together: a left-over step would hold the hero still in the next rewind, and a
    // left-over flag would keep it out of the replay.
    hc->stuck_step_num_rem = 0;
    hc->is_hit_sth = false;
  };
  for (auto& h : hero_trans_list) clear(collide_of(h.get()));
  if (also_current) clear(collide_of(hero_trans.get()));
}

void Record_And_Replay::place_for_rewind(bool with_current) {
  auto place = [](Transform& t, const Vec3* p, const Quat* q, const Vec3* s) {
    if (!p || !q || !s) return false;
    t.set_position_and_rotation(*p, *q);
    t.set_local_scale(*s);
    return true;
  };
  for (size_t i = 0; i < hero_trans_list.size(); ++i) {
    Transform* h = hero_trans_list[i].get();
    if (!h) continue;
    const int block = max_step_num * int(i + 1);
    const int key = do_step + block;
    Hero_Collide* hc = collide_of(h);
    if (hero_pos_dic.contains(key)) {
      const int stuck = hc ? hc->stuck_step_num_rem : 0;
      // A hero that stopped early waits for time to come back to it: stopped at step 40, it is
      // shown at 40 while do_step is 100, and follows do_step from 39 down.
      const int use = do_step < stuck ? key : stuck + block;
      place(*h, hero_pos_dic.find(use), hero_rot_dic.find(use), hero_scal_dic.find(use));
    } else if (Trail_Ctrl* tc = trail_of(h)) {
      tc->Over_End_Length_Action();
    }
  }
  if (!with_current || !hero_trans) return;
  Transform& cur = *hero_trans;
  // The current hero is not in the list yet, so its block is the one after the last.
  const int block = max_step_num * int(hero_trans_list.size() + 1);
  if (now_hero_pos_dic.contains(do_step + block)) {
    Hero_Collide* hc = collide_of(&cur);
    const int use = std::min(do_step, hc ? hc->stuck_step_num_rem : do_step) + block;
    place(cur, now_hero_pos_dic.find(use), now_hero_rot_dic.find(use), now_hero_scal_dic.find(use));
  } else if (Trail_Ctrl* tc = trail_of(&cur)) {
    tc->Over_End_Length_Action();
  }
}

// The step the three rewinds share: ease the shown fraction toward the
// slider, place every hero when the shown step changes, until step 0.
Routine Record_And_Replay::rewind_steps(Rewind kind) {
  const int n = do_step;
  // d is the part of the try still shown, the reverse of the slider: slider 0 is the try's end,
  // slider 1 its start.
  float d = 1.0f - slider_value();
  // No shown step is negative, so the first pass always places the heroes.
  int step_mark = -8;
  for (;;) {
    const float t = game_time().fixed_delta_time;
    float s = slider_value();
    // With a fixed step of 0.02, each pass closes 0.1 of the gap; min keeps a long step from
    // overshooting the slider.
    d += ((1.0f - s) - d) * std::min(1.0f, 5.0f * t);
    if (std::fabs(d - (1.0f - s)) < 0.001f) d = 1.0f - s;
    do_step = int(std::floor(d * float(n)));
    bool last = false;
    if (do_step <= 0) {
      if (is_Slider_Touch_down) {
        // Step 1 keeps the loop running while the slider is held, so the player can still drag
        // back toward the try's end.
        do_step = 1;
      } else {
        do_step = 0;
        last = true;
      }
    }
    if (kind == Rewind::New_Game) {
      // A new game needs no dragging: at 0.4 a second the slider crosses its range in 2.5 seconds.
      s = std::min(1.0f, s + 0.4f * t);
      set_slider(s);
    } else if (!is_Slider_Touch_down && s > 0.7f) {
      // Past 0.7 a released slider runs on toward the start by itself; below that it stays where
      // it was left.
      s += (1.0f - s) * std::min(1.0f, 2.0f * t);
      set_slider(s);
    }
    if (do_step != step_mark) {
      step_mark = do_step;
      place_for_rewind(kind == Rewind::Relive);
    }
    co_await wait_physics_step();
    if (last) break;
  }
}

Routine Record_And_Replay::Back_Act() {
  co_await wait_end_of_frame();
  is_Slider_Touch_down = false;
  freeze_pre_heroes();
  co_await rewind_steps(Rewind::Back);
  show_slider(false);
  // The finished hero is in the list by now, so it is cleared with the others.
  clear_marks(false);
}

Routine Record_And_Replay::Relive_Act() {
  is_Slider_Touch_down = false;
  freeze_pre_heroes();
  // The hero being wound back is held like the pre-heroes, at the step its
  // try ended, whatever ended it.
  if (Hero_Collide* hc = collide_of(hero_trans.get())) {
    hc->is_hit_sth = true;
    if (hc->stuck_step_num_rem == 0) hc->stuck_step_num_rem = do_step;
  }
  start_react = false;
  show_slider(true);
  co_await rewind_steps(Rewind::Relive);
  show_slider(false);
  clear_marks(true);
  // The failed record is dropped because the next attempt writes the same keys from step 0.
  now_hero_pos_dic.clear();
  now_hero_rot_dic.clear();
  now_hero_scal_dic.clear();
  is_pause = false;
  co_await wait_seconds(1);
  set_slider(0);
  replay_cor.stop();
  // Re_Act() resets do_step and turns start_react on again, which restarts recording as well.
  replay_cor = start_routine(Re_Act());
  if (hero_trans)
    if (Ship_Ctrl* ship = hero_trans->object().get_component<Ship_Ctrl>()) ship->start_act = true;
}

Routine Record_And_Replay::Do_Clean_Pre_Heros_And_Start_New_Game(Ref<Transform> new_hero_trans, Color trail_clr) {
  // An unfinished hero joins the list, so the rewind moves it and the clean-up removes it with the
  // rest.
  if (hero_trans && !is_pre_hero(hero_trans.get())) save_current_as_pre_hero();
  start_react = false;
  total_hero_num = int(hero_trans_list.size());
  End_Trail_Mesh();
  co_await wait_end_of_frame();
  is_Slider_Touch_down = false;
  co_await rewind_steps(Rewind::New_Game);
  // Clean_Old_Heros() returns during a rewind, and this routine is held in rewind_cor, so the
  // unguarded form is called.
  clean_old_heros();
  co_await wait_physics_step();
  hero_trans = nullptr;
  start_routine(Do_Start_New_Hero(new_hero_trans, trail_clr));
}

KC_REFLECT(Record_And_Replay) {
  c.field("time_slider", &Record_And_Replay::time_slider)
      .field("outcome_label", &Record_And_Replay::outcome_label)
      .field("do_has_trail", &Record_And_Replay::do_has_trail)
      .field("do_step", &Record_And_Replay::do_step)
      .field("total_hero_num", &Record_And_Replay::total_hero_num)
      .field("start_react", &Record_And_Replay::start_react)
      .field("hero_trans", &Record_And_Replay::hero_trans)
      .field("hero_trans_list", &Record_And_Replay::hero_trans_list)
      .field("trail_obj_list", &Record_And_Replay::trail_obj_list)
      .field("is_pause", &Record_And_Replay::is_pause)
      .field("is_Slider_Touch_down", &Record_And_Replay::is_Slider_Touch_down)
      .field("trail_obj", &Record_And_Replay::trail_obj)
      .field("trail_collect_trans", &Record_And_Replay::trail_collect_trans)
      .field("trail_type_num", &Record_And_Replay::trail_type_num)
      .field("new_trail_frame_num", &Record_And_Replay::new_trail_frame_num)
      .field("max_step_num", &Record_And_Replay::max_step_num)
      .property<int>("now_hero_record_size", [](const Record_And_Replay& r) { return int(r.now_hero_pos_dic.size()); }, nullptr)
      .property<int>("pre_hero_record_size", [](const Record_And_Replay& r) { return int(r.hero_pos_dic.size()); }, nullptr)
      .property<bool>("rewinding", [](const Record_And_Replay& r) { return r.rewinding(); }, nullptr)
      .op("Finish_Misson_And_Save_As_Pre_Hero", &Record_And_Replay::Finish_Misson_And_Save_As_Pre_Hero)
      .op("Is_Dead", &Record_And_Replay::Is_Dead)
      .op("Relive", &Record_And_Replay::Relive)
      .op("Is_Pause", &Record_And_Replay::Is_Pause)
      .op("Resume", &Record_And_Replay::Resume)
      .op("Slider_Point_Action", &Record_And_Replay::Slider_Point_Action)
      .op("Clean_Old_Heros", &Record_And_Replay::Clean_Old_Heros);
}

}  // namespace kc::game
