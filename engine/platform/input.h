#pragma once
#include <deque>
#include <vector>

#include "engine/core/math.h"

namespace eng {

enum class Key { Escape, Enter, Space, Left, Right, Up, Down };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position{};  // screen pixels, y down
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

// Touches, mouse and keys as the frame sees them. Backends and the driver feed raw events;
// each frame applies at most one press or release per finger, so a press and a release that
// arrive within one frame are still seen as two phases.
class Input {
 public:
  // Raw events.
  void PointerDown(int id, Vec2 screen);
  void PointerMove(int id, Vec2 screen);
  void PointerUp(int id, Vec2 screen);
  void KeyDown(Key key);
  void KeyUp(Key key);

  // Queries for the current frame.
  [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
  [[nodiscard]] int touchCount() const { return static_cast<int>(touches_.size()); }
  [[nodiscard]] bool GetKey(Key key) const;
  // A key release stays visible until one fixed tick has seen it: at 60 frames a second some
  // frames have no tick, and the back key must never be lost.
  [[nodiscard]] bool GetKeyUp(Key key) const;
  [[nodiscard]] bool GetMouseButtonDown() const { return mouseDownThisFrame_; }
  [[nodiscard]] Vec2 mousePosition() const { return mouse_; }

  // Engine side.
  void BeginFrame();
  void AfterFixedTick();

 private:
  struct Raw {
    enum Kind { Down, Move, Up } kind;
    int id;
    Vec2 pos;
  };
  std::deque<Raw> raw_;
  std::vector<Touch> touches_;
  bool keysDown_[7] = {};
  bool keyUpLatched_[7] = {};
  bool keyUpSeenByTick_[7] = {};
  bool mouseDownThisFrame_ = false;
  Vec2 mouse_{};
};

}  // namespace eng
