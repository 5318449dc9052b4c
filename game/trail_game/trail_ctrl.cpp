/*
 * Builds a tube behind a craft out of rings of eight points read from the nodes in
 * circle_node_trans. While the recorder reacts, fixed_update adds a ring at set steps and in
 * between drags the last ring along with the craft. While it does not, update shows a copy cut to
 * the recorder's step, and the full new_ arrays stay as they were until step 0 empties them.
 * mesh_full_ tells which of the two the drawn mesh holds, and so whether it can be extended or has
 * to be filled again. The collider follows the full arrays, less often than the mesh.
 */
#include "game/trail_game/trail_ctrl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/reflection.hpp"
#include "engine/physics/collider.hpp"
#include "engine/geometry/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/trail_game/record_and_replay.hpp"

namespace kc::game {

void Trail_Ctrl::start() {
  // Has to come first: the number is a divisor on the next line and in every later step.
  if (new_trail_frame_num <= 0) new_trail_frame_num = 15;
  if (trail_type_num % new_trail_frame_num == 0) frame_fix_factor = 2;
  hero_trans = circle_node_trans[0] ? circle_node_trans[0]->parent() : nullptr;
  rebounds_frame_num = 2 * new_trail_frame_num;
  m_MeshCollider = object().get_component<GrowingMeshCollider>();
  // Every trail draws its own mesh, never the template's.
  mesh = std::make_shared<Mesh>();
  if (auto* r = object().get_component<MeshRenderer>()) r->mesh = mesh;
  Init_action();
}

void Trail_Ctrl::Init_action() {
  already_over_trail_length = false;
  for (int k = 0; k < 8; ++k) {
    Transform* n = circle_node_trans[size_t(k)].get();
    new_verts.push_back(n ? n->position() : Vec3(0));
    new_normals.push_back(n ? n->forward() : kForward);
    new_uv.push_back(Vec2(float(k), 0));
  }
  uv_h += 1;
  mesh_full_ = false;
  hand_full_mesh();
  // New_Mesh takes this as the index of the first point it adds, so it must equal the eight points
  // already stored. Its ring lies on top of the first one, and the first band opens as the craft
  // moves away.
  tube_vertices_Length = 8;
  New_Mesh();
}

void Trail_Ctrl::append_ring() {
  for (int k = 0; k < 8; ++k) {
    Transform* n = circle_node_trans[size_t(k)].get();
    new_verts.push_back(n ? n->position() : Vec3(0));
    new_normals.push_back(n ? n->forward() : kForward);
  }
}

void Trail_Ctrl::New_Mesh() {
  const int L = tube_vertices_Length;
  append_ring();
  // Node i joins node i + 5 (node 3 joins node 4): four bands per ring.
  for (int i = 0; i < 4; ++i) {
    const int j = i < 3 ? i + 5 : 4;
    // Two triangles make one band between the previous ring and the new one. For L = 8 and i = 0
    // they are (8, 0, 5) and (8, 5, 13).
    const int tri[6] = {L + i, L - 8 + i, L - 8 + j, L + i, L - 8 + j, L + j};
    new_trig.insert(new_trig.end(), tri, tri + 6);
  }
  for (int k = 0; k < 4; ++k) {
    // u alternates 0, 1 around the ring, so the joined nodes (0 and 5, 1 and 6, 2 and 7, 3 and 4)
    // get opposite edges of the texture, while v rises by one per ring.
    new_uv.push_back(Vec2(0, float(uv_h)));
    new_uv.push_back(Vec2(1, float(uv_h)));
  }
  hand_full_mesh();
  tube_vertices_Length += 8;
  uv_h += 1;
}

void Trail_Ctrl::grow_bounds(const Vec3& p) {
  if (!has_bounds_) {
    lo_ = hi_ = p;
    has_bounds_ = true;
    return;
  }
  // The box only widens, so it also covers places the dragged last ring has left; it may be too
  // large but not too small.
  lo_ = glm::min(lo_, p);
  hi_ = glm::max(hi_, p);
}

void Trail_Ctrl::reset_bounds() { has_bounds_ = false; }

// The full mesh only ever grows at its end: what it already shows stays, and
// only the new points and triangles are added.
void Trail_Ctrl::hand_full_mesh() {
  if (!mesh) return;
  // After a cut mesh, or when the mesh holds more than the arrays, its contents are no true
  // beginning of the trail, so it is filled from empty.
  if (!mesh_full_ || mesh->positions.size() > new_verts.size() || mesh->indices.size() > new_trig.size()) {
    mesh->positions.clear();
    mesh->normals.clear();
    mesh->uvs.clear();
    mesh->indices.clear();
    reset_bounds();
  }
  for (size_t i = mesh->positions.size(); i < new_verts.size(); ++i) grow_bounds(new_verts[i]);
  mesh->positions.insert(mesh->positions.end(), new_verts.begin() + long(mesh->positions.size()), new_verts.end());
  mesh->normals.insert(mesh->normals.end(), new_normals.begin() + long(mesh->normals.size()), new_normals.end());
  mesh->uvs.insert(mesh->uvs.end(), new_uv.begin() + long(std::min(mesh->uvs.size(), new_uv.size())), new_uv.end());
  mesh->indices.insert(mesh->indices.end(), new_trig.begin() + long(mesh->indices.size()), new_trig.end());
  mesh_full_ = true;
  mesh->mark_changed(Bounds{(lo_ + hi_) * 0.5f, (hi_ - lo_) * 0.5f});
}

void Trail_Ctrl::hand_cut_mesh(const std::vector<Vec3>& normals, const std::vector<Vec2>& uvs,
                               const std::vector<int>& trig) {
  if (!mesh) return;
  // Makes the next hand_full_mesh fill the mesh again instead of appending to cut data.
  mesh_full_ = false;
  mesh->positions = temp_verts;
  mesh->normals = normals;
  mesh->uvs = uvs;
  mesh->indices.assign(trig.begin(), trig.end());
  mesh->mark_changed();
}

void Trail_Ctrl::Mesh_End_Close(bool ii) {
  std::vector<Vec3>& pts = ii ? temp_verts : new_verts;
  // With ii the ring at step in the cut copy is moved, otherwise the last ring of the full trail.
  const int first = ii ? step : tube_vertices_Length - 8;
  if (first < 0 || size_t(first + 8) > pts.size()) return;
  for (int k = 0; k < 8; ++k)
    if (Transform* n = circle_node_trans[size_t(k)].get()) pts[size_t(first + k)] = n->position();
  if (!mesh) return;
  if (ii) {
    // The ring is written into the mesh only while the mesh shows this very cut.
    if (mesh_full_ || mesh->positions.size() != pts.size()) return;
    for (int k = 0; k < 8; ++k) mesh->positions[size_t(first + k)] = pts[size_t(first + k)];
    mesh->mark_changed();
    return;
  }
  if (!mesh_full_ || mesh->positions.size() != pts.size()) {
    hand_full_mesh();
    return;
  }
  for (int k = 0; k < 8; ++k) {
    mesh->positions[size_t(first + k)] = pts[size_t(first + k)];
    grow_bounds(pts[size_t(first + k)]);
  }
  mesh->mark_changed(Bounds{(lo_ + hi_) * 0.5f, (hi_ - lo_) * 0.5f});
}

// The collider takes the mesh afresh: everything but its old last band is
// what it already holds, so only the new end is handed over.
void Trail_Ctrl::refresh_collider() {
  GrowingMeshCollider* col = m_MeshCollider.get();
  if (!col) return;
  // The last band is 4 * 2 = 8 triangles, and its end ring was still moving after the last
  // handover. With 24 triangles held, 16 stay and the rest are sent again.
  const int keep = std::max(0, std::min(collider_tris_ - 8, col->triangle_count()));
  col->truncate(keep);
  std::vector<Vec3> corners;
  const size_t total = new_trig.size() / 3;
  corners.reserve((total - size_t(keep)) * 3);
  for (size_t i = size_t(keep) * 3; i < total * 3; ++i) corners.push_back(new_verts[size_t(new_trig[i])]);
  col->append(corners);
  collider_tris_ = int(total);
  ++refreshes_;
}

void Trail_Ctrl::fixed_update() {
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (!rec || !rec->start_react || rec->is_pause) return;
  if (Transform* h = hero_trans.get()) {
    // Remembered for Over_End_Length_Action, which puts the craft back at the last pose seen while
    // growing.
    hero_trans_pos_rem = h->position();
    hero_trans_rot_rem = h->rotation();
  }
  const int s = rec->growth_step();
  if (s % new_trail_frame_num != trail_type_num) {
    Mesh_End_Close(false);
    return;
  }
  New_Mesh();
  // Every second ring renews the collider. With 15 steps per ring and trail_type_num 3, rings come
  // at 3, 18, 33 and 48, and the collider at 33 and 63; step 3 is held back by the second test.
  if (s % rebounds_frame_num == trail_type_num && s > new_trail_frame_num) refresh_collider();
}

void Trail_Ctrl::update() {
  Record_And_Replay* rec = m_Record_And_Replay.get();
  if (rec && !rec->start_react) rewind_frame();
}

void Trail_Ctrl::rewind_frame() {
  const int now = m_Record_And_Replay->do_step;
  if (now != 0) {
    is_finish_Back_Act = false;
    // A resting slider leaves the step unchanged and costs no work.
    if (now == m_Record_And_Replay_step_rem) return;
    m_Record_And_Replay_step_rem = now;
    // The first point of the ring that should end the shown trail. With 15 steps per ring, type 0
    // and factor 2, step 32 gives (2 + 2) * 8 = 32, the start of the fifth ring.
    const int f = (frame_fix_factor + (now - trail_type_num) / new_trail_frame_num) * 8;
    if (f != step) {
      if (f >= tube_vertices_Length) {
        Over_End_Length_Action();
      } else {
        already_over_trail_length = false;
        step = f;
        Mesh_Hide();
      }
    }
    // Within the same ring no new cut is needed; just its end is moved to the craft.
    if (f == step && f < tube_vertices_Length) Mesh_End_Close(true);
    return;
  }
  if (is_finish_Back_Act) return;
  // Back at the start: the trail begins again from nothing at the hero. The
  // cut-back state goes too, so the next rewind never shows this one's points.
  is_finish_Back_Act = true;
  new_verts.clear();
  new_trig.clear();
  new_normals.clear();
  new_uv.clear();
  temp_verts.clear();
  step = 0;
  m_Record_And_Replay_step_rem = 0;
  mesh_full_ = false;
  if (GrowingMeshCollider* col = m_MeshCollider.get()) col->clear();
  collider_tris_ = 0;
  // Comes after the clearing, because the rebuilt triangles count their points from 0 again.
  Init_action();
}

// Shows the trail up to and including the ring at step. Each band has 24 indices for 8 points,
// hence 3 * step: step 16 keeps 24 points and 48 indices, which is three rings and two bands. Only
// copies are cut, so sliding forward can show the later rings again.
void Trail_Ctrl::Mesh_Hide() {
  const size_t n = std::min(size_t(step + 8), new_verts.size());
  temp_verts.assign(new_verts.begin(), new_verts.begin() + long(n));
  std::vector<Vec3> normals(new_normals.begin(), new_normals.begin() + long(std::min(n, new_normals.size())));
  std::vector<Vec2> uvs(new_uv.begin(), new_uv.begin() + long(std::min(n, new_uv.size())));
  std::vector<int> trig(new_trig.begin(), new_trig.begin() + long(std::min(size_t(3 * step), new_trig.size())));
  for (int k = 0; k < 8; ++k)
    if (Transform* node = circle_node_trans[size_t(k)].get(); node && size_t(step + k) < temp_verts.size())
      temp_verts[size_t(step + k)] = node->position();
  hand_cut_mesh(normals, uvs, trig);
}

void Trail_Ctrl::Over_End_Length_Action() {
  if (already_over_trail_length) return;
  // The craft is moved before Mesh_Hide reads the nodes, so the end ring closes at the restored
  // pose.
  if (Transform* h = hero_trans.get()) h->set_position_and_rotation(hero_trans_pos_rem, hero_trans_rot_rem);
  already_over_trail_length = true;
  step = tube_vertices_Length - 8;
  Mesh_Hide();
}

// Leaves the last ring where it was and adds one more at the nodes' present places.
void Trail_Ctrl::End_Trail_Mesh() { New_Mesh(); }

KC_REFLECT(Trail_Ctrl) {
  c.field("m_Record_And_Replay", &Trail_Ctrl::m_Record_And_Replay)
      .field("circle_node_trans", &Trail_Ctrl::circle_node_trans)
      .field("hero_trans", &Trail_Ctrl::hero_trans)
      .field("hero_trans_pos_rem", &Trail_Ctrl::hero_trans_pos_rem)
      .field("hero_trans_rot_rem", &Trail_Ctrl::hero_trans_rot_rem)
      .field("uv_h", &Trail_Ctrl::uv_h)
      .field("tube_vertices_Length", &Trail_Ctrl::tube_vertices_Length)
      .field("m_MeshCollider", &Trail_Ctrl::m_MeshCollider)
      .field("step", &Trail_Ctrl::step)
      .field("m_Record_And_Replay_step_rem", &Trail_Ctrl::m_Record_And_Replay_step_rem)
      .field("is_finish_Back_Act", &Trail_Ctrl::is_finish_Back_Act)
      .field("trail_type_num", &Trail_Ctrl::trail_type_num)
      .field("frame_fix_factor", &Trail_Ctrl::frame_fix_factor)
      .field("new_trail_frame_num", &Trail_Ctrl::new_trail_frame_num)
      .field("rebounds_frame_num", &Trail_Ctrl::rebounds_frame_num)
      .field("already_over_trail_length", &Trail_Ctrl::already_over_trail_length)
      .property<int>("collider_triangles", [](const Trail_Ctrl& t) { return t.collider_triangles(); }, nullptr)
      .op("New_Mesh", &Trail_Ctrl::New_Mesh)
      .op("Mesh_Hide", &Trail_Ctrl::Mesh_Hide)
      .op("Over_End_Length_Action", &Trail_Ctrl::Over_End_Length_Action)
      .op("End_Trail_Mesh", &Trail_Ctrl::End_Trail_Mesh)
      .op("Mesh_End_Close", &Trail_Ctrl::Mesh_End_Close)
      .op("Init_action", &Trail_Ctrl::Init_action);
}

}  // namespace kc::game
