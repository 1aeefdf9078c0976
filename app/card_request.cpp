/*
 * Hands out a reference to the record in the engine's context, so a change made through it is seen
 * by the next caller.
 */
#include "app/card_request.h"

#include "engine/scene/engine.h"

CardRequest& CardRequest::Of(eng::Engine& engine) {
  return engine.context().Get<CardRequest>();
}
