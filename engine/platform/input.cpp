/*
 * Turns raw pointer and key events into a state that holds still for a whole frame. Pointer events
 * wait in raw_ until BeginFrame replays them onto touches_, while key events change their flags at
 * once. BeginFrame must run before the frame's queries, and AfterFixedTick after each tick, since
 * a key release is dropped only by the BeginFrame that follows a tick.
 */
#include "engine/platform/input.h"

#include <algorithm>

namespace eng {

namespace {
// The enum value is the index into the key arrays; a new Key needs those arrays and the loops over
// 7 to grow with it.
int Index(Key k) {
  return static_cast<int>(k);
}
}  // namespace

void Input::PointerDown(int id, Vec2 p) {
  raw_.push_back({Raw::Down, id, p});
}
void Input::PointerMove(int id, Vec2 p) {
  raw_.push_back({Raw::Move, id, p});
}
void Input::PointerUp(int id, Vec2 p) {
  raw_.push_back({Raw::Up, id, p});
}

void Input::KeyDown(Key key) {
  keysDown_[Index(key)] = true;
}

void Input::KeyUp(Key key) {
  keysDown_[Index(key)] = false;
  keyUpLatched_[Index(key)] = true;
  // A new release clears the seen mark of an earlier one, so it is reported even if a tick has
  // already run in this frame.
  keyUpSeenByTick_[Index(key)] = false;
}

bool Input::GetKey(Key key) const {
  return keysDown_[Index(key)];
}
bool Input::GetKeyUp(Key key) const {
  // Gone once a tick has seen it, so that a long frame with several ticks counts it once.
  return keyUpLatched_[Index(key)] && !keyUpSeenByTick_[Index(key)];
}

void Input::AfterFixedTick() {
  for (int i = 0; i < 7; ++i)
    if (keyUpLatched_[i]) keyUpSeenByTick_[i] = true;
}

void Input::BeginFrame() {
  // A release seen by a tick in the last frame is consumed now.
  for (int i = 0; i < 7; ++i)
    if (keyUpSeenByTick_[i]) keyUpLatched_[i] = keyUpSeenByTick_[i] = false;

  // A touch that ended stayed listed for one whole frame; it goes now, before new events, so that
  // its id can be pressed again.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  mouseDownThisFrame_ = false;

  std::vector<int> changedThisFrame;
  std::deque<Raw> later;
  while (!raw_.empty()) {
    Raw r = raw_.front();
    raw_.pop_front();
    const bool changed =
        std::find(changedThisFrame.begin(), changedThisFrame.end(), r.id) != changedThisFrame.end();
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.id == r.id; });
    // Down, Up, Down of one finger thus spreads over three frames: Began, then Ended, then Began.
    if (r.kind != Raw::Move && changed) {
      // Second press/release of the same finger in one frame: keep it for the next frame.
      later.push_back(r);
      // Everything behind the held event waits too, other fingers included, which keeps the order
      // of arrival.
      while (!raw_.empty()) {
        later.push_back(raw_.front());
        raw_.pop_front();
      }
      break;
    }
    switch (r.kind) {
      case Raw::Down:
        if (it == touches_.end()) {
          touches_.push_back({r.id, r.pos, {}, TouchPhase::Began});
          changedThisFrame.push_back(r.id);
          if (r.id == 0) mouseDownThisFrame_ = true;
        }
        break;
      case Raw::Move:
        if (it != touches_.end()) {
          // Moves add up within a frame: from x 10 to 13 and then 18, the delta is 3 and then 8.
          it->deltaPosition = {it->deltaPosition.x + r.pos.x - it->position.x,
                               it->deltaPosition.y + r.pos.y - it->position.y};
          it->position = r.pos;
          // Began is kept when the finger also moves in its first frame; otherwise the press would
          // go unseen.
          if (it->phase == TouchPhase::Stationary) it->phase = TouchPhase::Moved;
        }
        break;
      case Raw::Up:
        if (it != touches_.end()) {
          it->deltaPosition = {it->deltaPosition.x + r.pos.x - it->position.x,
                               it->deltaPosition.y + r.pos.y - it->position.y};
          it->position = r.pos;
          it->phase = TouchPhase::Ended;
          changedThisFrame.push_back(r.id);
        }
        break;
    }
    // Pointer 0 doubles as the mouse, and its position follows moves even with no touch down.
    if (r.id == 0) mouse_ = r.pos;
  }
  raw_ = std::move(later);
}

}  // namespace eng
