/*
 * Mirrors a scene's colliders, rigidbodies and joints into a physics world and carries the results
 * back. Components register themselves and set a dirty flag; the next step or ray cast then
 * rebuilds which world bodies exist and which colliders sit on them. Each entry remembers the
 * values last given to the world, so later passes compare against the components and send
 * differences. A step runs in a fixed order: follow moved objects, push body state and queued
 * forces, update colliders and joints, step the world, write poses back, then deliver contact
 * callbacks. Ray casts run a shorter sync first, so they see objects where the scene has them now.
 */
#include "engine/physics/physics_scene.hpp"

#include <algorithm>
#include <array>

#include "engine/core/behaviour.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/configurable_joint.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/geometry/mesh.hpp"

namespace kc {

namespace {

// The raw fields of a collider, so a field written without changed() is
// noticed too.
using ColliderKey = std::array<float, 10>;

// Slot 0 holds the trigger flag, 1 to 3 the center, 4 and 5 friction and bounciness, and 6 to 8
// the size of the primitive shapes. update_colliders reads slots 4 and 5 by number to spot a
// material change, so those positions must stay put. Mesh colliders leave the later slots at zero;
// their geometry is tracked by mesh pointer and version instead.
ColliderKey key_of(const Collider& c) {
  ColliderKey k{float(c.is_trigger), c.center.x, c.center.y, c.center.z, c.friction, c.bounciness, 0, 0, 0, 0};
  if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
    k[6] = b->size.x, k[7] = b->size.y, k[8] = b->size.z;
  } else if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
    k[6] = s->radius;
  } else if (auto* p = dynamic_cast<const CapsuleCollider*>(&c)) {
    k[6] = p->radius, k[7] = p->height, k[8] = float(p->direction);
  }
  return k;
}

// Splits one bit mask into a lock per axis; callers pass the three position flags or the three
// rotation flags.
AxisLocks locks(int flags, int x, int y, int z) { return AxisLocks{(flags & x) != 0, (flags & y) != 0, (flags & z) != 0}; }

BodyType type_of(const Rigidbody* rb) {
  if (!rb) return BodyType::Static;
  return rb->is_kinematic ? BodyType::Kinematic : BodyType::Dynamic;
}

// Exact comparison of what forces a collider to be made anew. Friction and bounce are left out
// because they belong to the body, and mesh data because it is compared by pointer and version
// elsewhere. For mesh kinds, size carries the signed scale, so rescaling the object counts as a
// new shape.
bool same_shape(const ColliderSettings& a, const ColliderSettings& b) {
  return a.kind == b.kind && a.center == b.center && a.rotation == b.rotation && a.size == b.size &&
         a.radius == b.radius && a.height == b.height && a.trigger == b.trigger;
}

// Ray casts go to the scene's physics; a scene without bodies or colliders
// simply has nothing to hit.
[[maybe_unused]] const bool kQueriesRegistered = [] {
  // Runs during static initialisation, before any scene is needed: the lambdas look up the scene's
  // PhysicsScene on each call, and without one they report a miss or an empty list.
  PhysicsQueryProvider p;
  p.raycast = [](Scene& s, const RayQuery& q, RaycastHit& hit) {
    PhysicsScene* ps = s.find_service<PhysicsScene>();
    return ps && ps->raycast(q, hit);
  };
  p.raycast_all = [](Scene& s, const RayQuery& q) {
    PhysicsScene* ps = s.find_service<PhysicsScene>();
    return ps ? ps->raycast_all(q) : std::vector<RaycastHit>{};
  };
  set_physics_query_provider(std::move(p));
  return true;
}();

}  // namespace

// One registered collider and what the world last received for it. An owner of 0 means it sits on
// no body and waits for rebuild_structure; wid is the world's own id and changes whenever the
// collider is recreated.
struct PhysicsScene::ColliderEntry {
  Collider* c = nullptr;
  unsigned owner = 0;  // world body id once attached
  ColliderId wid = kNoCollider;
  ColliderSettings placed;  // what the world was given, mesh aside
  unsigned long long version = 0;
  unsigned long long seen_transform = ~0ull;
  ColliderKey key{};
  const Mesh* mesh = nullptr;
  std::uint64_t mesh_version = 0;
  bool enabled_in_world = true;
};

// One world body, keyed by the id of the object it stands for. The copied settings are what
// push_body and follow_objects compare against, so whoever sends a value to the world must store
// it here too.
struct PhysicsScene::BodyEntry {
  unsigned id = 0;
  Ref<Object> object;  // a static body's object may go before its entry does
  Rigidbody* rb = nullptr;  // null: static colliders
  BodyType type = BodyType::Static;
  std::vector<ColliderEntry*> colliders;
  // Transform version at the last exchange in either direction. A different version later means
  // something other than write_back touched the transform.
  unsigned long long seen_version = 0;
  Vec3 last_position{0};
  Quat last_rotation{1, 0, 0, 0};
  int layer = 0;
  PhysicsMaterial material;
  // Settings last given to the world.
  float mass = 1, drag = 0, angular_drag = 0;
  bool use_gravity = true, continuous = false;
  int constraints = 0;
};

// One registered joint with the component values it was last built from. A wid of kNoJoint means
// it is not in the world, for instance while its connected body has no entry yet.
struct PhysicsScene::JointEntry {
  ConfigurableJoint* j = nullptr;
  JointId wid = kNoJoint;
  unsigned body = 0, connected = 0;
  Rigidbody* connected_rb = nullptr;
  Vec3 anchor{0}, connected_anchor{0};
  bool auto_anchor = true, lock_linear = true;
  Quat target{1, 0, 0, 0};
  JointDrive drive;
};

PhysicsScene::PhysicsScene(Scene& scene) : scene_(&scene) {}
PhysicsScene::~PhysicsScene() = default;

PhysicsScene::BodyEntry* PhysicsScene::find_body(unsigned id) const {
  auto it = bodies_.find(id);
  return it == bodies_.end() ? nullptr : it->second.get();
}

// Linear search by world id. Pass ids that the world reported: kNoCollider would match the first
// entry that is not attached.
PhysicsScene::ColliderEntry* PhysicsScene::find_collider(ColliderId id) const {
  for (auto& e : colliders_)
    if (e->wid == id) return e.get();
  return nullptr;
}

// --- registration ---

void PhysicsScene::add_body(Rigidbody& rb) {
  // emplace keeps an existing registration, so for one object the first Rigidbody stays in the
  // map.
  rigidbodies_.emplace(rb.object().id(), &rb);
  dirty_ = true;
}

void PhysicsScene::remove_body(Rigidbody& rb) {
  auto it = rigidbodies_.find(rb.object().id());
  // The pointer is compared as well as the id, so removing a component that was never the
  // registered one leaves the object's body alone.
  if (it == rigidbodies_.end() || it->second != &rb) return;
  rigidbodies_.erase(it);
  // The world lets go at once: nothing may point at the component after this.
  if (BodyEntry* b = find_body(rb.object().id()); b && b->rb == &rb) drop_body(b->id);
  // Colliders that sat on this body need a new owner: a Rigidbody further up the hierarchy, or a
  // static body of their own.
  dirty_ = true;
}

// Adding the same collider twice does nothing. Entries live on the heap because
// BodyEntry::colliders holds raw pointers to them, which must survive growth of the vector.
void PhysicsScene::add_collider(Collider& c) {
  for (auto& e : colliders_)
    if (e->c == &c) return;
  auto e = std::make_unique<ColliderEntry>();
  e->c = &c;
  colliders_.push_back(std::move(e));
  dirty_ = true;
}

void PhysicsScene::remove_collider(Collider& c) {
  auto it = std::find_if(colliders_.begin(), colliders_.end(), [&](auto& e) { return e->c == &c; });
  if (it == colliders_.end()) return;
  // Detach before erasing: the body's list still points at this entry, and erasing destroys it.
  detach_collider(**it);
  colliders_.erase(it);
  dirty_ = true;
}

void PhysicsScene::add_joint(ConfigurableJoint& j) {
  for (auto& e : joints_)
    if (e->j == &j) return;
  auto e = std::make_unique<JointEntry>();
  e->j = &j;
  joints_.push_back(std::move(e));
  dirty_ = true;
}

void PhysicsScene::remove_joint(ConfigurableJoint& j) {
  auto it = std::find_if(joints_.begin(), joints_.end(), [&](auto& e) { return e->j == &j; });
  if (it == joints_.end()) return;
  if ((*it)->wid != kNoJoint) world_.remove_joint((*it)->wid);
  joints_.erase(it);
}

// --- structure ---

unsigned PhysicsScene::owner_of(const Collider& c) const {
  // The search starts at the collider's own object and the nearest Rigidbody upwards wins. A
  // collider on object 7 under object 3, where just 3 has a Rigidbody, belongs to body 3; with no
  // Rigidbody on the way up it gets static body 7. It consults the registered components rather
  // than the world bodies, so it works before those are made.
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    const unsigned id = t->object().id();
    if (rigidbodies_.count(id)) return id;
  }
  return c.object().id();
}

// Creates the world body and records each setting as it is sent, so the next push_body finds no
// difference. A null rb makes a static body. The id must not be in use yet; rebuild_structure
// checks with find_body first.
PhysicsScene::BodyEntry& PhysicsScene::make_body(unsigned id, Object& object, Rigidbody* rb) {
  auto e = std::make_unique<BodyEntry>();
  BodyEntry& b = *e;
  b.id = id;
  b.object = &object;
  b.rb = rb;
  b.type = type_of(rb);
  BodySettings s;
  s.type = b.type;
  s.position = b.last_position = object.transform().position();
  s.rotation = b.last_rotation = object.transform().rotation();
  s.layer = b.layer = std::clamp(object.layer(), 0, kLayerCount - 1);
  if (rb) {
    s.mass = b.mass = rb->mass;
    s.linear_damping = b.drag = rb->drag;
    s.angular_damping = b.angular_drag = rb->angular_drag;
    s.use_gravity = b.use_gravity = rb->use_gravity;
    s.continuous = b.continuous = rb->continuous;
    b.constraints = rb->constraints;
    s.freeze_position = locks(rb->constraints, freeze::PositionX, freeze::PositionY, freeze::PositionZ);
    s.freeze_rotation = locks(rb->constraints, freeze::RotationX, freeze::RotationY, freeze::RotationZ);
    // The settings have just gone out in full. Queued velocities and forces stay pending for
    // push_body.
    rb->pending().settings = false;
  }
  world_.add_body(id, s);
  b.seen_version = object.transform().version();
  bodies_.emplace(id, std::move(e));
  return b;
}

// Removes the body but keeps its colliders and joints registered. They are marked as not in the
// world, and the dirty flag makes the next rebuild attach and connect them again. The marking must
// come before the erase, which destroys the list being walked.
void PhysicsScene::drop_body(unsigned id) {
  BodyEntry* b = find_body(id);
  if (!b) return;
  for (ColliderEntry* c : b->colliders) {
    c->wid = kNoCollider;
    c->owner = 0;
  }
  for (auto& j : joints_)
    if (j->body == id || j->connected == id) j->wid = kNoJoint;
  world_.remove_body(id);
  bodies_.erase(id);
  dirty_ = true;
}

void PhysicsScene::detach_collider(ColliderEntry& e) {
  // Look the body up before owner is cleared below; it may be null for a collider that was never
  // attached, which is fine.
  BodyEntry* b = find_body(e.owner);
  if (e.wid != kNoCollider) world_.remove_collider(e.wid);
  e.wid = kNoCollider;
  e.owner = 0;
  if (!b) return;
  std::erase(b->colliders, &e);
  // The departed collider may have been the one that gave the body its friction and bounce.
  update_material(*b);
}

// Placement and size of a collider in its body's space, object scale baked in.
bool PhysicsScene::collider_settings(const ColliderEntry& e, ColliderSettings& out) const {
  const BodyEntry* b = find_body(e.owner);
  if (!b) return false;
  const Collider& c = *e.c;
  const Transform& ct = c.transform();
  const Transform& bt = b->object->transform();
  // Meshes use the signed scale, so a negative axis mirrors their vertices. Primitive shapes take
  // the absolute value, since their sizes must not turn negative.
  const Vec3 signed_scale = ct.lossy_scale();
  const Vec3 scale = glm::abs(signed_scale);
  const Quat body_inv = glm::inverse(bt.rotation());
  out = ColliderSettings{};
  // The offset is taken in world space and turned back by the body's rotation, so it stays in
  // world units and the body's scale is already in it. With the body at (5, 0, 0) turned 90
  // degrees about y, a collider center at (7, 0, 0) gives the offset (2, 0, 0) and then (0, 0, 2).
  out.center = body_inv * (ct.transform_point(c.center) - bt.position());
  out.rotation = body_inv * ct.rotation();
  out.trigger = c.is_trigger;
  switch (c.shape()) {
    case ColliderShape::Box:
      out.kind = ShapeKind::Box;
      out.size = glm::abs(static_cast<const BoxCollider&>(c).size) * scale;
      break;
    case ColliderShape::Sphere:
      out.kind = ShapeKind::Sphere;
      // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
      // becomes 1.5.
      out.radius = static_cast<const SphereCollider&>(c).radius * std::max({scale.x, scale.y, scale.z});
      break;
    case ColliderShape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      // The length follows the scale along the capsule's axis and the radius the larger of the
      // other two. With direction 0, scale (2, 1, 3), radius 0.5 and height 2, across is 3, so the
      // radius becomes 1.5 and the height 4.
      const int axis = std::clamp(cap.direction, 0, 2);
      float across = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, scale[i]);
      out.kind = ShapeKind::Capsule;
      out.radius = cap.radius * across;
      out.height = cap.height * scale[axis];
      // The world's capsules lie along y.
      if (axis == 0) out.rotation = out.rotation * angle_axis(90, Vec3(0, 0, 1));
      // Multiplying on the right turns the capsule in its own space, before the collider's
      // rotation applies. A quarter turn about x lays y onto z; its sense does not matter, as a
      // capsule looks the same from both ends.
      if (axis == 2) out.rotation = out.rotation * angle_axis(90, Vec3(1, 0, 0));
      break;
    }
    case ColliderShape::Mesh: {
      out.kind = ShapeKind::Mesh;
      out.size = signed_scale;  // baked into the vertices; kept to notice a change
      // The mesh origin is placed at the object's position. The collider's own center is added to
      // the vertices below, so it must not be counted here as well.
      out.center = body_inv * (ct.position() - bt.position());
      auto mesh = static_cast<const MeshCollider&>(c).effective_mesh();
      if (mesh && mesh->triangle_count() > 0) {
        auto data = std::make_shared<MeshData>();
        // A mesh with blend shapes collides in its deformed state, not its rest pose.
        data->vertices = mesh->blend_shape_count() > 0 ? mesh->deformed_positions() : mesh->positions;
        for (Vec3& v : data->vertices) v = v * signed_scale + c.center * signed_scale;
        data->indices = mesh->indices;
        // Uvs are passed on just when there is one per vertex; otherwise the mesh goes without
        // them.
        if (mesh->uvs.size() == mesh->positions.size()) data->uvs = mesh->uvs;
        out.mesh = std::move(data);
      }
      break;
    }
    case ColliderShape::GrowingMesh: {
      out.kind = ShapeKind::GrowingMesh;
      // sync_growing reads this scale back from the placed settings to bake triangles that arrive
      // later.
      out.size = signed_scale;
      out.center = body_inv * (ct.position() - bt.position());
      const auto& corners = static_cast<const GrowingMeshCollider&>(c).corners();
      if (!corners.empty()) {
        auto data = std::make_shared<MeshData>();
        data->vertices.reserve(corners.size());
        for (const Vec3& v : corners) data->vertices.push_back(v * signed_scale);
        data->indices.resize(corners.size());
        // Corners are not shared between triangles, so the indices simply count up: six corners
        // give 0 to 5, two triangles.
        for (size_t i = 0; i < corners.size(); ++i) data->indices[i] = std::uint32_t(i);
        out.mesh = std::move(data);
      }
      break;
    }
  }
  return true;
}

// A growing mesh hands the world only what changed at its end: the cut back,
// then the triangles after what the world still holds.
void PhysicsScene::sync_growing(ColliderEntry& e) {
  auto& g = static_cast<GrowingMeshCollider&>(*e.c);
  if (e.wid == kNoCollider) return;
  const int held = world_.mesh_triangle_count(e.wid);
  // The world can keep a triangle if the collider has not changed it and the world really holds
  // it. Say it holds 100, 90 are unchanged and the trail now has 95: the world is cut to 90, then
  // the corners from 270 to 284 are appended as five triangles.
  const int keep = std::min(g.unchanged_triangles(), held);
  if (keep == g.triangle_count() && held == keep) return;
  if (held > keep) world_.truncate_mesh(e.wid, keep);
  const auto& corners = g.corners();
  const size_t from = size_t(keep) * 3;
  if (from < corners.size()) {
    // The scale of the last placement, to match the triangles already there. If the object's scale
    // has changed, update_colliders goes on to recreate the whole collider.
    const Vec3 scale = e.placed.size;
    std::vector<Vec3> added(corners.begin() + long(from), corners.end());
    for (Vec3& v : added) v *= scale;
    std::vector<std::uint32_t> indices(added.size());
    // Indices refer to the added corners, so they start at 0 for each batch.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint32_t(i);
    world_.append_mesh(e.wid, added, indices);
  }
  // Called last, once the cut and the append have both been made.
  g.handed_over();
}

// Puts a collider into the body named by its owner, which must already be set. The versions and
// key are recorded along the way, so update_colliders does not treat the fresh collider as
// changed.
void PhysicsScene::attach_collider(ColliderEntry& e) {
  BodyEntry* b = find_body(e.owner);
  if (!b) return;
  ColliderSettings s;
  collider_settings(e, s);
  e.version = e.c->version();
  e.key = key_of(*e.c);
  e.seen_transform = e.c->transform().version();
  if (auto* mc = dynamic_cast<MeshCollider*>(e.c)) {
    auto mesh = mc->effective_mesh();
    e.mesh = mesh.get();
    e.mesh_version = mesh ? mesh->version() : 0;
  }
  e.wid = world_.add_collider(e.owner, s);
  // The remembered copy needs no vertices: same_shape does not look at them, and keeping them
  // would hold the mesh data in memory.
  s.mesh.reset();
  e.placed = s;
  // The world just received the whole trail, so there is no tail left to send.
  if (e.c->shape() == ColliderShape::GrowingMesh) static_cast<GrowingMeshCollider*>(e.c)->handed_over();
  if (std::find(b->colliders.begin(), b->colliders.end(), &e) == b->colliders.end()) b->colliders.push_back(&e);
  update_material(*b);
}

// A body's surfaces take the first solid collider's friction and bounce.
void PhysicsScene::update_material(BodyEntry& b) {
  // The order is that of the body's collider list, so the earliest attached solid collider
  // decides. Triggers are passed over, and a body with nothing but triggers gets the default
  // material.
  PhysicsMaterial m;
  for (ColliderEntry* c : b.colliders)
    if (c->wid != kNoCollider && !c->c->is_trigger) {
      m = PhysicsMaterial{c->c->friction, c->c->bounciness};
      break;
    }
  if (m.friction == b.material.friction && m.bounce == b.material.bounce) return;
  b.material = m;
  world_.set_material(b.id, m);
}

// Called on each rebuild and otherwise on each step, so edits to the settings fields take effect
// without a dirty flag. Without a settings object, gravity is 9.81 downwards and no layer pair is
// ignored.
void PhysicsScene::apply_scene_settings() {
  const PhysicsSettings* ps = settings_.get();
  const Vec3 gravity = ps ? ps->gravity : Vec3(0, -9.81f, 0);
  if (gravity != applied_gravity_) {
    world_.set_gravity(gravity);
    applied_gravity_ = gravity;
  }
  const std::vector<Vec2> ignored = ps ? ps->ignored_layer_pairs : std::vector<Vec2>{};
  if (ignored != applied_ignored_) {
    // Old pairs are switched back on before the new ones are switched off. In the other order, a
    // pair in both lists would end up colliding.
    for (const Vec2& p : applied_ignored_) world_.set_layers_collide(int(p.x), int(p.y), true);
    for (const Vec2& p : ignored) world_.set_layers_collide(int(p.x), int(p.y), false);
    applied_ignored_ = ignored;
  }
}

// Brings world bodies, collider ownership and joints in line with the registered components. The
// order matters: stale bodies go, colliders with a new owner are detached, Rigidbody bodies are
// made, colliders are attached, and joints come last because they need their bodies to exist.
void PhysicsScene::rebuild_structure() {
  dirty_ = false;
  settings_ = scene_->find_instance<PhysicsSettings>();
  apply_scene_settings();
  std::vector<unsigned> wanted(colliders_.size());
  for (size_t i = 0; i < colliders_.size(); ++i) wanted[i] = owner_of(*colliders_[i]->c);
  // Bodies that no longer match what their object carries go first.
  std::vector<unsigned> stale;
  for (auto& [id, b] : bodies_) {
    // A body made for a Rigidbody stays while that same component is registered. A static one
    // stays until a Rigidbody registers on its object, because both kinds use the object's id and
    // cannot exist side by side.
    auto rb = rigidbodies_.find(id);
    bool keep;
    if (b->rb) keep = rb != rigidbodies_.end() && rb->second == b->rb;
    else keep = rb == rigidbodies_.end();  // empty ones go after the step (see drop_empty_static)
    if (!keep) stale.push_back(id);
  }
  // Dropped in a second loop, since drop_body erases from the map walked above.
  for (unsigned id : stale) drop_body(id);
  // drop_body raised the flag again, but the rest of this function does the work it asks for.
  dirty_ = false;
  for (size_t i = 0; i < colliders_.size(); ++i)
    if (colliders_[i]->owner != 0 && colliders_[i]->owner != wanted[i]) detach_collider(*colliders_[i]);
  for (auto& [id, rb] : rigidbodies_)
    if (!find_body(id)) make_body(id, rb->object(), rb);
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderEntry& e = *colliders_[i];
    if (e.owner != 0) continue;
    // Bodies with a Rigidbody were made just above, so a missing one here is a static body on the
    // collider's own object.
    if (!find_body(wanted[i])) make_body(wanted[i], e.c->object(), nullptr);
    e.owner = wanted[i];
    attach_collider(e);
  }
  for (auto& j : joints_)
    if (j->wid == kNoJoint) connect_joint(*j);
}

// --- joints ---

void PhysicsScene::connect_joint(JointEntry& e) {
  // The component's values are copied before any early return. A joint that cannot be built yet
  // would otherwise look changed to update_joints on each step; this way it waits for the next
  // rebuild or a real edit.
  ConfigurableJoint& j = *e.j;
  e.body = j.object().id();
  e.connected_rb = j.connected_body.get();
  e.anchor = j.anchor;
  e.connected_anchor = j.connected_anchor;
  e.auto_anchor = j.auto_connected_anchor;
  e.lock_linear = j.lock_linear;
  e.target = j.target_rotation;
  e.drive = JointDrive{j.drive_spring, j.drive_damper, j.drive_max_force};
  const BodyEntry* b = find_body(e.body);
  // The joint's own object must carry a Rigidbody.
  if (!b || !b->rb) return;
  JointSettings s;
  s.body = e.body;
  // World bodies have no scale, so the anchor is scaled here. An anchor on a connected body is
  // scaled by that body's object, while one fixed to the world is passed as it is.
  s.anchor = j.anchor * j.transform().lossy_scale();
  s.lock_linear = j.lock_linear;
  s.drive = e.drive;
  if (e.connected_rb) {
    const BodyEntry* other = find_body(e.connected_rb->object().id());
    if (!other || other->rb != e.connected_rb) return;  // waits for the connected body
    s.connected_to_world = false;
    s.connected = e.connected = other->id;
    if (!j.auto_connected_anchor) {
      s.given_connected_anchor = true;
      s.connected_anchor = j.connected_anchor * other->object->transform().lossy_scale();
    }
  } else {
    e.connected = 0;
    if (!j.auto_connected_anchor) {
      s.given_connected_anchor = true;
      s.connected_anchor = j.connected_anchor;
    }
  }
  e.wid = world_.add_joint(s);
  if (e.wid != kNoJoint) world_.set_joint_target(e.wid, e.target);
}

void PhysicsScene::update_joints() {
  for (auto& p : joints_) {
    JointEntry& e = *p;
    ConfigurableJoint& j = *e.j;
    // A change to the connected body, the anchors or the linear lock rebuilds the joint; the drive
    // and the target rotation are updated in place further down.
    const bool reshaped = j.connected_body.get() != e.connected_rb || j.anchor != e.anchor ||
                          j.connected_anchor != e.connected_anchor || j.auto_connected_anchor != e.auto_anchor ||
                          j.lock_linear != e.lock_linear;
    if (reshaped) {
      if (e.wid != kNoJoint) world_.remove_joint(e.wid);
      e.wid = kNoJoint;
      connect_joint(e);
      continue;
    }
    if (e.wid == kNoJoint) continue;
    const JointDrive d{j.drive_spring, j.drive_damper, j.drive_max_force};
    if (d.stiffness != e.drive.stiffness || d.damping != e.drive.damping || d.max_force != e.drive.max_force) {
      e.drive = d;
      world_.set_joint_drive(e.wid, d);
    }
    if (j.target_rotation != e.target) {
      e.target = j.target_rotation;
      world_.set_joint_target(e.wid, e.target);
    }
  }
}

// --- per step ---

void PhysicsScene::follow_objects(BodyEntry& b) {
  if (!b.object) return;
  const Transform& t = b.object->transform();
  // Checked ahead of the transform version, so a layer change is noticed on an object that has not
  // moved.
  if (const int layer = std::clamp(b.object->layer(), 0, kLayerCount - 1); layer != b.layer) {
    b.layer = layer;
    world_.set_layer(b.id, layer);
  }
  const unsigned long long v = t.version();
  if (v == b.seen_version) return;
  b.seen_version = v;
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  // A new version does not have to mean a new pose. Without this test, an unmoved body would be
  // sent to the world as moved.
  if (p == b.last_position && q == b.last_rotation) return;
  b.last_position = p;
  b.last_rotation = q;
  if (b.type == BodyType::Kinematic)
    world_.move_kinematic(b.id, p, q);
  else
    world_.set_placement(b.id, p, q);  // static moved, or a dynamic body moved by code: a teleport
}

void PhysicsScene::push_body(BodyEntry& b) {
  Rigidbody& rb = *b.rb;
  const BodyId id = b.id;
  if (type_of(&rb) != b.type) {
    b.type = type_of(&rb);
    world_.set_body_type(id, b.type);
  }
  // A mass of zero or less is not sent; the body keeps its last positive one.
  if (rb.mass != b.mass && rb.mass > 0) world_.set_mass(id, b.mass = rb.mass);
  if (rb.drag != b.drag || rb.angular_drag != b.angular_drag) {
    b.drag = rb.drag;
    b.angular_drag = rb.angular_drag;
    world_.set_damping(id, b.drag, b.angular_drag);
  }
  if (rb.use_gravity != b.use_gravity) world_.set_use_gravity(id, b.use_gravity = rb.use_gravity);
  if (rb.continuous != b.continuous) world_.set_continuous(id, b.continuous = rb.continuous);
  if (rb.constraints != b.constraints) {
    b.constraints = rb.constraints;
    world_.set_freeze(id, locks(b.constraints, freeze::PositionX, freeze::PositionY, freeze::PositionZ),
                      locks(b.constraints, freeze::RotationX, freeze::RotationY, freeze::RotationZ));
  }
  Rigidbody::Pending& p = rb.pending();
  // Velocities are set before forces and impulses are added, so an impulse queued in the same step
  // builds on the new velocity instead of being replaced by it.
  if (p.velocity) world_.set_velocity(id, rb.velocity());
  // Rigidbody keeps angular velocity in degrees per second and the world in radians; write_back
  // converts the other way.
  if (p.angular_velocity) world_.set_angular_velocity(id, rb.angular_velocity() * kDeg2Rad);
  if (p.force != Vec3(0.0f)) world_.add_force(id, p.force, ForceMode::Force);
  if (p.impulse != Vec3(0.0f)) world_.add_force(id, p.impulse, ForceMode::Impulse);
  if (p.torque != Vec3(0.0f)) world_.add_torque(id, p.torque, ForceMode::Force);
  if (p.angular_impulse != Vec3(0.0f)) world_.add_torque(id, p.angular_impulse, ForceMode::Impulse);
  for (const auto& [f, at] : p.forces_at) world_.add_force_at_position(id, f, at, ForceMode::Force);
  if (p.wake) world_.wake(id);
  // Requests are cleared once passed on, so a queued force counts for a single step and a lasting
  // push must be queued again each time.
  p.velocity = p.angular_velocity = p.settings = p.wake = false;
  p.force = p.torque = p.impulse = p.angular_impulse = Vec3(0.0f);
  p.forces_at.clear();
}

// Finds colliders whose fields, transform or mesh changed and does the least that brings the world
// up to date: nothing, a new material, a new mesh in place, or a new collider. Placement is
// relative to the body, so follow_objects must have run first.
void PhysicsScene::update_colliders() {
  for (auto& p : colliders_) {
    ColliderEntry& e = *p;
    if (e.owner == 0) continue;
    Collider& c = *e.c;
    auto* mc = c.shape() == ColliderShape::Mesh ? static_cast<MeshCollider*>(&c) : nullptr;
    std::shared_ptr<Mesh> mesh = mc ? mc->effective_mesh() : nullptr;
    const bool mesh_changed = mc && (mesh.get() != e.mesh || (mesh ? mesh->version() : 0) != e.mesh_version);
    const unsigned long long tv = c.transform().version();
    const ColliderKey key = key_of(c);
    // Runs ahead of the early exit below, because neither the key nor that test looks at how many
    // triangles a trail has.
    if (c.shape() == ColliderShape::GrowingMesh) sync_growing(e);
    if (!mesh_changed && tv == e.seen_transform && c.version() == e.version && key == e.key) continue;
    // A new transform version alone often ends in no world call: a collider that moved along with
    // its body has the same relative placement, which same_shape then confirms.
    e.seen_transform = tv;
    e.version = c.version();
    const bool material_changed = key[4] != e.key[4] || key[5] != e.key[5];
    e.key = key;
    ColliderSettings s;
    if (!collider_settings(e, s)) continue;
    if (mesh_changed || (mc && !same_shape(s, e.placed))) {
      e.mesh = mesh.get();
      e.mesh_version = mesh ? mesh->version() : 0;
      // With the placement unchanged, the mesh is swapped inside the existing collider. Otherwise
      // control falls through and the collider is made anew with the new mesh.
      if (e.wid != kNoCollider && same_shape(s, e.placed)) {
        world_.set_collider_mesh(e.wid, s.mesh ? *s.mesh : MeshData{});
        continue;
      }
    } else if (same_shape(s, e.placed)) {
      if (material_changed)
        if (BodyEntry* b = find_body(e.owner)) update_material(*b);
      continue;
    }
    // Shape or placement changed: a new collider in the same body keeps the
    // body's pairs going (they are tracked per body), so no exit and enter.
    if (e.wid != kNoCollider) world_.remove_collider(e.wid);
    e.wid = world_.add_collider(e.owner, s);
    s.mesh.reset();
    e.placed = s;
    // The new collider was built from the full corner list.
    if (c.shape() == ColliderShape::GrowingMesh) static_cast<GrowingMeshCollider&>(c).handed_over();
    if (BodyEntry* b = find_body(e.owner)) update_material(*b);
  }
}

void PhysicsScene::write_back() {
  // Twice: a body under another body's object is dragged when that one is
  // written after it, and must be put back where the world has it.
  for (int pass = 0; pass < 2; ++pass) {
  for (auto& [id, b] : bodies_) {
    // Kinematic bodies take part in the first pass for their velocity and sleep state; their pose
    // comes from the scene, so it is not written back.
    if (!b->rb || (pass == 1 && b->type != BodyType::Dynamic)) continue;
    if (b->type == BodyType::Dynamic) {
      const Vec3 p = world_.position(id);
      const Quat q = world_.rotation(id);
      // If child B is written first and its parent A after it, A's write moves B and raises B's
      // version. The second pass sees the difference and puts B back at its world pose.
      const bool dragged = b->object->transform().version() != b->seen_version;
      if (pass == 1 && !dragged) continue;
      if (p != b->last_position || q != b->last_rotation || dragged) {
        b->last_position = p;
        b->last_rotation = q;
        b->object->transform().set_position_and_rotation(p, q);
        // Read after the write, so the next follow_objects does not mistake this change for code
        // moving the object, which would teleport the body.
        b->seen_version = b->object->transform().version();
        // The colliders moved with their body, not relative to it.
        for (ColliderEntry* c : b->colliders) c->seen_transform = c->c->transform().version();
      }
    }
    if (pass == 0)
      b->rb->world_wrote(world_.velocity(id), world_.angular_velocity(id) * kRad2Deg, world_.is_sleeping(id));
  }
  }
}

// Used before ray casts. Structure, poses and shapes go to the world, but no time passes, and
// queued forces and joint edits wait for the next step.
void PhysicsScene::sync() {
  if (dirty_) rebuild_structure();
  for (auto& [id, b] : bodies_) follow_objects(*b);
  update_colliders();
}

void PhysicsScene::physics_step(float dt) {
  if (dirty_) rebuild_structure();
  else apply_scene_settings();
  for (auto& [id, b] : bodies_) {
    follow_objects(*b);
    if (b->rb) push_body(*b);
  }
  update_colliders();
  update_joints();
  world_.step(dt);
  // Poses are written before events go out, so handlers see where objects ended up. Empty static
  // bodies are dropped after that, because dispatch ignores a contact when either body has no
  // entry.
  write_back();
  world_.dispatch_events([this](const ContactEvent& e) { dispatch(e); });
  drop_empty_static();
}

// A static body whose last collider went stays for one step, so the pairs it
// had end with exit callbacks; then it goes.
void PhysicsScene::drop_empty_static() {
  // Ids are gathered first, since drop_body erases from the map being walked.
  std::vector<unsigned> empty;
  for (auto& [id, b] : bodies_)
    if (!b->rb && b->colliders.empty()) empty.push_back(id);
  for (unsigned id : empty) {
    drop_body(id);
    dirty_ = false;
  }
}

// --- contacts ---

void PhysicsScene::dispatch(const ContactEvent& e) {
  const BodyEntry* a = find_body(unsigned(e.a));
  const BodyEntry* b = find_body(unsigned(e.b));
  if (!a || !b) return;
  // An object that is gone or switched off takes part in no event.
  for (const BodyEntry* x : {a, b})
    if (!x->object || !x->object->active_in_hierarchy()) return;
  // Solid contacts need at least one dynamic body; triggers are reported between any types.
  if (!e.trigger && a->type != BodyType::Dynamic && b->type != BodyType::Dynamic) return;
  // Each side hears of the other. The contact data is given from a's point of view, so b's side
  // gets it with the signs turned round.
  notify_side(unsigned(e.a), unsigned(e.b), e, true);
  notify_side(unsigned(e.b), unsigned(e.a), e, false);
}

void PhysicsScene::notify_side(unsigned self, unsigned other, const ContactEvent& e, bool self_is_a) {
  // Looked up again: a handler on the other side may have switched things off.
  const BodyEntry* me = find_body(self);
  const BodyEntry* them = find_body(other);
  if (!me || !them) return;
  // Held as a Ref because a handler may destroy the other object; from here on this is used rather
  // than the body entry.
  Ref<Object> other_obj = them->object;
  if (!me->object || !other_obj) return;
  // The body's object, then the objects of its child colliders.
  std::vector<Object*> targets{me->object.get()};
  for (const ColliderEntry* c : me->colliders)
    if (Object* o = &c->c->object(); std::find(targets.begin(), targets.end(), o) == targets.end()) targets.push_back(o);
  // Receivers are gathered before the first call, as handlers may add or remove components. A
  // behaviour destroyed meanwhile shows up as a null Ref and is skipped.
  std::vector<Ref<Behaviour>> receivers;
  for (Object* o : targets)
    for (auto& comp : o->components())
      if (comp->is_behaviour()) receivers.emplace_back(static_cast<Behaviour*>(comp.get()));
  if (receivers.empty()) return;
  Collision col;
  if (!e.trigger) {
    col.other = other_obj;
    col.contacts = e.points;
    // Relative velocity and normals flip for the second side: (3, 0, 0) for a reaches b as (-3, 0,
    // 0).
    col.relative_velocity = self_is_a ? e.relative_velocity : -e.relative_velocity;
    if (!self_is_a)
      for (ContactPoint& p : col.contacts) p.normal = -p.normal;
  }
  for (Ref<Behaviour>& r : receivers) {
    Behaviour* bh = r.get();
    Object* o = other_obj.get();
    // Tested before each call, because an earlier handler may have disabled this behaviour,
    // destroyed the other object or removed one of the bodies.
    if (!bh || !o || !bh->is_active_and_enabled() || !find_body(self) || !find_body(other)) continue;
    if (e.trigger) {
      switch (e.phase) {
        case ContactPhase::Begin: bh->on_trigger_enter(*o); break;
        case ContactPhase::Stay: bh->on_trigger_stay(*o); break;
        case ContactPhase::End: bh->on_trigger_exit(*o); break;
      }
    } else {
      switch (e.phase) {
        case ContactPhase::Begin: bh->on_collision_enter(col); break;
        case ContactPhase::Stay: bh->on_collision_stay(col); break;
        case ContactPhase::End: bh->on_collision_exit(col); break;
      }
    }
  }
}

// --- rays ---

bool PhysicsScene::passes(const RayHit& h, const RayQuery& q) const {
  const ColliderEntry* c = find_collider(h.collider);
  if (!c) return false;
  // The clamp keeps the shift within 32 bits, so layer 40 is tested as layer 31. A mask of 4 lets
  // through layer 2 alone, and -1 lets through every layer.
  const int layer = std::clamp(c->c->object().layer(), 0, 31);
  return ((std::uint32_t(q.layer_mask) >> layer) & 1u) != 0;
}

RaycastHit PhysicsScene::to_hit(const RayHit& h) const {
  RaycastHit out;
  const ColliderEntry* c = find_collider(h.collider);
  if (c) {
    out.collider = c->c;
    out.object = &c->c->object();
    // Null for static colliders, whose body entry has no Rigidbody.
    if (const BodyEntry* b = find_body(c->owner)) out.body = b->rb;
  }
  out.point = h.point;
  out.normal = h.normal;
  out.distance = h.distance;
  out.texture_coord = h.texture_coord;
  out.triangle_index = h.triangle_index;
  return out;
}

bool PhysicsScene::raycast(const RayQuery& q, RaycastHit& hit) {
  sync();
  RayQuery all = q;
  // A world body carries one layer, that of its own object, yet a child collider's object may be
  // on another. The world is therefore asked for hits on all layers, and passes filters them
  // afterwards.
  all.layer_mask = -1;  // layers are the colliders' objects', checked below
  for (const RayHit& h : world_.raycast_all(all))
    if (passes(h, q)) {
      // The first hit that passes is taken, which relies on the world listing hits nearest first.
      // On a miss, hit is left untouched.
      hit = to_hit(h);
      return true;
    }
  return false;
}

std::vector<RaycastHit> PhysicsScene::raycast_all(const RayQuery& q) {
  sync();
  RayQuery all = q;
  all.layer_mask = -1;
  std::vector<RaycastHit> out;
  // Filtering keeps the order in which the world returned the hits.
  for (const RayHit& h : world_.raycast_all(all))
    if (passes(h, q)) out.push_back(to_hit(h));
  return out;
}

}  // namespace kc
