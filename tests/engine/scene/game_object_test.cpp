/*
 * Covers how objects are named, found, placed, moved between parents and copied. SetUp makes a
 * Deck holding one Card and four clones of it, so that siblings share a name and paths need an
 * index to tell them apart. The tests then change the tree directly and check that paths, lookups
 * and world positions follow its present state.
 */
#include "engine/scene/game_object.h"

#include <gtest/gtest.h>

#include "tests/engine/engine_test_support.h"

namespace eng::test {
namespace {

class Objects : public EngineTest {
 protected:
  void SetUp() override {
    Run([&](Engine& e) {
      deck_ = &e.CreateObject("Deck");
      GameObject& card = e.CreateObject("Card", deck_);
      card.tag = "Card";
      for (int i = 0; i < 4; ++i) e.Instantiate(card, deck_);
    });
  }
  GameObject* deck_ = nullptr;
};

TEST_F(Objects, PathsTellNamesakesApartByTheirPlace) {
  EXPECT_EQ(deck_->child(0)->path(), "Deck/Card");
  // The index counts namesakes from 0, not siblings: child 1 is clone [0]. A name that is unique
  // among its siblings, like Card, gets no index.
  EXPECT_EQ(deck_->child(1)->path(), "Deck/Card(Clone)[0]");
  EXPECT_EQ(deck_->child(4)->path(), "Deck/Card(Clone)[3]");
  for (std::size_t i = 0; i < deck_->childCount(); ++i)
    EXPECT_EQ(engine_.FindByPath(deck_->child(i)->path()), deck_->child(i)) << i;
}

TEST_F(Objects, FindByPathMissesCleanly) {
  const char* misses[] = {"Deck/Card(Clone)[4]", "Deck/Nothing", "Nothing", "Deck/Card[x]",
                          "Deck/Card/Deeper"};
  for (const char* p : misses) EXPECT_EQ(engine_.FindByPath(p), nullptr) << p;
  // Without an index the first namesake is found.
  EXPECT_EQ(engine_.FindByPath("Deck/Card(Clone)"), deck_->child(1));
}

TEST_F(Objects, MovingToTheLastSiblingRenumbersThePaths) {
  deck_->child(1)->SetAsLastSibling();
  EXPECT_EQ(deck_->child(4)->path(), "Deck/Card(Clone)[3]");
  // The sibling index counts the other names too, so the last of five children is 4 while its path
  // says [3].
  EXPECT_EQ(deck_->child(4)->siblingIndex(), 4);
}

TEST_F(Objects, WorldTransformFollowsTheParentChain) {
  deck_->localPosition = {10, 20, 0};
  deck_->localScale = {2, 2, 1};
  deck_->localRotation = 90;
  GameObject& c = *deck_->child(0);
  c.localPosition = {5, 0, 1};
  // Scale, then rotation, then offset: (5, 0) doubles to (10, 0), turns by 90 degrees to (0, 10)
  // and moves by (10, 20) to (10, 30).
  const Vec3 w = c.worldPosition();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 30, 1e-4);
  EXPECT_NEAR(w.z, 1, 1e-4);
  c.SetWorldPosition({0, 0, 0});
  EXPECT_NEAR(c.worldPosition().x, 0, 1e-4);
  EXPECT_NEAR(c.worldPosition().y, 0, 1e-4);
}

TEST_F(Objects, ReparentingKeepsTheWorldPlaceWhenAsked) {
  deck_->localPosition = {10, 20, 0};
  deck_->localScale = {2, 2, 1};
  GameObject& c = *deck_->child(0);
  c.localPosition = {5, 5, 0};
  // Keeping the world place rewrites the local values: 10 + 2 * 5 = 20 and 20 + 2 * 5 = 30, with
  // the parent's scale taken over.
  c.SetParent(nullptr, true);
  EXPECT_EQ(c.localPosition, (Vec3{20, 30, 0}));
  EXPECT_EQ(c.localScale, (Vec3{2, 2, 1}));
  // Here the local values stay as they are, so the object jumps in the world.
  c.SetParent(deck_, false);
  EXPECT_EQ(c.localPosition, (Vec3{20, 30, 0}));
  EXPECT_EQ(c.parent(), deck_);
}

TEST_F(Objects, LookupByTagAndTypeSkipsInactiveObjects) {
  EXPECT_EQ(engine_.FindWithTag("Card"), deck_->child(0));
  deck_->child(0)->SetActive(false);
  // The clone is found because Instantiate copied the tag.
  EXPECT_EQ(engine_.FindWithTag("Card"), deck_->child(1));
  deck_->SetActive(false);
  EXPECT_EQ(engine_.FindWithTag("Card"), nullptr);
}

TEST_F(Objects, CopiesOfAnInactiveTemplateAwakeWhenActivated) {
  Journal& j = journal_;  // outlives the engine, which still writes at teardown
  GameObject& t = engine_.CreateObject("Template");
  t.AddComponent<Probe>(j, "T").logFrames = false;
  t.SetActive(false);
  j.clear();
  // The copy takes over the inactive state, so its Probe stays silent until SetActive(true) wakes
  // it.
  GameObject& copy = engine_.Instantiate(t);
  EXPECT_TRUE(j.empty());
  ASSERT_NE(copy.GetComponent<Probe>(), nullptr);
  EXPECT_NE(copy.GetComponent<Probe>(), t.GetComponent<Probe>());
  copy.SetActive(true);
  EXPECT_EQ(j, (Journal{"T.Awake", "T.OnEnable"}));
}

}  // namespace
}  // namespace eng::test
