/*
 * Runs coroutines in phases: a routine goes on until it awaits something, the wait is stamped with
 * the current clock counters, and a later pass resumes it once they have moved on. Both start and
 * a nested co_await adopt the coroutine into a shared state and run it at once; pass then checks
 * the states in list order. A stop may come from inside a running body, so an executing frame is
 * only marked, and run destroys it once it suspends. Ended states leave the list in compact,
 * called only when no resume is in progress.
 */
#include "engine/core/routine.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "engine/core/behaviour.hpp"

namespace kc {

namespace {
// Absorbs rounding in timed waits: 0.5 s begun at time 2.0 gives a wake time of 2.5, and a clock
// reading of 2.49999995 already passes.
constexpr double kTimeEpsilon = 1e-7;
}

bool RoutineHandle::running() const {
  auto s = state_.lock();
  return s && !s->done && !s->stopped;
}

void RoutineHandle::stop() {
  if (auto s = state_.lock()) {
    s->stopped = true;
    // A frame cannot be destroyed while it executes, so run does that after the resume returns.
    // Clearing the handle keeps a second stop from destroying the frame twice.
    if (!s->running && s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
}

// The exception goes no further than this; the coroutine then reaches final_suspend, so it counts
// as done and its waiters go on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "routine ended by an exception: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "routine ended by an unknown exception\n");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

bool Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
  RoutineState* ps = parent.promise().state;
  if (!ps || !ps->scheduler || !ps->owner) {
    // The co_await operator released ownership, so the child has to be freed here. It never runs,
    // and the parent continues.
    child.destroy();
    return false;
  }
  auto cs = ps->scheduler->adopt(*ps->owner, child);
  ps->wait = WaitKind::Routine;
  ps->awaited = cs;
  ps->scheduler->run(*cs);
  // The child ended within the call above. The parent was still marked running, so the wake-up
  // loop in run passed it over; returning false continues it instead.
  if (cs->done || cs->stopped) {
    ps->wait = WaitKind::None;
    return false;
  }
  return true;
}

bool WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
  RoutineState* s = h.promise().state;
  if (!s || !s->scheduler) return false;  // not started through a scheduler: run straight on
  if (kind == WaitKind::Routine) {
    auto a = awaited.lock();
    // A target that is gone or ended means there is nothing to wait for, so the routine goes on
    // without suspending.
    if (!a || a->done || a->stopped) return false;
    s->awaited = awaited;
  }
  s->until = std::move(until);
  s->scheduler->stamp(*s, kind, seconds);
  return true;
}

RoutineScheduler::~RoutineScheduler() { stop_all(); }

std::shared_ptr<RoutineState> RoutineScheduler::adopt(Behaviour& owner,
                                                      std::coroutine_handle<Routine::promise_type> h) {
  auto s = std::make_shared<RoutineState>();
  s->handle = h;
  s->scheduler = this;
  s->owner = &owner;
  s->owner_alive = owner.alive_token();
  s->seq = next_seq_++;
  // The promise keeps a raw pointer, so the state must outlive the frame; compact destroys the
  // frame before it drops the state.
  h.promise().state = s.get();
  states_.push_back(s);
  return s;
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine r) {
  auto h = r.release();
  if (!h) return {};
  auto s = adopt(owner, h);
  run(*s);
  return RoutineHandle(s);
}

void RoutineScheduler::stamp(RoutineState& s, WaitKind kind, double seconds) {
  s.wait = kind;
  s.frame = clock_.frame;
  s.step = clock_.step;
  s.eof_pass = clock_.eof_pass;
  s.wake_time = clock_.time + seconds;
}

void RoutineScheduler::run(RoutineState& s) {
  if (!s.handle || s.done || s.stopped) return;
  if (s.owner_alive.expired()) {
    s.stopped = true;
    return;
  }
  s.running = true;
  s.wait = WaitKind::None;
  // Resumes nest when a routine starts or awaits another. While the depth is above zero the list
  // may grow but is not compacted.
  ++depth_;
  s.handle.resume();
  --depth_;
  s.running = false;
  if (s.stopped && !s.done && s.handle) {
    // Stopped from inside its own body: the frame can go now that it is suspended.
    s.handle.destroy();
    s.handle = {};
  }
  if (s.done) {
    // Whoever waits for this routine goes on at once, as the child ends.
    for (size_t i = 0; i < states_.size(); ++i) {
      auto w = states_[i];
      if (w->wait == WaitKind::Routine && !w->done && !w->stopped && !w->running) {
        auto a = w->awaited.lock();
        if (a.get() == &s) run(*w);
      }
    }
  }
}

bool RoutineScheduler::ready(const RoutineState& s, WaitKind phase) const {
  if (s.done || s.stopped || s.running || !s.handle) return false;
  switch (s.wait) {
    // The counter must have moved since the stamp: a wait begun in frame 7 is refused by a pass
    // still in frame 7 and ends in frame 8. This also makes a wait of zero seconds last until a
    // later frame.
    case WaitKind::Frame: return phase == WaitKind::Frame && clock_.frame > s.frame;
    case WaitKind::Seconds:
      return phase == WaitKind::Frame && clock_.frame > s.frame && clock_.time + kTimeEpsilon >= s.wake_time;
    case WaitKind::PhysicsStep: return phase == WaitKind::PhysicsStep && clock_.step > s.step;
    case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame && clock_.eof_pass > s.eof_pass;
    case WaitKind::Until: return phase == WaitKind::Frame && clock_.frame > s.frame && s.until && s.until();
    // Normal endings are handled by run; this case catches a target that was stopped or whose
    // state has been freed, and its waiter goes on in the next frame pass.
    case WaitKind::Routine: {
      auto a = s.awaited.lock();
      return phase == WaitKind::Frame && (!a || a->done || a->stopped);
    }
    case WaitKind::None: return false;
  }
  return false;
}

void RoutineScheduler::pass(WaitKind phase) {
  // Routines added during the pass lie beyond n and are left for a later one.
  const size_t n = states_.size();
  for (size_t i = 0; i < n && i < states_.size(); ++i) {
    auto s = states_[i];
    // The owner is gone, so the routine is only marked here; compact frees its frame.
    if (s->owner_alive.expired()) s->stopped = true;
    if (ready(*s, phase)) run(*s);
  }
  if (depth_ == 0) compact();
}

void RoutineScheduler::resume_physics() { pass(WaitKind::PhysicsStep); }
void RoutineScheduler::resume_update() { pass(WaitKind::Frame); }
void RoutineScheduler::resume_end_of_frame() { pass(WaitKind::EndOfFrame); }

void RoutineScheduler::compact() {
  auto gone = [](const std::shared_ptr<RoutineState>& s) {
    if (s->running || !(s->done || s->stopped)) return false;
    if (s->handle) s->handle.destroy();
    s->handle = {};
    return true;
  };
  states_.erase(std::remove_if(states_.begin(), states_.end(), gone), states_.end());
}

void RoutineScheduler::stop_all_of(const Behaviour* owner) {
  for (auto& s : states_) {
    if (s->owner != owner) continue;
    s->stopped = true;
    if (!s->running && s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
  if (depth_ == 0) compact();
}

void RoutineScheduler::stop_all() {
  for (auto& s : states_) {
    s->stopped = true;
    if (!s->running && s->handle) {
      s->handle.destroy();
      s->handle = {};
    }
  }
  if (depth_ == 0) compact();
}

size_t RoutineScheduler::running_count() const {
  return static_cast<size_t>(std::count_if(states_.begin(), states_.end(),
                                           [](const auto& s) { return !s->done && !s->stopped; }));
}

}  // namespace kc
