#include "audio/background_music.h"

#include "engine/engine.h"

void BackgroundMusic::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}

void BackgroundMusic::Start() {
  Musics = gameObject().GetComponent<eng::AudioSource>();
}

void BackgroundMusic::BGM_off() {
  if (Musics) StartRoutine(SlowlyReduceVolume(Musics));
}

eng::Routine BackgroundMusic::SlowlyReduceVolume(eng::Ref<eng::AudioSource> BGM) {
  while (BGM && BGM->volume() != 0) {
    co_await eng::WaitSeconds{0.15};
    if (!BGM) co_return;
    BGM->SetVolume(BGM->volume() - 0.05f);
  }
  co_await eng::WaitEndOfFrame{};
  engine().Destroy(gameObject());
}

void RemoveBackgroundMusic(eng::Engine& engine) {
  eng::GameObject* music = engine.FindWithTag("BGM");
  if (!music) return;
  if (auto* bgm = music->GetComponent<BackgroundMusic>()) bgm->BGM_off();
}
