#pragma once
// Every record of plain fields that the app keeps for one launch, in the engine's context, by
// the name of its owner: the driver's `state` prints them, and the tests of a second launch read
// them, from this one list.
#include "app/card_request.h"
#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "home/home_manager.h"
#include "minigame/minigame_manager.h"
#include "startup/vorn_initialization.h"

template <class F>
void ForEachLaunchRecord(eng::Engine& engine, F&& f) {
  f("Vorn_Init", Vorn_Init::Of(engine));
  f("TransitionEffect", TransitionEffect::Of(engine));
  f("CardRequest", CardRequest::Of(engine));
  f("ParentalGate", ParentalGate::TriesOf(engine));
  f("HomeManager", HomeManager::SharedOf(engine));
  f("MiniGame_Manager", MiniGame_Manager::SharedOf(engine));
  f("Vorn_Initialization", Vorn_Initialization::HandOverOf(engine));
}
