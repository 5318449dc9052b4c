#pragma once
// A joint's angular drive as rows of the constraint solver: the solver is
// asked for a relative turning speed toward the target and weighs it against
// gravity, contacts and the joint's own rows with the true masses of both
// bodies, so a part is held as firmly about an axis it turns easily about
// (a thin leg's length) as about any other.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_types.hpp"

namespace kc {

class AngularDriveRow : public btTypedConstraint {
 public:
  // a may be btTypedConstraint::getFixedBody() for a drive against the world.
  AngularDriveRow(btRigidBody& a, btRigidBody& b);

  // For the coming step: world axes to drive, the rotation error (world,
  // axis times angle, toward the target) and the drive's gains.
  void clear() { count_ = 0; }
  void add_axis(const btVector3& axis) {
    if (count_ < 3) axes_[count_++] = axis;
  }
  void set_error(const btVector3& e) { error_ = e; }
  void set_drive(const JointDrive& d) { drive_ = d; }
  int axis_count() const { return count_; }

  void getInfo1(btConstraintInfo1* info) override;
  void getInfo2(btConstraintInfo2* info) override;
  void setParam(int, btScalar, int) override {}
  btScalar getParam(int, int) const override { return 0; }

 private:
  btVector3 axes_[3];
  int count_ = 0;
  btVector3 error_{0, 0, 0};
  JointDrive drive_;
};

}  // namespace kc
