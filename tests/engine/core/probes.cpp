/*
 * Records engine callbacks as text lines in one log that tests read back. Probe writes lines that
 * start with its label and can remove another object from inside its update. Routine_Probe stamps
 * its lines with the frame number and starts coroutines that log when they resume, so the order of
 * waits and callbacks can be read from the log.
 */
#include "tests/engine/core/probes.hpp"

namespace kc::test {

// The log lives for the whole process and nothing here empties it, so a test has to clear it
// before building its engine or it reads lines of earlier tests.
std::vector<std::string>& probe_log() {
  static std::vector<std::string> log;
  return log;
}

void log_line(const std::string& s) { probe_log().push_back(s); }

void Probe::awake() { log_line(label + ":awake"); }
void Probe::on_enable() { log_line(label + ":enable"); }
void Probe::start() { log_line(label + ":start"); }
void Probe::fixed_update() {
  if (log_frames) log_line(label + ":fixed");
}
void Probe::update() {
  if (log_frames) log_line(label + ":update");
  if (!remove_on_update.empty()) {
    if (Object* o = scene().find(remove_on_update)) scene().remove(*o);
    // Cleared even when nothing was found, so the request is tried in one update and not again.
    remove_on_update.clear();
  }
}
void Probe::late_update() {
  if (log_frames) log_line(label + ":late");
}
void Probe::on_disable() { log_line(label + ":disable"); }
void Probe::on_destroy() { log_line(label + ":destroy"); }

// The strings are the keys scene text must use; a key missing from this list fails the load as an
// unknown field.
KC_REFLECT(Probe) {
  c.field("label", &Probe::label)
      .field("log_frames", &Probe::log_frames)
      .field("counter", &Probe::counter)
      .field("speed", &Probe::speed)
      .field("offset", &Probe::offset)
      .field("turn", &Probe::turn)
      .field("tint", &Probe::tint)
      .field("other", &Probe::other)
      .field("other_trans", &Probe::other_trans)
      .field("peer", &Probe::peer)
      .field("list", &Probe::list)
      .field("numbers", &Probe::numbers)
      .field("remove_on_update", &Probe::remove_on_update)
      .op("Bump", &Probe::Bump)
      .op("Add", &Probe::Add)
      .op("Say", &Probe::Say)
      .op("Flag", &Probe::Flag)
      .op("Get_Counter", &Probe::Get_Counter)
      .op("Mix", &Probe::Mix)
      .op("Sum", &Probe::Sum);
}

static std::string at(const char* what) { return "f" + std::to_string(engine().clock().frame) + ":" + what; }

void Routine_Probe::start() {
  if (!run_all) return;
  start_routine(Each_Frame());
  start_routine(After_Seconds(0.05));
  start_routine(Each_Step());
  start_routine(End_Of_Frame());
  start_routine(Until_Counter());
  start_routine(Parent());
}
void Routine_Probe::fixed_update() { log_line(at("fixed")); }
void Routine_Probe::update() {
  ++counter;
  log_line(at("update"));
}
void Routine_Probe::late_update() { log_line(at("late")); }

Routine Routine_Probe::Each_Frame() {
  log_line(at("frame-started"));
  for (int i = 0; i < 3; ++i) {
    co_await wait_frame();
    log_line(at("frame-resumed"));
  }
}
Routine Routine_Probe::After_Seconds(double s) {
  co_await wait_seconds(s);
  log_line(at("seconds-resumed"));
}
Routine Routine_Probe::Each_Step() {
  for (int i = 0; i < 2; ++i) {
    co_await wait_physics_step();
    log_line(at("step-resumed"));
  }
}
Routine Routine_Probe::End_Of_Frame() {
  for (int i = 0; i < 2; ++i) {
    co_await wait_end_of_frame();
    log_line(at("eof-resumed"));
  }
}
Routine Routine_Probe::Until_Counter() {
  // counter goes up once per update, so from 0 the condition first holds in the third update. The
  // lambda reads it through this, so the probe has to outlive the wait.
  co_await wait_until([this] { return counter >= 3; });
  log_line(at("until-resumed"));
}
Routine Routine_Probe::Parent() {
  // Child waits two frames before it logs, so child-done comes before parent-resumed.
  co_await Child();
  log_line(at("parent-resumed"));
}
Routine Routine_Probe::Child() {
  co_await wait_frame();
  co_await wait_frame();
  log_line(at("child-done"));
}

KC_REFLECT(Routine_Probe) { c.field("run_all", &Routine_Probe::run_all).field("counter", &Routine_Probe::counter); }

}  // namespace kc::test
