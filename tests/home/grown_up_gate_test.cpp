#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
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
  eng::GameObject& Part(const std::string& name) {
    return Object(std::string(kGate) + "/Card/" + name);
  }
  std::string NoticeShown() {
    eng::GameObject& notice = Part("Notice");
    return notice.activeInHierarchy() ? notice.GetComponent<eng::Text>()->text : "";
  }
  bool PadShown() { return Part("Key5").activeInHierarchy() && Part("OK").activeInHierarchy(); }
  bool Answers(const std::string& how) {
    return static_cast<bool>(session().Execute({0, "gate", {how}}));
  }
  void WrongTimes(int n) {
    for (int i = 0; i < n; ++i) Run("gate", {"wrong"});
  }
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
  EXPECT_EQ(Opened(before), 0u);
  EXPECT_TRUE(Of("event", before).empty());
  if (std::string(r.how) == "wrong") {
    // Still asking, with something else.
    EXPECT_TRUE(gate().isOpen());
  } else {
    EXPECT_FALSE(gate().isOpen());
    Tap(r.path);
    ASSERT_TRUE(gate().isOpen());
  }
  EXPECT_NE(Question(), asked);
  Run("gate", {"answer"});
  EXPECT_FALSE(gate().isOpen());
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

// Number words as the gate writes them, longest first so that "seventeen" is not read as
// "seven"; a test of the question's words, not a second copy of the gate's arithmetic.
int ReadNumber(const std::string& words) {
  static const std::vector<std::pair<std::string, int>> kWords = [] {
    std::vector<std::pair<std::string, int>> w = {
        {"one", 1},      {"two", 2},        {"three", 3},     {"four", 4},      {"five", 5},
        {"six", 6},      {"seven", 7},      {"eight", 8},     {"nine", 9},      {"ten", 10},
        {"eleven", 11},  {"twelve", 12},    {"thirteen", 13}, {"fourteen", 14}, {"fifteen", 15},
        {"sixteen", 16}, {"seventeen", 17}, {"eighteen", 18}, {"nineteen", 19}, {"twenty", 20},
        {"thirty", 30},  {"forty", 40},     {"fifty", 50},    {"sixty", 60},    {"seventy", 70},
        {"eighty", 80},  {"ninety", 90}};
    return w;
  }();
  int total = 0;
  std::size_t at = 0;
  while (at < words.size()) {
    if (words[at] == '-') {
      ++at;
      continue;
    }
    const std::pair<std::string, int>* best = nullptr;
    for (const auto& w : kWords)
      if (words.compare(at, w.first.size(), w.first) == 0 &&
          (!best || w.first.size() > best->first.size()))
        best = &w;
    if (!best) return -1;
    total += best->second;
    at += best->first.size();
  }
  return total;
}

TEST_F(Gate, QuestionsAreSumsInWordsWithTwoDigitAnswersAndNeverRepeatBackToBack) {
  const std::regex form(R"(^Ask a grown-up: what is ([a-z-]+) plus ([a-z-]+)\?$)");
  std::string last;
  for (int i = 0; i < 300; ++i) {
    gate().Ask({});
    const std::string q = Question();
    EXPECT_NE(q, last);
    last = q;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(q, m, form)) << q;
    const int a = ReadNumber(m[1].str()), b = ReadNumber(m[2].str());
    EXPECT_GE(a, 1) << q;
    EXPECT_GE(b, 1) << q;
    EXPECT_EQ(a + b, gate().expected()) << q;
    EXPECT_GE(gate().expected(), 10);
    EXPECT_LE(gate().expected(), 99);
    gate().Close();
  }
}

// A child who types the same two digits every time, or the answer that worked last time, is
// right about once in ninety tries: every two-digit answer is as likely as any other, and each
// is drawn afresh.
TEST_F(Gate, EveryTwoDigitAnswerIsEquallyLikelyWhateverCameBefore) {
  constexpr int kAsked = 18000;
  std::map<int, int> seen;
  int sameAsLast = 0, last = -1;
  for (int i = 0; i < kAsked; ++i) {
    gate().Ask({});
    ++seen[gate().expected()];
    sameAsLast += gate().expected() == last;
    last = gate().expected();
    gate().Close();
  }
  ASSERT_EQ(seen.size(), 90u);
  EXPECT_EQ(seen.begin()->first, 10);
  EXPECT_EQ(seen.rbegin()->first, 99);
  // 200 expected of each; a fair draw stays within five standard deviations (14) of it.
  for (const auto& [answer, n] : seen) {
    EXPECT_GT(n, 130) << answer;
    EXPECT_LT(n, 270) << answer;
  }
  EXPECT_GT(sameAsLast, 130);  // the last answer is not left out either
  EXPECT_LT(sameAsLast, 270);
}

TEST_F(Gate, SpeaksMalayWhenTheAppDoes) {
  Vorn_Init::Of(engine()).isEnglish = false;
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

TEST_F(Gate, AWrongAnswerKeepsTheGateOpenWithAPlainWordAndANewQuestion) {
  Tap("Canvas/WebsiteButton");
  EXPECT_EQ(NoticeShown(), "");
  EXPECT_TRUE(Part("Title").activeInHierarchy());
  const std::string asked = Question();
  const double before = now();
  Run("gate", {"wrong"});
  EXPECT_TRUE(gate().isOpen());
  EXPECT_EQ(NoticeShown(), "Not quite, ask a grown-up.");
  EXPECT_FALSE(Part("Title").activeInHierarchy());  // the notice stands in its place
  EXPECT_NE(Question(), asked);
  EXPECT_EQ(gate().typed(), "");
  EXPECT_TRUE(PadShown());
  EXPECT_EQ(Opened(before), 0u);
  // A fresh gate starts plain again.
  Run("gate", {"close"});
  Tap("Canvas/WebsiteButton");
  EXPECT_EQ(NoticeShown(), "");
  EXPECT_TRUE(Part("Title").activeInHierarchy());
}

// Three wrong answers in a row, whether or not the gate was closed between them, and the gate
// refuses for a minute of the device's clock: in words, with only the close button left.
TEST_F(Gate, ThreeWrongAnswersInARowRefuseForAMinuteOfTheDevicesClock) {
  Tap("Canvas/WebsiteButton");
  WrongTimes(1);
  Run("gate", {"close"});
  Tap("Canvas/WebsiteButton");
  WrongTimes(2);
  EXPECT_TRUE(gate().isOpen());
  EXPECT_TRUE(gate().refusing());
  EXPECT_EQ(Question(), "Too many tries. Please wait a minute, then try again.");
  EXPECT_FALSE(PadShown());
  EXPECT_TRUE(Part("Close").activeInHierarchy());
  EXPECT_FALSE(Answers("answer"));
  // Closing and asking again changes nothing; half a minute later it still refuses.
  Run("gate", {"close"});
  Tap("Canvas/WebsiteButton");
  EXPECT_TRUE(gate().refusing());
  EXPECT_FALSE(PadShown());
  Wait(30);
  EXPECT_TRUE(gate().refusing());
  // Time away from the app counts: the game's clock stands still then, the device's does not.
  Run("pause");
  Run("clock", {"advance", "29"});
  Run("resume");
  Frame();
  EXPECT_TRUE(gate().refusing());
  EXPECT_FALSE(PadShown());
  Run("pause");
  Run("clock", {"advance", "1.5"});
  Run("resume");
  Frame();
  // The minute is over: the open gate asks again by itself, and the right answer goes through.
  EXPECT_FALSE(gate().refusing());
  EXPECT_TRUE(PadShown());
  EXPECT_EQ(Question().rfind("Ask a grown-up: what is ", 0), 0u) << Question();
  const double before = now();
  Run("gate", {"answer"});
  EXPECT_EQ(Opened(before), 1u);
}

TEST_F(Gate, ARightAnswerStartsTheCountOfWrongOnesAgain) {
  Tap("Canvas/WebsiteButton");
  WrongTimes(2);
  Run("gate", {"answer"});
  Tap("Canvas/WebsiteButton");
  WrongTimes(2);
  EXPECT_FALSE(gate().refusing());
  EXPECT_TRUE(PadShown());
  WrongTimes(1);
  EXPECT_TRUE(gate().refusing());
}

// A clock set back before the refusal began ends it: a minute never becomes an hour.
TEST_F(Gate, AClockSetBackEndsTheRefusal) {
  Tap("Canvas/WebsiteButton");
  WrongTimes(3);
  ASSERT_TRUE(gate().refusing());
  Run("clock", {"advance", "-3600"});
  Frame();
  EXPECT_FALSE(gate().refusing());
  EXPECT_TRUE(PadShown());
}

TEST_F(Gate, TellsWhatWentWrongInMalayWhenTheAppSpeaksMalay) {
  Vorn_Init::Of(engine()).isEnglish = false;
  Tap("Canvas/WebsiteButton");
  Run("gate", {"wrong"});
  EXPECT_EQ(NoticeShown(), "Belum tepat, minta bantuan orang dewasa.");
  WrongTimes(2);
  EXPECT_EQ(Question(), "Terlalu banyak cubaan. Sila tunggu seminit, kemudian cuba lagi.");
}

// The back key closes the gate first, as a phone's back closes the sheet on top; the next one
// asks before leaving the app.
TEST_F(Gate, TheBackKeyClosesTheGateBeforeAskingToLeave) {
  auto& bridge = session().backend().headlessBridge();
  Tap("Canvas/WebsiteButton");
  Run("key", {"back"});
  EXPECT_FALSE(gate().isOpen());
  EXPECT_EQ(bridge.openDialog(), nullptr);
  Run("key", {"back"});
  EXPECT_NE(bridge.openDialog(), nullptr);
  Run("dialog", {"negative"});
  // Over the open information panel too: the gate goes, the panel stays.
  OpenPanelPage("Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/WebsiteLink");
  Tap("Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/WebsiteLink");
  ASSERT_TRUE(gate().isOpen());
  Run("key", {"back"});
  EXPECT_FALSE(gate().isOpen());
  EXPECT_TRUE(Object(kInfoBox).activeSelf());
  EXPECT_EQ(bridge.openDialog(), nullptr);
}

// The reminders are a grown-up's setting: the switch turns only past the gate.
TEST_F(Gate, TheRemindersSwitchTurnsOnlyPastTheGate) {
  const std::string path = "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/RemindersSwitch";
  OpenPanelPage(path);
  const double before = now();
  Tap(path);
  ASSERT_TRUE(gate().isOpen());
  Run("gate", {"wrong"});
  Run("gate", {"close"});
  EXPECT_EQ(engine().prefs().GetInt("isReminders", 0), 0);
  for (const auto& e : Of("bridge", before)) EXPECT_NE(e["method"].str(), "CancelAll");
  Tap(path);
  Run("gate", {"answer"});
  EXPECT_EQ(engine().prefs().GetInt("isReminders", 0), 1);
  Tap(path);
  Run("gate", {"answer"});
  EXPECT_EQ(engine().prefs().GetInt("isReminders", 0), 0);
}

}  // namespace
