#pragma once

namespace eng {
class Engine;
}

// Scene content of the flash-card screen.
void BuildFlashCardScene(eng::Engine& engine);
