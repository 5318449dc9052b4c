/*
 * Ownership passes in steps: a Routine owns a coroutine that has not started, release hands it
 * over to the scheduler, and from then on a RoutineState tracks it while callers hold weak
 * handles. The promise points back to that state, which is how an awaiter finds the scheduler and
 * records what it waits for. The clock is kept elsewhere and only read here, so its counters must
 * advance before the matching resume call for a wait to end.
 */
#pragma once
// Routines: C++20 coroutines owned by a behaviour, resumed by one scheduler
// per scene in start order, phase by phase.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

namespace kc {

class Behaviour;
class RoutineScheduler;

enum class WaitKind { None, Frame, Seconds, PhysicsStep, EndOfFrame, Until, Routine };

// Shared by the scheduler, which keeps it in its list, and by handles and waiters, which refer to
// it weakly. It can outlast its coroutine frame: an empty handle means the frame has been
// destroyed.
struct RoutineState {
  std::coroutine_handle<> handle;
  RoutineScheduler* scheduler = nullptr;
  Behaviour* owner = nullptr;
  // Expires with the owner's token and is tested before each resume, so the raw owner pointer need
  // not be followed to learn that the owner is gone.
  std::weak_ptr<char> owner_alive;
  unsigned long long seq = 0;
  WaitKind wait = WaitKind::None;
  // What the wait was stamped with when it began.
  unsigned long long frame = 0, step = 0, eof_pass = 0;
  double wake_time = 0;
  std::function<bool()> until;
  // Weak, so a waiter does not keep an ended routine's state in memory; a failed lock counts as
  // ended.
  std::weak_ptr<RoutineState> awaited;
  // done is set on reaching the end, stopped on a request or a lost owner. running is true while
  // the body is on the call stack, which includes the time it spends running a nested child.
  bool done = false, stopped = false, running = false;
};

// Move-only handle of a running routine; stopping through it is always safe.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const;
  void stop();
  explicit operator bool() const { return running(); }
  const std::weak_ptr<RoutineState>& state() const { return state_; }

 private:
  // Does not keep the routine going or its state alive; once the state is freed, running() gives
  // false and stop() does nothing.
  std::weak_ptr<RoutineState> state_;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body must not begin before adopt has set the state pointer, or its first wait would find
    // no scheduler.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      // Staying suspended at the end keeps the frame in existence until the scheduler destroys it
      // through its handle; otherwise the frame would free itself and leave that handle dangling.
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        if (h.promise().state) h.promise().state->done = true;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  // After this the Routine is empty and its destructor frees nothing; the caller must destroy the
  // frame or pass it on.
  std::coroutine_handle<promise_type> release() { auto h = h_; h_ = {}; return h; }

  // `co_await Other()` starts the other routine for the same behaviour and
  // waits until it ends.
  struct Awaiter {
    std::coroutine_handle<promise_type> child;
    // An empty Routine has nothing to run, so awaiting it continues at once.
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}
  };
  // Callable only on an rvalue, since awaiting takes the coroutine away from the Routine.
  Awaiter operator co_await() && { return Awaiter{release()}; }

 private:
  std::coroutine_handle<promise_type> h_;
};

// Waits.
struct WaitAwaiter {
  WaitKind kind = WaitKind::Frame;
  double seconds = 0;
  std::function<bool()> until;
  std::weak_ptr<RoutineState> awaited;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
  void await_resume() const noexcept {}
};

inline WaitAwaiter make_wait(WaitKind k, double seconds = 0, std::function<bool()> until = {},
                             std::weak_ptr<RoutineState> awaited = {}) {
  WaitAwaiter w;
  w.kind = k;
  w.seconds = seconds;
  w.until = std::move(until);
  w.awaited = std::move(awaited);
  return w;
}
inline WaitAwaiter wait_frame() { return make_wait(WaitKind::Frame); }
inline WaitAwaiter wait_seconds(double s) { return make_wait(WaitKind::Seconds, s); }
inline WaitAwaiter wait_physics_step() { return make_wait(WaitKind::PhysicsStep); }
inline WaitAwaiter wait_end_of_frame() { return make_wait(WaitKind::EndOfFrame); }
inline WaitAwaiter wait_until(std::function<bool()> cond) { return make_wait(WaitKind::Until, 0, std::move(cond)); }
// Uses the Until wait with the condition negated, so it too is first tested in a later frame, even
// if the condition is already false.
inline WaitAwaiter wait_while(std::function<bool()> cond) {
  return make_wait(WaitKind::Until, 0, [c = std::move(cond)] { return !c(); });
}
// Waits until the routine behind the handle has ended (at once if it has).
inline WaitAwaiter wait_for(const RoutineHandle& h) { return make_wait(WaitKind::Routine, 0, {}, h.state()); }

struct FrameClock {
  unsigned long long frame = 0;      // frames begun
  unsigned long long step = 0;       // physics steps done
  unsigned long long eof_pass = 0;   // end-of-frame passes begun
  double time = 0;                   // game time
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Runs the routine at once up to its first wait.
  RoutineHandle start(Behaviour& owner, Routine r);
  void resume_physics();
  void resume_update();
  void resume_end_of_frame();
  void stop_all_of(const Behaviour* owner);
  void stop_all();
  size_t count() const { return states_.size(); }
  size_t running_count() const;

 private:
  friend struct WaitAwaiter;
  friend struct Routine::Awaiter;
  std::shared_ptr<RoutineState> adopt(Behaviour& owner, std::coroutine_handle<Routine::promise_type> h);
  void run(RoutineState& s);
  bool ready(const RoutineState& s, WaitKind phase) const;
  void pass(WaitKind phase);
  void compact();
  void stamp(RoutineState& s, WaitKind kind, double seconds);

  // Held by reference, so the clock must outlive the scheduler.
  const FrameClock& clock_;
  // Adoption order is resume order within a pass, and erasing in compact preserves it.
  std::vector<std::shared_ptr<RoutineState>> states_;
  unsigned long long next_seq_ = 0;
  // Number of resumes now on the call stack.
  int depth_ = 0;
};

}  // namespace kc
