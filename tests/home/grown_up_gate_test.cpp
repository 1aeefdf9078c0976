#include <set>
#include <string>
#include <vector>

#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "tests/home/home_screen.h"

namespace {

class Gate : public HomeScreen {
 protected:
  ParentalGate& gate() { return *Object(kGate).GetComponent<ParentalGate>(); }
  std::string Question() {
    return Object(std::string(kGate) + "/Card/Question").GetComponent<eng::Text>()->text;
  }
  void OpenPanelPage(const std::string& path) {
    Tap("Canvas/InfoButton");
    Wait(0.6);
    if (path.find("AppsPage") != std::string::npos) Tap("Canvas/InfoBoxHolder/InfoBox/Tab2Button");
  }
  void Key(const std::string& name) { Tap(std::string(kGate) + "/Card/" + name); }
  std::size_t Opened(double after) {
    std::size_t n = 0;
    for (const auto& e : Of("bridge", after)) n += e["method"].str() == "OpenURL";
    return n;
  }
};

// Every way out of the home screen, and each way of not passing the gate.
struct Refusal {
  const char* name;
  const char* path;
  const char* how;  // driver: wrong or close
};

class GateRefuses : public Gate, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GateRefuses, OpensNothingAndReportsNothingOfTheLink) {
  const Refusal& r = GetParam();
  if (std::string(r.path) != "Canvas/WebsiteButton") OpenPanelPage(r.path);
  const double before = now();
  Tap(r.path);
  ASSERT_TRUE(gate().isOpen());
  const std::string asked = Question();
  Run("gate", {r.how});
  EXPECT_FALSE(gate().isOpen());
  EXPECT_EQ(Opened(before), 0u);
  EXPECT_TRUE(Of("event", before).empty());
  // The next try asks something else.
  Tap(r.path);
  ASSERT_TRUE(gate().isOpen());
  EXPECT_NE(Question(), asked);
  Run("gate", {"answer"});
  EXPECT_EQ(Opened(before), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Home, GateRefuses,
    ::testing::Values(
        Refusal{"WebsiteButtonWrong", "Canvas/WebsiteButton", "wrong"},
        Refusal{"WebsiteButtonClosed", "Canvas/WebsiteButton", "close"},
        Refusal{"WebsiteLinkWrong", "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/WebsiteLink",
                "wrong"},
        Refusal{"FacebookClosed", "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/FacebookLink",
                "close"},
        Refusal{"FacebookWrong", "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/FacebookLink",
                "wrong"},
        Refusal{"ProductWrong", "Canvas/InfoBoxHolder/InfoBox/Pages/AppsPage/Product_Pellavi",
                "wrong"},
        Refusal{"AllAppsClosed", "Canvas/InfoBoxHolder/InfoBox/Pages/AppsPage/AllApps", "close"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Gate, KeysTypeUpToTwoDigitsAndEraseTakesTheLastBack) {
  Tap("Canvas/WebsiteButton");
  const std::string right = std::to_string(gate().expected());
  Key("Key1");
  Key("Key2");
  Key("Key3");  // a third digit is ignored
  EXPECT_EQ(gate().typed(), "12");
  EXPECT_EQ(Object(std::string(kGate) + "/Card/Answer").GetComponent<eng::Text>()->text, "1 2");
  Key("Erase");
  Key("Erase");
  Key("OK");  // nothing typed: nothing to judge, the gate stays
  EXPECT_TRUE(gate().isOpen());
  const double before = now();
  for (const char d : right) Key(std::string("Key") + d);
  Key("OK");
  EXPECT_FALSE(gate().isOpen());
  const auto opened = Of("bridge", before);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0]["args"].arr().at(0)["value"].str(), "https://www.vellumotoylume.com");
}

TEST_F(Gate, QuestionsAreInWordsWithTwoDigitAnswersAndNeverRepeatBackToBack) {
  const char* words[] = {"two", "three", "four", "five", "six", "seven", "eight", "nine"};
  std::string last;
  std::set<int> answers;
  for (int i = 0; i < 60; ++i) {
    gate().Ask({});
    const std::string q = Question();
    EXPECT_NE(q, last);
    last = q;
    EXPECT_EQ(q.rfind("Ask a grown-up: what is ", 0), 0u) << q;
    EXPECT_EQ(q.find_first_of("0123456789"), std::string::npos) << q;
    int named = 0;
    for (const char* w : words)
      for (std::size_t at = q.find(w); at != std::string::npos; at = q.find(w, at + 1)) ++named;
    EXPECT_EQ(named, 2) << q;
    EXPECT_GE(gate().expected(), 10);
    EXPECT_LE(gate().expected(), 81);
    answers.insert(gate().expected());
    gate().Close();
  }
  EXPECT_GT(answers.size(), 10u);  // not one question in disguise
}

TEST_F(Gate, SpeaksMalayWhenTheAppDoes) {
  Vorn_Init::isEnglish = false;
  Tap("Canvas/WebsiteButton");
  Frame();
  EXPECT_EQ(Question().rfind("Minta bantuan orang dewasa: berapakah ", 0), 0u) << Question();
  EXPECT_TRUE(Question().find(" tambah ") != std::string::npos ||
              Question().find(" darab ") != std::string::npos);
  EXPECT_EQ(Object(std::string(kGate) + "/Card/Title").GetComponent<eng::Text>()->text,
            "Untuk orang dewasa");
}

TEST_F(Gate, CoversTheScreenAndItsKeysAreBigEnoughForAnyFinger) {
  Tap("Canvas/WebsiteButton");
  Wait(0.5);
  // What lies under the gate takes no touch.
  const eng::RectF under = engine().ScreenRect(Object("Canvas/FlashCardButton"));
  const double before = now();
  Run("touch", {std::to_string(under.x + 4), std::to_string(under.y + 4)});
  EXPECT_TRUE(Of("event", before).empty());
  EXPECT_TRUE(gate().isOpen());
  eng::GameObject& card = Object(std::string(kGate) + "/Card");
  int buttons = 0;
  for (std::size_t i = 0; i < card.childCount(); ++i) {
    eng::GameObject& child = *card.child(i);
    if (!child.GetComponent<eng::Button>()) continue;
    ++buttons;
    EXPECT_GE(child.size.x, 96) << child.name;
    EXPECT_GE(child.size.y, 96) << child.name;
    const eng::Vec3 p = child.worldPosition();
    EXPECT_LE(std::abs(p.x) + child.size.x / 2, 360) << child.name;
    EXPECT_LE(std::abs(p.y) + child.size.y / 2, 580) << child.name;  // clear of the bottom edge
  }
  EXPECT_EQ(buttons, 13);  // ten digits, erase, answer, close
}

}  // namespace
