/*
 * Turns the live scene into JSON for reading. DumpScene walks the roots and DumpObject recurses
 * through the children, adding extra members for the component kinds it recognises. Nothing in the
 * scene is changed.
 */
#include "engine/scene/dump.h"

#include "engine/scene/audio.h"
#include "engine/scene/engine.h"
#include "engine/scene/ui.h"

namespace eng {

namespace {
Json Vec(Vec3 v) {
  return Json(Json::Array{v.x, v.y, v.z});
}
Json Rgba(Color c) {
  return Json(Json::Array{c.r, c.g, c.b, c.a});
}

// Lists the binding names in the order the event holds them.
Json Names(const ButtonEvent& ev) {
  Json::Array a;
  for (const auto& b : ev.bindings()) a.emplace_back(b.name);
  return Json(std::move(a));
}
}  // namespace

Json DumpObject(const GameObject& o) {
  Json::Object out{{"name", o.name},
                   {"path", o.path()},
                   {"active", o.activeSelf()},
                   {"activeInHierarchy", o.activeInHierarchy()},
                   {"position", Vec(o.localPosition)},
                   {"worldPosition", Vec(o.worldPosition())},
                   {"scale", Vec(o.localScale)},
                   {"rotation", o.localRotation}};
  // An untagged object has no "tag" member at all, rather than an empty one.
  if (!o.tag.empty()) out.emplace_back("tag", o.tag);
  Json::Array components;
  for (const auto& c : o.components()) {
    components.emplace_back(c->typeName());
    // The casts are separate tests, not an else chain, so a component that matches several kinds
    // adds the members of each.
    if (auto* g = dynamic_cast<const Graphic*>(c.get()))
      out.emplace_back("colour", Rgba(g->effectiveColor()));
    // An Image without a sprite adds no "sprite" member.
    if (auto* img = dynamic_cast<const Image*>(c.get()); img && img->sprite) {
      out.emplace_back("sprite", img->sprite->name);
      if (img->sprite->kind == SpriteAsset::Kind::RenderedText)
        out.emplace_back("spriteText", img->sprite->text);
    }
    if (auto* txt = dynamic_cast<const Text*>(c.get())) out.emplace_back("text", txt->text);
    if (auto* b = dynamic_cast<const Button*>(c.get())) {
      out.emplace_back("bindings", Json(Json::Object{{"onPress", Names(b->onPress)},
                                                     {"onRelease", Names(b->onRelease)},
                                                     {"onClick", Names(b->onClick)}}));
    }
    if (auto* a = dynamic_cast<const AudioSource*>(c.get())) {
      // A source with no clip still gets its "audio" member, with a null "clip".
      out.emplace_back("audio",
                       Json(Json::Object{{"clip", a->clip() ? Json(a->clip()->name) : Json()},
                                         {"enabled", a->enabled()},
                                         {"playing", a->isPlaying()},
                                         {"volume", a->volume()},
                                         {"loop", a->loop}}));
    }
  }
  out.emplace_back("components", Json(std::move(components)));
  Json::Array children;
  // Inactive children are written too; "active" and "activeInHierarchy" tell them apart.
  for (std::size_t i = 0; i < o.childCount(); ++i) children.push_back(DumpObject(*o.child(i)));
  out.emplace_back("children", Json(std::move(children)));
  return Json(std::move(out));
}

Json DumpScene(const Engine& engine) {
  Json::Array roots;
  // Only roots are tested for pending destruction; a child waiting for it still appears under its
  // parent.
  for (const auto& r : engine.roots())
    if (!r->destroyPending()) roots.push_back(DumpObject(*r));
  return Json(std::move(roots));
}

}  // namespace eng
