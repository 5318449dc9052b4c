/*
 * Wraps one Bullet dynamics world behind ids, keeping a record per body, collider and joint that
 * owns the matching Bullet objects. Solid colliders are merged into their body's own shape, while
 * triggers and growing meshes become separate collision objects moved along with the body. A step
 * runs the pre-step hook, damping and joint drives, advances Bullet once, moves the separate
 * objects and turns contact manifolds into events, which dispatch_events hands out afterwards.
 * Bullet keeps raw pointers to shapes, tags and objects, so edits detach or replace them in the
 * world before the old ones are destroyed.
 */
#include "engine/physics/physics_world.hpp"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/physics/contact_tracker.hpp"
#include "engine/physics/growing_mesh_shape.hpp"
#include "engine/physics/triangle_mesh_shape.hpp"
#include "engine/physics/triangle_math.hpp"

namespace kc {

namespace {

btVector3 bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
// Bullet takes x, y, z, w while Quat is built w first, so the two quaternion converters must
// reorder the components. Passing them straight through would give a different rotation without
// any compile error.
btQuaternion bt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Vec3 kcv(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
Quat kcq(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

// Surfaces meeting combine friction and bounce by their average, so a bouncy
// ball bounces on a plain floor.
btScalar average_friction(const btCollisionObject* a, const btCollisionObject* b) {
  return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
btScalar average_restitution(const btCollisionObject* a, const btCollisionObject* b) {
  // Bullet's built-in rule multiplies the two values, so a ball of bounce 0.8 on a floor of 0
  // would not bounce at all. The average gives 0.4.
  return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

// All bits set. The mask lets everything through because PairFilter and the ray collector decide
// by layer themselves.
constexpr int kFilterAll = -1;

}  // namespace

struct BodyRec;
struct ColliderRec;

// Stored in every Bullet object's user pointer: who it belongs to.
struct ObjectTag {
  BodyRec* body = nullptr;
  ColliderRec* collider = nullptr;  // set on a collider's own objects only
  int chunk = -1;                   // growing mesh chunk
  // Copied from the collider when the object is made, so a change of the trigger setting needs the
  // object rebuilt, not just the setting edited.
  bool trigger = false;
};

// At most one of primitive, mesh and growing is set, according to the kind. The record lives on
// the heap and keeps its address, which the body's list and the object tags rely on.
struct ColliderRec {
  ColliderId id = kNoCollider;
  BodyRec* body = nullptr;
  ColliderSettings s;
  std::unique_ptr<btCollisionShape> primitive;
  std::unique_ptr<TriangleMeshShape> mesh;
  std::unique_ptr<GrowingMeshShape> growing;
  int child = -1;  // index in the body's compound; -1 when not part of it
  struct Own {
    std::unique_ptr<btCollisionObject> obj;
    std::unique_ptr<ObjectTag> tag;
  };
  // Triggers and growing meshes are their own collision objects that follow
  // the body (one per chunk for a growing mesh).
  std::vector<Own> own;

  btTransform local() const { return btTransform(bt(s.rotation), bt(s.center)); }
  // The shape that can go into a body or a single separate object. It is null for a growing mesh,
  // whose shapes are per chunk, and for a Mesh collider that has no triangles yet, so callers test
  // it first.
  btCollisionShape* shape() const {
    if (primitive) return primitive.get();
    if (mesh) return mesh->shape();
    return nullptr;
  }
  // A separate collider is never part of the body's own shape, and its child index stays -1.
  bool separate() const { return s.trigger || s.kind == ShapeKind::GrowingMesh; }
  // Corner positions come back in the collider's own space. For a growing mesh the index counts
  // over the whole mesh, not within a chunk. Primitives have no triangles and return false.
  bool corners(int tri, Vec3 c[3], Vec2 uv[3], bool& has_uv) const {
    if (mesh) {
      has_uv = mesh->has_uvs();
      return mesh->corners(tri, c, uv);
    }
    if (growing) {
      has_uv = growing->has_uvs();
      return growing->corners(tri, c, uv);
    }
    return false;
  }
};

struct BodyRec {
  BodyId id = 0;
  BodySettings s;
  PhysicsMaterial material;
  std::unique_ptr<btRigidBody> rb;
  // Set only when the body needs a compound. It is null for a body without solid colliders and for
  // one whose single collider is used directly, and ray resolving tells these cases apart by it.
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderRec*> colliders;
  std::vector<JointId> joints;
  ObjectTag tag;
  bool has_solid = false;
  // Damping is kept here because Bullet's own damping is set to zero and step() applies these
  // values itself.
  float linear_damping = 0, angular_damping = 0;
  btVector3 velocity_before_step{0, 0, 0};  // the approach speed of new contacts
};

struct JointRec {
  JointId id = kNoJoint;
  BodyId body = 0;
  bool to_world = true;
  BodyId connected = 0;
  JointSettings s;
  // The constraint refers to the Bullet bodies of both ends, so a joint has to be removed before
  // either of its bodies is destroyed.
  std::unique_ptr<btGeneric6DofSpring2Constraint> c;
  btTransform frame_a;  // in the connected body's space (world space when to_world)
  btTransform frame_b;  // in the body's space
  // Wanted rotation of the body's frame relative to the connected frame. Identity is the pose the
  // joint had when it was made.
  btQuaternion target = btQuaternion::getIdentity();
};

namespace {

// Pairs the broadphase may create: layers that collide, never a body with
// itself, never two static bodies, never a body without solid colliders.
struct PairFilter : btOverlapFilterCallback {
  const LayerMatrix* layers = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
    auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
    // An object without a tag cannot be judged by layer or body, so plain group and mask bits
    // decide instead.
    if (!t0 || !t1) return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
    if (t0->body == t1->body) return false;
    // Only the body's main object depends on has_solid. An object whose tag names a collider is a
    // trigger or mesh chunk and may pair even when the body has no solid shape.
    if (!t0->collider && !t0->body->has_solid) return false;
    if (!t1->collider && !t1->body->has_solid) return false;
    // The body type decides here, not the object's flags, so two static bodies do not pair even
    // when one of them carries a kinematic-flagged trigger.
    if (t0->body->s.type == BodyType::Static && t1->body->s.type == BodyType::Static) return false;
    return layers->collides(t0->body->s.layer, t1->body->s.layer);
  }
};

}  // namespace

// The order of the members matters: the dispatcher is built from config, and the world from the
// dispatcher, broadphase, solver and config, so each must be declared before what uses it.
struct PhysicsWorld::Impl {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  btEmptyShape empty_shape;
  LayerMatrix layers;
  PairFilter filter;
  float fixed_step = 0.02f;
  Vec3 gravity{0, -9.81f, 0};
  // An ordered map, so stepping, hashing and teardown visit the bodies by ascending id, whatever
  // order they were added in.
  std::map<BodyId, std::unique_ptr<BodyRec>> bodies;
  // Used for lookup by id only. Work that depends on order goes through each body's own collider
  // list, which keeps the order of adding.
  std::unordered_map<ColliderId, std::unique_ptr<ColliderRec>> colliders;
  std::map<JointId, std::unique_ptr<JointRec>> joints;
  ColliderId next_collider = 1;
  JointId next_joint = 1;
  std::function<void(float)> pre_step;
  ContactTracker tracker;
  std::vector<ContactEvent> events;
  std::uint64_t steps = 0;
  bool dispatching = false;
  // Ids of bodies removed while events are being handed out. dispatch_events skips later events
  // that name one of them.
  std::vector<BodyId> removed_in_dispatch;

  Impl() {
    // These callbacks are global variables of Bullet, so the averaging rule applies to every
    // Bullet world in the process, not only to this one.
    gCalculateCombinedFrictionCallback = &average_friction;
    gCalculateCombinedRestitutionCallback = &average_restitution;
    filter.layers = &layers;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(bt(gravity));
    // Static things only move when told; those calls update their bounds.
    world.setForceUpdateAllAabbs(false);
  }

  // Everything is taken out while the Bullet world is still whole. The records are declared after
  // the world and so die before it. Without these loops the world's destructor would touch
  // collision objects that are already freed. Joints go first because they refer to bodies.
  ~Impl() {
    while (!joints.empty()) remove_joint(joints.begin()->first);
    while (!bodies.empty()) remove_body(bodies.begin()->first);
  }

  BodyRec* body(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  ColliderRec* collider(ColliderId id) const {
    auto it = colliders.find(id);
    return it == colliders.end() ? nullptr : it->second.get();
  }

  // One bit per layer: layer 3 gives 8. The shift is done unsigned so that layer 31 does not
  // overflow a signed int.
  static int group_of(const BodyRec& b) { return int(1u << (b.s.layer & 31)); }

  // A new broadphase proxy, so the filter is asked again about every pair of
  // this object (the broadphase only looks for pairs when things move).
  void refresh_proxy(btCollisionObject* o) {
    btBroadphaseProxy* p = o->getBroadphaseHandle();
    if (!p) return;
    // Group and mask are stored in the proxy itself, so they are read before it is destroyed and
    // handed to its successor. A caller that changes the group writes it into the old proxy first.
    const int type = p->m_collisionFilterGroup, mask = p->m_collisionFilterMask;
    world.getPairCache()->cleanProxyFromPairs(p, &dispatcher);
    broadphase.destroyProxy(p, &dispatcher);
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    o->setBroadphaseHandle(broadphase.createProxy(lo, hi, o->getCollisionShape()->getShapeType(), o, type, mask,
                                                  &dispatcher));
  }

  void refresh_all_proxies(BodyRec& b) {
    refresh_proxy(b.rb.get());
    for (ColliderRec* c : b.colliders)
      for (auto& own : c->own) refresh_proxy(own.obj.get());
  }

  // Wakes whatever touches the body, so removing or moving it never leaves
  // a sleeping neighbour hanging in the air.
  void wake_touching(const BodyRec& b) {
    // Walks every manifold of the world, so the cost grows with all contacts, not just this
    // body's. A manifold may exist for a near pair that does not touch yet, and such a neighbour
    // is woken too. It must run before the pairs are dropped, since afterwards nothing tells who
    // was touching.
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
      auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
      if (!t0 || !t1) continue;
      if (t0->body == &b && t1->body->s.type == BodyType::Dynamic) t1->body->rb->activate(true);
      if (t1->body == &b && t0->body->s.type == BodyType::Dynamic) t0->body->rb->activate(true);
    }
  }

  // A moved body drags what is jointed to it: a sleeping part must notice.
  void wake_jointed(const BodyRec& b) {
    for (JointId jid : b.joints) {
      auto it = joints.find(jid);
      if (it == joints.end()) continue;
      // Both ends are looked up and the body itself is skipped, so it does not matter which end of
      // the joint it is.
      for (BodyId other : {it->second->body, it->second->connected})
        if (BodyRec* o = body(other); o && o != &b && o->s.type == BodyType::Dynamic) o->rb->activate(true);
    }
  }

  // --- body flags and mass ---
  void apply_type_flags(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    // Both type bits are cleared first, so a body that changes type does not keep the flag of its
    // old one.
    int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    switch (b.s.type) {
      case BodyType::Dynamic: break;
      case BodyType::Kinematic: flags |= btCollisionObject::CF_KINEMATIC_OBJECT; break;
      case BodyType::Static: flags |= btCollisionObject::CF_STATIC_OBJECT; break;
    }
    rb.setCollisionFlags(flags);
    // Bullet's ordinary setActivationState and activate leave DISABLE_DEACTIVATION in place.
    // Entering or leaving that state therefore needs the forced call, or a body that may sleep
    // again would stay awake for good.
    if (b.s.type == BodyType::Kinematic || (b.s.type == BodyType::Dynamic && !b.s.can_sleep))
      rb.forceActivationState(DISABLE_DEACTIVATION);
    else
      rb.forceActivationState(ACTIVE_TAG);
    update_mass(b);
    apply_gravity(b);
  }

  void update_mass(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.s.type != BodyType::Dynamic) {
      // Zero mass is how Bullet expresses an immovable body: its inverse mass and inverse inertia
      // become zero, so impulses do not move it.
      rb.setMassProps(0, btVector3(0, 0, 0));
    } else {
      const btScalar m = std::max(b.s.mass, 1e-6f);
      btVector3 inertia(0, 0, 0);
      if (b.has_solid) {
        rb.getCollisionShape()->calculateLocalInertia(m, inertia);
      } else {
        // A solid ball has inertia 2/5 m r², which is 0.1 m at radius 0.5, so a mass of 2 gives
        // 0.2 on each axis. It cannot stay zero: Bullet reads a zero inertia as an axis that does
        // not turn.
        const btScalar i = btScalar(0.1) * m;  // a ball of radius 0.5
        inertia.setValue(i, i, i);
      }
      rb.setMassProps(m, inertia);
    }
    rb.updateInertiaTensor();
    apply_freeze(b);
  }

  void apply_gravity(BodyRec& b) {
    btRigidBody& rb = *b.rb;
    if (b.s.use_gravity) {
      rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      // A body's gravity is set directly as well, because the world's own setGravity passes the
      // new value on to active bodies only and a sleeping one would keep the old pull.
      rb.setGravity(bt(gravity));
    } else {
      // The flag keeps later calls of the world's setGravity from giving this body gravity again.
      rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb.setGravity(btVector3(0, 0, 0));
    }
  }

  void apply_freeze(BodyRec& b) {
    const AxisLocks& p = b.s.freeze_position;
    const AxisLocks& r = b.s.freeze_rotation;
    b.rb->setLinearFactor(btVector3(p.x ? 0 : 1, p.y ? 0 : 1, p.z ? 0 : 1));
    b.rb->setAngularFactor(btVector3(r.x ? 0 : 1, r.y ? 0 : 1, r.z ? 0 : 1));
  }

  void apply_continuous(BodyRec& b) {
    if (!b.s.continuous || !b.has_solid) {
      // A zero threshold switches Bullet's swept test off. A body without solid shapes has nothing
      // to sweep.
      b.rb->setCcdMotionThreshold(0);
      b.rb->setCcdSweptSphereRadius(0);
      return;
    }
    btVector3 center;
    btScalar radius;
    b.rb->getCollisionShape()->getBoundingSphere(center, radius);
    // The sweep starts when one step moves the body further than half its bounding radius. A unit
    // cube has a radius of about 0.87, so moves above about 0.43 are swept with a sphere of about
    // 0.35, small enough to stay inside the cube.
    b.rb->setCcdMotionThreshold(radius * btScalar(0.5));
    b.rb->setCcdSweptSphereRadius(radius * btScalar(0.4));
  }

  void apply_material(BodyRec& b) {
    b.rb->setFriction(b.material.friction);
    b.rb->setRestitution(b.material.bounce);
    for (ColliderRec* c : b.colliders)
      for (auto& own : c->own) {
        own.obj->setFriction(b.material.friction);
        own.obj->setRestitution(b.material.bounce);
      }
  }

  // Re-inserts the body so the world's lists match its new type.
  void reinsert(BodyRec& b) {
    // Bullet files a body as static or not when it is added, so the flags may change only between
    // removal and adding. Otherwise the body would remain in the lists of its old type.
    world.removeRigidBody(b.rb.get());
    apply_type_flags(b);
    world.addRigidBody(b.rb.get(), group_of(b), kFilterAll);
    if (b.s.type == BodyType::Static) b.rb->forceActivationState(ISLAND_SLEEPING);
    apply_gravity(b);
  }

  // --- shapes ---
  // The body's own shape: its solid colliders, directly when there is one
  // without offset, else a compound; an empty shape when there are none.
  void rebuild_body_shape(BodyRec& b) {
    std::vector<ColliderRec*> solid;
    for (ColliderRec* c : b.colliders) {
      // Reset for every collider first, so one that has just been disabled or turned into a
      // trigger does not keep an old index.
      c->child = -1;
      if (c->s.enabled && !c->separate() && c->shape()) solid.push_back(c);
    }
    // The old compound lives until the broadphase has dropped its pairs.
    auto old_compound = std::move(b.compound);
    btCollisionShape* shape = &empty_shape;
    // The comparison is exact on purpose: a shape used directly has no place for an offset, so
    // even a tiny one needs the compound. Child 0 without a compound marks this direct case for
    // the ray code.
    if (solid.size() == 1 && solid[0]->s.center == Vec3(0.0f) && solid[0]->s.rotation == Quat(1, 0, 0, 0)) {
      shape = solid[0]->shape();
      solid[0]->child = 0;
    } else if (!solid.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, int(solid.size()));
      for (ColliderRec* c : solid) {
        c->child = b.compound->getNumChildShapes();
        b.compound->addChildShape(c->local(), c->shape());
      }
      shape = b.compound.get();
    }
    // Must be set before the calls below: mass, sweeping and the pair filter all read it, and the
    // filter runs while the new proxy is being created.
    b.has_solid = !solid.empty();
    b.rb->setCollisionShape(shape);
    update_mass(b);
    apply_continuous(b);
    // A body that is not in the world yet has no proxy and gets one when it is added.
    if (b.rb->getBroadphaseHandle()) {
      refresh_proxy(b.rb.get());
      world.updateSingleAabb(b.rb.get());
    }
    b.rb->activate(true);
  }

  void add_own_object(ColliderRec& c, btCollisionShape* shape, int chunk) {
    BodyRec& b = *c.body;
    ColliderRec::Own own;
    own.obj = std::make_unique<btCollisionObject>();
    own.tag = std::make_unique<ObjectTag>();
    own.tag->body = &b;
    own.tag->collider = &c;
    own.tag->chunk = chunk;
    own.tag->trigger = c.s.trigger;
    btCollisionObject& o = *own.obj;
    o.setCollisionShape(shape);
    // The tag has to be in place before the object enters the world, because the pair filter reads
    // it as soon as a proxy exists.
    o.setUserPointer(own.tag.get());
    o.setFriction(b.material.friction);
    o.setRestitution(b.material.bounce);
    int flags = 0;
    if (c.s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Triggers are kinematic-flagged so they also meet static colliders.
    const bool fixed = !c.s.trigger && b.s.type == BodyType::Static;
    flags |= fixed ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    o.setWorldTransform(b.rb->getWorldTransform() * c.local());
    o.setInterpolationWorldTransform(o.getWorldTransform());
    world.addCollisionObject(&o, group_of(b), kFilterAll);
    o.forceActivationState(fixed ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    // Moving the entry moves only the two owning pointers. The object and its tag keep their heap
    // addresses, which the Bullet world and the user pointer hold.
    c.own.push_back(std::move(own));
  }

  void clear_own_objects(ColliderRec& c) {
    // The world stores plain pointers, so each object leaves it before clear() destroys the
    // object.
    for (auto& own : c.own) world.removeCollisionObject(own.obj.get());
    c.own.clear();
  }

  // Brings a collider's separate objects in line with its state.
  void rebuild_own_objects(ColliderRec& c) {
    if (!c.separate() || !c.s.enabled) {
      clear_own_objects(c);
      return;
    }
    if (c.growing) {
      // A full rebuild, since the flags and tags of existing chunk objects were fixed when they
      // were made and may no longer fit the trigger setting or the body type.
      sync_chunks(c, 0, true);
      return;
    }
    clear_own_objects(c);
    // A Mesh collider without triangles has no shape and so gets no object. It still exists and
    // can be given triangles later.
    if (c.shape()) add_own_object(c, c.shape(), -1);
  }

  // Growing mesh: one object per chunk; chunks from `first` on changed.
  void sync_chunks(ColliderRec& c, int first, bool rebuild) {
    // Object i stands for chunk i throughout, which is why objects are added and dropped only at
    // the end. While the collider is disabled there are no objects, and enabling it builds them
    // all again.
    if (rebuild) clear_own_objects(c);
    if (!c.s.enabled) return;
    const int chunks = c.growing->chunk_count();
    // With three objects and a mesh cut back to one chunk, the last two are removed here and the
    // first is kept.
    while (int(c.own.size()) > chunks) {
      world.removeCollisionObject(c.own.back().obj.get());
      c.own.pop_back();
    }
    // Chunks that stay but changed need new bounds, or the broadphase would keep using the extent
    // they had before.
    for (int i = std::max(first, 0); i < int(c.own.size()); ++i) world.updateSingleAabb(c.own[i].obj.get());
    while (int(c.own.size()) < chunks) {
      const int i = int(c.own.size());
      add_own_object(c, c.growing->chunk_shape(i), i);
    }
  }

  // Cut-back triangles may still hold contact points that a body resting on
  // them would keep reporting: the pairs of the changed chunks start afresh.
  void forget_chunk_contacts(ColliderRec& c, int first) {
    for (int i = std::max(first, 0); i < int(c.own.size()); ++i)
      if (btBroadphaseProxy* h = c.own[i].obj->getBroadphaseHandle())
        world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(h, &dispatcher);
  }

  // Bullet does not know that these objects belong to the body, so each move must be passed on by
  // hand. The bounds are updated too, because a chunk of a static body sleeps and the world skips
  // sleeping objects when it refreshes bounds.
  void sync_own_transforms(BodyRec& b) {
    const btTransform& t = b.rb->getWorldTransform();
    for (ColliderRec* c : b.colliders) {
      if (c->own.empty()) continue;
      const btTransform w = t * c->local();
      for (auto& own : c->own) {
        own.obj->setWorldTransform(w);
        own.obj->setInterpolationWorldTransform(w);
        world.updateSingleAabb(own.obj.get());
      }
    }
  }

  bool build_shape(ColliderRec& c) {
    const ColliderSettings& s = c.s;
    switch (s.kind) {
      case ShapeKind::Box:
        // Written as a negated test so that NaN is refused along with zero and negative sizes.
        // Bullet takes half extents, so a size of (2, 1, 4) becomes (1, 0.5, 2).
        if (!(s.size.x > 0 && s.size.y > 0 && s.size.z > 0)) return false;
        c.primitive = std::make_unique<btBoxShape>(bt(s.size * 0.5f));
        return true;
      case ShapeKind::Sphere:
        if (!(s.radius > 0)) return false;
        c.primitive = std::make_unique<btSphereShape>(s.radius);
        return true;
      case ShapeKind::Capsule: {
        if (!(s.radius > 0)) return false;
        // Bullet wants the length between the cap centres. Height 2 with radius 0.5 gives 1.
        // Height 0.8 with the same radius would be negative and becomes 0, which leaves a sphere
        // of full height 1.
        const float cylinder = std::max(s.height - 2 * s.radius, 0.0f);
        c.primitive = std::make_unique<btCapsuleShape>(s.radius, cylinder);
        return true;
      }
      case ShapeKind::Mesh:
        if (!s.mesh || s.mesh->triangle_count() == 0) return true;  // empty until given triangles
        c.mesh = TriangleMeshShape::build(*s.mesh);
        return c.mesh != nullptr;
      case ShapeKind::GrowingMesh:
        c.growing = std::make_unique<GrowingMeshShape>();
        if (s.mesh && s.mesh->triangle_count() > 0)
          return c.growing->append(s.mesh->vertices, s.mesh->indices, s.mesh->uvs) >= 0;
        return true;
    }
    return false;
  }

  // --- joint drives ---
  // Angular spring toward the target: torque k e - d w on the relative
  // rotation, applied before the solver so the joint and gravity see it.
  // Gains are capped by what the fixed step can integrate (k dt^2 <= I,
  // d dt <= I, with I the inertia about the anchor along each axis),
  // so a stiff drive on a light part stays stable rather than exploding.
  void apply_drive(JointRec& j, float dt) {
    const JointDrive& d = j.s.drive;
    // Without stiffness and damping there is nothing to apply. The negated comparisons also stop
    // here for NaN gains.
    if (!(d.stiffness > 0) && !(d.damping > 0)) return;
    BodyRec* b = body(j.body);
    BodyRec* a = j.to_world ? nullptr : body(j.connected);
    if (!b || (!j.to_world && !a)) return;
    const bool b_moves = b->s.type == BodyType::Dynamic;
    const bool a_moves = a && a->s.type == BodyType::Dynamic;
    if (!b_moves && !a_moves) return;
    const btTransform b_frame = b->rb->getWorldTransform() * j.frame_b;
    const btMatrix3x3 a_basis =
        a ? a->rb->getWorldTransform().getBasis() * j.frame_a.getBasis() : j.frame_a.getBasis();
    btQuaternion a_rot, b_rot;
    a_basis.getRotation(a_rot);
    b_frame.getBasis().getRotation(b_rot);
    // The world-space rotation that still has to be added: err times b_rot gives the wanted a_rot
    // times target.
    btQuaternion err = (a_rot * j.target) * b_rot.inverse();
    if (err.w() < 0) err = -err;  // the short way round
    const btVector3 v(err.x(), err.y(), err.z());
    const btScalar sin_half = v.length();
    btVector3 e(0, 0, 0);
    // Turns the quaternion into axis times angle in radians. For a quarter turn sin_half and w are
    // both about 0.707, so e has length 1.571. Near zero the axis is undefined and the division
    // would blow up, so e stays zero.
    if (sin_half > btScalar(1e-9)) e = v * (2 * std::atan2(sin_half, err.w()) / sin_half);
    // Spin of the body relative to the connected part. Using the relative value lets two jointed
    // bodies turn together without being braked.
    const btVector3 w = b->rb->getAngularVelocity() - (a ? a->rb->getAngularVelocity() : btVector3(0, 0, 0));
    const btVector3 anchor = b_frame.getOrigin();
    // Inertia about the anchor along a world axis, for one moving part.
    auto inertia_about_anchor = [&](const btRigidBody& rb, const btVector3& axis) {
      const btScalar inv = axis.dot(rb.getInvInertiaTensorWorld() * axis);
      // Zero inverse inertia means that the part cannot turn about this axis. The result 0 tells
      // the loop below to leave it out.
      if (!(inv > 0)) return btScalar(0);
      const btVector3 r = (rb.getCenterOfMassPosition() - anchor).cross(axis);
      // The parallel axis rule: the inertia about the centre plus mass times the squared distance
      // of the anchor's axis from it. A mass of 2 with its centre 0.5 away adds 0.5.
      return 1 / inv + r.length2() / rb.getInvMass();
    };
    // Per axis of the driven body, whose inertia may differ a lot between
    // axes (a thin leg turns easily about its length).
    const btMatrix3x3& basis = (b_moves ? b : a)->rb->getWorldTransform().getBasis();
    const btScalar k_in = std::max(d.stiffness, 0.0f), d_in = std::max(d.damping, 0.0f);
    btVector3 impulse(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
      const btVector3 axis = basis.getColumn(i);
      btScalar inv_i = 0;
      if (b_moves) {
        const btScalar m = inertia_about_anchor(*b->rb, axis);
        if (m > 0) inv_i += 1 / m;
      }
      if (a_moves) {
        const btScalar m = inertia_about_anchor(*a->rb, axis);
        if (m > 0) inv_i += 1 / m;
      }
      if (!(inv_i > 0)) continue;
      // Two moving parts share the turn, so their inertias combine like parallel resistors: 2 and
      // 2 give 1. With one moving part it is simply that part's inertia.
      const btScalar inertia = 1 / inv_i;
      // With an inertia of 0.01 and a step of 0.02, stiffness is held to 25 and damping to 0.5,
      // however large the settings are.
      const btScalar k = std::min(k_in, inertia / (dt * dt));
      const btScalar damp = std::min(d_in, inertia / dt);
      impulse += axis * ((k * axis.dot(e) - damp * axis.dot(w)) * dt);
    }
    const btScalar limit = d.max_force * dt;
    // The limit is a torque, so it is multiplied by the step to compare it with an impulse: 10 at
    // a step of 0.02 allows 0.2. The whole vector is scaled, which keeps its direction. The
    // default infinite force skips the test.
    if (std::isfinite(limit) && impulse.length() > limit) impulse *= limit / impulse.length();
    // Equal and opposite impulses, so the drive adds no spin to the pair as a whole. Impulses
    // change the velocities at once, which lets the solver of the same step work with the result.
    if (b_moves) b->rb->applyTorqueImpulse(impulse);
    if (a_moves) a->rb->applyTorqueImpulse(-impulse);
  }

  // --- removal ---
  bool remove_joint(JointId id) {
    auto it = joints.find(id);
    if (it == joints.end()) return false;
    JointRec& j = *it->second;
    // Taken out of Bullet while both bodies still exist and before the record that owns the
    // constraint is erased.
    world.removeConstraint(j.c.get());
    for (BodyId bid : {j.body, j.connected}) {
      if (BodyRec* b = body(bid)) std::erase(b->joints, id);
    }
    joints.erase(it);
    return true;
  }

  bool remove_body(BodyId id) {
    BodyRec* b = body(id);
    if (!b) return false;
    // A copy, because remove_joint erases each id from the very list being walked.
    const std::vector<JointId> js = b->joints;
    for (JointId j : js) remove_joint(j);
    // Comes before the body leaves the world, since that drops the manifolds that tell which
    // neighbours touch it.
    wake_touching(*b);
    world.removeRigidBody(b->rb.get());
    for (ColliderRec* c : b->colliders) clear_own_objects(*c);
    for (ColliderRec* c : b->colliders) colliders.erase(c->id);
    b->colliders.clear();
    tracker.forget_body(id);
    // Lets the dispatch that is running skip the events still waiting for this body.
    if (dispatching) removed_in_dispatch.push_back(id);
    bodies.erase(id);
    return true;
  }

  // --- contacts ---
  // Dynamic bodies: the velocity they had before the solver acted on the
  // contact; kinematic bodies: the velocity their move implied this step.
  static btVector3 approach_velocity(const BodyRec& b) {
    return b.s.type == BodyType::Dynamic ? b.velocity_before_step : b.rb->getLinearVelocity();
  }

  void collect_contacts() {
    tracker.begin_step();
    const int n = dispatcher.getNumManifolds();
    // A Bullet manifold holds at most four points. One pair of bodies can have several manifolds,
    // one for each pair of their objects, and each is passed to the tracker on its own.
    ContactPoint pts[4];
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int count = m->getNumContacts();
      if (count == 0) continue;
      auto* t0 = static_cast<const ObjectTag*>(m->getBody0()->getUserPointer());
      auto* t1 = static_cast<const ObjectTag*>(m->getBody1()->getUserPointer());
      if (!t0 || !t1 || t0->body == t1->body) continue;
      int touching = 0;
      for (int k = 0; k < count && touching < 4; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        // Bullet keeps points for surfaces that are close but still apart. Only distances of zero
        // or less count as touching, so a body hovering just above a floor reports nothing.
        if (p.getDistance() > 0) continue;
        pts[touching].point = kcv((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5));
        pts[touching].normal = kcv(p.m_normalWorldOnB);
        pts[touching].separation = p.getDistance();
        ++touching;
      }
      if (touching == 0) continue;
      tracker.add_touch(t0->body->id, t1->body->id, t0->trigger || t1->trigger, pts, touching, true);
    }
    events.clear();
    tracker.finish_step(events);
    for (ContactEvent& e : events) {
      const BodyRec* a = body(e.a);
      const BodyRec* b = body(e.b);
      // If either body no longer exists, the velocity stays as the tracker left it.
      if (a && b) e.relative_velocity = kcv(approach_velocity(*a) - approach_velocity(*b));
    }
  }

  // --- rays ---
  struct RawHit {
    const btCollisionObject* obj = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};  // world
    int triangle = -1;
  };

  struct Collector : btCollisionWorld::RayResultCallback {
    const RayQuery* q = nullptr;
    bool all = false;
    std::vector<RawHit> hits;
    // Replaces Bullet's group and mask test. A layer passes when its bit is set in the query's
    // mask: mask 5 accepts layers 0 and 2.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
      if (!t) return false;
      if (!((std::uint32_t(q->layer_mask) >> (t->body->s.layer & 31)) & 1u)) return false;
      if (t->trigger && !q->hit_triggers) return false;
      if (!t->collider && !t->body->has_solid) return false;
      return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      const btVector3 n = normal_in_world ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      // One entry is kept per collision object, the nearest hit. Several colliders inside one body
      // are told apart later, in resolve.
      auto it = std::find_if(hits.begin(), hits.end(), [&](const RawHit& h) { return h.obj == r.m_collisionObject; });
      if (it == hits.end()) {
        hits.push_back(RawHit{r.m_collisionObject, r.m_hitFraction, n, tri});
      } else if (r.m_hitFraction < it->fraction) {
        *it = RawHit{r.m_collisionObject, r.m_hitFraction, n, tri};
      }
      // Shrinking the fraction makes Bullet skip whatever lies farther away. When all hits are
      // wanted it stays at 1, so no object hides another.
      if (!all) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
      return m_closestHitFraction;
    }
  };

  // Nearest hit of one shape under one transform.
  struct SingleShape : btCollisionWorld::RayResultCallback {
    RawHit hit;
    const btTransform* t = nullptr;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
      // The same shape can report several triangles in any order, so one that is not nearer than
      // the best so far is ignored.
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      hit.fraction = r.m_hitFraction;
      hit.normal = normal_in_world ? r.m_hitNormalLocal : t->getBasis() * r.m_hitNormalLocal;
      hit.triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      // hasHit() tests this pointer, so without it a hit would be recorded but reported as a miss.
      m_collisionObject = r.m_collisionObject;
      return r.m_hitFraction;
    }
  };

  // Clips the ray to the world's bounds so an unlimited ray keeps float
  // precision; false when it cannot hit anything.
  bool clip_ray(const RayQuery& q, Vec3& dir, float& length) const {
    const float len = glm::length(q.direction);
    // Refuses a zero or NaN direction and a distance that is not positive. Past this point dir has
    // unit length, so distances along the ray are world distances.
    if (!(len > 0) || !(q.max_distance > 0)) return false;
    dir = q.direction / len;
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    double t0 = 0, t1 = std::isfinite(q.max_distance) ? double(q.max_distance) : 1e30;
    for (int a = 0; a < 3; ++a) {
      const double o = q.origin[a], d = dir[a];
      // The bounds are widened by one unit on each side, so shapes lying right at the edge are not
      // cut off.
      const double l = double(lo[a]) - 1.0, h = double(hi[a]) + 1.0;
      // A ray parallel to this pair of planes never crosses them. It can only hit if it starts
      // between them.
      if (std::abs(d) < 1e-12) {
        if (o < l || o > h) return false;
        continue;
      }
      double ta = (l - o) / d, tb = (h - o) / d;
      if (ta > tb) std::swap(ta, tb);
      t0 = std::max(t0, ta);
      t1 = std::min(t1, tb);
      if (t0 > t1) return false;
    }
    // Only the far end is cut and the origin stays, so fractions are still measured from it. With
    // bounds of -10 to 10 in x, widened to 11, a ray from x = -50 along +x enters at 39, leaves at
    // 61 and gets length 61.
    length = float(t1);
    return length > 0;
  }

  // Exact results for one raw hit, one per collider of the object.
  void resolve(const RawHit& raw, const RayQuery& q, const Vec3& dir, float length, std::vector<RayHit>& out) const {
    auto* tag = static_cast<const ObjectTag*>(raw.obj->getUserPointer());
    const BodyRec& b = *tag->body;
    auto finish = [&](const ColliderRec* c, const RawHit& h, const btTransform& shape_t) {
      RayHit hit;
      hit.body = b.id;
      hit.collider = c ? c->id : kNoCollider;
      hit.distance = float(h.fraction) * length;
      hit.point = q.origin + dir * hit.distance;
      hit.normal = glm::normalize(kcv(h.normal));
      if (c && h.triangle >= 0) {
        // Bullet numbers triangles within one chunk. Adding the chunk's start gives the index in
        // the whole mesh: triangle 5 of chunk 2 is twice kChunkTriangles plus 5.
        const int tri = c->growing ? tag->chunk * GrowingMeshShape::kChunkTriangles + h.triangle : h.triangle;
        Vec3 corner[3];
        Vec2 uv[3];
        bool has_uv = false;
        if (c->corners(tri, corner, uv, has_uv)) {
          hit.triangle_index = tri;
          const btTransform inv = shape_t.inverse();
          const Vec3 lo = kcv(inv * bt(q.origin));
          const Vec3 ld = kcv(inv.getBasis() * bt(dir));
          TriangleRayHit th;
          // The ray is intersected again with the triangle's plane in the shape's own space, which
          // is more precise than a fraction of a long ray. The transform does not scale, so th.t
          // is also the distance in the world. If this fails, the values from the fraction remain.
          if (intersect_triangle_plane(lo, ld, corner[0], corner[1], corner[2], th) && th.t >= 0) {
            hit.distance = float(th.t);
            hit.point = q.origin + dir * hit.distance;
            // The plane hit may fall just outside the triangle. Clamping keeps the weights inside:
            // u = 0.7 with v = 0.4 gives v = 0.3, so the texture coordinate never leaves the
            // triangle.
            const double u = std::clamp(th.u, 0.0, 1.0), v = std::clamp(th.v, 0.0, 1.0 - u);
            if (has_uv) hit.texture_coord = interpolate_uv(uv[0], uv[1], uv[2], u, v);
          }
        }
      }
      out.push_back(hit);
    };
    const btVector3 from = bt(q.origin), to = bt(q.origin + dir * length);
    const btTransform tf(btQuaternion::getIdentity(), from), tt(btQuaternion::getIdentity(), to);
    const unsigned flags = q.hit_back_faces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
    if (tag->collider) {
      finish(tag->collider, raw, raw.obj->getWorldTransform());
      return;
    }
    if (!b.compound) {
      for (const ColliderRec* c : b.colliders)
        if (c->child == 0) finish(c, raw, raw.obj->getWorldTransform());
      return;
    }
    // A compound does not say which child a mesh triangle came from: test
    // each solid collider on its own.
    for (const ColliderRec* c : b.colliders) {
      // Disabled, trigger and growing colliders are not in the compound and have index -1. Those
      // with objects of their own are hit through them.
      if (c->child < 0) continue;
      const btTransform ct = raw.obj->getWorldTransform() * b.compound->getChildTransform(c->child);
      SingleShape cb;
      cb.t = &ct;
      cb.m_flags = flags;
      btCollisionWorld::rayTestSingle(tf, tt, const_cast<btCollisionObject*>(raw.obj), c->shape(), ct, cb);
      if (cb.hasHit()) finish(c, cb.hit, ct);
    }
  }

  std::vector<RayHit> cast(const RayQuery& q, bool all) const {
    std::vector<RayHit> out;
    Vec3 dir;
    float length = 0;
    if (!clip_ray(q, dir, length)) return out;
    Collector cb;
    cb.q = &q;
    cb.all = all;
    cb.m_flags = q.hit_back_faces ? 0u : unsigned(btTriangleRaycastCallback::kF_FilterBackfaces);
    const btVector3 from = bt(q.origin), to = bt(q.origin + dir * length);
    world.rayTest(from, to, cb);
    if (cb.hits.empty()) return out;
    if (!all) {
      auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](const RawHit& l, const RawHit& r) {
        return l.fraction < r.fraction;
      });
      // Only the nearest object is resolved, but a compound may still give one hit per child. The
      // sort below puts the nearest of them first and the rest are cut off.
      resolve(*best, q, dir, length, out);
    } else {
      for (const RawHit& h : cb.hits) resolve(h, q, dir, length, out);
    }
    std::sort(out.begin(), out.end(), [](const RayHit& l, const RayHit& r) {
      // Equal distances are ordered by body and then by collider id, so the result does not depend
      // on the order in which Bullet visits the objects.
      if (l.distance != r.distance) return l.distance < r.distance;
      if (l.body != r.body) return l.body < r.body;
      return l.collider < r.collider;
    });
    if (!all && out.size() > 1) out.resize(1);
    return out;
  }
};

// ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(float fixed_step) : impl_(std::make_unique<Impl>()) { set_fixed_step(fixed_step); }
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(const Vec3& g) {
  impl_->gravity = g;
  impl_->world.setGravity(bt(g));
  // Sleeping bodies must be given the new value and woken, or they would go on resting under the
  // old gravity.
  for (auto& [id, b] : impl_->bodies) {
    impl_->apply_gravity(*b);
    b->rb->activate(true);
  }
}
Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }
void PhysicsWorld::set_fixed_step(float dt) {
  if (dt > 0) impl_->fixed_step = dt;
}
float PhysicsWorld::fixed_step() const { return impl_->fixed_step; }

void PhysicsWorld::set_layers_collide(int a, int b, bool collides) {
  if (impl_->layers.collides(a, b) == collides) return;
  impl_->layers.set_collides(a, b, collides);
  // The filter was asked when the existing pairs were made, so the changed rule only takes hold
  // once the bodies on either layer get new proxies.
  for (auto& [id, body] : impl_->bodies)
    if (body->s.layer == a || body->s.layer == b) impl_->refresh_all_proxies(*body);
}
const LayerMatrix& PhysicsWorld::layers() const { return impl_->layers; }

// --- bodies ---

bool PhysicsWorld::add_body(BodyId id, const BodySettings& settings) {
  if (impl_->body(id)) return false;
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.id = id;
  b.s = settings;
  // Out-of-range layers are clamped, so 40 becomes 31, whereas set_layer ignores them. A mass that
  // is not positive becomes 1.
  b.s.layer = std::clamp(settings.layer, 0, kLayerCount - 1);
  b.s.mass = settings.mass > 0 ? settings.mass : 1.0f;
  b.linear_damping = std::max(settings.linear_damping, 0.0f);
  b.angular_damping = std::max(settings.angular_damping, 0.0f);
  b.tag.body = &b;
  // Starts with no mass and the shared empty shape. The real mass follows in apply_type_flags, and
  // the shape when a solid collider is added.
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &impl_->empty_shape);
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserPointer(&b.tag);
  b.rb->setWorldTransform(btTransform(bt(glm::normalize(settings.rotation)), bt(settings.position)));
  b.rb->setInterpolationWorldTransform(b.rb->getWorldTransform());
  b.rb->setSleepingThresholds(0.1f, 0.1f);
  b.rb->setDamping(0, 0);
  impl_->apply_type_flags(b);
  impl_->apply_material(b);
  // The tag and flags must be set by now: adding makes the proxy, which can ask the filter, and
  // the static flag decides which lists the body joins.
  impl_->world.addRigidBody(b.rb.get(), Impl::group_of(b), kFilterAll);
  if (b.s.type == BodyType::Static) b.rb->forceActivationState(ISLAND_SLEEPING);
  impl_->apply_gravity(b);
  impl_->bodies.emplace(id, std::move(rec));
  return true;
}

bool PhysicsWorld::remove_body(BodyId id) { return impl_->remove_body(id); }
bool PhysicsWorld::has_body(BodyId id) const { return impl_->body(id) != nullptr; }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

void PhysicsWorld::set_body_type(BodyId id, BodyType type) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type == type) return;
  const btTransform t = b->rb->getWorldTransform();
  b->s.type = type;
  // Motion of the old type must not carry over. A kinematic body has the velocity its last move
  // implied and would fly off with it on becoming dynamic.
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->clearForces();
  impl_->reinsert(*b);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  // Separate objects carry static or kinematic flags after their body.
  for (ColliderRec* c : b->colliders) impl_->rebuild_own_objects(*c);
  impl_->wake_touching(*b);
  if (type != BodyType::Static) b->rb->activate(true);
}
BodyType PhysicsWorld::body_type(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? b->s.type : BodyType::Static;
}
void PhysicsWorld::set_mass(BodyId id, float mass) {
  BodyRec* b = impl_->body(id);
  if (!b || !(mass > 0)) return;
  b->s.mass = mass;
  impl_->update_mass(*b);
  b->rb->activate(true);
}
float PhysicsWorld::mass(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? b->s.mass : 0.0f;
}
void PhysicsWorld::set_use_gravity(BodyId id, bool on) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  b->s.use_gravity = on;
  impl_->apply_gravity(*b);
  b->rb->activate(true);
}
bool PhysicsWorld::use_gravity(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b && b->s.use_gravity;
}
void PhysicsWorld::set_damping(BodyId id, float linear, float angular) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  // Negative damping would add energy and is held at zero. The new values take effect at the next
  // step.
  b->linear_damping = std::max(linear, 0.0f);
  b->angular_damping = std::max(angular, 0.0f);
  b->s.linear_damping = b->linear_damping;
  b->s.angular_damping = b->angular_damping;
}
void PhysicsWorld::set_layer(BodyId id, int layer) {
  BodyRec* b = impl_->body(id);
  if (!b || layer < 0 || layer >= kLayerCount || b->s.layer == layer) return;
  b->s.layer = layer;
  const int group = Impl::group_of(*b);
  // The new group goes into the present proxies first, because refreshing copies it from there
  // into the new ones.
  b->rb->getBroadphaseHandle()->m_collisionFilterGroup = group;
  for (ColliderRec* c : b->colliders)
    for (auto& own : c->own) own.obj->getBroadphaseHandle()->m_collisionFilterGroup = group;
  impl_->refresh_all_proxies(*b);
  b->rb->activate(true);
}
int PhysicsWorld::layer(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? b->s.layer : 0;
}
void PhysicsWorld::set_material(BodyId id, const PhysicsMaterial& m) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  b->material = m;
  impl_->apply_material(*b);
}
void PhysicsWorld::set_freeze(BodyId id, AxisLocks position, AxisLocks rotation) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  b->s.freeze_position = position;
  b->s.freeze_rotation = rotation;
  impl_->apply_freeze(*b);
  // A lock also stops motion already under way along that axis.
  btVector3 v = b->rb->getLinearVelocity() * b->rb->getLinearFactor();
  // Each factor is 0 on a locked axis and 1 elsewhere, so a velocity of (3, -2, 0) with y locked
  // becomes (3, 0, 0).
  btVector3 w = b->rb->getAngularVelocity() * b->rb->getAngularFactor();
  b->rb->setLinearVelocity(v);
  b->rb->setAngularVelocity(w);
  b->rb->activate(true);
}
void PhysicsWorld::set_continuous(BodyId id, bool on) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  b->s.continuous = on;
  impl_->apply_continuous(*b);
}
void PhysicsWorld::set_can_sleep(BodyId id, bool on) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  b->s.can_sleep = on;
  // Only dynamic bodies follow this setting. For other types it is just stored, and
  // apply_type_flags reads it if the body becomes dynamic.
  if (b->s.type == BodyType::Dynamic) b->rb->forceActivationState(on ? ACTIVE_TAG : DISABLE_DEACTIVATION);
}

Vec3 PhysicsWorld::position(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? kcv(b->rb->getWorldTransform().getOrigin()) : Vec3(0.0f);
}
Quat PhysicsWorld::rotation(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? kcq(b->rb->getWorldTransform().getRotation()) : Quat(1, 0, 0, 0);
}
void PhysicsWorld::set_position(BodyId id, const Vec3& p) { set_placement(id, p, rotation(id)); }
void PhysicsWorld::set_rotation(BodyId id, const Quat& q) { set_placement(id, position(id), q); }
void PhysicsWorld::set_placement(BodyId id, const Vec3& p, const Quat& q) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  const btTransform t(bt(glm::normalize(q)), bt(p));
  // Called before the move, while the manifolds still describe the old place, so a sleeping box
  // resting on this body wakes and can fall.
  impl_->wake_touching(*b);
  b->rb->setWorldTransform(t);
  // Setting both transforms makes this a jump. For a kinematic body Bullet derives the velocity
  // from their difference, which is now zero.
  b->rb->setInterpolationWorldTransform(t);
  impl_->world.updateSingleAabb(b->rb.get());
  impl_->sync_own_transforms(*b);
  impl_->wake_jointed(*b);
  if (b->s.type != BodyType::Static) b->rb->activate(true);
}
void PhysicsWorld::move_kinematic(BodyId id, const Vec3& p, const Quat& q) {
  BodyRec* b = impl_->body(id);
  if (!b) return;
  if (b->s.type != BodyType::Kinematic) {
    set_placement(id, p, q);
    return;
  }
  // Only the world transform changes. Bullet compares it with the interpolation transform at the
  // next step to find the velocity: a move of 0.1 in a step of 0.02 counts as 5 units per second,
  // which pushes other bodies and enters the contact events.
  b->rb->setWorldTransform(btTransform(bt(glm::normalize(q)), bt(p)));
  impl_->world.updateSingleAabb(b->rb.get());
  impl_->sync_own_transforms(*b);
  impl_->wake_jointed(*b);
}

Vec3 PhysicsWorld::velocity(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? kcv(b->rb->getLinearVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_velocity(BodyId id, const Vec3& v) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type == BodyType::Static) return;
  b->rb->setLinearVelocity(bt(v) * b->rb->getLinearFactor());
  b->rb->activate(true);
}
Vec3 PhysicsWorld::angular_velocity(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b ? kcv(b->rb->getAngularVelocity()) : Vec3(0.0f);
}
void PhysicsWorld::set_angular_velocity(BodyId id, const Vec3& w) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type == BodyType::Static) return;
  b->rb->setAngularVelocity(bt(w) * b->rb->getAngularFactor());
  b->rb->activate(true);
}

void PhysicsWorld::add_force(BodyId id, const Vec3& f, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type != BodyType::Dynamic) return;
  btRigidBody& rb = *b->rb;
  switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(bt(f)); break;
    // Multiplying by the mass cancels the division Bullet makes later. An acceleration of 5 on a
    // mass of 2 becomes a force of 10 and, over a step of 0.02, a velocity change of 0.1. Forces
    // add up until the next step, while impulses act at once.
    case ForceMode::Acceleration: rb.applyCentralForce(bt(f) * b->s.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(bt(f)); break;
    case ForceMode::VelocityChange: rb.applyCentralImpulse(bt(f) * b->s.mass); break;
  }
  rb.activate(true);
}
void PhysicsWorld::add_force_at_position(BodyId id, const Vec3& f, const Vec3& world_point, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type != BodyType::Dynamic) return;
  btRigidBody& rb = *b->rb;
  // Bullet expects the offset from the centre of mass in world axes, not a world point.
  const btVector3 rel = bt(world_point) - rb.getCenterOfMassPosition();
  const btScalar scale = (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? b->s.mass : 1;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    rb.applyForce(bt(f) * scale, rel);
  else
    rb.applyImpulse(bt(f) * scale, rel);
  rb.activate(true);
}
void PhysicsWorld::add_torque(BodyId id, const Vec3& t, ForceMode mode) {
  BodyRec* b = impl_->body(id);
  if (!b || b->s.type != BodyType::Dynamic) return;
  btRigidBody& rb = *b->rb;
  // Mass-free modes scale by the world inertia so the angular result
  // matches the given acceleration or velocity change.
  auto inertia_times = [&](const btVector3& a) {
    const btMatrix3x3& r = rb.getWorldTransform().getBasis();
    // Bullet stores the inertia along the body's own axes, so the vector is turned into that
    // space, divided by the inverse inertia and turned back. An axis with zero inverse inertia
    // cannot turn and gets no torque.
    const btVector3 local = r.transpose() * a;
    const btVector3 inv = rb.getInvInertiaDiagLocal();
    const btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                           inv.z() > 0 ? local.z() / inv.z() : 0);
    return r * scaled;
  };
  switch (mode) {
    case ForceMode::Force: rb.applyTorque(bt(t)); break;
    case ForceMode::Acceleration: rb.applyTorque(inertia_times(bt(t))); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(bt(t)); break;
    case ForceMode::VelocityChange: rb.applyTorqueImpulse(inertia_times(bt(t))); break;
  }
  rb.activate(true);
}
bool PhysicsWorld::is_sleeping(BodyId id) const {
  const BodyRec* b = impl_->body(id);
  return b && b->s.type == BodyType::Dynamic && b->rb->getActivationState() == ISLAND_SLEEPING;
}
void PhysicsWorld::wake(BodyId id) {
  if (BodyRec* b = impl_->body(id); b && b->s.type != BodyType::Static) b->rb->activate(true);
}

// --- colliders ---

ColliderId PhysicsWorld::add_collider(BodyId body_id, const ColliderSettings& settings) {
  BodyRec* b = impl_->body(body_id);
  if (!b) return kNoCollider;
  auto rec = std::make_unique<ColliderRec>();
  ColliderRec& c = *rec;
  c.s = settings;
  c.s.rotation = glm::normalize(settings.rotation);
  c.body = b;
  // A refused shape leaves the world unchanged and uses up no id.
  if (!impl_->build_shape(c)) return kNoCollider;
  c.s.mesh.reset();  // the shape holds its own copy
  c.id = impl_->next_collider++;
  b->colliders.push_back(&c);
  impl_->colliders.emplace(c.id, std::move(rec));
  if (c.separate())
    impl_->rebuild_own_objects(c);
  else
    impl_->rebuild_body_shape(*b);
  return c.id;
}

bool PhysicsWorld::remove_collider(ColliderId id) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return false;
  BodyRec& b = *c->body;
  impl_->wake_touching(b);
  impl_->clear_own_objects(*c);
  // Read before the rebuild renumbers the children. Triggers, growing meshes, disabled colliders
  // and empty meshes have -1 and leave the body's shape as it is.
  const bool solid = c->child >= 0;
  std::erase(b.colliders, c);
  // Rebuild before the shapes go, the body must not keep pointing at them.
  if (solid) impl_->rebuild_body_shape(b);
  impl_->colliders.erase(id);
  return true;
}
bool PhysicsWorld::has_collider(ColliderId id) const { return impl_->collider(id) != nullptr; }
BodyId PhysicsWorld::collider_body(ColliderId id) const {
  const ColliderRec* c = impl_->collider(id);
  return c ? c->body->id : 0;
}
void PhysicsWorld::set_collider_enabled(ColliderId id, bool on) {
  ColliderRec* c = impl_->collider(id);
  if (!c || c->s.enabled == on) return;
  c->s.enabled = on;
  // Neighbours are woken before the contacts go, so something resting on a collider that is
  // switched off starts to fall. The id stays valid while it is off.
  impl_->wake_touching(*c->body);
  if (c->separate())
    impl_->rebuild_own_objects(*c);
  else
    impl_->rebuild_body_shape(*c->body);
}
bool PhysicsWorld::collider_enabled(ColliderId id) const {
  const ColliderRec* c = impl_->collider(id);
  return c && c->s.enabled;
}
void PhysicsWorld::set_collider_trigger(ColliderId id, bool on) {
  ColliderRec* c = impl_->collider(id);
  if (!c || c->s.trigger == on) return;
  const bool was_solid = c->child >= 0;
  c->s.trigger = on;
  impl_->rebuild_own_objects(*c);
  // Turning into a trigger, the collider must leave the body's shape, which was_solid catches.
  // Turning solid, it must join it, which the second test catches. A growing mesh meets neither,
  // since it is separate both ways.
  if (was_solid || !c->separate()) impl_->rebuild_body_shape(*c->body);
}

bool PhysicsWorld::set_collider_mesh(ColliderId id, const MeshData& mesh) {
  ColliderRec* c = impl_->collider(id);
  if (!c) return false;
  if (c->s.kind == ShapeKind::GrowingMesh) {
    auto grown = std::make_unique<GrowingMeshShape>();
    // The replacement is built completely before anything old is touched, so refused data leaves
    // the collider as it was.
    if (mesh.triangle_count() > 0 && grown->append(mesh.vertices, mesh.indices, mesh.uvs) < 0) return false;
    impl_->clear_own_objects(*c);
    c->growing = std::move(grown);
    impl_->rebuild_own_objects(*c);
    return true;
  }
  if (c->s.kind != ShapeKind::Mesh) return false;
  std::unique_ptr<TriangleMeshShape> built;
  if (mesh.triangle_count() > 0) {
    built = TriangleMeshShape::build(mesh);
    if (!built) return false;
  }
  // Detach the old shape from every object before it is destroyed.
  impl_->clear_own_objects(*c);
  // Holds the old shape until the function returns, by which time the body has been given a new
  // one. An empty mesh leaves the collider without a shape.
  auto old = std::move(c->mesh);
  c->mesh = std::move(built);
  if (c->separate())
    impl_->rebuild_own_objects(*c);
  else
    impl_->rebuild_body_shape(*c->body);
  return true;
}

bool PhysicsWorld::append_mesh(ColliderId id, std::span<const Vec3> vertices, std::span<const std::uint32_t> indices,
                               std::span<const Vec2> uvs) {
  ColliderRec* c = impl_->collider(id);
  if (!c || !c->growing) return false;
  const int first = c->growing->append(vertices, indices, uvs);
  // A negative result means that nothing was added. That counts as success only when there were no
  // indices to add.
  if (first < 0) return indices.empty();
  impl_->sync_chunks(*c, first, false);
  return true;
}
bool PhysicsWorld::truncate_mesh(ColliderId id, int triangles) {
  ColliderRec* c = impl_->collider(id);
  if (!c || !c->growing) return false;
  const int first = c->growing->truncate(triangles);
  if (first >= 0) {
    // The order matters: waking relies on the manifolds that forget_chunk_contacts then clears.
    impl_->wake_touching(*c->body);
    impl_->sync_chunks(*c, first, false);
    impl_->forget_chunk_contacts(*c, first);
  }
  return true;
}
int PhysicsWorld::mesh_triangle_count(ColliderId id) const {
  const ColliderRec* c = impl_->collider(id);
  if (!c) return 0;
  if (c->growing) return c->growing->triangle_count();
  if (c->mesh) return c->mesh->triangle_count();
  return 0;
}

// --- joints ---

namespace {

}  // namespace

JointId PhysicsWorld::add_joint(const JointSettings& s) {
  BodyRec* b = impl_->body(s.body);
  if (!b) return kNoJoint;
  BodyRec* other = nullptr;
  if (!s.connected_to_world) {
    other = impl_->body(s.connected);
    // A joint needs two different bodies. A missing partner is an error, not a joint to the world.
    if (!other || other == b) return kNoJoint;
  }
  auto rec = std::make_unique<JointRec>();
  JointRec& j = *rec;
  j.id = impl_->next_joint++;
  j.body = s.body;
  j.to_world = other == nullptr;
  j.connected = other ? other->id : 0;
  j.s = s;
  // The body's frame sits at the anchor with the body's axes; the connected
  // frame is placed to coincide with it now, so now is the rest pose.
  const btTransform frame_b(btQuaternion::getIdentity(), bt(s.anchor));
  const btTransform world_frame = b->rb->getWorldTransform() * frame_b;
  j.frame_b = frame_b;
  if (other) {
    // The anchor's world frame is expressed in the other body's space. With the other body at x =
    // 1, this one at x = 3 and an anchor of -1, the anchor lies at x = 2 and the origin of frame_a
    // at 1.
    j.frame_a = other->rb->getWorldTransform().inverse() * world_frame;
    // Only the position is replaced. The orientation still comes from the present pose, so the
    // rest rotation does not change, and locked anchors are pulled together by the solver.
    if (s.given_connected_anchor) j.frame_a.setOrigin(bt(s.connected_anchor));
    j.c = std::make_unique<btGeneric6DofSpring2Constraint>(*other->rb, *b->rb, j.frame_a, frame_b);
  } else {
    j.frame_a = world_frame;
    if (s.given_connected_anchor) j.frame_a.setOrigin(bt(s.connected_anchor));
    j.c = std::make_unique<btGeneric6DofSpring2Constraint>(btTypedConstraint::getFixedBody(), *b->rb, j.frame_a, frame_b);
  }
  btGeneric6DofSpring2Constraint& c = *j.c;
  if (s.lock_linear) {
    c.setLinearLowerLimit(btVector3(0, 0, 0));
    c.setLinearUpperLimit(btVector3(0, 0, 0));
  } else {
    // Bullet treats a lower limit above the upper one as a free axis, and equal limits as a locked
    // one.
    c.setLinearLowerLimit(btVector3(1, 1, 1));
    c.setLinearUpperLimit(btVector3(-1, -1, -1));
  }
  const Vec3 lo = s.angular_lower, hi = s.angular_upper;
  btVector3 blo, bhi;
  for (int a = 0; a < 3; ++a) {
    // Limits of -30 and 30 degrees become about -0.524 and 0.524 radians. Equal values lock the
    // axis, and the defaults of 1 and -1 leave it free.
    const bool limited = lo[a] <= hi[a];
    blo[a] = limited ? lo[a] * kDeg2Rad : 1.0f;
    bhi[a] = limited ? hi[a] * kDeg2Rad : -1.0f;
  }
  c.setAngularLowerLimit(blo);
  c.setAngularUpperLimit(bhi);
  // The true argument switches off collisions between the two joined bodies, which often overlap
  // at the anchor.
  impl_->world.addConstraint(&c, true);
  b->joints.push_back(j.id);
  // Listed at both ends, so removing either body also removes the joint.
  if (other) other->joints.push_back(j.id);
  b->rb->activate(true);
  const JointId id = j.id;
  impl_->joints.emplace(id, std::move(rec));
  return id;
}

bool PhysicsWorld::remove_joint(JointId id) {
  auto it = impl_->joints.find(id);
  if (it == impl_->joints.end()) return false;
  // Woken here because the inner removal does not do it, and a sleeping body would go on hanging
  // from a joint that is gone.
  if (BodyRec* b = impl_->body(it->second->body)) b->rb->activate(true);
  if (BodyRec* b = impl_->body(it->second->connected); b && !it->second->to_world) b->rb->activate(true);
  return impl_->remove_joint(id);
}

void PhysicsWorld::set_joint_target(JointId id, const Quat& target) {
  auto it = impl_->joints.find(id);
  if (it == impl_->joints.end()) return;
  JointRec& j = *it->second;
  // Normalised because apply_drive takes the angle from the components and expects a unit
  // quaternion.
  j.target = bt(glm::normalize(target));
  wake(j.body);
  if (!j.to_world) wake(j.connected);
}

void PhysicsWorld::set_joint_drive(JointId id, const JointDrive& drive) {
  auto it = impl_->joints.find(id);
  if (it == impl_->joints.end()) return;
  JointRec& j = *it->second;
  j.s.drive = drive;
  wake(j.body);
}

// --- queries ---

std::optional<RayHit> PhysicsWorld::raycast(const RayQuery& q) const {
  auto hits = impl_->cast(q, false);
  if (hits.empty()) return std::nullopt;
  return hits.front();
}
std::vector<RayHit> PhysicsWorld::raycast_all(const RayQuery& q) const { return impl_->cast(q, true); }

// --- stepping ---

void PhysicsWorld::set_pre_step(std::function<void(float)> fn) { impl_->pre_step = std::move(fn); }
void PhysicsWorld::step() { step(impl_->fixed_step); }

void PhysicsWorld::step(float dt) {
  if (!(dt > 0)) return;
  Impl& w = *impl_;
  // Runs before anything else in the step, so forces and moves made in the hook count in this same
  // step.
  if (w.pre_step) w.pre_step(dt);
  for (auto& [id, b] : w.bodies) {
    if (b->s.type != BodyType::Dynamic) continue;
    // Taken before damping, drives and the solver, because afterwards a body that hit something
    // has already been stopped or turned back.
    b->velocity_before_step = b->rb->getLinearVelocity();
    // Dividing can slow the body but never reverse it, however large the damping is. A speed of 10
    // with damping 5 and a step of 0.02 becomes 10 / 1.1, about 9.09.
    if (b->linear_damping > 0) b->rb->setLinearVelocity(b->rb->getLinearVelocity() / (1 + b->linear_damping * dt));
    if (b->angular_damping > 0)
      b->rb->setAngularVelocity(b->rb->getAngularVelocity() / (1 + b->angular_damping * dt));
  }
  for (auto& [id, j] : w.joints) w.apply_drive(*j, dt);
  // With zero substeps Bullet takes exactly one step of length dt, without saving up time or
  // interpolating.
  w.world.stepSimulation(dt, 0, dt);
  // Triggers and mesh chunks catch up with their bodies here, so the next step tests them at the
  // new place. Sleeping bodies have not moved and are skipped.
  for (auto& [id, b] : w.bodies)
    if (b->s.type != BodyType::Static && b->rb->isActive()) w.sync_own_transforms(*b);
  w.collect_contacts();
  ++w.steps;
}

std::uint64_t PhysicsWorld::step_count() const { return impl_->steps; }
// The reference stays valid, but the next step replaces the contents, so a caller that needs the
// events longer must copy them.
const std::vector<ContactEvent>& PhysicsWorld::events() const { return impl_->events; }

void PhysicsWorld::dispatch_events(const std::function<void(const ContactEvent&)>& fn) {
  Impl& w = *impl_;
  w.dispatching = true;
  w.removed_in_dispatch.clear();
  // Index loop over a copy: the callback may add or remove bodies.
  const std::vector<ContactEvent> events = w.events;
  for (const ContactEvent& e : events) {
    const auto& gone = w.removed_in_dispatch;
    // An event is dropped when either body was removed by an earlier callback, even if a new body
    // has since been added under the same id.
    if (std::find(gone.begin(), gone.end(), e.a) != gone.end()) continue;
    if (std::find(gone.begin(), gone.end(), e.b) != gone.end()) continue;
    fn(e);
  }
  w.dispatching = false;
  w.removed_in_dispatch.clear();
}

std::uint64_t PhysicsWorld::state_hash() const {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  };
  // Mixes id, position, rotation and both velocities of every body in ascending id order, so two
  // worlds in the same state agree whatever order their bodies were added in. The raw bits count,
  // so the smallest difference changes the result. Colliders, joints and sleep state are not
  // included.
  for (const auto& [id, b] : impl_->bodies) {
    mix(&id, sizeof(id));
    const btTransform& t = b->rb->getWorldTransform();
    const btVector3 o = t.getOrigin();
    const btQuaternion q = t.getRotation();
    const btVector3 v = b->rb->getLinearVelocity(), w = b->rb->getAngularVelocity();
    const float values[13] = {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w(),
                              v.x(), v.y(), v.z(), w.x(), w.y(), w.z()};
    mix(values, sizeof(values));
  }
  return h;
}

}  // namespace kc
