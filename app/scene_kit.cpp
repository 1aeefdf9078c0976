/*
 * Small builders from which screens are put together: each creates an object, adds its components
 * and returns a reference for further setup. The richer ones rest on the plain ones, as
 * ButtonPicture does on Picture and WindowFill on Fill. Curtain combines several of them with a
 * touch shield, and Persistent marks an object to survive scene changes.
 */
#include "app/scene_kit.h"

#include "app/curtain.h"
#include "app/localized_text.h"
#include "audio/background_music.h"

namespace kit {

eng::GameObject& Picture(eng::Engine& e, eng::GameObject* parent, std::string name,
                         const std::string& sprite, eng::Vec3 pos, eng::Vec2 size) {
  eng::GameObject& o = e.CreateObject(std::move(name), parent);
  o.localPosition = pos;
  auto& img = o.AddComponent<eng::Image>();
  img.sprite = e.assets().GetSprite(sprite);
  // A size of {0, 0} means the sprite's own size. One positive side is enough for the given size
  // to be used as it stands, so {100, 0} has no height.
  o.size = (size.x > 0 || size.y > 0) ? size : eng::Vec2{img.sprite->width, img.sprite->height};
  return o;
}

eng::GameObject& Label(eng::Engine& e, eng::GameObject* parent, std::string name, std::string text,
                       eng::Vec3 pos, eng::Vec2 size, float fontSize, eng::Color color,
                       eng::FontFace font) {
  eng::GameObject& o = e.CreateObject(std::move(name), parent);
  o.localPosition = pos;
  o.size = size;
  auto& t = o.AddComponent<eng::Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  // The smallest size must not exceed the normal one: a label of 38 may shrink to 26, one of 20
  // stays at 20.
  t.minFontSize = std::min(fontSize, 26.0f);
  t.color = color;
  t.font = font;
  // Text lets touches through, so a label on a button does not block it.
  t.raycastTarget = false;
  return o;
}

eng::GameObject& Label2(eng::Engine& e, eng::GameObject* parent, std::string name,
                        std::string english, std::string malay, eng::Vec3 pos, eng::Vec2 size,
                        float fontSize, eng::Color color, eng::FontFace font) {
  // `english` is copied here because the LocalizedText below still needs it; it is moved away
  // after that.
  eng::GameObject& o = Label(e, parent, std::move(name), english, pos, size, fontSize, color, font);
  auto& l = o.AddComponent<LocalizedText>();
  l.english = std::move(english);
  l.malay = std::move(malay);
  return o;
}

eng::Button& ButtonPicture(eng::Engine& e, eng::GameObject* parent, std::string name,
                           const std::string& sprite, eng::Vec3 pos, eng::Vec2 size) {
  eng::GameObject& o = Picture(e, parent, std::move(name), sprite, pos, size);
  return o.AddComponent<eng::Button>();
}

eng::GameObject& Backdrop(eng::Engine& e, eng::GameObject* parent, const std::string& sprite) {
  eng::GameObject& o = Picture(e, parent, "Background", sprite, {0, 0, 0}, {720, 1280});
  o.GetComponent<eng::Image>()->coverScreen = true;
  return o;
}

eng::GameObject& Fill(eng::Engine& e, eng::GameObject* parent, std::string name, eng::Color c,
                      eng::Vec2 size) {
  eng::GameObject& o = e.CreateObject(std::move(name), parent);
  o.size = size;
  o.AddComponent<eng::Image>().color = c;
  return o;
}

eng::GameObject& WindowFill(eng::Engine& e, eng::GameObject* parent, std::string name,
                            eng::Color c) {
  eng::GameObject& o = Fill(e, parent, std::move(name), c, {3000, 3000});
  o.GetComponent<eng::Image>()->fillsWindow = true;
  return o;
}

// Created without a parent, with a looping source that starts on awake. The clip and volume are
// set before BackgroundMusic is added.
eng::GameObject& Music(eng::Engine& e, const std::string& clip, float volume) {
  eng::GameObject& o = e.CreateObject("BGM");
  o.tag = "BGM";
  auto& src = o.AddComponent<eng::AudioSource>();
  src.SetClip(e.assets().GetClip(clip));
  src.loop = true;
  src.playOnAwake = true;
  src.SetVolume(volume);
  o.AddComponent<BackgroundMusic>();
  return o;
}

eng::GameObject& Curtain(eng::Engine& e, eng::GameObject* parent, std::string name, float y) {
  // Closed, the curtain covers the whole window of the tallest phone (9:22) and of any
  // landscape window; the holder stretches its moves so that at y 1000 (1800 on screen) it is
  // above all of them. The curtain itself is not stretched.
  constexpr float kStretch = 1.8f;
  // 720 * 22 / 9 is 1760, the canvas height of a 9:22 window.
  constexpr float kTallestWindow = 720.0f * 22 / 9;
  // `name` is still needed for the curtain itself, so it is copied here and moved further down.
  eng::GameObject& holder = e.CreateObject(name + "Holder", parent);
  holder.localScale = {1, kStretch, 1};
  // A plain band in the curtain's colour behind the picture covers what lies beyond the
  // canvas; on a 9:16 phone it is hidden behind the picture.
  eng::GameObject& c =
      Fill(e, &holder, std::move(name), kCurtainTeal, {3000, kTallestWindow / kStretch});
  c.GetComponent<eng::Image>()->fillsWindow = true;
  // y counts in the holder's stretched units: 500 here is 900 on screen.
  c.localPosition = {0, y, 0};
  Picture(e, &c, "Picture", "curtain", {0, 0, 0}, {720, 1280 / kStretch});
  // Clear and over everything: while the screen is leaving, no touch reaches its buttons.
  eng::GameObject& shield = WindowFill(e, &holder, "TouchShield", {0, 0, 0, 0});
  shield.SetActive(false);
  c.AddComponent<CurtainCover>().shield = &shield;
  return c;
}

// Made without a parent; the component's Awake below is what keeps the object across scene loads.
eng::GameObject& Persistent(eng::Engine& e, std::string name) {
  eng::GameObject& o = e.CreateObject(std::move(name));
  o.AddComponent<PersistentObject>();
  return o;
}

}  // namespace kit

void PersistentObject::Awake() {
  engine().DontDestroyOnLoad(gameObject());
}
