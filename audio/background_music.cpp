/*
 * Fades a leaving screen's music across the scene change: RemoveBackgroundMusic finds it by tag,
 * and BGM_off starts the routine that ends by destroying the object.
 */
#include "audio/background_music.h"

#include "engine/scene/engine.h"

void BackgroundMusic::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}

void BackgroundMusic::Start() {
  Musics = gameObject().GetComponent<eng::AudioSource>();
}

void BackgroundMusic::BGM_off() {
  // Musics is filled in Start; a call before that leaves fading_ false.
  if (!Musics) return;
  fading_ = true;
  StartRoutine(SlowlyReduceVolume(Musics));
}

void BackgroundMusic::Silence() {
  // The fade sees the silence after its current step and destroys the object.
  if (fading_ && Musics) Musics->SetVolume(0);
}

eng::Routine BackgroundMusic::SlowlyReduceVolume(eng::Ref<eng::AudioSource> BGM) {
  // Going from 1 down to 0.5 takes ten steps, about 1.5 seconds.
  while (BGM && BGM->volume() != 0) {
    co_await eng::WaitSeconds{0.15};
    if (!BGM) co_return;
    BGM->SetVolume(BGM->volume() - 0.05f);
  }
  co_await eng::WaitEndOfFrame{};
  engine().Destroy(gameObject());
}

void RemoveBackgroundMusic(eng::Engine& engine) {
  // Without the fading() check a second routine would double the pace.
  for (eng::GameObject* music : engine.FindAllWithTag("BGM"))
    if (auto* bgm = music->GetComponent<BackgroundMusic>(); bgm && !bgm->fading()) bgm->BGM_off();
}

void SilenceFadingMusic(eng::Engine& engine) {
  for (eng::GameObject* music : engine.FindAllWithTag("BGM"))
    if (auto* bgm = music->GetComponent<BackgroundMusic>()) bgm->Silence();
}
