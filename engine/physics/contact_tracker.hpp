#pragma once
// Turns the touching pairs of one step into begin / stay / end events by
// merging with the previous step's pairs. Pairs are keyed by stable body ids
// and kept sorted, so the event order never depends on pointers or hashes.
#include <compare>
#include <vector>

#include "engine/physics/physics_types.hpp"

namespace kc {

struct PairKey {
  BodyId a = 0;  // a < b
  BodyId b = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

class ContactTracker {
 public:
  // Starts collecting the pairs of a new step.
  void begin_step();
  // One touching manifold; the same pair may be added several times (one
  // per manifold) and its points are gathered in the order given.
  void add_touch(BodyId x, BodyId y, bool trigger, const ContactPoint* points, int count,
                 bool x_is_first);
  // Sorts the step's pairs and appends begin / stay / end events to `out`,
  // sorted by (a, b, trigger). Relative velocities are left for the caller.
  void finish_step(std::vector<ContactEvent>& out);
  // A body is gone: its pairs are dropped without end events.
  void forget_body(BodyId id);
  // The pairs touching after the last finished step, sorted.
  const std::vector<PairKey>& current_pairs() const { return previous_; }

 private:
  struct Touch {
    PairKey key;
    std::vector<ContactPoint> points;
  };
  std::vector<Touch> touches_;
  std::size_t used_ = 0;  // touches_ entries are reused between steps
  std::vector<PairKey> previous_;
  std::vector<PairKey> next_;
  std::vector<std::size_t> order_;
};

}  // namespace kc
