#pragma once
#include "app/parental_gate.h"
#include "engine/scene/engine.h"

namespace kit {

// The grown-up gate over the whole screen, closed until asked. Make it after everything it must
// cover and before the curtain.
ParentalGate& GrownUpGate(eng::Engine& e, eng::GameObject* parent);
// Puts `button` behind `gate`: its click asks first; bind what it does to the result's onPassed.
GatedCall& Gated(eng::Button& button, ParentalGate& gate);

}  // namespace kit
