/*
 * Turns stored preferences into checked progress values and applies the rules for collecting keys
 * and opening keyboards. Free functions build and parse the suffixes and names; KeyboardProgress
 * combines them with the store. Suffixes given to its methods are checked before they become part
 * of a preference key, and its counters are clamped on reading. A key's own flag decides whether
 * it is new, and only then do the keyboard's two counters move.
 */
#include "game/keyboard_game/progress/keyboard_progress.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>

#include "engine/core/engine.hpp"

namespace kc::game {
namespace {

// Stored text may hold anything; keep the log line readable and inert.
std::string printable(std::string_view text) {
  std::string out;
  for (unsigned char c : text.substr(0, 64)) {
    // The backslash is escaped as well, so a literal "\x41" in the stored text cannot be mistaken
    // for an escape made here.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      // Four characters such as \x0A plus the terminating zero.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    }
  }
  if (text.size() > 64) out += "...";
  return out;
}

// Every behaviour of a scene reads the stored suffix (the level's 83 keys
// among them): a bad one is reported once per scene load, not once per read.
// A scene is built while the one before it still lives, so two loads in a
// row never share an address.
void report_bad_suffix(std::string_view suffix) {
  static const Scene* reported_scene = nullptr;
  static std::string reported_text;
  const Scene* scene = Engine::has_current() ? Engine::current().scene() : nullptr;
  // Scene and text must both match to stay silent. With no current scene every bad read is
  // reported.
  if (scene && scene == reported_scene && suffix == reported_text) return;
  reported_scene = scene;
  reported_text = std::string(suffix);
  std::fprintf(stderr, "keyboard progress: invalid keyboard suffix \"%s\", using keyboard 0\n",
               printable(suffix).c_str());
}

// A suffix handed to the rules: invalid ones fall back to keyboard 0 so
// no key or file name is ever built from them.
std::string_view checked_suffix(std::string_view suffix) {
  // The result views the caller's text, so that text must outlive it. The empty fallback is itself
  // keyboard 0's suffix.
  if (parse_keyboard_suffix(suffix)) return suffix;
  report_bad_suffix(suffix);
  return {};
}

std::optional<int> parse_decimal(std::string_view text, int lo, int hi) {
  // Nine digits always fit an int, so the length check rules out overflow. The end check below
  // refuses trailing text: "12a" fails, while "007" gives 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return std::nullopt;
  return value;
}

}  // namespace

std::string keyboard_suffix(int keyboard) {
  // Keyboard 0 and numbers out of range share the empty result, so a caller that must tell them
  // apart checks the range first.
  if (keyboard < 1 || keyboard > kLastKeyboard) return {};
  return "@" + std::to_string(keyboard);
}

std::optional<int> parse_keyboard_suffix(std::string_view suffix) {
  if (suffix.empty()) return 0;
  // Exactly "@" and one digit 1..8: no signs, spaces or leading zeros.
  if (suffix.size() == 2 && suffix[0] == '@' && suffix[1] >= '1' && suffix[1] <= '0' + kLastKeyboard)
    return suffix[1] - '0';
  return std::nullopt;
}

int keyboard_from_suffix(std::string_view suffix) {
  if (auto k = parse_keyboard_suffix(suffix)) return *k;
  checked_suffix(suffix);  // reports it
  return 0;
}

std::string_view key_number_text(std::string_view object_name) {
  // Without an underscore find gives npos and the whole name is returned; "12_key" gives "12".
  return object_name.substr(0, object_name.find('_'));
}

std::optional<int> key_number_from_object_name(std::string_view object_name) {
  // 83 passes because the body counts as a key here; "84_key" gives nullopt.
  return parse_decimal(key_number_text(object_name), 0, kBodyKeyNumber);
}

std::string per_keyboard_key(std::string_view fixed, std::string_view suffix) {
  // No separator is added: "keyboard" with "@3" becomes "keyboard@3", and keyboard 0 keeps the
  // bare text.
  std::string key(fixed);
  key += suffix;
  return key;
}

std::string key_flag_key(int key_number, std::string_view suffix) {
  return per_keyboard_key(std::to_string(key_number), suffix);
}

// Flag and face share one text: key 12 on keyboard 3 is "12@3" both in the store and as a file
// name.
std::string key_face_file(int key_number, std::string_view suffix) { return key_flag_key(key_number, suffix); }

std::string keyboard_snapshot_file(std::string_view suffix) { return per_keyboard_key("keyboard", suffix); }

// Ordinals 0 and 1 both give 31 steps, 2 gives 32 and 83 gives 113.
int step_count_for_ordinal(int next_ordinal) { return next_ordinal > 0 ? next_ordinal + 30 : 31; }

std::string count_back_time_value(std::chrono::system_clock::time_point now) {
  // 1601-01-01 lies 11644473600 s before the Unix epoch.
  constexpr long long kSeconds1601To1970 = 11644473600LL;
  const long long unix_seconds =
      std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
  // At the Unix epoch itself this gives "11644473660".
  return std::to_string(unix_seconds + kSeconds1601To1970 + 60);
}

std::string KeyboardProgress::current_suffix() const {
  return keyboard_suffix(current_keyboard());
}

bool KeyboardProgress::set_current_keyboard(int keyboard) {
  if (keyboard < 0 || keyboard > kLastKeyboard) return false;
  store_.set_string(progress_key::keyboard_num, keyboard_suffix(keyboard));
  return true;
}

int KeyboardProgress::read_clamped(std::string_view key, int lo, int hi) const {
  return std::clamp(store_.get_int(key), lo, hi);
}

int KeyboardProgress::completed_keyboards() const {
  return read_clamped(progress_key::keyboard_num_total, 0, kLastKeyboard);
}

int KeyboardProgress::collected_count(std::string_view suffix) const {
  return read_clamped(per_keyboard_key(progress_key::already_collected_key_num, checked_suffix(suffix)), 0,
                      kBodyKeyNumber);
}

int KeyboardProgress::next_ordinal(std::string_view suffix) const {
  return read_clamped(per_keyboard_key(progress_key::now_collecting_key_num, checked_suffix(suffix)), 0,
                      kBodyKeyNumber);
}

int KeyboardProgress::now_key_num() const { return read_clamped(progress_key::now_key_num, 0, kBodyKeyNumber); }

bool KeyboardProgress::is_collected(int key_number, std::string_view suffix) const {
  // Only the suffix is checked here; the key number is used as given.
  return store_.get_int(key_flag_key(key_number, checked_suffix(suffix))) > 0;
}

bool KeyboardProgress::collect_key(int key_number, std::string_view suffix) {
  // The body, number 83, is refused too: it goes through choose_body and never moves the counters.
  if (key_number < 0 || key_number >= kKeysPerKeyboard) {
    std::fprintf(stderr, "keyboard progress: no key %d to collect\n", key_number);
    return false;
  }
  const std::string_view s = checked_suffix(suffix);
  const bool is_new = !is_collected(key_number, s);
  if (is_new) {
    store_.set_int(key_flag_key(key_number, s), 1);
    // The ordinal runs one ahead of the count. The first key finds 0 and stores ordinal 2, count
    // 1; the second finds 2 and stores 3 and 2; the 82nd stores 83 and 82. The last key finds 83
    // and sets the count to 83, which is what makes the keyboard complete.
    const int d = next_ordinal(s);
    const std::string ordinal_key = per_keyboard_key(progress_key::now_collecting_key_num, s);
    const std::string count_key = per_keyboard_key(progress_key::already_collected_key_num, s);
    if (d == 0) {
      store_.set_int(ordinal_key, 2);
      store_.set_int(count_key, 1);
    } else if (d <= 82) {
      store_.set_int(ordinal_key, d + 1);
      store_.set_int(count_key, d);
    } else {
      store_.set_int(count_key, kBodyKeyNumber);  // the ordinal stays at 83
    }
  }
  // Outside the branch on purpose of repeats: a key collected before still becomes the painter's
  // next key.
  store_.set_int(progress_key::now_key_num, key_number);
  return is_new;
}

void KeyboardProgress::choose_body(std::string_view suffix) {
  store_.set_int(key_flag_key(kBodyKeyNumber, checked_suffix(suffix)), 1);
  store_.set_int(progress_key::now_key_num, kBodyKeyNumber);
}

bool KeyboardProgress::open_next_keyboard() {
  // The number of completed keyboards is also the number of the newest one: with 2 completed,
  // keyboard 2 ("@2") is being filled.
  const int t = completed_keyboards();
  if (!keyboard_complete(keyboard_suffix(t))) return false;
  // Nothing is written at the last keyboard, so later calls keep returning true. False covers both
  // an unfinished keyboard and one that was just opened.
  if (t >= kLastKeyboard) return true;
  store_.set_int(progress_key::keyboard_num_total, t + 1);
  store_.set_string(progress_key::keyboard_num, keyboard_suffix(t + 1));
  return false;
}

}  // namespace kc::game
