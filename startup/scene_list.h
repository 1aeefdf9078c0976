#pragma once
#include <vector>

#include "engine/scene/engine.h"

// The scenes in build order: the start-up scene first, the home screen right after it.
std::vector<eng::SceneDef> AppBuildList();
