/*
 * Start hands Fire to the engine's timer, repeating or single-shot.
 */
#include "home/scene_calls.h"

void SceneCalls::Start() {
  if (interval > 0)
    InvokeRepeating(&SceneCalls::Fire, delay, interval);
  else
    Invoke(&SceneCalls::Fire, delay);
}
