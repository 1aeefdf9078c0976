/*
 * Flattens the scene tree into a list of items in paint order. MakeDrawList asks CollectDrawables
 * for the visible components; its Collector walks the roots, places each object on screen through
 * Place and RectOf, and narrows the clip on the way down. Canvas objects come out in tree order,
 * while WorldSpace subtrees go through the camera and have their depth groups sorted. MakeDrawList
 * then resolves each entry into a picture, rectangle or text with its final size. The screen
 * rectangle and camera distance queries use the same placement code, so they agree with what is
 * drawn.
 */
#include "engine/scene/render_order.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/camera.h"
#include "engine/scene/engine.h"
#include "engine/scene/particles.h"
#include "engine/scene/ui.h"

namespace eng {

namespace {

// The search starts at the object itself, so a WorldSpace object is its own root.
const GameObject* WorldRoot(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->GetComponent<WorldSpace>()) return p;
  return nullptr;
}

// Scale is kept apart from pixelsPerUnit because rectangles use both axes of it, while text and
// particles use only y.
struct Placement {
  Vec2 centre;          // screen pixels
  float pixelsPerUnit;  // along x and y, for the object's own local units
  Vec2 scale;           // world scale x, y
  float rotation;
  bool visible = true;
  float distance = 0;
};

// Where an object lands on screen. `inWorld` says it is under a WorldSpace root, seen through
// `cam` (the main camera, found once per frame by the caller).
Placement Place(const Engine& engine, const GameObject& o, bool inWorld, const Camera* cam) {
  Placement p{};
  const Vec3 ws = o.worldScale();
  p.scale = {ws.x, ws.y};
  // Scene angles turn anticlockwise with y up, but screen y grows downward, so the sign flips.
  p.rotation = -o.worldRotation();
  if (inWorld) {
    // Without a camera, world objects have no place on screen and are reported as not visible, at
    // distance 0.
    if (!cam) {
      p.visible = false;
      return p;
    }
    const Vec3 c = cam->WorldToCanvas(o.worldPosition());
    p.distance = c.z;
    p.visible = c.z > cam->nearClipPlane && c.z <= cam->farClipPlane;
    // Perspective: a focal length of 1000 at depth 500 draws each unit 2 canvas units wide.
    // Outside the clip planes the division is skipped, as the depth may be zero or negative there.
    const float k = p.visible ? cam->focalLength() / c.z : 0;
    p.centre = engine.CanvasToScreen({c.x, c.y});
    p.pixelsPerUnit = k * engine.canvasScale();
    return p;
  }
  const Vec3 w = o.worldPosition();
  p.centre = engine.CanvasToScreen({w.x, w.y});
  p.pixelsPerUnit = engine.canvasScale();
  return p;
}

RectF RectOf(const Placement& p, Vec2 size) {
  // Mirrored objects have negative scale, so the absolute value keeps the width positive. Size 100
  // at scale -0.5 and 2 pixels per unit is 100 pixels wide, starting 50 left of the centre.
  const float w = std::fabs(size.x * p.scale.x) * p.pixelsPerUnit;
  const float h = std::fabs(size.y * p.scale.y) * p.pixelsPerUnit;
  return {p.centre.x - w / 2, p.centre.y - h / 2, w, h};
}

// An empty optional means no limit. Areas that don't meet give a rectangle of zero size rather
// than an empty optional, so fully clipped content stays clipped: x ranges 0 to 10 and 20 to 30
// give width 0.
std::optional<RectF> Intersect(const std::optional<RectF>& a, const RectF& b) {
  if (!a) return b;
  const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  const float x1 = std::min(a->x + a->w, b.x + b.w), y1 = std::min(a->y + a->h, b.y + b.h);
  return RectF{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Placement Place(const Engine& engine, const GameObject& o) {
  return Place(engine, o, WorldRoot(o) != nullptr, engine.mainCamera());
}

// Appends to a caller's vector, so the world walk can point short-lived collectors at different
// lists. Those also replace the engine's visible area with the full window.
struct Collector {
  const Engine& engine;
  std::vector<Drawable>& out;
  const Camera* cam = nullptr;
  RectF visible = engine.VisibleArea();

  void Visit(GameObject& o, std::optional<RectF> clip) {
    // Returning here drops the whole subtree, which is why testing activeSelf is enough: inactive
    // ancestors were already stopped at.
    if (!o.activeSelf() || o.destroyPending()) return;
    if (o.GetComponent<WorldSpace>()) {
      VisitWorld(o, clip);
      return;
    }
    const Placement p = Place(engine, o, false, cam);
    Emit(o, p, clip);
    // The object was emitted before this, so its mask limits its children and not its own
    // graphics.
    if (o.GetComponent<RectMask>()) clip = Intersect(clip, RectOf(p, o.size));
    for (std::size_t i = 0; i < o.childCount(); ++i) Visit(*o.child(i), clip);
  }

  // `mask` is what the RectMasks above leave; the visible area is applied here.
  void Emit(GameObject& o, const Placement& p, const std::optional<RectF>& mask) {
    if (!p.visible) return;
    const std::optional<RectF> clip = Intersect(mask, visible);
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c.get())) {
        const auto* img = dynamic_cast<const Image*>(g);
        // Such graphics may reach past the visible area, so only the masks above clip them.
        const bool beyond = g->fillsWindow || (img && img->coverScreen);
        out.push_back({&o, g, nullptr, RectOf(p, o.size), p.pixelsPerUnit * std::fabs(p.scale.y),
                       p.rotation, beyond ? mask : clip});
      } else if (auto* fx = dynamic_cast<ParticleEffect*>(c.get())) {
        out.push_back({&o, nullptr, fx, RectOf(p, o.size), p.pixelsPerUnit * std::fabs(p.scale.y),
                       p.rotation, clip});
      }
    }
  }

  // A world-space subtree: groups marked DepthSorted are drawn far to near. Seen through the
  // camera, it fills the window (the deck of cards is a row in depth, culled by the far plane).
  void VisitWorld(GameObject& root, std::optional<RectF> clip) {
    const Vec2 size = engine.screenSize();
    const RectF window{0, 0, size.x, size.y};
    struct Group {
      float distance;
      std::size_t order;
      std::vector<Drawable> items;
    };
    std::vector<Group> groups;
    std::vector<Drawable> loose;
    std::size_t order = 0;
    std::function<void(GameObject&, std::vector<Drawable>*)> walk =
        [&](GameObject& o, std::vector<Drawable>* into) {
          // Unlike groups, a plain object outside the clip planes only loses its own drawables;
          // its children are still walked.
          if (!o.activeSelf() || o.destroyPending()) return;
          if (o.GetComponent<DepthSorted>()) {
            const Placement gp = Place(engine, o, true, cam);
            // A depth-sorted group (a card) is seen or culled as a whole, at its own depth.
            if (!gp.visible) return;
            groups.push_back({gp.distance, order++, {}});
            const std::size_t gi = groups.size() - 1;
            std::vector<Drawable> items;
            // Children write to a local list because a nested group may grow `groups` and move its
            // elements; the index gi stays valid where a reference would not.
            std::vector<Drawable>& sink = items;
            Collector sub{engine, sink, cam, window};
            sub.Emit(o, gp, clip);
            for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), &sink);
            groups[gi].items = std::move(items);
            return;
          }
          Collector sub{engine, *into, cam, window};
          sub.Emit(o, Place(engine, o, true, cam), clip);
          for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), into);
        };
    Collector self{engine, loose, cam, window};
    // The root is emitted directly instead of through walk, so a DepthSorted on the root itself
    // starts no group.
    self.Emit(root, Place(engine, root, true, cam), clip);
    for (std::size_t i = 0; i < root.childCount(); ++i) walk(*root.child(i), &loose);
    // Farthest first, so nearer groups paint over them. The stable sort keeps tree order for
    // groups at equal distance.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Group& a, const Group& b) { return a.distance > b.distance; });
    // Items outside any group come first and so lie behind every group, whatever their depth.
    for (auto& d : loose) out.push_back(d);
    for (auto& g : groups)
      for (auto& d : g.items) out.push_back(d);
  }
};

}  // namespace

std::vector<Drawable> CollectDrawables(const Engine& engine) {
  std::vector<Drawable> out;
  Collector c{engine, out, engine.mainCamera()};
  for (const auto& r : engine.roots()) c.Visit(*r, std::nullopt);
  return out;
}

RectF ComputeScreenRect(const Engine& engine, const GameObject& object) {
  return RectOf(Place(engine, object), object.size);
}

// Empty means the object is not under a WorldSpace root, which callers can use to tell canvas
// objects from world ones.
std::optional<float> ComputeCameraDistance(const Engine& engine, const GameObject& object) {
  if (!WorldRoot(object)) return std::nullopt;
  const Placement p = Place(engine, object);
  return p.distance;
}

DrawList MakeDrawList(const Engine& engine) {
  DrawList list;
  const Vec2 s = engine.screenSize();
  list.width = static_cast<int>(s.x);
  list.height = static_cast<int>(s.y);
  for (const Drawable& d : CollectDrawables(engine)) {
    if (d.particles) {
      for (const auto& p : d.particles->particles()) {
        DrawItem item;
        item.kind = d.particles->sprite ? DrawItem::Kind::Picture : DrawItem::Kind::Rect;
        item.sprite = d.particles->sprite;
        const float size = d.particles->SizeAt(p) * d.pixelsPerUnit;
        const float cx = d.rect.x + d.rect.w / 2 + p.position.x * d.pixelsPerUnit;
        // Particle y points up and screen y down, hence the minus: y = 10 at 2 pixels per unit
        // lies 20 pixels above the centre.
        const float cy = d.rect.y + d.rect.h / 2 - p.position.y * d.pixelsPerUnit;
        item.dest = {cx - size / 2, cy - size / 2, size, size};
        item.color = p.color;
        item.clip = d.clip;
        list.items.push_back(std::move(item));
      }
      continue;
    }
    const Color c = d.graphic->effectiveColor();
    if (c.a <= 0.001f) continue;
    DrawItem item;
    item.dest = d.rect;
    item.rotation = d.rotation;
    item.color = c;
    item.clip = d.clip;
    if (auto* img = dynamic_cast<const Image*>(d.graphic)) {
      if (img->sprite) {
        // A sprite marked missing draws nothing, whereas an image with no sprite at all becomes a
        // plain coloured rectangle.
        if (img->sprite->missing) continue;
        item.kind = DrawItem::Kind::Picture;
        item.sprite = img->sprite;
        if (img->coverScreen && img->sprite->width > 0 && img->sprite->height > 0) {
          const float sw = static_cast<float>(list.width), sh = static_cast<float>(list.height);
          // Fits the width first and switches to the height if that leaves a gap. A square picture
          // on a 1000 by 2000 screen would be 1000 high, so it grows to 2000 by 2000 and starts at
          // x = -500.
          float w = sw, h = sw * img->sprite->height / img->sprite->width;
          if (h < sh) {
            h = sh;
            w = sh * img->sprite->width / img->sprite->height;
          }
          // Centred across and aligned to the bottom edge, so surplus height is cut from the top.
          item.dest = {(sw - w) / 2, sh - h, w, h};
        } else if (img->preserveAspect && img->sprite->width > 0 && img->sprite->height > 0) {
          // The smaller ratio makes both sides fit. A 100 by 100 picture in a 200 by 100 rectangle
          // gets k = 1 and 50 pixels of margin left and right.
          const float k = std::min(d.rect.w / img->sprite->width, d.rect.h / img->sprite->height);
          const float w = img->sprite->width * k, h = img->sprite->height * k;
          item.dest = {d.rect.x + (d.rect.w - w) / 2, d.rect.y + (d.rect.h - h) / 2, w, h};
        }
      } else {
        item.kind = DrawItem::Kind::Rect;
      }
    } else if (auto* txt = dynamic_cast<const Text*>(d.graphic)) {
      if (txt->text.empty()) continue;
      item.kind = DrawItem::Kind::Text;
      item.text = txt->text;
      item.font = txt->font;
      // pixelsPerUnit already includes the object's vertical scale here, so text grows with its
      // object.
      item.fontPx = txt->fontSize * d.pixelsPerUnit;
      item.minFontPx = txt->minFontSize * d.pixelsPerUnit;
      item.align = txt->align;
      item.rightToLeft = txt->rightToLeft;
    }
    list.items.push_back(std::move(item));
  }
  return list;
}

}  // namespace eng
