#pragma once
#include <array>
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "app/curtain.h"
#include "app/learning_record.h"
#include "engine/core/math.h"
#include "engine/io/assets.h"
#include "engine/io/date_time.h"
#include "engine/scene/audio.h"
#include "engine/scene/ui.h"
#include "minigame/quiz_rules.h"

// The mini game's controller: the quiz rounds, the answers and their feedback, the two modes
// with their scoring and game over, the language of the screen and the way home.
class MiniGame_Manager : public CurtainScreen {
  VORN_COMPONENT(MiniGame_Manager)

  static constexpr int kOptionCount = 3;
  static constexpr int kNameCount = 99;

  // ---- card content: entry i for the name numbered i + 1
  std::vector<eng::Sprite> arabText;
  std::vector<std::string> phonetics;
  std::vector<std::string> trans_en;
  std::vector<std::string> trans_my;
  std::vector<eng::Clip> VO_FlashCard;  // spoken names; empty: silence

  // ---- question on screen
  eng::Ref<eng::Text> CardNum;
  eng::Ref<eng::Image> ArabicQuestion;
  eng::Ref<eng::Text> PhonicQuestion;
  std::array<eng::Ref<eng::GameObject>, kOptionCount> Options;  // first child: the meaning
  std::int32_t Difficulty = 10;     // the first list draws from Difficulty × 99 / 10 names
  std::int32_t TotalQuestion = 10;  // questions in a round; the scene value is a graded round
  std::array<std::int32_t, kNameCount> Questions{};
  std::array<std::int32_t, kOptionCount> OptionAns{};     // entry 0 is the right answer
  std::array<std::int32_t, kOptionCount> OptPlacement{};  // the slot of each button
  std::array<eng::Vec3, kOptionCount> OptionsPos{};       // the slots, as laid out in the scene

  // ---- answer feedback
  eng::Ref<eng::AudioSource> CorrectSFx;
  eng::Ref<eng::GameObject> SpeechBubble;  // scale 0 while hidden
  eng::Ref<eng::Text> Cheers;
  std::array<eng::Clip, quiz::kCheerCount> ENG_VO;
  std::array<eng::Clip, quiz::kCheerCount> MY_VO;
  std::array<std::int32_t, quiz::kCheerCount> Cheer{};  // this cycle's shuffled cheers
  eng::Ref<eng::GameObject> OptionsPanel;               // rests at local y 0
  eng::Ref<eng::GameObject> ConfettiParticles;          // template of one burst
  bool modeswitching = false;

  // ---- modes and game over
  eng::Ref<eng::GameObject> Cards;  // question card group, rests at (0, 20, 0)
  eng::Ref<eng::GameObject> Statusbar;
  eng::Ref<eng::Text> QuestionNumber;
  eng::Ref<eng::GameObject> Skip, Performance;  // child 0 English label, child 1 Malay
  eng::Ref<eng::GameObject> Grading;
  std::array<eng::Ref<eng::GameObject>, 5> Grades;  // A+, A, B, C, D
  eng::Ref<eng::AudioSource> StampSfx;
  eng::Ref<eng::GameObject> Tiko_GO;        // the mascot of the game-over panel, rests at x 0
  eng::Ref<eng::Image> GameOverBackground;  // first child: the frame that scales in
  eng::Ref<eng::GameObject> GameOverPanel;
  eng::Ref<eng::Text> TotalUserMarks, DisplayQuestionAnswered, TotalWrong, TimeTaken;
  eng::Ref<eng::AudioSource> Congrats_ENG, Congrats_MY;
  eng::Ref<eng::GameObject> RetryBtn, EndlessBtn;  // child 0 English label, child 1 Malay
  std::int32_t TotalActivityTime = 0;              // seconds, as last measured
  // Shared by every mini game of a launch: one record in the engine's context.
  struct Shared {
    bool isPerformance = false;  // graded mode; kept for the whole launch
    eng::LocalDateTime TotalActivityTime_Start{};
    eng::LocalDateTime TotalActivityTime_End{};
  };
  [[nodiscard]] static Shared& SharedOf(eng::Engine& engine);
  [[nodiscard]] Shared& shared() const { return SharedOf(engine()); }

  // ---- language
  eng::Ref<eng::Image> LangToggle;
  eng::Sprite English, Malay;
  eng::Ref<eng::Text> Masa, SoalanDijawab, MarkahKeseluruhan, JumlahKesalahan;
  eng::Ref<eng::Text> CurrentQuestionText;
  eng::Ref<eng::GameObject> GameOverTitle_ENG, GameOverTitle_MY;

  // Engine steps.
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnApplicationPause(bool paused) override;

  // Questions.
  void RandomizeQuestion();
  void Assign_Question_Options();

  // Answers.
  eng::Routine CheckAnswer(std::int32_t ans, eng::Ref<eng::GameObject> ButtonClick);
  void RandomizeCheer();
  void ConfettiBurst();
  eng::Routine ConfettiRemover(eng::Ref<eng::GameObject> MasterConfetti);

  // Modes, rounds and game over.
  void Selection(bool perform);
  eng::Routine DelayModeSwitching(bool modePro);
  void RestartLevel();
  void NextLevel();
  void SkipQuestion();
  void StartTotalActivityTime();
  void ResumeTotalActivityTime();  // goes on timing the round after a pause
  void EndTotalActivityTime();
  void GameOver();
  void CloseGameOverPanel(bool again);
  eng::Routine DelayCloseGOPanel();

  // Screen.
  void ToggleLanguage();
  void PlayCurrentCardName();

  // How the questions of a round that is not graded are chosen and shown: practice draws them
  // at random; review asks the names the learning record says are due first; listen-and-find
  // asks in the same order, speaks each name and answers with the names' calligraphy.
  enum class Way { kPractice, kReview, kListenAndFind };
  eng::Ref<eng::GameObject> ReviewButton, ListenButton;  // child 0 English word, child 1 Malay
  eng::Ref<eng::AudioSource> WayPrompt;                  // says which way was chosen
  eng::Clip ReviewPrompt_ENG, ReviewPrompt_MY, ListenPrompt_ENG, ListenPrompt_MY;
  // Listen-and-find: each answer's calligraphy (hidden in the other ways), the big speaker that
  // stands on the card in place of the name, and the gentle sound of a wrong pick.
  std::array<eng::Ref<eng::Image>, kOptionCount> OptionArt;
  eng::Ref<eng::GameObject> ListenBadge;
  eng::Ref<eng::GameObject> SpeakButton;  // the small speaker, which the big one stands for
  eng::Ref<eng::AudioSource> GentleWrongSFx;

  // Button bindings: the graded-round button and the game-over panel's two choices, which
  // close the panel and start the next round; the review and listen-and-find buttons.
  void SelectPerformance() { Selection(true); }
  void SelectReview() { SelectWay(Way::kReview); }
  void SelectListenAndFind() { SelectWay(Way::kListenAndFind); }
  void TryAgain();
  void PlayEndless();

  // Read-outs of the round.
  [[nodiscard]] std::int32_t currentQuestion() const { return CurrentQuestion; }
  [[nodiscard]] std::int32_t poolMin() const { return minsize; }
  [[nodiscard]] std::int32_t poolMax() const { return maxsize; }
  [[nodiscard]] std::int32_t initialTotalQuestion() const { return initTotalQuestion; }
  [[nodiscard]] std::int32_t marks() const { return Total_Marks; }
  [[nodiscard]] std::int32_t questionAnswered() const { return QuestionAnswered; }
  [[nodiscard]] std::int32_t wrongAnswered() const { return WrongAnswered; }
  [[nodiscard]] std::int32_t questionSkipped() const { return QuestionSkipped; }
  [[nodiscard]] bool answering() const { return isAnswering; }
  [[nodiscard]] bool gameOver() const { return isGameOver; }
  [[nodiscard]] bool wrongCounted() const { return iswrong; }
  [[nodiscard]] std::int32_t nextCheer() const { return rand_correctCheer; }
  [[nodiscard]] eng::AudioSource* voice() const { return VO_Clip.get(); }
  [[nodiscard]] Way way() const { return way_; }

 private:
  [[nodiscard]] std::int32_t Draw(std::int32_t lo, std::int32_t hi);
  // Tells the learning record how the question on screen was answered.
  void Observe(LearningRecord::Answer answer);
  void SelectWay(Way way);
  // The review order from the learning record (the names in order without one) as the list.
  void ReviewQuestions();
  [[nodiscard]] bool counted() const { return shared().isPerformance || way_ != Way::kPractice; }
  // Shows the question and answers as the way in use asks: words, or sound and calligraphy.
  void ShowWay();
  eng::Routine SpeakQuestionAfter(double delay, std::int32_t question);
  void ShowLanguage(eng::GameObject* holder, bool english);
  void ShowQuestionNumber();
  void ShowTimeTaken();
  eng::Routine PlayAfter(eng::Ref<eng::AudioSource> source, double delay);

  eng::Ref<eng::AudioSource> VO_Clip;  // the spoken cheer or name
  std::int32_t maxsize = 0;            // pool: name indices minsize .. maxsize - 1
  std::int32_t minsize = 0;
  std::int32_t initTotalQuestion = 0;
  std::int32_t CurrentQuestion = 0;
  std::int32_t rand_correctCheer = 0;
  bool isAnswering = false;
  bool iswrong = false;
  std::int32_t QuestionAnswered = 0;
  std::int32_t WrongAnswered = 0;
  std::int32_t QuestionSkipped = 0;
  std::int32_t Total_Marks = 0;
  bool isGameOver = false;
  bool isTiming = false;           // a round's time is running
  bool timingBeforePause = false;  // it was when the app went to the background
  std::int32_t nativeback = 0;
  Way way_ = Way::kPractice;
  Way requestedWay_ = Way::kPractice;  // what the switch under way turns to, when not graded
};

template <class V, class F>
requires std::same_as<std::remove_const_t<V>, MiniGame_Manager::Shared>
void ForEachField(V& v, F&& f) {
  auto& [isPerformance, start, end] = v;
  f("isPerformance", isPerformance);
  f("TotalActivityTime_Start", start);
  f("TotalActivityTime_End", end);
}
