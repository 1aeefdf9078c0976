#pragma once

namespace eng {
class Engine;
}

// Scene content of the home screen.
void BuildHomeScene(eng::Engine& engine);
