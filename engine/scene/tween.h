#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/time/easing.h"
#include "engine/time/time.h"

namespace eng {

class GameObject;

using TweenId = std::int64_t;

enum class TweenProperty { Position, Scale, Rotation, Value };
enum class Space { Local, World };

// Which axes a move or scale writes; the others keep whatever value they have meanwhile.
struct Axes {
  bool x = true, y = true, z = true;
  static constexpr Axes All() { return {true, true, true}; }
  static constexpr Axes X() { return {true, false, false}; }
  static constexpr Axes Y() { return {false, true, false}; }
  static constexpr Axes XY() { return {true, true, false}; }
};

// One motion. The start value is read when the delay has passed, so a tween that waits picks
// up wherever its target stands by then.
struct TweenDesc {
  GameObject* target = nullptr;  // moved object, or the owner of a value tween
  TweenProperty property = TweenProperty::Position;
  Space space = Space::Local;
  Axes axes = Axes::All();
  Vec3 to{};               // end value (Position, Scale; Rotation uses to.z in degrees)
  bool relative = false;   // `to` is added to the start value (a move by)
  bool fromGiven = false;  // start at `from` instead of the current value (a move from)
  Vec3 from{};
  float fromValue = 0;  // Value tweens
  float toValue = 0;
  double duration = 0;
  double delay = 0;
  Ease ease = Ease::Linear;
  bool unscaledTime = false;
  std::function<void(float)> onUpdate = {};  // Value tweens: the current value, every frame
  std::function<void()> onComplete = {};
};

class Tweens {
 public:
  // Tweens started between updates start at the clock's current time.
  void Follow(const Time* time) { time_ = time; }
  TweenId Start(TweenDesc desc);
  // Cancels one tween; its completion step does not run.
  void Cancel(TweenId id);
  void CancelAll(const GameObject& target);
  [[nodiscard]] bool IsRunning(TweenId id) const;
  [[nodiscard]] bool IsTweening(const GameObject& target) const;
  [[nodiscard]] std::size_t count() const;

  // Advances every tween to the given clocks; later-started tweens write last.
  void Update(double gameTime, double unscaledTime);

 private:
  struct Running {
    TweenId id;
    Ref<GameObject> target;
    TweenDesc desc;
    double startTime;  // delay included
    bool begun = false;
    Vec3 startVec{};
    Vec3 endVec{};
    bool cancelled = false;
    // Not cancelled, and its object (if it had one) still exists.
    [[nodiscard]] bool live() const { return !cancelled && (desc.target == nullptr || target); }
  };
  void Begin(Running& r);
  void Apply(Running& r, float eased);

  std::vector<Running> running_;
  std::vector<Running> added_;  // started during an update: joined after the pass
  bool updating_ = false;
  TweenId nextId_ = 1;
  const Time* time_ = nullptr;
  double lastGameTime_ = 0;
  double lastUnscaledTime_ = 0;
};

}  // namespace eng
