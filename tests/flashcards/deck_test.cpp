/*
 * Checks the 99 cards against the names catalogue (picture text, transliteration, meaning,
 * number), the name a card speaks, and the switch that rewrites the meanings. Tests open the
 * screen on a virtual clock, act by taps or direct Flow calls, and read back card children, the
 * language flag and traced audio events. The language lasts for a launch: it survives scene
 * changes, while a new session starts in English.
 */
#include "app/names_content.h"
#include "tests/flashcards/flashcard_screen.h"

namespace {

class Deck : public FlashCardScreen {
 protected:
  const NamesCatalog& Names() { return NamesContent(engine()); }
  // Card parts are found by child position: 2 calligraphy, 3 transliteration, 4 meaning, 5 number.
  // Reordering the card's children breaks these tests.
  std::string Meaning(int i) { return Card(i).child(4)->GetComponent<eng::Text>()->text; }
  std::string ToggleSprite() {
    return Object("UI/LangToggle").GetComponent<eng::Image>()->sprite->name;
  }
  // An ASSERT here leaves this helper at the first wrong card; the calling test still runs on.
  void ExpectMeanings(bool english) {
    for (int i = 0; i < 99; ++i) {
      const DivineName& n = Names().names[static_cast<std::size_t>(i)];
      ASSERT_EQ(Meaning(i), english ? n.english : n.malay) << "card " << i;
    }
  }
  // Settle runs 2 s past the start routine, when the arrival curtain is already gone and taps
  // reach the buttons.
  void EnterThroughHome() {
    ScreenSetup setup;
    setup.throughHome = true;
    Open(setup);
    Settle();
  }
};

TEST_F(Deck, EveryCardCarriesItsOwnNameInEnglish) {
  Open();
  // Guards the indexing below, which has no bounds check of its own.
  ASSERT_EQ(Names().names.size(), 99u);
  for (int i = 0; i < 99; ++i) {
    const DivineName& n = Names().names[static_cast<std::size_t>(i)];
    const auto* calligraphy = Card(i).child(2)->GetComponent<eng::Image>();
    ASSERT_TRUE(calligraphy->sprite);
    EXPECT_EQ(calligraphy->sprite->text, n.arabic) << "card " << i;
    EXPECT_EQ(Card(i).child(3)->GetComponent<eng::Text>()->text, n.transliteration) << i;
    EXPECT_EQ(Card(i).child(5)->GetComponent<eng::Text>()->text, std::to_string(i + 1));
  }
  EXPECT_EQ(Card(0).child(5)->GetComponent<eng::Text>()->text, "1");
  EXPECT_EQ(Card(98).child(5)->GetComponent<eng::Text>()->text, "99");
  ExpectMeanings(true);
  EXPECT_EQ(ToggleSprite(), "lang_en");
}

TEST_F(Deck, EveryCardSpeaksItsOwnName) {
  Open();
  Settle();
  ASSERT_EQ(flow().VO_FlashCard.size(), 99u);
  for (int i : {0, 16, 98}) {
    const double before = now();
    flow().Flow(i);
    Wait(2.0);
    // Comparing the whole list also fails on a second play or on another card's clip.
    EXPECT_EQ(VoicePlays(before), std::vector<std::string>{NameClipName(i)}) << "card " << i;
  }
}

TEST_F(Deck, LanguageToggleSwitchesEveryMeaningAlsoOnInactiveCards) {
  EnterThroughHome();
  flow().Flow(1);
  Wait(0.6);
  // Makes sure card 60 really is inactive, so the meanings checked next include cards the switch
  // cannot see as active.
  ASSERT_FALSE(Card(60).activeSelf());
  Tap("UI/LangToggle");
  EXPECT_FALSE(Vorn_Init::Of(engine()).isEnglish);
  ExpectMeanings(false);
  EXPECT_EQ(ToggleSprite(), "lang_ms");
  // Only the meaning line changes.
  EXPECT_EQ(Card(60).child(3)->GetComponent<eng::Text>()->text, Names().names[60].transliteration);
  Wait(0.5);
  Tap("UI/LangToggle");
  EXPECT_TRUE(Vorn_Init::Of(engine()).isEnglish);
  ExpectMeanings(true);
  EXPECT_EQ(ToggleSprite(), "lang_en");
}

TEST_F(Deck, MalayChosenHereStaysForTheRestOfTheLaunch) {
  EnterThroughHome();
  Tap("UI/LangToggle");
  Tap("UI/BackButton");
  RunUntilScene("1_Homepage");
  Wait(1.5);
  Tap("Canvas/MiniGameButton");
  RunUntilScene("3_MiniGame");
  EXPECT_FALSE(Vorn_Init::Of(engine()).isEnglish);
}

TEST_F(Deck, ComingBackInTheSameLaunchBuildsTheDeckInMalay) {
  EnterThroughHome();
  Tap("UI/LangToggle");
  Tap("UI/BackButton");
  RunUntilScene("1_Homepage");
  Wait(1.5);
  Tap("Canvas/FlashCardButton");
  RunUntilScene("2_FlashCard");
  // The view is looked up again because flow() and Card() still hold the pointer Open took from
  // the first visit.
  auto* again = FlowView::Instance(engine());
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Views.size(), 99u);
  EXPECT_EQ(again->Views[0]->child(4)->GetComponent<eng::Text>()->text, Names().names[0].malay);
  EXPECT_EQ(Object("UI/LangToggle").GetComponent<eng::Image>()->sprite->name, "lang_ms");
}

TEST_F(Deck, ANewLaunchStartsInEnglishAgain) {
  Open();
  session().Wait(1.5);
  Tap("UI/LangToggle");
  ASSERT_FALSE(Vorn_Init::Of(engine()).isEnglish);  // as the previous launch leaves it
  session().Finish();
  // Open also renews the stored view pointer, so ExpectMeanings reads the new deck.
  Open();  // a new launch in the same process
  EXPECT_TRUE(Vorn_Init::Of(engine()).isEnglish);
  ExpectMeanings(true);
}

TEST_F(Deck, CardFlipSoundsWhenACardEntersTheCentreButNotInTheFirstHalfSecond) {
  Open();
  // One frame lets the start routine run; startedAt() reports a failure before that.
  session().Frame();
  const double start = startedAt();
  RunUntil(start + 0.45);
  flow().Flow(3);
  RunUntil(start + 0.5);
  EXPECT_TRUE(Audio("FlowView/CardFlipTrigger", "play").empty());
  Wait(1.0);
  const double before = now();
  flow().Flow(4);
  Wait(0.6);
  // Counting from `before` leaves out any flip caused by the earlier Flow(3).
  const auto flips = Audio("FlowView/CardFlipTrigger", "play", before);
  ASSERT_FALSE(flips.empty());
  EXPECT_EQ(flips[0]["clip"].str(), "sfx/cardflip");
}

}  // namespace
