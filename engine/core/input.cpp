/*
 * Gathers raw finger, key, button and scroll events between frames and publishes them once per
 * frame as a steady view. The feed functions write to the raw side, sample() moves that into the
 * frame side, and the key and button queries compare the current set with the previous one. The
 * pointer position skips this step and reads back as soon as it is fed.
 */
#include "engine/core/input.hpp"

#include <algorithm>
#include <cctype>

namespace kc {

const char* touch_phase_name(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

// Matches the lower-case names exactly and leaves `out` untouched when nothing fits.
bool parse_touch_phase(std::string_view s, TouchPhase& out) {
  static const std::pair<const char*, TouchPhase> names[] = {
      {"began", TouchPhase::Began}, {"moved", TouchPhase::Moved}, {"stationary", TouchPhase::Stationary},
      {"ended", TouchPhase::Ended}, {"canceled", TouchPhase::Canceled}, {"cancelled", TouchPhase::Canceled}};
  for (auto& [n, p] : names)
    if (s == n) { out = p; return true; }
  return false;
}

static std::string upper(std::string_view s) {
  std::string u(s);
  // std::toupper is undefined for negative values, so a plain char goes through unsigned char
  // first.
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

void Input::feed_touch(int finger_id, TouchPhase phase, Vec2 position) {
  auto it = raw_.find(finger_id);
  if (it == raw_.end()) {
    // order_ and raw_ gain and lose the same ids together, which lets sample() look up each id in
    // order_ without a check.
    order_.push_back(finger_id);
    raw_[finger_id] = {phase, position, true};
    return;
  }
  Finger& f = it->second;
  // Until a frame has seen a new finger go down, it keeps showing as began.
  if (f.fed && f.phase == TouchPhase::Began) {
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
      f.position = position;
      return;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      f.lift_pending = true;
      f.lift_phase = phase;
      f.lift_position = position;
      return;
    }
  }
  // Otherwise the latest event wins: a moved followed by an ended before the same sample() shows
  // only the ended one, at its position.
  f = {phase, position, true};
}

void Input::feed_key(std::string_view name, bool down) {
  std::string k = upper(name);
  if (down) keys_fed_.insert(k), keys_tapped_.insert(k);
  else keys_fed_.erase(k);
}

void Input::feed_pointer(Vec2 position) { pointer_ = position; }
void Input::feed_button(int b, bool down) {
  if (down) buttons_fed_.insert(b), buttons_tapped_.insert(b);
  else buttons_fed_.erase(b);
}
void Input::feed_scroll(float amount) { scroll_fed_ += amount; }

// The previous sets go as well, so what was held gives no key_up or button_up afterwards. The
// pointer keeps its position.
void Input::clear() {
  raw_.clear();
  order_.clear();
  last_pos_.clear();
  touches_.clear();
  keys_.clear();
  keys_prev_.clear();
  keys_fed_.clear();
  keys_tapped_.clear();
  buttons_.clear();
  buttons_prev_.clear();
  buttons_fed_.clear();
  buttons_tapped_.clear();
  scroll_fed_ = scroll_frame_ = 0;
}

void Input::sample(float dt) {
  touches_.clear();
  std::vector<int> gone;
  for (int id : order_) {
    Finger& f = raw_[id];
    if (!f.fed) {
      // Not set again: an ended finger is gone, a held one stands still.
      if (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled) {
        gone.push_back(id);
        continue;
      }
      f.phase = TouchPhase::Stationary;
    }
    Touch t;
    t.finger_id = id;
    t.position = f.position;
    t.phase = f.phase;
    t.delta_time = dt;
    auto lp = last_pos_.find(id);
    // A finger at (10, 5) last frame and (14, 5) now gives (4, 0); a new touch has nothing to
    // measure from and gives zero.
    t.delta_position = (lp == last_pos_.end() || f.phase == TouchPhase::Began) ? Vec2(0) : f.position - lp->second;
    if (t.phase == TouchPhase::Moved && t.delta_position == Vec2(0)) t.phase = TouchPhase::Stationary;
    last_pos_[id] = f.position;
    touches_.push_back(t);
    f.fed = false;
    // The touch is already copied out, so the stored lift counts as fed for the next frame. A
    // quick tap reads began, then ended, then is gone.
    if (f.lift_pending) {
      f = {f.lift_phase, f.lift_position, true};
    }
  }
  // Removal waits until here because the loop above is still walking order_.
  for (int id : gone) {
    raw_.erase(id);
    last_pos_.erase(id);
    order_.erase(std::find(order_.begin(), order_.end(), id));
  }
  // Must come before keys_ is replaced, or key_down() and key_up() would see no change.
  keys_prev_ = keys_;
  keys_ = keys_fed_;
  keys_.insert(keys_tapped_.begin(), keys_tapped_.end());
  keys_tapped_.clear();
  buttons_prev_ = buttons_;
  buttons_ = buttons_fed_;
  buttons_.insert(buttons_tapped_.begin(), buttons_tapped_.end());
  buttons_tapped_.clear();
  scroll_frame_ = scroll_fed_;
  scroll_fed_ = 0;
}

bool Input::key(std::string_view name) const { return keys_.count(upper(name)) > 0; }
bool Input::key_down(std::string_view name) const {
  std::string k = upper(name);
  return keys_.count(k) && !keys_prev_.count(k);
}
bool Input::key_up(std::string_view name) const {
  std::string k = upper(name);
  return !keys_.count(k) && keys_prev_.count(k);
}
bool Input::button(int b) const { return buttons_.count(b) > 0; }
bool Input::button_down(int b) const { return buttons_.count(b) && !buttons_prev_.count(b); }
bool Input::button_up(int b) const { return !buttons_.count(b) && buttons_prev_.count(b); }

}  // namespace kc
