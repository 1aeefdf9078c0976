/*
 * Runs a quiz in two kinds of round: ungraded ones that restart by themselves and graded ones that
 * end in a score panel. Selection starts DelayModeSwitching, which sets the round up while the
 * cards slide out and calls RestartLevel; that fills Questions, and Assign_Question_Options deals
 * the answers. CheckAnswer and SkipQuestion score a question and call NextLevel, which moves on,
 * restarts or leads to GameOver. The flags isAnswering, modeswitching and isGameOver keep these
 * paths from cutting into each other.
 */
#include "minigame/minigame_manager.h"

#include <algorithm>
#include <string>

#include "app/learning_keeper.h"
#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "engine/scene/engine.h"
#include "minigame/minigame_options.h"

namespace {
constexpr eng::Vec3 kCardsHome{0, 20, 0};
constexpr std::int32_t kPracticeQuestions = 98;
constexpr float kSweptX = -600;  // an answer button swept off the panel
constexpr float kPanelDownY = -600;
constexpr float kChosenWayScale = 1.1f;
constexpr eng::Color kChosenWayTint{0.72f, 1.0f, 0.95f, 1};

eng::TweenId MoveX(eng::GameObject& o, float x, double duration, eng::Ease ease) {
  return o.engine().tweens().Start(
      {.target = &o, .axes = eng::Axes::X(), .to = {x, 0, 0}, .duration = duration, .ease = ease});
}

void MoveY(eng::GameObject& o, float y, double duration, eng::Ease ease) {
  o.engine().tweens().Start(
      {.target = &o, .axes = eng::Axes::Y(), .to = {0, y, 0}, .duration = duration, .ease = ease});
}

void ScaleXY(eng::GameObject& o, float s, double duration, eng::Ease ease, double delay = 0) {
  o.engine().tweens().Start({.target = &o,
                             .property = eng::TweenProperty::Scale,
                             .axes = eng::Axes::XY(),
                             .to = {s, s, 0},
                             .duration = duration,
                             .delay = delay,
                             .ease = ease});
}

void SetText(const eng::Ref<eng::Text>& t, std::string s) {
  if (t) t->text = std::move(s);
}

void SetShown(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// The first child of an answer button holds its meaning and the last its mark, so the order of the
// children matters. A button without children gives null from both helpers, and the callers then
// leave that part out.
eng::Text* MeaningText(eng::GameObject& button) {
  return button.childCount() > 0 ? button.child(0)->GetComponent<eng::Text>() : nullptr;
}

eng::GameObject* AnswerMark(eng::GameObject& button) {
  return button.childCount() > 0 ? button.child(button.childCount() - 1) : nullptr;
}

}  // namespace

// ------------------------------------------------------------------ engine steps

MiniGame_Manager::Shared& MiniGame_Manager::SharedOf(eng::Engine& engine) {
  return engine.context().Get<Shared>();
}

void MiniGame_Manager::Awake() {
  VO_Clip = gameObject().GetComponent<eng::AudioSource>();
  for (int k = 0; k < kOptionCount; ++k)
    if (Options[k]) OptionsPos[k] = Options[k]->localPosition;
  // Show the labels of the language in use without changing it.
  Vorn_Init::Of(engine()).isEnglish = !Vorn_Init::Of(engine()).isEnglish;
  ToggleLanguage();
  initTotalQuestion = TotalQuestion;
  maxsize = Difficulty * kNameCount / 10;
  minsize = 0;
  RandomizeQuestion();
}

void MiniGame_Manager::Start() {
  Vorn_Init::Of(engine()).sceneNum = 3;
  ReportScreen(engine(), "Mini Game");
  if (TransitionEffect::Of(engine()).isTransitioning) SlideUpTransition(0.05f);
  Assign_Question_Options();
  StartTotalActivityTime();
  Selection(false);
}

void MiniGame_Manager::FixedUpdate() {
  if (!engine().input().GetKeyUp(eng::Key::Escape)) return;
  // A grown-up gate over the screen closes first, as a phone's back closes the sheet on top.
  if (ParentalGate::CloseOpenGate(engine())) return;
  // nativeback counts the presses that get this far, so the first one leaves the screen and
  // repeats on the way out do nothing.
  if (nativeback++ == 0) BackHome();
}

// A pause closes the running span and adds it to the stored time; coming back opens a new span.
// With the clock stopped, as under the game-over panel, timingBeforePause is false and coming back
// starts nothing.
void MiniGame_Manager::OnApplicationPause(bool paused) {
  // Time away from the app is no play time; the round goes on counting when the child is back.
  if (paused) {
    timingBeforePause = isTiming;
    if (isTiming) EndTotalActivityTime();
  } else if (timingBeforePause) {
    timingBeforePause = false;
    ResumeTotalActivityTime();
  }
}

// ------------------------------------------------------------------ questions

std::int32_t MiniGame_Manager::Draw(std::int32_t lo, std::int32_t hi) {
  // Callers pass an array's length as hi and use the result as an index, so hi itself must not
  // come out: Draw(0, 4) has to stay within 0 to 3.
  return engine().random().Range(lo, hi);
}

// Fills the first maxsize entries with distinct indices by drawing until one is new. This can end
// only if the range offers at least maxsize values, so minsize has to stay 0. With maxsize 3 and a
// first draw of 1, a second 1 is thrown away, a 2 is kept, and the last entry is drawn until it is
// 0. Entries from maxsize on keep what they held.
void MiniGame_Manager::RandomizeQuestion() {
  Questions[0] = Draw(minsize, maxsize);
  if (maxsize <= 1) return;
  for (std::int32_t i = 1; i < maxsize && i < kNameCount; ++i) {
    // Draw again on a clash, so that the list holds every pool index once.
    for (bool clash = true; clash;) {
      Questions[i] = Draw(minsize, maxsize);
      clash = false;
      for (std::int32_t j = 0; j < i && !clash; ++j) clash = Questions[j] == Questions[i];
    }
  }
}

void MiniGame_Manager::Assign_Question_Options() {
  const std::int32_t n = Questions[CurrentQuestion];
  const auto at = static_cast<std::size_t>(n);
  SetText(CardNum, std::to_string(n + 1));
  if (PhonicQuestion && at < phonetics.size()) PhonicQuestion->text = phonetics[at];
  if (ArabicQuestion && at < arabText.size()) ArabicQuestion->sprite = arabText[at];

  // A new question has had no wrong pick yet, however the last one was left.
  iswrong = false;
  // The right answer goes to Options[0] and the other buttons get different wrong names. The range
  // must hold at least kOptionCount names, or the loop never finds a free one. What hides the
  // right button is its place: OptPlacement[0] = 2 puts it in the third home position.
  OptionAns[0] = n;
  for (int i = 1; i < kOptionCount; ++i) {
    for (bool clash = true; clash;) {
      OptionAns[i] = Draw(minsize, maxsize);
      clash = false;
      for (int j = 0; j < i && !clash; ++j) clash = OptionAns[j] == OptionAns[i];
    }
  }
  OptPlacement[0] = Draw(0, kOptionCount);
  for (int i = 1; i < kOptionCount; ++i) {
    for (bool clash = true; clash;) {
      OptPlacement[i] = Draw(0, kOptionCount);
      clash = false;
      for (int j = 0; j < i && !clash; ++j) clash = OptPlacement[j] == OptPlacement[i];
    }
  }

  for (int k = 0; k < kOptionCount; ++k) {
    eng::GameObject* button = Options[k].get();
    if (!button) continue;
    if (auto* option = button->GetComponent<MiniGame_Options>()) {
      option->Option_ID = OptionAns[k];
      option->isClicked = false;
      // The sweep of a wrong pick lasts a second, and a skip can deal the next question before it
      // ends. Left running, it would pull the button off the panel again after its position is set
      // below.
      engine().tweens().Cancel(option->sweep);
    }
    const auto meaning = static_cast<std::size_t>(OptionAns[k]);
    const auto& texts = Vorn_Init::Of(engine()).isEnglish ? trans_en : trans_my;
    if (eng::Text* t = MeaningText(*button); t && meaning < texts.size()) t->text = texts[meaning];
    button->localPosition = OptionsPos[OptPlacement[k]];
  }
  ShowWay();
  // A child who cannot read hears the name as soon as the answers are back in place.
  if (way_ == Way::kListenAndFind) StartRoutine(SpeakQuestionAfter(0.6, CurrentQuestion));
}

// While listening, the answers are pictures of the names, so the written question is hidden:
// ArabicQuestion holds the same sprite as the right answer and would give it away. Both sets of
// parts are switched on each call, so leaving this way of playing brings the texts back.
void MiniGame_Manager::ShowWay() {
  const bool listening = way_ == Way::kListenAndFind;
  if (ArabicQuestion) ArabicQuestion->gameObject().SetActive(!listening);
  if (PhonicQuestion) PhonicQuestion->gameObject().SetActive(!listening);
  SetShown(ListenBadge, listening);
  SetShown(SpeakButton, !listening);
  for (int k = 0; k < kOptionCount; ++k) {
    if (eng::Text* t = Options[k] ? MeaningText(*Options[k]) : nullptr)
      t->gameObject().SetActive(!listening);
    eng::Image* art = OptionArt[k].get();
    if (!art) continue;
    art->gameObject().SetActive(listening);
    const auto name = static_cast<std::size_t>(OptionAns[k]);
    if (listening && name < arabText.size()) art->sprite = arabText[name];
  }
}

// The question number is the one current when the wait began. The name is spoken only if that
// number and the way of playing still hold afterwards and no right pick is being shown, so a quick
// answer or skip silences it.
eng::Routine MiniGame_Manager::SpeakQuestionAfter(double delay, std::int32_t question) {
  co_await eng::WaitSeconds{delay};
  // The name comes after the prompt that says what to do, not over it.
  while (WayPrompt && WayPrompt->isPlaying()) co_await eng::WaitSeconds{0.1};
  if (way_ == Way::kListenAndFind && CurrentQuestion == question && !isAnswering)
    PlayCurrentCardName();
}

// ------------------------------------------------------------------ answers

eng::Routine MiniGame_Manager::CheckAnswer(std::int32_t ans,
                                           eng::Ref<eng::GameObject> ButtonClick) {
  // A right pick runs for 3.5 s: cheer and sweep at 0, bubble and mark away from 2, panel down
  // from 2.5, marks and next question at 3, panel up again from 3.5. isAnswering stays set until
  // then, so skips, mode changes and wrong picks are turned away meanwhile.
  if (ans == Questions[CurrentQuestion]) {
    // Has to come before isAnswering is set below, or no right pick would be recorded. A right
    // pick after a wrong one is left out, as the wrong one has already been noted.
    if (!iswrong && !isAnswering) Observe(LearningRecord::Answer::kRightFirst);
    if (CorrectSFx) CorrectSFx->Play();
    // Also puts the matching cheer into VO_Clip, so it must run before the clip is played below.
    RandomizeCheer();
    if (SpeechBubble) ScaleXY(*SpeechBubble, 0.85f, 0.7, eng::Ease::EaseOutExpo);
    if (VO_Clip && VO_Clip->clip()) VO_Clip->Play();
    isAnswering = true;
    for (const auto& o : Options) {
      if (!o || o == ButtonClick.get()) continue;
      const eng::TweenId id = MoveX(*o, kSweptX, 1.0, eng::Ease::EaseOutExpo);
      if (auto* option = o->GetComponent<MiniGame_Options>()) option->sweep = id;
    }
    eng::GameObject* mark = ButtonClick ? AnswerMark(*ButtonClick) : nullptr;
    if (mark) mark->SetActive(true);
    QuestionAnswered += 1;
    co_await eng::WaitSeconds{2};

    if (SpeechBubble) ScaleXY(*SpeechBubble, 0, 0.5, eng::Ease::EaseInQuad);
    if (ButtonClick && (mark = AnswerMark(*ButtonClick))) mark->SetActive(false);
    co_await eng::WaitSeconds{0.5};

    if (OptionsPanel) MoveY(*OptionsPanel, kPanelDownY, 0.5, eng::Ease::EaseInExpo);
    co_await eng::WaitSeconds{0.5};

    iswrong = false;
    // The marks go in before NextLevel, which may grade the round at once or start a new one from
    // zero. The panel is down by now, so the next answers are dealt out of view.
    Total_Marks += 10;
    NextLevel();
    if (isGameOver) {
      // The panel stays down until the game-over panel is closed.
      isAnswering = false;
      co_return;
    }
    co_await eng::WaitSeconds{0.5};

    if (OptionsPanel) MoveY(*OptionsPanel, 0, 0.5, eng::Ease::EaseOutQuad);
    isAnswering = false;
    co_return;
  }

  // A wrong pick while a right one is being shown counts for nothing.
  if (isAnswering) co_return;
  if (ButtonClick && way_ == Way::kListenAndFind) {
    // A gentle no: the picked name shakes where it stands and nothing is taken away.
    if (GentleWrongSFx) GentleWrongSFx->Play();
    // The shake starts 36 to the right and springs back: a button at 120 jumps to 156 and settles
    // at 120. The id goes into sweep so that dealing the next question can stop it.
    const float x = ButtonClick->localPosition.x;
    const eng::TweenId id =
        ButtonClick->engine().tweens().Start({.target = ButtonClick.get(),
                                              .axes = eng::Axes::X(),
                                              .to = {x, 0, 0},
                                              .fromGiven = true,
                                              .from = {x + 36, 0, 0},
                                              .duration = 0.6,
                                              .ease = eng::Ease::EaseOutElastic});
    if (auto* option = ButtonClick->GetComponent<MiniGame_Options>()) option->sweep = id;
  } else if (ButtonClick) {
    const eng::TweenId id = MoveX(*ButtonClick, kSweptX, 1.0, eng::Ease::EaseOutExpo);
    if (auto* option = ButtonClick->GetComponent<MiniGame_Options>()) option->sweep = id;
  }
  // WrongAnswered counts questions, while the marks and the learning record count each wrong pick.
  // Two wrong picks and then the right one give -5 - 5 + 10 = 0 marks, one wrong question, two
  // kWrong entries and no kRightFirst.
  if (!iswrong) {
    iswrong = true;
    WrongAnswered += 1;
  }
  Total_Marks -= 5;
  Observe(LearningRecord::Answer::kWrong);
}

void MiniGame_Manager::RandomizeCheer() {
  // The list is shuffled anew whenever the index is back at 0, so each cheer comes up once per
  // pass. The last of one pass may still be the first of the next.
  if (rand_correctCheer == 0) {
    Cheer.fill(-1);
    Cheer[0] = Draw(0, quiz::kCheerCount);
    for (int i = 1; i < quiz::kCheerCount; ++i) {
      for (bool clash = true; clash;) {
        Cheer[i] = Draw(0, quiz::kCheerCount);
        clash = false;
        for (int j = 0; j < i && !clash; ++j) clash = Cheer[j] == Cheer[i];
      }
    }
  }
  const auto c = static_cast<std::size_t>(Cheer[rand_correctCheer]);
  const bool english = Vorn_Init::Of(engine()).isEnglish;
  SetText(Cheers, english ? quiz::kCheersEnglish[c] : quiz::kCheersMalay[c]);
  if (VO_Clip) VO_Clip->SetClip(english ? ENG_VO[c] : MY_VO[c]);
  rand_correctCheer = rand_correctCheer < quiz::kCheerCount - 1 ? rand_correctCheer + 1 : 0;
}

void MiniGame_Manager::ConfettiBurst() {
  // The repetition ends itself: CloseGameOverPanel clears isGameOver, and the next call, at most 5
  // s later, cancels the schedule. Bursts come 5 s apart and are removed after 10 s, so about two
  // exist at a time.
  if (!isGameOver) {
    CancelInvoke(&MiniGame_Manager::ConfettiBurst);
    return;
  }
  if (!ConfettiParticles) return;
  eng::GameObject& burst = engine().Instantiate(*ConfettiParticles, ConfettiParticles->parent());
  burst.SetActive(true);
  StartRoutine(ConfettiRemover(&burst));
}

eng::Routine MiniGame_Manager::ConfettiRemover(eng::Ref<eng::GameObject> MasterConfetti) {
  co_await eng::WaitSeconds{10};
  if (MasterConfetti) engine().Destroy(*MasterConfetti);
}

// Notes the answer for the current question, so it must be called before NextLevel moves
// CurrentQuestion on.
void MiniGame_Manager::Observe(LearningRecord::Answer answer) {
  if (LearningRecord* record = Learning(engine()))
    record->Answered(Questions[CurrentQuestion], answer, engine().Now());
}

// ------------------------------------------------------------------ modes and rounds

void MiniGame_Manager::Selection(bool perform) {
  // A refused call also drops the way asked for, so no later Selection(false) picks it up.
  // modeswitching is set before the routine starts, so a second press is refused at once.
  if (isAnswering || modeswitching) {
    requestedWay_ = Way::kPractice;
    return;
  }
  modeswitching = true;
  StartRoutine(DelayModeSwitching(perform));
}

void MiniGame_Manager::SelectWay(Way way) {
  if (isAnswering || modeswitching || isGameOver) return;
  requestedWay_ = way;
  if (WayPrompt) {
    const bool english = Vorn_Init::Of(engine()).isEnglish;
    if (way == Way::kReview)
      WayPrompt->SetClip(english ? ReviewPrompt_ENG : ReviewPrompt_MY);
    else
      WayPrompt->SetClip(english ? ListenPrompt_ENG : ListenPrompt_MY);
    WayPrompt->Play();
  }
  ReportEvent(engine(), "Mini Game", way == Way::kReview ? "Review" : "Listen and Find");
  Selection(false);
}

void MiniGame_Manager::ReviewQuestions() {
  // Names from the learning record come first and the rest follow in number order. If the record
  // gives 4 and 17 for a round of 10, the questions are 4, 17, 0, 1, 2, 3, 5, 6, 7, 8. Without a
  // record the round starts at 0.
  std::vector<int> order;
  if (LearningRecord* record = Learning(engine()))
    order = record->ReviewOrder(engine().Now(), initTotalQuestion);
  const std::int32_t asked = std::min(initTotalQuestion, kNameCount);
  // The rest of the list holds the other names, so that it still holds every name once.
  for (int i = 0; static_cast<int>(order.size()) < kNameCount && i < kNameCount; ++i)
    if (std::find(order.begin(), order.end(), i) == order.end()) order.push_back(i);
  for (std::size_t i = 0; i < order.size() && i < Questions.size(); ++i) Questions[i] = order[i];
  // Replaces the practice length that DelayModeSwitching has set, so RestartLevel must show the
  // question number after this.
  TotalQuestion = asked;
}

eng::Routine MiniGame_Manager::DelayModeSwitching(bool modePro) {
  way_ = modePro ? Way::kPractice : requestedWay_;
  requestedWay_ = Way::kPractice;
  // The chip of the way in play stands out, so a child sees which one was chosen.
  for (const auto& [chip, way] :
       {std::pair{ReviewButton, Way::kReview}, std::pair{ListenButton, Way::kListenAndFind}}) {
    if (!chip) continue;
    const float scale = way_ == way ? kChosenWayScale : 1.0f;
    chip->localScale = {scale, scale, 1};
    if (auto* picture = chip->GetComponent<eng::Image>())
      picture->color = way_ == way ? kChosenWayTint : eng::Color{1, 1, 1, 1};
  }
  if (modePro) {
    // The draw range is not set here: the switch to practice that Start begins has already opened
    // it to all names.
    TotalQuestion = initTotalQuestion;
    shared().isPerformance = true;
    SetShown(Performance, false);
    SetShown(Skip, true);
  } else {
    maxsize = kNameCount;
    minsize = 0;
    shared().isPerformance = false;
    TotalQuestion = kPracticeQuestions;
    SetShown(Performance, true);
    SetShown(Skip, false);
  }
  eng::TweenId leaving = 0;
  if (Cards) {
    Cards->localPosition = kCardsHome;
    leaving = MoveX(*Cards, modePro ? -750 : 750, 0.5, eng::Ease::EaseInQuad);
  }
  co_await eng::WaitSeconds{0.5};
  // The leaving move may still write its last step this frame; the cards come back from the
  // other side.
  engine().tweens().Cancel(leaving);

  if (modePro) {
    if (Statusbar) MoveX(*Statusbar, 118, 0.75, eng::Ease::EaseOutQuad);
    if (Cards) Cards->localPosition = {750, kCardsHome.y, kCardsHome.z};
  } else {
    if (Statusbar) MoveX(*Statusbar, 0, 1.0, eng::Ease::EaseOutExpo);
    if (Cards) Cards->localPosition = {-750, kCardsHome.y, kCardsHome.z};
  }
  if (Cards) MoveX(*Cards, 0, 0.5, eng::Ease::EaseOutQuad);
  RestartLevel();
  modeswitching = false;
}

void MiniGame_Manager::RestartLevel() {
  QuestionSkipped = 0;
  CurrentQuestion = 0;
  QuestionAnswered = 0;
  Total_Marks = 0;
  WrongAnswered = 0;
  if (way_ == Way::kPractice)
    RandomizeQuestion();
  else
    ReviewQuestions();
  Assign_Question_Options();
  ShowQuestionNumber();
  StartTotalActivityTime();
}

void MiniGame_Manager::NextLevel() {
  // With TotalQuestion 10, numbers 0 to 8 move on and 9 ends the round. Ungraded rounds then
  // restart at once, without a panel.
  if (CurrentQuestion < TotalQuestion - 1) {
    CurrentQuestion += 1;
    ShowQuestionNumber();
    Assign_Question_Options();
    return;
  }
  if (!shared().isPerformance) {
    if (way_ == Way::kReview) ReportEvent(engine(), "Mini Game", "Review Round Finished");
    if (way_ == Way::kListenAndFind)
      ReportEvent(engine(), "Mini Game", "Listen and Find Round Finished");
    RestartLevel();
    return;
  }
  // The order counts: stopping the clock brings TotalActivityTime up to date, the bonus is worked
  // out from it, and GameOver grades the marks with the bonus in them.
  EndTotalActivityTime();
  const quiz::TimeBonus bonus = quiz::TimeBonusFor(TotalActivityTime);
  Total_Marks += bonus.marks;
  ReportEvent(engine(), "Mini Game", "Time Taken", bonus.label);
  GameOver();
}

void MiniGame_Manager::SkipQuestion() {
  if (isAnswering) return;
  Observe(LearningRecord::Answer::kSkipped);
  // A skip earns 2 marks for now; GameOver takes them back when half the round or more was
  // skipped.
  Total_Marks += 2;
  NextLevel();
}

void MiniGame_Manager::StartTotalActivityTime() {
  engine().prefs().SetInt(prefs_keys::kTotalActivityTime, 0);
  TotalActivityTime = 0;
  ResumeTotalActivityTime();
}

void MiniGame_Manager::ResumeTotalActivityTime() {
  shared().TotalActivityTime_Start = engine().Now();
  isTiming = true;
}

void MiniGame_Manager::EndTotalActivityTime() {
  shared().TotalActivityTime_End = engine().Now();
  isTiming = false;
  const std::int32_t s =
      quiz::SecondsBetween(shared().TotalActivityTime_Start, shared().TotalActivityTime_End);
  // Pauses split a round into several spans. The seconds of this one are joined with the stored
  // time, and the result is written back for the next span to build on.
  TotalActivityTime =
      quiz::AddPlayedSeconds(engine().prefs().GetIntIfPresent(prefs_keys::kTotalActivityTime), s);
  engine().prefs().SetInt(prefs_keys::kTotalActivityTime, TotalActivityTime);
  engine().log().Info("TotalActivityTime : " + std::to_string(s) + " Seconds");
}

// ------------------------------------------------------------------ game over

void MiniGame_Manager::GameOver() {
  isGameOver = true;
  // The answers are out of view under the panel however the round ended: a right pick has
  // already taken them down, a skip of the last question has not.
  if (OptionsPanel && OptionsPanel->localPosition.y > kPanelDownY)
    MoveY(*OptionsPanel, kPanelDownY, 0.5, eng::Ease::EaseInExpo);
  CancelInvoke(&MiniGame_Manager::ConfettiBurst);  // a repetition left from the panel before
  ConfettiBurst();
  InvokeRepeating(&MiniGame_Manager::ConfettiBurst, 5, 5);

  if (Grading) {
    Grading->SetActive(true);
    // The stamp starts large at 0.4, waits half a second, then shrinks to 0.11 while it turns to
    // 11. Scale and rotation are reset here because an earlier round leaves them at their end
    // values, and the stamp would not move again.
    Grading->localScale = {0.4f, 0.4f, 0};
    Grading->localRotation = 0;
    ScaleXY(*Grading, 0.11f, 0.4, eng::Ease::EaseOutQuad, 0.5);
    engine().tweens().Start({.target = Grading.get(),
                             .property = eng::TweenProperty::Rotation,
                             .to = {0, 0, 11},
                             .duration = 0.5,
                             .delay = 0.5,
                             .ease = eng::Ease::EaseInExpo});
  }
  if (StampSfx) StartRoutine(PlayAfter(StampSfx, 0.4));

  // A question of a graded round ends in a right pick or a skip, so those not answered were
  // skipped. In a round of 10, 4 skips keep their 8 marks; with 5, the 10 marks they brought are
  // taken off again.
  QuestionSkipped = TotalQuestion - QuestionAnswered;
  if (QuestionSkipped >= TotalQuestion / 2) {
    Total_Marks -= 2 * QuestionSkipped;
    ReportEvent(engine(), "Mini Game", "Skips more than half total questions");
  }
  for (const auto& g : Grades) SetShown(g, false);

  const std::int32_t p = quiz::Percentage(Total_Marks);
  const quiz::Grade grade = quiz::GradeFor(p);
  ReportEvent(engine(), "Mini Game", "Grading", grade.label);
  SetShown(Grades[static_cast<std::size_t>(grade.index)], true);
  if (Tiko_GO)
    engine().tweens().Start({.target = Tiko_GO.get(),
                             .axes = eng::Axes::X(),
                             .to = {165, 0, 0},
                             .duration = 1.0,
                             .delay = 1.3,
                             .ease = eng::Ease::EaseOutExpo});

  SetText(TotalUserMarks, std::to_string(p) + "%");
  const std::string ofTotal = " / " + std::to_string(TotalQuestion);
  SetText(DisplayQuestionAnswered, std::to_string(QuestionAnswered) + ofTotal);
  if (QuestionAnswered == TotalQuestion)
    ReportEvent(engine(), "Mini Game", "All questions answered");
  if (WrongAnswered >= TotalQuestion / 2)
    ReportEvent(engine(), "Mini Game", "More or half total questions wrong");
  ShowTimeTaken();
  SetText(TotalWrong, std::to_string(WrongAnswered) + ofTotal);

  if (GameOverBackground) {
    GameOverBackground->CrossFadeAlpha(0, 0, true);
    GameOverBackground->gameObject().SetActive(true);
    if (eng::GameObject* frame = GameOverBackground->gameObject().child(0))
      ScaleXY(*frame, 0.5f, 1.0, eng::Ease::EaseOutQuad);
    GameOverBackground->CrossFadeAlpha(0.7f, 0.75, true);
  }
  if (GameOverPanel) {
    GameOverPanel->SetActive(true);
    GameOverPanel->localPosition = {0, 0, 0};
    engine().tweens().Start({.target = GameOverPanel.get(),
                             .axes = eng::Axes::X(),
                             .to = {0, 0, 0},
                             .fromGiven = true,
                             .from = {750, 0, 0},
                             .duration = 0.5,
                             .ease = eng::Ease::EaseOutQuad});
  }
  const eng::Ref<eng::AudioSource>& congrats =
      Vorn_Init::Of(engine()).isEnglish ? Congrats_ENG : Congrats_MY;
  if (congrats) congrats->Play();
}

eng::Routine MiniGame_Manager::PlayAfter(eng::Ref<eng::AudioSource> source, double delay) {
  co_await eng::WaitSeconds{delay};
  if (source) source->Play();
}

void MiniGame_Manager::CloseGameOverPanel(bool again) {
  if (!isGameOver) return;  // one choice per panel
  isGameOver = false;
  // Whatever of the opening has not run yet (the mascot's delayed walk, the frame's growth)
  // must not land after the close.
  eng::GameObject* frame = GameOverBackground ? GameOverBackground->gameObject().child(0) : nullptr;
  // Has to come before the moves below, which CancelAll would stop as well.
  for (eng::GameObject* piece : {Tiko_GO.get(), frame, Grading.get(), GameOverPanel.get()})
    if (piece) engine().tweens().CancelAll(*piece);
  if (OptionsPanel) MoveY(*OptionsPanel, 0, 0.5, eng::Ease::EaseOutQuad);
  if (Tiko_GO) MoveX(*Tiko_GO, 0, 0.25, eng::Ease::EaseOutExpo);
  if (GameOverPanel) MoveX(*GameOverPanel, again ? 750 : -750, 0.5, eng::Ease::EaseInQuad);
  ReportEvent(engine(), "Mini Game", again ? "Try Again" : "Endless");
  if (GameOverBackground) {
    GameOverBackground->CrossFadeAlpha(0.7f, 0, true);
    if (frame) ScaleXY(*frame, 0, 0.7, eng::Ease::EaseInQuad);
    GameOverBackground->CrossFadeAlpha(0, 0.75, true);
  }
  StartRoutine(DelayCloseGOPanel());
}

eng::Routine MiniGame_Manager::DelayCloseGOPanel() {
  // Longer than the slowest closing step, the 0.75 s fade, so nothing vanishes halfway.
  co_await eng::WaitSeconds{1};
  if (GameOverBackground) GameOverBackground->gameObject().SetActive(false);
  SetShown(GameOverPanel, false);
  SetShown(Grading, false);
}

void MiniGame_Manager::TryAgain() {
  if (!isGameOver) return;
  CloseGameOverPanel(true);
  Selection(true);
}

void MiniGame_Manager::PlayEndless() {
  if (!isGameOver) return;
  CloseGameOverPanel(false);
  Selection(false);
}

// ------------------------------------------------------------------ screen

void MiniGame_Manager::ShowLanguage(eng::GameObject* holder, bool english) {
  if (!holder || holder->childCount() < 2) return;
  holder->child(0)->SetActive(english);
  holder->child(1)->SetActive(!english);
}

// A graded round counts against its length; practice has no end, so it shows no total that the
// count would run past.
void MiniGame_Manager::ShowQuestionNumber() {
  std::string text = std::to_string(CurrentQuestion + 1);
  if (counted()) text += " / " + std::to_string(TotalQuestion);
  SetText(QuestionNumber, std::move(text));
}

void MiniGame_Manager::ShowTimeTaken() {
  SetText(TimeTaken, std::to_string(TotalActivityTime) +
                         (Vorn_Init::Of(engine()).isEnglish ? " seconds" : " saat"));
}

void MiniGame_Manager::ToggleLanguage() {
  const bool english = !Vorn_Init::Of(engine()).isEnglish;
  Vorn_Init::Of(engine()).isEnglish = english;
  if (LangToggle) LangToggle->sprite = english ? English : Malay;
  for (const auto& holder : {Skip, Performance, RetryBtn, EndlessBtn, ReviewButton, ListenButton})
    ShowLanguage(holder.get(), english);
  SetShown(GameOverTitle_ENG, english);
  SetShown(GameOverTitle_MY, !english);
  SetText(Masa, english ? "Time Taken" : "Masa Diambil");
  SetText(SoalanDijawab, english ? "Questions Answered" : "Soalan Dijawab");
  SetText(MarkahKeseluruhan, english ? "Total Marks" : "Jumlah Markah");
  SetText(JumlahKesalahan, english ? "Total Wrong" : "Kesalahan");
  SetText(CurrentQuestionText, english ? "QUESTION" : "SOALAN");
  // The text carries a unit word in the chosen language, so an open panel needs it rewritten;
  // otherwise GameOver writes it when the panel opens.
  if (isGameOver) ShowTimeTaken();
  const auto& texts = english ? trans_en : trans_my;
  for (int k = 0; k < kOptionCount; ++k) {
    const auto meaning = static_cast<std::size_t>(OptionAns[k]);
    if (eng::Text* t = Options[k] ? MeaningText(*Options[k]) : nullptr; t && meaning < texts.size())
      t->text = texts[meaning];
  }
}

void MiniGame_Manager::PlayCurrentCardName() {
  if (!VO_Clip) return;
  const auto n = static_cast<std::size_t>(Questions[CurrentQuestion]);
  // The cheers use the same source, so a name replaces their clip and RandomizeCheer sets its own
  // again. A name without a recording gets a null clip, so the last cheer is not played in its
  // place.
  VO_Clip->SetClip(n < VO_FlashCard.size() ? VO_FlashCard[n] : nullptr);
  VO_Clip->Play();
}
