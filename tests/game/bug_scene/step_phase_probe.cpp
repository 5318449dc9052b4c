/*
 * Gives the step probe its reflection entry, with an empty body.
 */
#include "tests/game/bug_scene/step_phase_probe.hpp"

#include "engine/core/reflection.hpp"

namespace kc::test {

KC_REFLECT(Step_Phase_Probe) {}

}  // namespace kc::test
