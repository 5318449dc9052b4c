#include "game/shared/smoothing.hpp"
