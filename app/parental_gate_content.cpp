/*
 * Builds the grown-up gate as a scene tree and wires its controls. A dim layer carries the
 * ParentalGate component, and a card on it holds the texts, number pad and close button. The gate
 * receives references to the parts it has to rewrite, show or hide, while clicks call its methods.
 * Gated connects an outside button to it: the click asks the question, and the returned
 * component's event fires after a right answer.
 */
#include "app/parental_gate_content.h"

#include <string>

#include "app/scene_kit.h"

namespace kit {

namespace {

constexpr eng::Color kInk{0.05f, 0.22f, 0.29f, 1};
constexpr eng::Color kWarning{0.62f, 0.18f, 0.08f, 1};  // brick red on the cream card

// Keys 130 x 120 in three columns, 20 apart; rows 136 apart.
constexpr float kKeyX[] = {-150, 0, 150};
// Rows 0 to 3 sit at y -10, -146, -282 and -418, which leaves 16 between keys 120 high.
constexpr float kTopRowY = -10;
constexpr float kRowStep = 136;
constexpr eng::Vec2 kKeySize{130, 120};

eng::Button& Key(eng::Engine& e, eng::GameObject& card, const std::string& name,
                 const std::string& sprite, int column, int row) {
  return ButtonPicture(e, &card, name, sprite, {kKeyX[column], kTopRowY - kRowStep * row, 0},
                       kKeySize);
}

}  // namespace

ParentalGate& GrownUpGate(eng::Engine& e, eng::GameObject* parent) {
  // The dim layer catches every touch meant for what lies under the gate.
  eng::GameObject& root = WindowFill(e, parent, "GrownUpGate", {0.02f, 0.08f, 0.12f, 0.78f});
  auto& gate = root.AddComponent<ParentalGate>();
  // The component sits on the very object it switches on and off as its panel.
  gate.Panel = &root;

  eng::GameObject& card = Picture(e, &root, "Card", "panel", {0, -20, 0}, {640, 1060});
  // The badge is mere decoration, so it takes no touches.
  Picture(e, &card, "Badge", "gate_badge", {0, 520, 0}, {130, 130})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  gate.Title = &Label2(e, &card, "Title", "For grown-ups", "Untuk orang dewasa", {0, 410, 0},
                       {420, 70}, 48, kTeal);
  // The title and the notice keep left of the close button (x 212 and on).
  eng::GameObject& notice = Label(e, &card, "Notice", "", {0, 410, 0}, {420, 90}, 36, kWarning);
  gate.Notice = notice.GetComponent<eng::Text>();
  notice.SetActive(false);
  eng::GameObject& question = Label(e, &card, "Question", "", {0, 290, 0}, {500, 150}, 38, kInk,
                                    eng::FontFace::RoundedMedium);
  gate.Question = question.GetComponent<eng::Text>();
  eng::GameObject& field = Picture(e, &card, "AnswerField", "gate_answer", {0, 135, 0}, {280, 110});
  field.GetComponent<eng::Image>()->raycastTarget = false;
  eng::GameObject& answer = Label(e, &card, "Answer", "_ _", {0, 135, 0}, {250, 100}, 64, kInk);
  gate.Answer = answer.GetComponent<eng::Text>();
  // Everything in Pad disappears during a refusal. The keys join it below; the close button stays
  // out, so the gate can still be closed then.
  gate.Pad = {&field, &answer};

  for (int d = 0; d <= 9; ++d) {
    // Digits 1 to 9 fill three rows from the top, so 5 lands in column 1, row 1. The 0 goes to the
    // middle of row 3, between Erase and OK.
    const int column = d == 0 ? 1 : (d - 1) % 3;
    const int row = d == 0 ? 3 : (d - 1) / 3;
    eng::Button& key = Key(e, card, "Key" + std::to_string(d), "gate_key", column, row);
    Label(e, &key.gameObject(), "Digit", std::to_string(d), {0, 4, 0}, {110, 90}, 60, kCream);
    VORN_BIND_ARG(key.onClick, gate, ParentalGate, Digit, d);
    gate.Pad.emplace_back(&key.gameObject());
  }
  eng::Button& erase = Key(e, card, "Erase", "gate_key", 0, 3);
  // The icon lies over its key and must let the touch through to it.
  Picture(e, &erase.gameObject(), "Icon", "icon_erase", {0, 4, 0}, {76, 76})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  VORN_BIND(erase.onClick, gate, ParentalGate, Erase);
  eng::Button& ok = Key(e, card, "OK", "gate_ok", 2, 3);
  VORN_BIND(ok.onClick, gate, ParentalGate, Confirm);
  gate.Pad.emplace_back(&erase.gameObject());
  gate.Pad.emplace_back(&ok.gameObject());

  eng::Button& close = ButtonPicture(e, &card, "Close", "button_round", {262, 470, 0}, {100, 100});
  Picture(e, &close.gameObject(), "Icon", "icon_close", {0, 2, 0}, {72, 72})
      .GetComponent<eng::Image>()
      ->raycastTarget = false;
  VORN_BIND(close.onClick, gate, ParentalGate, Close);

  // Closed until Ask activates the panel.
  root.SetActive(false);
  return gate;
}

GatedCall& Gated(eng::Button& button, ParentalGate& gate) {
  auto& call = button.gameObject().AddComponent<GatedCall>();
  call.gate = &gate;
  // The click leads to the question alone. An operation bound straight to the button's click would
  // run without waiting for an answer.
  VORN_BIND(button.onClick, call, GatedCall, Ask);
  return call;
}

}  // namespace kit
