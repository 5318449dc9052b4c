#pragma once
// The keyboard game's progress: preference keys, the rules that change
// them, and the names of the face images. Stored progress must keep its
// meaning between runs, so every literal here is fixed.
//
// Values read back are treated as untrusted: a keyboard suffix that is not
// one of the nine valid ones means keyboard 0, and numbers are clamped to
// their ranges on reading (never written back), so a damaged store can
// neither build a name outside the data folder nor index past a keyboard.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/preference_store.hpp"

namespace kc::game {

namespace progress_key {
inline constexpr std::string_view keyboard_num = "keyboard_num";              // string: suffix being played
inline constexpr std::string_view keyboard_num_total = "keyboard_num_total";  // int: completed keyboards
inline constexpr std::string_view already_collected_key_num = "already_collected_key_num";  // + suffix
inline constexpr std::string_view now_collecting_key_num = "now_collecting_key_num";        // + suffix
inline constexpr std::string_view now_key_num = "now_key_num";  // int: key the painter opens next
inline constexpr std::string_view treasure = "treasure";        // string, written once
inline constexpr std::string_view draw_scene = "draw_scene";    // int, written by the painter's save
inline constexpr std::string_view count_back_time = "count_back_time";  // string, see count_back_time_value
}  // namespace progress_key

inline constexpr int kLastKeyboard = 8;      // keyboards are 0..8
inline constexpr int kKeysPerKeyboard = 83;  // keys are 0..82
inline constexpr int kBodyKeyNumber = 83;    // the keyboard body is handled as key 83
inline constexpr std::string_view kBugFaceFile = "0_bug";

// "" for keyboard 0, "@1".."@8" for the others; out of range gives "".
std::string keyboard_suffix(int keyboard);
// The keyboard a suffix names, or nullopt unless it is exactly "" or "@1".."@8".
std::optional<int> parse_keyboard_suffix(std::string_view suffix);
// As parse_keyboard_suffix, but an invalid suffix means keyboard 0 and is
// reported on standard error.
int keyboard_from_suffix(std::string_view suffix);

// Key objects are named "<number>_key..."; the first "_"-separated piece.
std::string_view key_number_text(std::string_view object_name);
// That piece as a key number 0..83, or nullopt when it is not one.
std::optional<int> key_number_from_object_name(std::string_view object_name);

// Per-keyboard entry: the fixed text followed directly by the suffix.
std::string per_keyboard_key(std::string_view fixed, std::string_view suffix);
// Per-key flag: the key number in decimal followed by the suffix.
std::string key_flag_key(int key_number, std::string_view suffix);
// Image files in the data folder (no extension, PNG content).
std::string key_face_file(int key_number, std::string_view suffix);
std::string keyboard_snapshot_file(std::string_view suffix);

// Correct answers a level needs, given the next ordinal of its keyboard.
int step_count_for_ordinal(int next_ordinal);
// The "count_back_time" text: seconds since 1601-01-01 UTC, plus 60.
std::string count_back_time_value(std::chrono::system_clock::time_point now);

class KeyboardProgress {
 public:
  explicit KeyboardProgress(PreferenceStore& store) : store_(store) {}

  // "keyboard_num", validated.
  std::string current_suffix() const;
  int current_keyboard() const { return keyboard_from_suffix(store_.get_string(progress_key::keyboard_num)); }
  bool set_current_keyboard(int keyboard);  // false (nothing written) outside 0..8

  int completed_keyboards() const;                    // 0..8
  int collected_count(std::string_view suffix) const;  // 0..83
  int next_ordinal(std::string_view suffix) const;     // 0..83
  int now_key_num() const;                             // 0..83
  bool is_collected(int key_number, std::string_view suffix) const;

  // Collects key 0..82 on keyboard `suffix`; true when it was new. A key
  // already collected only becomes the painter's next key. An invalid
  // key number writes nothing and returns false.
  bool collect_key(int key_number, std::string_view suffix);
  // Marks the body of keyboard `suffix` for painting; counts are unchanged.
  void choose_body(std::string_view suffix);
  int step_count(std::string_view suffix) const { return step_count_for_ordinal(next_ordinal(suffix)); }

  bool keyboard_complete(std::string_view suffix) const { return collected_count(suffix) > 82; }
  bool newest_keyboard_complete() const { return keyboard_complete(keyboard_suffix(completed_keyboards())); }
  // Hub start-up: if the newest keyboard is complete, opens the next one
  // and makes it the one being played. Returns true when all nine are
  // complete, i.e. the treasure box opens.
  bool open_next_keyboard();

 private:
  int read_clamped(std::string_view key, int lo, int hi) const;

  PreferenceStore& store_;
};

}  // namespace kc::game
