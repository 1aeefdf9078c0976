/*
 * Applies the text on enabling, then compares the language flag with the one last shown on every
 * update and rewrites the label only when it differs. shown_ is set even if there is no Text
 * component, so a missing label isn't retried each frame.
 */
#include "app/localized_text.h"

#include "app/vorn_init.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ui.h"

void LocalizedText::OnEnable() {
  Apply();
}

void LocalizedText::Update() {
  if (shown_ != (Vorn_Init::Of(engine()).isEnglish ? 1 : 0)) Apply();
}

void LocalizedText::Apply() {
  shown_ = Vorn_Init::Of(engine()).isEnglish ? 1 : 0;
  if (auto* t = gameObject().GetComponent<eng::Text>()) t->text = shown_ ? english : malay;
}
