/*
 * Stores placement relative to the parent and derives world values on demand by walking up the
 * parent chain, so moving a parent needs no update of its descendants. World setters convert their
 * argument into the parent's space and end in the local setters, which raise the version counter.
 * Parent and child pointers are kept in step by the tree methods, and nothing here owns the
 * transforms they point to.
 */
#include "engine/core/transform.hpp"

#include <algorithm>

#include "engine/core/object.hpp"

namespace kc {

// A null transform gives an empty weak pointer, which reads as already expired.
std::weak_ptr<char> alive_token_of(const Transform* t) {
  return t ? t->object().alive_token() : std::weak_ptr<char>();
}

void Transform::set_local_position(const Vec3& p) { local_position_ = p; touch(); }
// Keeps the stored rotation at unit length, which the matrix and inverse maths rely on; a zero
// quaternion becomes the identity instead of dividing by zero.
void Transform::set_local_rotation(const Quat& q) {
  float len = glm::length(q);
  local_rotation_ = len > 0.0f ? q / len : identity_quat();
  touch();
}
void Transform::set_local_scale(const Vec3& s) { local_scale_ = s; touch(); }

// Translation times rotation times scale: a point is scaled first, then rotated, then moved.
Mat4 Transform::local_matrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), local_position_);
  m *= glm::mat4_cast(local_rotation_);
  return glm::scale(m, local_scale_);
}

Mat4 Transform::local_to_world() const {
  Mat4 m = local_matrix();
  // Each ancestor multiplies from the left, so the nearest parent applies first and the root last.
  for (const Transform* p = parent_; p; p = p->parent_) m = p->local_matrix() * m;
  return m;
}

Mat4 Transform::world_to_local() const { return glm::inverse(local_to_world()); }

Vec3 Transform::position() const {
  if (!parent_) return local_position_;
  // Only the parent's matrix is needed, since an object's own rotation and scale do not move its
  // origin.
  return Vec3(parent_->local_to_world() * Vec4(local_position_, 1.0f));
}

Quat Transform::rotation() const {
  Quat q = local_rotation_;
  for (const Transform* p = parent_; p; p = p->parent_) q = p->local_rotation_ * q;
  return q;
}

// A plain per-axis product that ignores rotations, so it is only approximate when a rotated child
// sits under an unevenly scaled parent.
Vec3 Transform::lossy_scale() const {
  Vec3 s = local_scale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->local_scale_;
  return s;
}

void Transform::set_position(const Vec3& p) {
  if (!parent_) { set_local_position(p); return; }
  // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
  set_local_position(Vec3(parent_->world_to_local() * Vec4(p, 1.0f)));
}

void Transform::set_rotation(const Quat& q) {
  if (!parent_) { set_local_rotation(q); return; }
  set_local_rotation(glm::inverse(parent_->rotation()) * q);
}

void Transform::set_position_and_rotation(const Vec3& p, const Quat& q) {
  set_position(p);
  set_rotation(q);
}

Vec3 Transform::transform_point(const Vec3& p) const { return Vec3(local_to_world() * Vec4(p, 1.0f)); }
Vec3 Transform::inverse_transform_point(const Vec3& p) const { return Vec3(world_to_local() * Vec4(p, 1.0f)); }
Vec3 Transform::transform_direction(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::inverse_transform_direction(const Vec3& d) const { return glm::inverse(rotation()) * d; }

void Transform::translate(const Vec3& d, Space space) {
  if (space == Space::Self) set_position(position() + transform_direction(d));
  else set_position(position() + d);
}

void Transform::rotate(const Vec3& e, Space space) {
  Quat q = euler(e);
  // Multiplying on the right turns about the object's own axes; the world case multiplies on the
  // left.
  if (space == Space::Self) set_local_rotation(local_rotation_ * q);
  else set_rotation(q * rotation());
}

void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = angle_axis(degrees, axis);
  if (space == Space::Self) set_local_rotation(local_rotation_ * q);
  else set_rotation(q * rotation());
}

// Swings the offset from the point, then turns the object by the same amount, so it keeps the same
// side towards the point.
void Transform::rotate_around(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = angle_axis(degrees, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::look_at(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it is.
  if (glm::length(d) < 1e-9f) return;
  set_rotation(look_rotation(d, up));
}

Transform* Transform::child(int i) const {
  return (i >= 0 && i < child_count()) ? children_[static_cast<size_t>(i)] : nullptr;
}

int Transform::sibling_index() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

// The index counts places after this child has been taken out: in A, B, C, moving A to 5 clamps to
// 2 and gives B, C, A. A root has no sibling list here and is left alone.
void Transform::set_sibling_index(int index) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, this);
}

void Transform::detach_from_parent() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  parent_ = nullptr;
}

// A transform counts as a child of itself, which lets set_parent refuse itself as well as its
// descendants.
bool Transform::is_child_of(const Transform* other) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

void Transform::set_parent(Transform* parent, bool keep_world) {
  // Refusing a descendant as parent keeps the tree free of loops; the upward walks would otherwise
  // never end.
  if (parent == parent_ || (parent && parent->is_child_of(this))) return;
  // World values must be read before the link changes, as they depend on the old parent.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossy_scale();
  detach_from_parent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    Vec3 ps = parent_ ? parent_->lossy_scale() : Vec3(1);
    // World scale 6 under a parent of scale 2 becomes local 3; on an axis where the parent's scale
    // is 0 the world value is kept.
    auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    set_local_scale(Vec3(safe_div(ws.x, ps.x), safe_div(ws.y, ps.y), safe_div(ws.z, ps.z)));
  }
  touch();
  // Told last, when the links and the placement are already final.
  object_->on_parent_changed();
}

// An empty path returns this transform, and empty parts are skipped, so "A//B" equals "A/B". Among
// children of the same name the first wins; a missing part gives null.
Transform* Transform::find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (name.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->object().name() == name) { next = c; break; }
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// Summing the counters up the chain makes an ancestor's change visible here without notifying
// descendants.
unsigned long long Transform::version() const {
  unsigned long long v = 0;
  for (const Transform* p = this; p; p = p->parent_) v += p->own_version_;
  return v;
}

}  // namespace kc
