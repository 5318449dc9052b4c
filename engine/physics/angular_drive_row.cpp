#include "engine/physics/angular_drive_row.hpp"

#include <algorithm>
#include <cmath>

namespace kc {

// The type only names the constraint for Bullet's bookkeeping; nothing casts
// on it in this engine.
AngularDriveRow::AngularDriveRow(btRigidBody& a, btRigidBody& b) : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b) {}

void AngularDriveRow::getInfo1(btConstraintInfo1* info) {
  info->m_numConstraintRows = count_;
  info->nub = count_;
}

void AngularDriveRow::getInfo2(btConstraintInfo2* info) {
  const btScalar dt = 1 / info->fps;
  const btVector3 w = m_rbB.getAngularVelocity() - m_rbA.getAngularVelocity();
  const btScalar k = std::max<btScalar>(drive_.stiffness, 0), d = std::max<btScalar>(drive_.damping, 0);
  // A spring-damper on a light part turns at k e / d; never faster than
  // closing the error in one step.
  const btScalar gain = k > 0 ? std::min(d > 0 ? k / d : info->fps, info->fps) : 0;
  const btScalar most =
      std::isfinite(drive_.max_force) ? std::max<btScalar>(drive_.max_force, 0) * dt : btScalar(1e30);
  for (int i = 0; i < count_; ++i) {
    const btVector3& axis = axes_[i];
    const int row = i * info->rowskip;
    for (int c = 0; c < 3; ++c) {
      info->m_J1angularAxis[row + c] = axis[c];
      info->m_J2angularAxis[row + c] = -axis[c];
    }
    // Rows read (w_a - w_b) . axis; the drive wants w_b - w_a = gain e.
    const btScalar e = axis.dot(error_);
    info->m_constraintError[row] = -gain * e;
    // Whatever torque the load needs, up to the drive's largest; a damper
    // alone resists with no more than its own torque.
    const btScalar bound = k > 0 ? most : std::min(most, d * std::fabs(axis.dot(w)) * dt);
    info->m_lowerLimit[row] = -bound;
    info->m_upperLimit[row] = bound;
    info->cfm[row] = 0;
  }
}

}  // namespace kc
