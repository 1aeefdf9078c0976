/*
 * Shrinks the object's width and height whenever it is enabled, then tweens them back to the scale
 * found at that moment.
 */
#include "app/pop_in.h"

#include "engine/scene/engine.h"

void PopIn::OnEnable() {
  eng::GameObject& o = gameObject();
  const eng::Vec3 rest = o.localScale;
  // z stays as it is, since the tween moves just X and Y.
  o.localScale = {rest.x * fromScale, rest.y * fromScale, rest.z};
  engine().tweens().Start({.target = &o,
                           .property = eng::TweenProperty::Scale,
                           .axes = eng::Axes::XY(),
                           .to = rest,
                           .duration = duration,
                           .ease = eng::Ease::EaseOutExpo});
}
