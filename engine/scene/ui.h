#pragma once
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/assets.h"
#include "engine/platform/draw_list.h"
#include "engine/scene/component.h"
#include "engine/time/easing.h"

namespace eng {

// Something drawn: a picture or a text, tinted by `color` and by the cross-fade tint.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // catches touches (the topmost one under a finger wins)
  // Shows, and catches touches, beyond the visible area too: made to fill the window (a
  // curtain, a dim layer).
  bool fillsWindow = false;

  // Fades the tint towards `target` (rgb only unless `useAlpha`), ignoring the time scale when
  // asked; a duration of 0 sets it at once.
  void CrossFadeColor(Color target, double duration, bool ignoreTimeScale, bool useAlpha);
  void CrossFadeAlpha(float alpha, double duration, bool ignoreTimeScale);
  [[nodiscard]] Color tint() const;
  // What is drawn: colour times tint.
  [[nodiscard]] Color effectiveColor() const;

 private:
  struct Fade {
    Color from, to;
    double start = 0, duration = 0;
    bool unscaled = true, active = false, rgb = false, alpha = false;
  };
  Color tint_{1, 1, 1, 1};
  Fade fade_;
};

class Image : public Graphic {
  VORN_COMPONENT(Image)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  Sprite sprite;                // none: a plain rectangle of `color`
  bool preserveAspect = false;  // fit the picture inside the rectangle
  // A backdrop: drawn to cover the whole window, keeping its aspect and its bottom edge, so a
  // window wider than the design canvas shows no bars.
  bool coverScreen = false;
};

class Text : public Graphic {
  VORN_COMPONENT(Text)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  std::string text;
  FontFace font = FontFace::RoundedBold;
  float fontSize = 34;     // design units
  float minFontSize = 26;  // shrinks down to this to fit its rectangle
  TextAlign align = TextAlign::Center;
  bool rightToLeft = false;
};

// An operation bound to a button event, with the name a reader sees ("FlowView.MoveRight").
struct Binding {
  std::string name;
  Ref<Component> target;
  std::function<void(Component&)> call;
};

class ButtonEvent {
 public:
  template <class T, class Base>
  requires std::is_base_of_v<Base, T>
  void Add(T& target, void (Base::*fn)(), std::string name) {
    bindings_.push_back({std::move(name), Ref<Component>(&target),
                         [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
  }
  template <class T, class Base>
  requires std::is_base_of_v<Base, T>
  void Add(T& target, void (Base::*fn)(int), int arg, std::string name) {
    bindings_.push_back({std::move(name) + "(" + std::to_string(arg) + ")", Ref<Component>(&target),
                         [fn, arg](Component& c) { (static_cast<T&>(c).*fn)(arg); }});
  }
  void Invoke() const;
  void Remap(const CloneMap& map);
  [[nodiscard]] const std::vector<Binding>& bindings() const { return bindings_; }

 private:
  std::vector<Binding> bindings_;
};

#define VORN_BIND(event, target, Class, Method) \
  (event).Add((target), &Class::Method, #Class "." #Method)
#define VORN_BIND_ARG(event, target, Class, Method, arg) \
  (event).Add((target), &Class::Method, (arg), #Class "." #Method)

// Press, release and click of a touch on this object's graphic or a child's. A click comes only
// for a touch that was not dragged beyond the threshold and ends over the same button.
class Button : public Component {
  VORN_COMPONENT(Button)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
  bool interactable = true;
  float dragThreshold = 24;  // screen pixels at the design scale
  ButtonEvent onPress, onRelease, onClick;
  void RemapReferences(const CloneMap& map) override;
};

// Plays a scale between two values, forward or back from wherever it stands.
class ScaleTween : public Component {
  VORN_COMPONENT(ScaleTween)
  Vec3 from{1, 1, 1};
  Vec3 to{1, 1, 1};
  double duration = 0.15;
  Ease curve = Ease::EaseOutQuad;

  void PlayForward();
  void PlayReverse();
  void Update() override;
  [[nodiscard]] float progress() const { return progress_; }

 private:
  float progress_ = 0;
  int direction_ = 0;
};

// Children are drawn only inside this object's rectangle.
class RectMask : public Component {
  VORN_COMPONENT(RectMask)
  [[nodiscard]] bool NeedsFrameCalls() const override { return false; }
};

}  // namespace eng
