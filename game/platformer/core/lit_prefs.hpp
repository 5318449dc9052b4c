#pragma once
// The light platformer's stored numbers, read through one place so that a
// damaged or edited store can never push a count, price or charge out of its
// range. Clamped values are only used, never written back.
#include <string_view>

namespace kc::game::lit_prefs {

inline constexpr std::string_view kIcon = "icon";
inline constexpr std::string_view kLightLevel = "guangyuanrongliang";
inline constexpr std::string_view kJumpBonus = "tiaoyue";
inline constexpr std::string_view kAmmoBonus = "jinkoubei";
inline constexpr std::string_view kDefence = "fangyu";

inline constexpr int kJumpBonusMax = 200;
// High enough for any honest play, low enough that 10 × level + 100 fits an int.
inline constexpr int kCountMax = 100'000'000;

// A stored number in its range: "tiaoyue" 0..200; coins, levels and bonuses
// 0..100,000,000; any other key (flags, visit counts) 0..100,000,000 as well,
// so that counting up never overflows. Missing or non-numeric keys read 0.
int read(std::string_view key);
bool flag(std::string_view key);  // above 0
// Writes through the store as it is (no clamping needed: callers write values
// derived from clamped reads).
void write(std::string_view key, int value);

}  // namespace kc::game::lit_prefs
