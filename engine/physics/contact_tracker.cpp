/*
 * Merges two sorted lists, this step's touches and the pairs left from the last step, into begin,
 * stay and end events. Call begin_step, then add_touch for each manifold, then finish_step, which
 * leaves the new pair list behind for the next merge.
 */
#include "engine/physics/contact_tracker.hpp"

#include <algorithm>

namespace kc {

void ContactTracker::begin_step() { used_ = 0; }

void ContactTracker::add_touch(BodyId x, BodyId y, bool trigger, const ContactPoint* points, int count,
                               bool x_is_first) {
  if (x == y) return;
  if (used_ == touches_.size()) touches_.emplace_back();
  Touch& t = touches_[used_++];
  const bool swap = y < x;
  t.key = PairKey{swap ? y : x, swap ? x : y, trigger};
  t.points.clear();
  if (trigger) return;
  // Normals arrive pointing toward the first object; events want them
  // pointing toward a.
  const bool flip = (x_is_first == swap);
  // With x = 7, y = 3 and x_is_first true, a is 3 but the normal points toward 7, so swap and flip
  // are both true and it is negated.
  for (int i = 0; i < count; ++i) {
    ContactPoint p = points[i];
    if (flip) p.normal = -p.normal;
    t.points.push_back(p);
  }
}

void ContactTracker::finish_step(std::vector<ContactEvent>& out) {
  // Indices are sorted instead of the touches, so the point lists stay in their reusable slots.
  order_.resize(used_);
  for (std::size_t i = 0; i < used_; ++i) order_[i] = i;
  // Stable, so points of a pair reached through several manifolds keep the
  // dispatcher's (deterministic) order.
  std::stable_sort(order_.begin(), order_.end(),
                   [&](std::size_t l, std::size_t r) { return touches_[l].key < touches_[r].key; });

  next_.clear();
  std::size_t prev = 0;
  auto emit_end = [&](const PairKey& k) {
    ContactEvent e;
    e.phase = ContactPhase::End;
    e.a = k.a;
    e.b = k.b;
    e.trigger = k.trigger;
    out.push_back(std::move(e));
  };
  // With (1,2) and (1,4) before and (1,3) and (1,4) now, this emits end (1,2), begin (1,3), stay
  // (1,4).
  for (std::size_t i = 0; i < order_.size();) {
    const PairKey key = touches_[order_[i]].key;
    while (prev < previous_.size() && previous_[prev] < key) emit_end(previous_[prev++]);
    const bool was_touching = prev < previous_.size() && previous_[prev] == key;
    if (was_touching) ++prev;
    ContactEvent e;
    e.phase = was_touching ? ContactPhase::Stay : ContactPhase::Begin;
    e.a = key.a;
    e.b = key.b;
    e.trigger = key.trigger;
    for (; i < order_.size() && touches_[order_[i]].key == key; ++i) {
      const auto& pts = touches_[order_[i]].points;
      e.points.insert(e.points.end(), pts.begin(), pts.end());
    }
    out.push_back(std::move(e));
    next_.push_back(key);
  }
  while (prev < previous_.size()) emit_end(previous_[prev++]);
  previous_.swap(next_);
}

void ContactTracker::forget_body(BodyId id) {
  // Erasing keeps the remaining pairs sorted, as the next merge needs.
  std::erase_if(previous_, [id](const PairKey& k) { return k.a == id || k.b == id; });
}

}  // namespace kc
