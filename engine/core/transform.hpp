#pragma once
// Placement of an object in its tree: local values stored, world values derived.
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace kc {

class Object;

enum class Space { Self, World };

class Transform {
 public:
  explicit Transform(Object& owner) : object_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  Object& object() const { return *object_; }

  // Local placement.
  const Vec3& local_position() const { return local_position_; }
  const Quat& local_rotation() const { return local_rotation_; }
  const Vec3& local_scale() const { return local_scale_; }
  void set_local_position(const Vec3& p);
  void set_local_rotation(const Quat& q);
  void set_local_scale(const Vec3& s);
  Vec3 local_euler_angles() const { return to_euler(local_rotation_); }
  void set_local_euler_angles(const Vec3& e) { set_local_rotation(euler(e)); }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  void set_position(const Vec3& p);
  void set_rotation(const Quat& q);
  Vec3 euler_angles() const { return to_euler(rotation()); }
  void set_euler_angles(const Vec3& e) { set_rotation(euler(e)); }
  void set_position_and_rotation(const Vec3& p, const Quat& q);

  Mat4 local_matrix() const;
  Mat4 local_to_world() const;
  Mat4 world_to_local() const;
  Vec3 transform_point(const Vec3& p) const;
  Vec3 inverse_transform_point(const Vec3& p) const;
  Vec3 transform_direction(const Vec3& d) const;  // rotation only
  Vec3 inverse_transform_direction(const Vec3& d) const;
  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Motion helpers.
  void translate(const Vec3& d, Space space = Space::Self);
  void rotate(const Vec3& euler_degrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotate_around(const Vec3& point, const Vec3& axis, float degrees);
  void look_at(const Vec3& target, const Vec3& up = kUp);

  // Tree.
  Transform* parent() const { return parent_; }
  // Keeps the world placement when keep_world is true.
  void set_parent(Transform* parent, bool keep_world = true);
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform* child(int i) const;
  const std::vector<Transform*>& children() const { return children_; }
  int sibling_index() const;
  void set_sibling_index(int index);
  // Finds a descendant by a "/"-joined path of names relative to this one.
  Transform* find(std::string_view path) const;
  Transform* root();
  bool is_child_of(const Transform* other) const;

  // Grows whenever this placement or an ancestor's changes (physics sync uses it).
  unsigned long long version() const;

 private:
  friend class Object;
  friend class Scene;
  void detach_from_parent();
  void touch() { ++own_version_; }

  Object* object_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0};
  Quat local_rotation_{1, 0, 0, 0};
  Vec3 local_scale_{1};
  unsigned long long own_version_ = 0;
};

}  // namespace kc
