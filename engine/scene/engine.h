#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/io/assets.h"
#include "engine/io/prefs_store.h"
#include "engine/platform/audio_mix.h"
#include "engine/platform/backend.h"
#include "engine/platform/input.h"
#include "engine/platform/recording_bridge.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/tween.h"
#include "engine/time/time.h"

namespace eng {

class Camera;
class Collider;
class Button;
class PanGesture;

// A scene is made by a function of ours that creates its objects (the scene content).
struct SceneDef {
  std::string name;
  std::function<void(Engine&)> build;
};

struct EngineConfig {
  std::string assetRoot;          // pictures, sounds, fonts
  std::string prefsPath;          // the preferences store file
  std::string dataDir = {};       // where the app keeps what it writes (reports, plans)
  Trace::Listener listener = {};  // sees every trace event, from the very first
  // The portrait design canvas that the window shows, scaled to fit and letterboxed.
  float canvasWidth = 720, canvasHeight = 1280;
};

// The engine layer: the scene tree, the frame loop and the services the components use.
class Engine {
 public:
  Engine(Backend& backend, EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Services.
  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] Input& input() { return input_; }
  [[nodiscard]] Tweens& tweens() { return tweens_; }
  [[nodiscard]] Scheduler& scheduler() { return scheduler_; }
  [[nodiscard]] PrefsStore& prefs() { return *prefs_; }
  [[nodiscard]] Random& random() { return random_; }
  [[nodiscard]] Trace& trace() { return trace_; }
  [[nodiscard]] Log& log() { return log_; }
  [[nodiscard]] Assets& assets() { return assets_; }
  [[nodiscard]] AudioDevice& audio() { return backend_.audio(); }
  [[nodiscard]] AudioMix& audioMix() { return audioMix_; }
  [[nodiscard]] PlatformBridge& bridge() { return bridge_; }
  [[nodiscard]] LocalDateTime Now() const { return backend_.clock().Now(); }
  [[nodiscard]] Vec2 screenSize() const { return backend_.screenSize(); }
  [[nodiscard]] const EngineConfig& config() const { return config_; }
  // What the app keeps for this run; it ends with the engine.
  [[nodiscard]] Context& context() { return context_; }

  // Scenes.
  void SetBuildList(std::vector<SceneDef> scenes);
  [[nodiscard]] const std::vector<SceneDef>& buildList() const { return scenes_; }
  // Loads happen at the end of the frame. False (with a log line) for an unknown scene.
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  [[nodiscard]] int activeSceneIndex() const { return activeScene_; }
  [[nodiscard]] std::string activeSceneName() const;
  [[nodiscard]] bool IsSceneLoaded(const std::string& name) const;
  [[nodiscard]] bool loadPending() const { return pendingScene_.has_value(); }

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Copies an object with its children and components. References inside the copied tree
  // (button bindings) are pointed at the copies.
  GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr,
                          bool worldPositionStays = true);
  // Destroyed at the end of the frame, with its children.
  void Destroy(GameObject& object);
  void DontDestroyOnLoad(GameObject& object);
  [[nodiscard]] const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  [[nodiscard]] GameObject* FindWithTag(const std::string& tag) const;
  // Every active object with the tag, in the order FindWithTag would meet them.
  [[nodiscard]] std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;
  [[nodiscard]] GameObject* FindByPath(const std::string& path) const;
  template <class T>
  [[nodiscard]] T* FindObjectOfType() const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->gameObject().activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  [[nodiscard]] Camera* mainCamera() const;

  // Canvas (design units, y up, origin at the centre) <-> screen pixels (y down).
  [[nodiscard]] float canvasScale() const;
  [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvas) const;
  [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screen) const;
  // The part of the window where the scene shows and takes touches, in screen pixels: the
  // canvas. Beyond it, on windows of other shapes, only what is meant to fill the window shows
  // (backdrops, curtains, dim layers), so whatever is moved out there is out of view on every
  // screen and takes no touch.
  [[nodiscard]] RectF VisibleArea() const;
  // Where an object is drawn on screen and the rectangle it fills, whatever space it is in.
  [[nodiscard]] RectF ScreenRect(const GameObject& object) const;
  [[nodiscard]] std::optional<float> CameraDistance(const GameObject& object) const;
  // The topmost touch-catching graphic under a screen point, or nullptr.
  [[nodiscard]] GameObject* HitTest(Vec2 screen) const;

  // The frame loop.
  void Step(double dt);
  void SetPaused(bool paused);
  [[nodiscard]] bool paused() const { return paused_; }
  void Quit();  // quits after this frame; the quit step runs
  [[nodiscard]] bool quitRequested() const { return quitRequested_; }
  // Runs the quit step and destroys everything (also on a window close).
  void Shutdown();
  [[nodiscard]] DrawList BuildDrawList() const;

  // Engine internals used by components.
  void NotifyActivation(GameObject& object, bool active);
  void NotifyEnabled(Component& c, bool enabled);
  void Register(Component& c);

 private:
  void PerformSceneLoad();
  void AwakeComponent(Component& c);
  void DestroyNow(std::vector<std::unique_ptr<GameObject>> objects);
  void FlushDestroyed();
  void DispatchUiInput();
  void RunTriggers();
  void StartPending();
  template <class F>
  void ForEachLive(F&& f);
  std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map);

  Backend& backend_;
  EngineConfig config_;
  Time time_;
  Trace trace_;
  AudioMix audioMix_;
  Log log_;
  Input input_;
  Tweens tweens_;
  Scheduler scheduler_;
  Random random_;
  Assets assets_;
  std::unique_ptr<PrefsStore> prefs_;
  RecordingBridge bridge_;
  // Before the scene objects, so that it outlives them: their destruction calls may read it.
  Context context_;

  std::vector<SceneDef> scenes_;
  int activeScene_ = -1;
  std::optional<int> pendingScene_;
  bool building_ = false;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool firstFrame_ = true;

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Component*> components_;  // creation order; nullptr once destroyed
  // The ones with frame calls, in the same order: the frame loop walks only these.
  std::vector<Component*> frameComponents_;
  bool destroyedSinceCompact_ = false;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Collider*> colliders_;  // found once at registration, not every tick

  struct PointerState {
    int id;
    Ref<GameObject> pressed;  // object with the pressed Button
    Vec2 start;
    bool dragged = false;
  };
  std::vector<PointerState> pointers_;
  struct Contact {
    const Component* trigger;
    const Component* other;
  };
  std::vector<Contact> contacts_;
};

}  // namespace eng
