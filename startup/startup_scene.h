#pragma once

namespace eng {
class Engine;
}

// Scene content of the start-up scene: the splash logos, the analytics client and the reminder
// component.
void BuildStartupScene(eng::Engine& engine);
