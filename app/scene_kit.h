#pragma once
#include <string>

#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/ui.h"

// Small helpers for writing scene content: pictures, texts, buttons, music.
namespace kit {

inline constexpr eng::Color kCream{1.0f, 0.96f, 0.86f, 1};
inline constexpr eng::Color kGold{0.96f, 0.78f, 0.35f, 1};
inline constexpr eng::Color kNight{0.05f, 0.16f, 0.27f, 1};
inline constexpr eng::Color kTeal{0.04f, 0.33f, 0.37f, 1};  // 7:1 on the cream panels
inline constexpr eng::Color kCurtainTeal{0.05f, 0.36f, 0.40f, 1};

// A picture; size defaults to the picture's own size.
eng::GameObject& Picture(eng::Engine& e, eng::GameObject* parent, std::string name,
                         const std::string& sprite, eng::Vec3 pos, eng::Vec2 size = {});
eng::GameObject& Label(eng::Engine& e, eng::GameObject* parent, std::string name, std::string text,
                       eng::Vec3 pos, eng::Vec2 size, float fontSize, eng::Color color = kCream,
                       eng::FontFace font = eng::FontFace::RoundedBold);
// A label in English or Malay, following the app's language.
eng::GameObject& Label2(eng::Engine& e, eng::GameObject* parent, std::string name,
                        std::string english, std::string malay, eng::Vec3 pos, eng::Vec2 size,
                        float fontSize, eng::Color color = kCream,
                        eng::FontFace font = eng::FontFace::RoundedBold);
// A picture that is a button; bind its events afterwards.
eng::Button& ButtonPicture(eng::Engine& e, eng::GameObject* parent, std::string name,
                           const std::string& sprite, eng::Vec3 pos, eng::Vec2 size = {});
// The screen's backdrop picture, covering the whole window.
eng::GameObject& Backdrop(eng::Engine& e, eng::GameObject* parent, const std::string& sprite);
// A plain colour, the size of the canvas unless told (dim layers, flat backgrounds).
eng::GameObject& Fill(eng::Engine& e, eng::GameObject* parent, std::string name, eng::Color c,
                      eng::Vec2 size = {720, 1280});
// A plain colour over the whole window, beyond the canvas too, that catches every touch there
// (dim layers behind panels and questions).
eng::GameObject& WindowFill(eng::Engine& e, eng::GameObject* parent, std::string name,
                            eng::Color c);
// The screen's music object, tagged "BGM", playing as soon as the scene is made.
eng::GameObject& Music(eng::Engine& e, const std::string& clip, float volume);
// The transition curtain at local y `y` (0 covers the whole window). Its holder stretches the
// moves so that the resting place at y 1000 is out of view on every window; the picture itself
// is not stretched. While it closes over a leaving screen, that screen's buttons take no touch.
eng::GameObject& Curtain(eng::Engine& e, eng::GameObject* parent, std::string name, float y);
// An object kept for the whole run (the analytics client, the reminder component).
eng::GameObject& Persistent(eng::Engine& e, std::string name);

}  // namespace kit

// Keeps its object alive across scene loads.
class PersistentObject : public eng::Component {
  VORN_COMPONENT(PersistentObject)
  void Awake() override;
};
