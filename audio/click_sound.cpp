/*
 * Finds the AudioSource once at start; trigger entries play it only while enabled.
 */
#include "audio/click_sound.h"

#include "engine/scene/game_object.h"

void ClickSound::Start() {
  audioSource = gameObject().GetComponent<eng::AudioSource>();
}

void ClickSound::OnTriggerEnter(eng::Collider& /*other*/) {
  if (audioSource && audioSource->enabled()) audioSource->Play();
}
