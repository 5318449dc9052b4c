/*
 * Runs the sequence of craft around Record_And_Replay. Spawn_Hero places a craft, colours it,
 * gives it a target and starts the camera move. Each frame update() compares the recorder's state
 * with what was last shown: a finished hero is framed while its rewind runs, and once that ends
 * next_hero() waits and spawns the successor. New_Game spawns first and then hands the craft to
 * the recorder, whose rewind clears the earlier ones. spawned_count picks the start point, colour
 * and name, while target_index_ moves on by itself.
 */
#include "game/trail_game/hero_spawner.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/trail_game/hero_collide.hpp"
#include "game/trail_game/record_and_replay.hpp"
#include "game/trail_game/ship_ctrl.hpp"
#include "game/trail_game/trail_cam_ctrl.hpp"

namespace kc::game {

void Hero_Spawner::start() {
  if (!m_Record_And_Replay) m_Record_And_Replay = scene().find_instance<Record_And_Replay>();
  if (!m_Trail_Cam_Ctrl) m_Trail_Cam_Ctrl = scene().find_instance<Trail_Cam_Ctrl>();
  Spawn_Hero(true);
}

Object* Hero_Spawner::live_target() {
  // Entries gone or about to go are dropped first; a target still standing is reused, and a new
  // point is taken only when none is left.
  std::erase_if(targets_, [](const Ref<Object>& t) { return !t || t->pending_removal(); });
  if (!targets_.empty()) return targets_.front().get();
  if (!target_prefab || target_points.empty()) return nullptr;
  // Points are used in turn: with three of them, a target_index_ of 4 gives 4 % 3 = 1, the second
  // point.
  Transform* at = target_points[size_t(target_index_++) % target_points.size()].get();
  if (!at) return nullptr;
  Object* t = scene().spawn(*target_prefab, at->position(), at->rotation());
  targets_.push_back(t);
  return t;
}

Transform* Hero_Spawner::Spawn_Hero(bool announce) {
  Transform* from = start_points.empty() ? start_trans.get()
                                         : start_points[size_t(spawned_count) % start_points.size()].get();
  if (!hero_prefab || !from) return nullptr;
  Object* target = live_target();
  Object* hero = scene().spawn(*hero_prefab, from->position(), from->rotation());
  hero->set_name("hero" + std::to_string(spawned_count));
  const Color colour = hero_colors.empty() ? Color(1) : hero_colors[size_t(spawned_count) % hero_colors.size()];
  // Raised only after start point, name and colour have used it, so the first craft is hero0 with
  // the first colour.
  ++spawned_count;
  // The hull wears its trail's colour, so each craft is told by its trail.
  for (Transform* part : hero->transform().children())
    if (part->object().name() == "Hull")
      if (auto* r = part->object().get_component<MeshRenderer>()) r->material().set_color(colour);
  if (auto* ship = hero->get_component<Ship_Ctrl>()) {
    ship->ship_color = colour;
    ship->has_Record_And_Replay = announce;
  }
  if (auto* hc = hero->get_component<Hero_Collide>()) {
    hc->my_target_objs.clear();
    if (target) hc->my_target_objs.push_back(target);
  }
  start_routine(frame_new(&hero->transform()));
  show_try();
  return &hero->transform();
}

void Hero_Spawner::show_try() {
  if (!try_label) return;
  const int done = m_Record_And_Replay ? m_Record_And_Replay->total_hero_num : 0;
  // update() compares this with the recorder's count to tell when the label is stale.
  shown_done_ = done;
  try_label->text = "第 " + std::to_string(done + 1) + " 架 · 已完成 " + std::to_string(done) + " 架";
}

Routine Hero_Spawner::frame_new(Ref<Transform> hero) {
  Trail_Cam_Ctrl* cam = m_Trail_Cam_Ctrl.get();
  if (!cam) co_return;
  cam->hero_trans = hero;
  cam->Cam_Motion_For_Spawn_New_Monster(hero);
  co_await wait_seconds(frame_new_hero_seconds);
  // The camera may have been given another craft during the wait, or this one may be gone; then
  // its view is left alone.
  if (cam->hero_trans != hero || !hero) co_return;
  // Play resumes from above and behind the craft.
  cam->Set_cam_dele_root_euler(Vec3(play_pitch, hero->euler_angles().y, 0));
  cam->motion_type = 0;
}

void Hero_Spawner::update() {
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec) return;
  // A completed try, a clean-up or a new game changes the count: the label follows.
  if (rec->total_hero_num != shown_done_ && !rec->rewinding()) show_try();
  if (!rec->rewinding()) new_game_ = false;
  if (waiting_) return;
  Transform* hero = rec->hero_trans.get();
  const bool finished = hero && rec->is_pre_hero(hero);
  // A completed mission: frame the finished craft while time winds back.
  if (finished && rec->rewinding() && framed_finish_ != hero) {
    // Remembered so that the camera move starts once per craft, not on every frame of the rewind.
    framed_finish_ = hero;
    if (!new_game_) show_try();  // the count says the try is done at once
    if (Trail_Cam_Ctrl* cam = m_Trail_Cam_Ctrl.get()) cam->Cam_Motion_For_Finish_A_Monster(hero);
  }
  if (finished && !rec->rewinding() && !rec->start_react) {
    // Keeps update() from starting a second next_hero() while the first one waits.
    waiting_ = true;
    start_routine(next_hero());
  }
}

Routine Hero_Spawner::next_hero() {
  co_await wait_seconds(next_hero_delay);
  waiting_ = false;
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec) co_return;
  Transform* hero = rec->hero_trans.get();
  // The state is tested again because a new game may have begun during the delay, and its craft
  // must not be joined by another.
  if (hero && rec->is_pre_hero(hero) && !rec->rewinding() && !rec->start_react) Spawn_Hero(true);
}

void Hero_Spawner::New_Game() {
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec || rec->rewinding()) return;
  for (auto& t : targets_)
    if (t) scene().remove(*t);
  targets_.clear();
  target_index_ = 0;
  // Back to 0 before spawning, so the new game begins again with the first start point, colour and
  // name.
  spawned_count = 0;
  new_game_ = true;
  Transform* hero = Spawn_Hero(false);
  if (!hero) return;
  Color colour(1);
  if (auto* ship = hero->object().get_component<Ship_Ctrl>()) colour = ship->ship_color;
  rec->Clean_Pre_Heros_And_Start_New_Game(hero, colour);
  if (try_label) try_label->text = "新游戏 · 第 1 架";
}

KC_REFLECT(Hero_Spawner) {
  c.field("hero_prefab", &Hero_Spawner::hero_prefab)
      .field("target_prefab", &Hero_Spawner::target_prefab)
      .field("start_trans", &Hero_Spawner::start_trans)
      .field("start_points", &Hero_Spawner::start_points)
      .field("target_points", &Hero_Spawner::target_points)
      .field("hero_colors", &Hero_Spawner::hero_colors)
      .field("m_Record_And_Replay", &Hero_Spawner::m_Record_And_Replay)
      .field("m_Trail_Cam_Ctrl", &Hero_Spawner::m_Trail_Cam_Ctrl)
      .field("try_label", &Hero_Spawner::try_label)
      .field("next_hero_delay", &Hero_Spawner::next_hero_delay)
      .field("frame_new_hero_seconds", &Hero_Spawner::frame_new_hero_seconds)
      .field("play_pitch", &Hero_Spawner::play_pitch)
      .field("spawned_count", &Hero_Spawner::spawned_count)
      .op("New_Game", &Hero_Spawner::New_Game);
}

}  // namespace kc::game
