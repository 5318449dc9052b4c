#pragma once
// The scene's physics: simulates the Rigidbody, Collider and
// ConfigurableJoint components of one scene on a PhysicsWorld. Made by the
// first body, collider or joint that becomes active; the engine calls
// physics_step() once per fixed step, after the behaviours' fixed_update.
//
// Bodies: a Rigidbody is a world body named by its object's id. A collider
// belongs to the nearest Rigidbody on its object or an ancestor; without one,
// each object with colliders is a static body of its own. Object scale is
// baked into the collider sizes. The body's layer is its object's layer.
//
// Each step: pending changes of the components are pushed (settings are also
// compared with what the world has, so a field written directly counts),
// kinematic and static bodies follow their objects, a dynamic body whose
// object was moved by code is teleported there, changed colliders are
// rebuilt, the world steps, dynamic bodies write their placement back, then
// contacts are dispatched.
//
// Contact dispatch, in the world's order (pairs sorted by object id):
// - to every active, enabled Behaviour on the body's object and on the
//   objects of its child colliders, side of the lower id first;
// - collision callbacks need a dynamic body in the pair (kinematic and static
//   colliders meeting each other are silent); trigger callbacks are sent for
//   any pair with a trigger collider;
// - a handler may remove or switch off objects: removal waits for the end of
//   the frame, so the objects keep receiving this frame's events; an object
//   switched off in a handler receives no further events;
// - a collider switched off (or removed) while its body stays gives exit
//   callbacks at the next step; a body or static object that leaves (removed,
//   switched off) ends its pairs silently, on both sides.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/scene_service.hpp"
#include "engine/physics/physics_query.hpp"
#include "engine/physics/physics_world.hpp"

namespace kc {

class Scene;
class Object;
class Mesh;
class Rigidbody;
class Collider;
class ConfigurableJoint;
class PhysicsSettings;
struct ContactEvent;

class PhysicsScene : public SceneService {
 public:
  explicit PhysicsScene(Scene& scene);
  ~PhysicsScene() override;

  void physics_step(float dt) override;
  int order() const override { return -100; }

  // Components tell the scene when they become active or stop being so.
  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void add_joint(ConfigurableJoint& j);
  void remove_joint(ConfigurableJoint& j);

  bool raycast(const RayQuery& q, RaycastHit& hit);
  std::vector<RaycastHit> raycast_all(const RayQuery& q);

  // Brings the world in line with the components without stepping.
  void sync();
  PhysicsWorld& world() { return world_; }

 private:
  struct ColliderEntry;
  struct BodyEntry;
  struct JointEntry;

  void rebuild_structure();
  unsigned owner_of(const Collider& c) const;
  BodyEntry& make_body(unsigned id, Object& object, Rigidbody* rb);
  void drop_body(unsigned id);
  void attach_collider(ColliderEntry& e);
  void sync_growing(ColliderEntry& e);
  void detach_collider(ColliderEntry& e);
  bool collider_settings(const ColliderEntry& e, ColliderSettings& out) const;
  void update_material(BodyEntry& b);
  void apply_scene_settings();
  void push_body(BodyEntry& b);
  void follow_objects(BodyEntry& b);
  void update_colliders();
  void update_joints();
  void connect_joint(JointEntry& j);
  void write_back();
  void drop_empty_static();
  void dispatch(const ContactEvent& e);
  void notify_side(unsigned self, unsigned other, const ContactEvent& e, bool self_is_a);
  RaycastHit to_hit(const RayHit& h) const;
  bool passes(const RayHit& h, const RayQuery& q) const;
  BodyEntry* find_body(unsigned id) const;
  ColliderEntry* find_collider(ColliderId id) const;

  Scene* scene_;
  PhysicsWorld world_;
  std::map<unsigned, std::unique_ptr<BodyEntry>> bodies_;  // by object id
  std::map<unsigned, Rigidbody*> rigidbodies_;             // active ones, by object id
  std::vector<std::unique_ptr<ColliderEntry>> colliders_; // by registration
  std::vector<std::unique_ptr<JointEntry>> joints_;
  bool dirty_ = true;
  Ref<PhysicsSettings> settings_;
  Vec3 applied_gravity_{0, -9.81f, 0};
  std::vector<Vec2> applied_ignored_;
};

}  // namespace kc
