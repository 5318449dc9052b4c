#pragma once
// Touches, pointer and held keys as a frame sees them. Every source (SDL
// touch, mouse, the console's script) feeds the same raw finger states;
// sample() turns them into this frame's phases and movements.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace kc {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* touch_phase_name(TouchPhase p);
bool parse_touch_phase(std::string_view s, TouchPhase& out);

struct Touch {
  int finger_id = 0;
  Vec2 position{0};        // screen pixels, origin bottom left
  Vec2 delta_position{0};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
  float delta_time = 0;
};

struct Screen {
  int width = 1080;
  int height = 1920;
  bool landscape() const { return width > height; }
};

class Input {
 public:
  // Sources: a finger state for the next frame.
  void feed_touch(int finger_id, TouchPhase phase, Vec2 position);
  void feed_key(std::string_view name, bool down);
  void feed_pointer(Vec2 position);
  void feed_button(int button, bool down);
  void feed_scroll(float amount);
  void clear();

  // Called once at the start of every frame.
  void sample(float dt);

  int touch_count() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int i) const { return touches_.at(static_cast<size_t>(i)); }
  const std::vector<Touch>& touches() const { return touches_; }

  bool key(std::string_view name) const;        // held
  bool key_down(std::string_view name) const;   // went down this frame
  bool key_up(std::string_view name) const;     // went up this frame
  Vec2 pointer_position() const { return pointer_; }
  bool button(int b) const;
  bool button_down(int b) const;
  bool button_up(int b) const;
  float scroll() const { return scroll_frame_; }

 private:
  struct Finger {
    TouchPhase phase;
    Vec2 position;
    bool fed;
    // A finger that went down and up between two frames: every frame must
    // see it go down, so the lift waits for the next frame.
    bool lift_pending = false;
    TouchPhase lift_phase = TouchPhase::Ended;
    Vec2 lift_position{0};
  };
  std::map<int, Finger> raw_;     // by finger id
  std::vector<int> order_;        // fingers in the order they went down
  std::map<int, Vec2> last_pos_;
  std::vector<Touch> touches_;
  std::set<std::string, std::less<>> keys_, keys_prev_, keys_fed_;
  std::set<int> buttons_, buttons_prev_, buttons_fed_;
  // Went down since the last frame, even if already up again: a quick tap
  // still holds for one frame, as a finger's does.
  std::set<std::string, std::less<>> keys_tapped_;
  std::set<int> buttons_tapped_;
  Vec2 pointer_{0};
  float scroll_fed_ = 0, scroll_frame_ = 0;
};

}  // namespace kc
