#pragma once
// The face the bug's key shows until the player paints one: the painter
// starts from it and the bug scene shows it, so the key looks the same in both.
#include <memory>

#include "engine/render/texture.hpp"

namespace kc::game {

inline constexpr int kBugKeyFaceSize = 256;

std::shared_ptr<Texture> stock_bug_key_face(int size = kBugKeyFaceSize);

}  // namespace kc::game
