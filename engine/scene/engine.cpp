/*
 * Keeps the scene tree and drives it frame by frame: Step advances time, starts components, runs
 * fixed ticks, touches, updates, scheduled calls and tweens, then carries out the destructions and
 * scene load asked for meanwhile. The trees under roots_ own the objects, while components_ and
 * frameComponents_ hold plain pointers in creation order. Destruction sets their slots to null and
 * Step closes the gaps at its end, so loops by index survive callbacks that add or destroy
 * components. While building_ is set, lifecycle calls wait until the scene or copy is whole.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "engine/scene/camera.h"
#include "engine/scene/collider.h"
#include "engine/scene/render_order.h"
#include "engine/scene/ui.h"

namespace eng {

// Members are built in the order the class declares them: log_ needs trace_, scheduler_ needs
// time_, and assets_ reads config_ because the parameter has been moved from by then.
Engine::Engine(Backend& backend, EngineConfig config)
    : backend_(backend),
      config_(std::move(config)),
      log_(trace_),
      scheduler_(time_),
      assets_(config_.assetRoot, [this](const std::string& line) { log_.Error(line); }),
      bridge_(backend.bridge(), trace_) {
  // The trace gets scaled game time, which stands still while timeScale is 0.
  trace_.SetClock([this] { return time_.time; });
  tweens_.Follow(&time_);
  if (config_.listener) trace_.AddListener(config_.listener);
  prefs_ = std::make_unique<PrefsStore>(config_.prefsPath,
                                        [this](const std::string& line) { log_.Error(line); });
  prefs_->onWrite = [this](const std::string& key, const PrefsStore::Entry& e) {
    trace_.Emit("pref", {{"key", key}, {"value", e.isInt ? Json(e.intValue) : Json(e.text)}});
  };
}

Engine::~Engine() {
  // Each round takes the whole list out of roots_, so a root object created by a destruction call
  // lands in the emptied list and goes in the next round.
  if (!shutDown_) {
    // Tear down without the quit step: objects still get their destruction calls.
    while (!roots_.empty()) DestroyNow(std::exchange(roots_, {}));
  }
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneDef> scenes) {
  // activeScene_ and pendingScene_ are positions in this list and are not adjusted here.
  scenes_ = std::move(scenes);
}

bool Engine::LoadScene(const std::string& name) {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) {
      // Only the request is stored, so a later one in the same frame replaces it. With duplicate
      // names the first in the list wins.
      pendingScene_ = static_cast<int>(i);
      return true;
    }
  log_.Error("Scene '" + name + "' couldn't be loaded: it is not in the build list");
  return false;
}

bool Engine::LoadScene(int buildIndex) {
  // With three scenes, 0 to 2 pass. A refused position leaves an earlier request standing.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    log_.Error("Scene at build position " + std::to_string(buildIndex) +
               " couldn't be loaded: the build list has " + std::to_string(scenes_.size()));
    return false;
  }
  pendingScene_ = buildIndex;
  return true;
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 ? scenes_[static_cast<std::size_t>(activeScene_)].name : std::string();
}

bool Engine::IsSceneLoaded(const std::string& name) const {
  return activeScene_ >= 0 && scenes_[static_cast<std::size_t>(activeScene_)].name == name;
}

void Engine::PerformSceneLoad() {
  const int index = *pendingScene_;
  // Cleared before any callback runs, so a LoadScene call made by OnDestroy, the build function or
  // Awake is kept for a later load.
  pendingScene_.reset();
  std::vector<std::unique_ptr<GameObject>> keep;
  std::vector<std::unique_ptr<GameObject>> drop;
  for (auto& r : roots_) (r->dontDestroyOnLoad_ ? keep : drop).push_back(std::move(r));
  // The kept trees go back before the others are destroyed, so destruction calls see a valid scene
  // and can add objects to it.
  roots_ = std::move(keep);
  DestroyNow(std::move(drop));
  // A finger held across the load loses its entry and its release is then ignored. Kept colliders
  // that still overlap report a new enter.
  pointers_.clear();
  contacts_.clear();

  activeScene_ = index;
  trace_.Emit("scene", {{"name", scenes_[static_cast<std::size_t>(index)].name}});
  // Components from here on belong to the new scene; those of kept trees lie before it and are not
  // woken again.
  const std::size_t first = components_.size();
  building_ = true;
  scenes_[static_cast<std::size_t>(index)].build(*this);
  building_ = false;
  // The size is read anew each round because Awake may create components. Those wake as they
  // register, and AwakeComponent ignores the second call.
  for (std::size_t i = first; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->gameObject().activeInHierarchy()) AwakeComponent(*c);
}

// ---------------------------------------------------------------- objects

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  auto o = std::make_unique<GameObject>(*this, std::move(name));
  // The reference outlives the move below, since moving a unique_ptr leaves the object where it
  // is.
  GameObject& ref = *o;
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    roots_.push_back(std::move(o));
  }
  return ref;
}

std::unique_ptr<GameObject> Engine::CloneTree(const GameObject& original, CloneMap& map) {
  auto copy = std::make_unique<GameObject>(*this, original.name);
  copy->tag = original.tag;
  copy->localPosition = original.localPosition;
  copy->localScale = original.localScale;
  copy->localRotation = original.localRotation;
  copy->size = original.size;
  // Set as a plain flag, so copying sends no activation calls.
  copy->active_ = original.active_;
  // The map gathers each original object and component with its copy, for RemapReferences once the
  // tree is complete.
  map[&original] = copy.get();
  for (const auto& c : original.components_) {
    if (c->destroyed_) continue;
    // Of Component's own state only enabled_ is copied; the clone starts without an owner, not
    // awoken and not started.
    auto cc = c->Clone();
    map[c.get()] = cc.get();
    copy->Attach(std::move(cc));
  }
  for (const auto& ch : original.children_) {
    auto cc = CloneTree(*ch, map);
    cc->parent_ = copy.get();
    copy->children_.push_back(std::move(cc));
  }
  return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, GameObject* parent,
                                bool worldPositionStays) {
  const std::size_t first = components_.size();
  // Inside a scene build the flag stays set afterwards, and PerformSceneLoad wakes the copy with
  // the rest of the scene.
  const bool wasBuilding = building_;
  building_ = true;  // no lifecycle calls until the copy is whole
  CloneMap map;
  auto copy = CloneTree(original, map);
  // Only the top object is renamed; its children keep their names, so paths below it still work.
  copy->name = original.name + "(Clone)";
  const Vec3 worldPos = original.worldPosition();
  GameObject& ref = *copy;
  roots_.push_back(std::move(copy));
  if (parent) ref.SetParent(parent, false);
  if (worldPositionStays) ref.SetWorldPosition(worldPos);
  // All references are remapped before the first Awake, so no Awake of the copy sees a pointer
  // back into the template.
  for (std::size_t i = first; i < components_.size(); ++i)
    if (components_[i]) components_[i]->RemapReferences(map);
  building_ = wasBuilding;
  if (!building_)
    for (std::size_t i = first; i < components_.size(); ++i)
      if (Component* c = components_[i]; c && c->gameObject().activeInHierarchy())
        AwakeComponent(*c);
  return ref;
}

void Engine::Destroy(GameObject& object) {
  // A second request for the same object is dropped. Until FlushDestroyed runs, the object stays
  // in the tree and keeps its components.
  if (object.destroyPending_) return;
  object.destroyPending_ = true;
  destroyQueue_.emplace_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  // Only whole trees survive a load: the object is moved to the top of the scene first.
  if (object.parent_) object.SetParent(nullptr, true);
  // PerformSceneLoad reads this flag on roots only.
  object.dontDestroyOnLoad_ = true;
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
  std::function<GameObject*(GameObject&)> find = [&](GameObject& o) -> GameObject* {
    // An inactive or dying object hides everything below it. As the search starts at the roots,
    // testing activeSelf at each level is enough.
    if (!o.activeSelf() || o.destroyPending_) return nullptr;
    if (o.tag == tag) return &o;
    for (auto& c : o.children_)
      if (auto* f = find(*c)) return f;
    return nullptr;
  };
  for (const auto& r : roots_)
    if (auto* f = find(*r)) return f;
  return nullptr;
}

std::vector<GameObject*> Engine::FindAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> found;
  std::function<void(GameObject&)> find = [&](GameObject& o) {
    if (!o.activeSelf() || o.destroyPending_) return;
    // The search goes on below a match, so tagged objects nested in one another are all found.
    if (o.tag == tag) found.push_back(&o);
    for (auto& c : o.children_) find(*c);
  };
  for (const auto& r : roots_) find(*r);
  return found;
}

// Walks one path segment per round. For "Panel/Item[1]/Icon" it takes the first root named Panel,
// then its second child named Item, then the first Icon below that. Inactive objects are found
// too.
GameObject* Engine::FindByPath(const std::string& path) const {
  const std::vector<std::unique_ptr<GameObject>>* list = &roots_;
  GameObject* found = nullptr;
  std::size_t pos = 0;
  // The bound includes path.size(), so a trailing slash yields an empty last segment, which
  // matches only a child with an empty name.
  while (pos <= path.size()) {
    const std::size_t slash = path.find('/', pos);
    std::string segment =
        path.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
    int index = 0;
    if (auto b = segment.rfind('['); b != std::string::npos && segment.back() == ']') {
      const char* first = segment.data() + b + 1;
      const char* last = segment.data() + segment.size() - 1;
      // The whole text between the brackets must be a number: "Item[]" and "Item[1x]" give
      // nullptr.
      if (const auto [end, ec] = std::from_chars(first, last, index);
          ec != std::errc() || end != last)
        return nullptr;
      segment.resize(b);
    }
    found = nullptr;
    int seen = 0;
    for (const auto& o : *list) {
      if (o->name != segment) continue;
      // Only siblings of the same name are counted, so [1] is the second Item even if others stand
      // between them.
      if (seen++ == index) {
        found = o.get();
        break;
      }
    }
    if (!found) return nullptr;
    if (slash == std::string::npos) break;
    list = &found->children_;
    pos = slash + 1;
  }
  return found;
}

Camera* Engine::mainCamera() const {
  // The first camera in creation order whose object is active; whether the camera itself is
  // enabled isn't considered.
  return FindObjectOfType<Camera>();
}

// ---------------------------------------------------------------- lifecycle

void Engine::Register(Component& c) {
  c.registryIndex_ = components_.size();
  // Asked once and remembered, so a component can't join or leave the frame loop later.
  c.frameCalls_ = c.NeedsFrameCalls();
  components_.push_back(&c);
  if (c.frameCalls_) {
    c.frameIndex_ = frameComponents_.size();
    frameComponents_.push_back(&c);
  }
  if (auto* col = dynamic_cast<Collider*>(&c)) colliders_.push_back(col);
  if (!building_ && c.gameObject().activeInHierarchy()) AwakeComponent(c);
}

void Engine::AwakeComponent(Component& c) {
  if (c.awoken_ || c.destroyed_) return;
  // Set before Awake, so that activating the object from within Awake can't wake the component
  // twice.
  c.awoken_ = true;
  if (!c.frameCalls_) c.started_ = true;
  c.Awake();
  // Everything is tested again because Awake may change it. If Awake turns the component off and
  // on, NotifyEnabled has already called OnEnable and set enableNotified_, so it isn't called
  // again here.
  if (!c.destroyed_ && c.enabled_ && c.gameObject().activeInHierarchy() && !c.enableNotified_) {
    c.enableNotified_ = true;
    c.OnEnable();
  }
}

void Engine::NotifyActivation(GameObject& object, bool active) {
  if (building_) return;
  std::vector<Component*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    for (auto& c : o.components_) subtree.push_back(c.get());
    for (auto& ch : o.children_) collect(*ch);
  };
  collect(object);
  // Creation order, as for every other lifecycle phase.
  std::sort(subtree.begin(), subtree.end(), [](const Component* a, const Component* b) {
    return a->registryIndex_ < b->registryIndex_;
  });
  for (Component* c : subtree) {
    if (c->destroyed_) continue;
    if (active) {
      // A descendant that is itself switched off stays asleep when its ancestor is activated.
      if (!c->gameObject().activeInHierarchy()) continue;
      if (!c->awoken_) {
        AwakeComponent(*c);
      } else if (c->enabled_ && !c->enableNotified_) {
        c->enableNotified_ = true;
        c->OnEnable();
      }
    } else {
      // Done for every component below, enabled or not. Disabling a single component, in contrast,
      // leaves its routines running.
      scheduler_.StopAll(*c);
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        c->OnDisable();
      }
    }
  }
}

void Engine::NotifyEnabled(Component& c, bool enabled) {
  // Before Awake only the enabled_ flag counts; AwakeComponent reads it when the time comes.
  if (building_ || !c.awoken_ || c.destroyed_) return;
  if (enabled && !c.enableNotified_ && c.gameObject().activeInHierarchy()) {
    c.enableNotified_ = true;
    c.OnEnable();
  } else if (!enabled && c.enableNotified_) {
    c.enableNotified_ = false;
    c.OnDisable();
  }
}

// Takes ownership of trees already removed from the scene. All OnDisable calls come before the
// first OnDestroy, and the objects are freed only at the end, so these calls can still reach other
// components of the same trees.
void Engine::DestroyNow(std::vector<std::unique_ptr<GameObject>> objects) {
  std::vector<Component*> subtree;
  std::function<void(GameObject&)> collect = [&](GameObject& o) {
    // Marks the children as well, so a Destroy call on one of them during the teardown is ignored.
    o.destroyPending_ = true;
    for (auto& c : o.components_) subtree.push_back(c.get());
    for (auto& ch : o.children_) collect(*ch);
  };
  for (auto& object : objects) collect(*object);
  // Destruction is a phase like the others: creation order, across all the trees.
  std::sort(subtree.begin(), subtree.end(), [](const Component* a, const Component* b) {
    return a->registryIndex_ < b->registryIndex_;
  });
  for (Component* c : subtree) {
    if (c->destroyed_) continue;
    scheduler_.StopAll(*c);
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
  }
  for (Component* c : subtree) {
    if (c->destroyed_) continue;
    // A component that never woke gets no OnDestroy, which keeps the two calls paired.
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    if (auto* col = dynamic_cast<Collider*>(c)) std::erase(colliders_, col);
    if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c)
      components_[c->registryIndex_] = nullptr;
    destroyedSinceCompact_ = true;
    // frameIndex_ stays 0 for components without frame calls, so the slot must be checked to hold
    // this component; otherwise the first entry would be cleared in its place.
    if (c->frameIndex_ < frameComponents_.size() && frameComponents_[c->frameIndex_] == c)
      frameComponents_[c->frameIndex_] = nullptr;
  }
  for (auto& object : objects) object->EndLifeRecursive();
  objects.clear();
}

void Engine::FlushDestroyed() {
  while (!destroyQueue_.empty()) {
    // The batch is taken out first, so Destroy calls made by callbacks fill a fresh queue that the
    // outer loop then handles.
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : queue) {
      GameObject* o = ref.get();
      // The object may have gone already, together with a parent earlier in the batch.
      if (!o) continue;
      auto& list = o->parent_ ? o->parent_->children_ : roots_;
      auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
      if (it == list.end()) continue;
      std::vector<std::unique_ptr<GameObject>> owned;
      owned.push_back(std::move(*it));
      // Removed from its list before any callback runs, so none of them finds it there and the
      // list is not touched afterwards.
      list.erase(it);
      DestroyNow(std::move(owned));
    }
  }
}

template <class F>
void Engine::ForEachLive(F&& f) {
  // The count is fixed at the start: components added by a callback wait for the next pass. Access
  // is by index because adding may move the vector's storage.
  const std::size_t n = frameComponents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = frameComponents_[i];
    if (!c || c->destroyed_ || !c->awoken_ || !c->started_) continue;
    if (!c->enabled_ || !c->gameObject().activeInHierarchy()) continue;
    f(*c);
  }
}

void Engine::StartPending() {
  // Components without frame calls count as started when they wake.
  const std::size_t n = frameComponents_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = frameComponents_[i];
    if (!c || c->started_ || c->destroyed_ || !c->awoken_) continue;
    // A component that is disabled or inactive now keeps started_ false and gets its Start in the
    // first frame that finds it active and enabled.
    if (!c->enabled_ || !c->gameObject().activeInHierarchy()) continue;
    c->started_ = true;
    c->Start();
  }
}

// ---------------------------------------------------------------- frame loop

void Engine::Step(double dt) {
  // A paused engine does nothing at all here: time stands still, and queued destructions and loads
  // wait.
  if (shutDown_ || paused_) return;
  if (activeScene_ < 0 && !pendingScene_ && !scenes_.empty()) pendingScene_ = 0;
  // The first frame loads its scene at the start instead of the end, so it has objects to run, and
  // it runs with a delta of 0.
  if (firstFrame_) {
    firstFrame_ = false;
    dt = 0;
    if (pendingScene_) PerformSceneLoad();
  }
  // A long stall is cut to kMaxDelta, which also bounds the catch-up ticks below; a negative delta
  // becomes 0.
  dt = std::clamp(dt, 0.0, Time::kMaxDelta);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.timeScale;
  time_.unscaledTime += dt;
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  input_.BeginFrame();
  StartPending();
  // Runs the fixed ticks that fit into the elapsed game time and carries the rest over. With
  // fixedDeltaTime 0.02 and frames of 0.05, the first frame ticks at 0.02 and 0.04, the next at
  // 0.06, 0.08 and 0.10; the epsilon keeps rounding from delaying that last one.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + Time::kEpsilon) {
    time_.fixedTime += time_.fixedDeltaTime;
    RunTriggers();
    ForEachLive([](Component& c) { c.FixedUpdate(); });
    input_.AfterFixedTick();
  }
  DispatchUiInput();
  ForEachLive([](Component& c) { c.Update(); });
  scheduler_.RunDue();
  tweens_.Update(time_.time, time_.unscaledTime);
  // Flushed before the end-of-frame work, so that it runs without the destroyed objects, and again
  // after it for whatever that work destroyed.
  FlushDestroyed();
  scheduler_.RunEndOfFrame();
  FlushDestroyed();
  if (pendingScene_) PerformSceneLoad();
  audioMix_.Update(time_.unscaledTime, audio(), trace_);

  // Forget destroyed components; keep indexes in step with places.
  if (destroyedSinceCompact_) {
    destroyedSinceCompact_ = false;
    // The frame's passes are over, so places may shift. Erasing keeps the order: A, null, C
    // becomes A, C, and C's index drops from 2 to 1, so sorting by index still gives creation
    // order.
    std::erase(components_, nullptr);
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    std::erase(frameComponents_, nullptr);
    for (std::size_t i = 0; i < frameComponents_.size(); ++i) frameComponents_[i]->frameIndex_ = i;
  }
}

void Engine::SetPaused(bool paused) {
  if (paused_ == paused || shutDown_) return;
  paused_ = paused;
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Disabled components are told as well; only their object must be active.
    if (c && !c->destroyed_ && c->awoken_ && c->gameObject().activeInHierarchy())
      c->OnApplicationPause(paused);
  }
}

void Engine::Quit() {
  // Step doesn't read this flag, so the current frame runs to its end.
  quitRequested_ = true;
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // The quit calls all run while the scene is still whole; destruction follows, and includes the
  // trees kept across loads.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && !c->destroyed_ && c->awoken_ && c->gameObject().activeInHierarchy())
      c->OnApplicationQuit();
  }
  while (!roots_.empty()) DestroyNow(std::exchange(roots_, {}));
  // A save that failed during the run (a full disk, a removed folder) gets its last chance.
  prefs_->Flush();
  // From here on Step does nothing, and the destructor skips its own teardown.
  shutDown_ = true;
}

// ---------------------------------------------------------------- touches and triggers

void Engine::DispatchUiInput() {
  auto buttonAt = [&](Vec2 p) -> Button* {
    // The nearest button up the chain takes the touch; one that can't be pressed holds it.
    for (GameObject* o = HitTest(p); o; o = o->parent()) {
      auto* b = o->GetComponent<Button>();
      if (!b || !b->isActiveAndEnabled()) continue;
      return b->interactable ? b : nullptr;
    }
    return nullptr;
  };
  for (const Touch& t : input_.touches()) {
    if (t.phase == TouchPhase::Began) {
      Button* b = buttonAt(t.position);
      // An entry is made even when no button was hit; its pressed reference is then empty and the
      // later phases call nothing.
      pointers_.push_back(
          {t.id, b ? Ref<GameObject>(&b->gameObject()) : Ref<GameObject>(), t.position});
      if (b) b->onPress.Invoke();
      continue;
    }
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const PointerState& p) { return p.id == t.id; });
    // No entry exists if a scene load cleared it while the finger was down.
    if (it == pointers_.end()) continue;
    const float dx = t.position.x - it->start.x, dy = t.position.y - it->start.y;
    Button* pressed = it->pressed ? it->pressed->GetComponent<Button>() : nullptr;
    // The threshold is in canvas units. At scale 1.5 the default 24 becomes 36 pixels, so a move
    // of (30, 20) is a drag: 900 + 400 = 1300 exceeds 1296. Once set, dragged stays set even if
    // the finger returns.
    const float threshold = (pressed ? pressed->dragThreshold : 24.0f) * canvasScale();
    if (dx * dx + dy * dy > threshold * threshold) it->dragged = true;
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      // Copied because the erase invalidates the iterator, and the drag state is still needed
      // below.
      const PointerState state = *it;
      pointers_.erase(it);
      if (!pressed) continue;
      // A release is sent after drags and cancelled touches too. A click also needs a normal end,
      // no drag and the same button under the finger, tested after the release handlers have run.
      pressed->onRelease.Invoke();
      if (t.phase == TouchPhase::Ended && !state.dragged && buttonAt(t.position) == pressed &&
          state.pressed)
        pressed->onClick.Invoke();
    }
  }
}

void Engine::RunTriggers() {
  if (colliders_.empty()) return;
  // Works on its own list, so handlers that add or disable colliders don't disturb the loops.
  std::vector<Collider*> colliders;
  bool anyTrigger = false;
  for (Collider* col : colliders_)
    if (!col->destroyed_ && col->isActiveAndEnabled()) {
      colliders.push_back(col);
      anyTrigger = anyTrigger || col->isTrigger;
    }
  if (!anyTrigger) {
    contacts_.clear();
    return;
  }
  std::vector<Contact> now;
  for (Collider* trigger : colliders) {
    if (!trigger->isTrigger) continue;
    const Vec3 a = trigger->gameObject().worldPosition();
    for (Collider* other : colliders) {
      // Colliders on the same object never trigger each other.
      if (other == trigger || &other->gameObject() == &trigger->gameObject()) continue;
      const Vec3 b = other->gameObject().worldPosition();
      // Boxes along the world axes, compared by centre distance; touching edges count. Centres at
      // 0 and 3 with half extents 1 and 2 overlap on that axis, since 3 <= 3.
      const bool overlap = std::fabs(a.x - b.x) <= trigger->halfExtents.x + other->halfExtents.x &&
                           std::fabs(a.y - b.y) <= trigger->halfExtents.y + other->halfExtents.y &&
                           std::fabs(a.z - b.z) <= trigger->halfExtents.z + other->halfExtents.z;
      if (!overlap) continue;
      // Recorded before the test for an old contact, so a lasting overlap is remembered and
      // reported only once.
      now.push_back({trigger, other});
      const bool wasTouching =
          std::any_of(contacts_.begin(), contacts_.end(),
                      [&](const Contact& k) { return k.trigger == trigger && k.other == other; });
      if (wasTouching) continue;
      Ref<Collider> otherRef(other);
      for (auto& comp : trigger->gameObject().components_)
        if (!comp->destroyed_ && comp->isActiveAndEnabled() && otherRef)
          comp->OnTriggerEnter(*otherRef);
    }
  }
  // Pairs that have parted are missing from the new list, so meeting again counts as a new enter.
  contacts_ = std::move(now);
}

// ---------------------------------------------------------------- canvas and drawing

float Engine::canvasScale() const {
  const Vec2 s = screenSize();
  // The smaller ratio makes the whole canvas fit. A 1080 x 2400 window with a 720 x 1280 canvas
  // gives 1.5 and 1.875, so the scale is 1.5.
  return std::min(s.x / config_.canvasWidth, s.y / config_.canvasHeight);
}

Vec2 Engine::CanvasToScreen(Vec2 c) const {
  const Vec2 s = screenSize();
  const float k = canvasScale();
  // In that window the centre is (540, 1200), so canvas point (100, 200) lands at (690, 900); y is
  // subtracted because screen y points down.
  return {s.x / 2 + c.x * k, s.y / 2 - c.y * k};
}

Vec2 Engine::ScreenToCanvas(Vec2 p) const {
  const Vec2 s = screenSize();
  const float k = canvasScale();
  return {(p.x - s.x / 2) / k, (s.y / 2 - p.y) / k};
}

RectF Engine::VisibleArea() const {
  const Vec2 s = screenSize();
  const float k = canvasScale();
  // In the same window the canvas covers 1080 x 1920, leaving bands of 240 pixels above and below.
  const float w = std::min(s.x, config_.canvasWidth * k);
  const float h = std::min(s.y, config_.canvasHeight * k);
  return {(s.x - w) / 2, (s.y - h) / 2, w, h};
}

RectF Engine::ScreenRect(const GameObject& object) const {
  return ComputeScreenRect(*this, object);
}

std::optional<float> Engine::CameraDistance(const GameObject& object) const {
  return ComputeCameraDistance(*this, object);
}

GameObject* Engine::HitTest(Vec2 screen) const {
  const std::vector<Drawable> order = CollectDrawables(*this);
  // Goes backwards through the drawing order, so what is drawn last, on top, is tested first.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (!it->graphic || !it->graphic->raycastTarget) continue;
    if (!it->rect.contains(screen.x, screen.y)) continue;
    // A graphic's clipped-off part takes no touch; the search goes on to what lies beneath.
    if (it->clip && !it->clip->contains(screen.x, screen.y)) continue;
    return it->object;
  }
  return nullptr;
}

DrawList Engine::BuildDrawList() const {
  return MakeDrawList(*this);
}

}  // namespace eng
