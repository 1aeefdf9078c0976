#pragma once

namespace eng {
class Engine;
}

// Scene content of the mini game screen.
void BuildMiniGameScene(eng::Engine& engine);
