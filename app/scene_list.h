#pragma once
#include <vector>

#include "engine/engine.h"

// The scenes in build order: the start-up scene first, the home screen right after it.
std::vector<eng::SceneDef> AppBuildList();

// Scene content, one function per scene.
void BuildStartupScene(eng::Engine& engine);
void BuildHomeScene(eng::Engine& engine);
void BuildFlashCardScene(eng::Engine& engine);
void BuildMiniGameScene(eng::Engine& engine);
