#pragma once
#include "engine/scene/engine.h"

// The scene "4_StarSky": the sky of 99 stars, one for each name.
void BuildStarSkyScene(eng::Engine& e);
