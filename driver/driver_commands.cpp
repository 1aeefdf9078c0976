/*
 * Holds the table of commands a script can give the headless driver, with the helpers that carry
 * them out. An entry pairs a name with a form check on the arguments and an action on the session.
 * The actions index arguments and read numbers without testing them again, so a line must have
 * passed its form check before it is run. Finger and key commands change the input state and then
 * step frames, so that the app meets the change; others act on the clock, the store or a dialog,
 * or write to the trace.
 */
#include "driver/driver_commands.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>

#include "app/learning_keeper.h"
#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "driver/clock_text.h"
#include "driver/headless_session.h"
#include "engine/backends/sdl/screenshot.h"
#include "engine/io/prefs_store.h"
#include "engine/scene/dump.h"
#include "startup/launch_records.h"

namespace {

using Args = std::vector<std::string>;

// Largest magnitudes the commands take: a day of game time, a screen far larger than any, a
// device clock moved by centuries.
constexpr double kMaxWaitSeconds = 86400;
constexpr double kMaxDragSeconds = 600;
constexpr double kMaxPixels = 1e6;
constexpr double kMaxClockJumpSeconds = 1e10;
// The number repeats `kMaxPixels`, and the messages for seconds spell out their limits too: change
// a constant and its text together.
const std::string kPixels = " (pixels within ±1000000)";

// Frames a back key may take to reach a fixed tick before the driver gives up on it.
constexpr int kMaxFramesForKey = 8;

// A plain decimal number (optional sign, fraction, exponent) that a double holds as it is
// written: no infinity, no NaN, nothing that overflows or is too small to hold.
bool Number(const std::string& s, double& out) {
  std::string_view text = s;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // `from_chars` would also read `inf` and `nan`; the test of the first character refuses them.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '-' || text.front() == '.'))
    return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
  // `12s` is not read to its end, `1e999` is out of range, and `-inf`, which passes the test of
  // the first character, is stopped as not finite.
  if (ec != std::errc() || p != end || !std::isfinite(out)) return false;
  // Coordinates go on as floats: a value a float cannot hold in full precision is refused too.
  return out == 0 || std::fabs(out) >= static_cast<double>(std::numeric_limits<float>::min());
}

// Both bounds are allowed values.
bool NumberIn(const std::string& s, double lo, double hi) {
  double d = 0;
  return Number(s, d) && d >= lo && d <= hi;
}

// Looks only at the first `n` arguments, so that `drag` can check its seconds apart. The caller
// must have checked the count before, since the arguments are indexed unchecked.
bool Pixels(const Args& a, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!NumberIn(a[i], -kMaxPixels, kMaxPixels)) return false;
  return true;
}

// The value of a number the form check has accepted.
double ValueOf(const std::string& s) {
  double d = 0;
  Number(s, d);
  return d;
}

float PixelOf(const std::string& s) {
  return static_cast<float>(ValueOf(s));
}

// Puts a path back together whose object names contain spaces: the words `Big` and `Card/OK`
// become `Big Card/OK`. One space goes between words, so a run of several is not restored.
std::string Join(const Args& parts) {
  std::string s;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) s += ' ';
    s += parts[i];
  }
  return s;
}

eng::Result<eng::GameObject*> Resolve(HeadlessSession& s, const std::string& path) {
  eng::GameObject* o = s.engine().FindByPath(path);
  if (!o) return eng::Failure{"no object at path '" + path + "'"};
  return o;
}

// The rectangle is that of this moment: x 100 with width 40 gives 120. Any frame run afterwards
// may move the object, so take the centre just before it is used.
eng::Vec2 CentreOf(HeadlessSession& s, eng::GameObject& o) {
  const eng::RectF r = s.engine().ScreenRect(o);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// A finger down and up at `p`, a frame each.
void TapAt(HeadlessSession& s, eng::Vec2 p) {
  // The frame between down and up lets the app see the finger held; without it both would fall
  // into one frame.
  s.engine().input().PointerDown(0, p);
  s.Frame();
  s.engine().input().PointerUp(0, p);
  s.Frame();
}

// Answers the open grown-up gate rightly ("answer"), wrongly ("wrong"), or closes it, pressed
// key by key as a grown-up would.
eng::Result<void> AnswerGate(HeadlessSession& s, const std::string& how) {
  auto* gate = s.engine().FindObjectOfType<ParentalGate>();
  // This holds for `close` too: closing a gate that is not open is a failure, not a silent
  // success.
  if (!gate || !gate->isOpen()) {
    return eng::Failure{"no grown-up gate is open"};
  }
  std::vector<std::string> keys;
  if (how == "close") {
    // Decided before the refusal is looked at, so a gate that refuses answers can still be closed.
    keys.push_back("Close");
  } else if (gate->refusing()) {
    return eng::Failure{"the grown-up gate refuses answers for a minute"};
  } else {
    keys.assign(gate->typed().size(), "Erase");  // whatever was typed before goes first
    // The next two-digit number, 99 wrapping to 10: a wrong answer of the same length.
    constexpr int lowest = ParentalGate::kLowestAnswer;
    constexpr int span = ParentalGate::kHighestAnswer - lowest + 1;
    // With answers from 10 to 99 the span is 90. An expected 42 gives (42 - 10 + 1) % 90 + 10 =
    // 43, and 99 gives 90 % 90 + 10 = 10, so the wrong answer stays in range and differs from the
    // right one.
    const int n =
        how == "answer" ? gate->expected() : (gate->expected() - lowest + 1) % span + lowest;
    // The keys are found by name, one for each digit: 43 presses `Key4`, then `Key3`.
    for (const char d : std::to_string(n)) keys.push_back(std::string("Key") + d);
    keys.push_back("OK");
  }
  // A gate without a card is not reported apart: the lookup below then gives null and the first
  // key counts as missing.
  eng::GameObject* card = gate->gameObject().FindChild("Card");
  for (const std::string& k : keys) {
    eng::GameObject* key = card ? card->FindChild(k) : nullptr;
    if (!key) {
      return eng::Failure{"the grown-up gate has no key " + k};
    }
    // The centre is taken anew for each key, since the frames of the tap before may have moved the
    // card.
    TapAt(s, CentreOf(s, *key));
    // The session can end during a tap; the remaining keys are then dropped and the command still
    // succeeds.
    if (s.finished()) break;
  }
  return {};
}

// Serves both the running app's store and the store before launch. Whatever is neither `int` nor
// `text` deletes the key, so the form check must let no other word through.
eng::Result<void> WritePref(eng::PrefsStore& prefs, const ScriptLine& l) {
  const std::string& key = l.args[0];
  if (l.args[1] == "int") {
    // The form check let only a whole 32-bit number through.
    std::int32_t value = 0;
    const std::string& text = l.args[2];
    (void)std::from_chars(text.data(), text.data() + text.size(), value);
    prefs.SetInt(key, value);
  } else if (l.args[1] == "text")
    prefs.SetString(key, l.args[2]);
  else
    prefs.DeleteKey(key);
  // The writes above give no result that is looked at; a failure is read from the store's
  // `lastError`.
  if (!prefs.lastError().empty()) {
    return eng::Failure{prefs.lastError()};
  }
  return {};
}

// Each name the learning record has observed, in name order; null when there is no record.
eng::Json LearningState(const eng::Engine& engine) {
  const LearningRecord* record = Learning(engine);
  if (!record) return eng::Json();
  // An empty array means that a record exists but has observed nothing, which null would not tell.
  // Indexes count from zero and the printed numbers from one; a name in box 0 has no due day and
  // gets null.
  eng::Json::Array names;
  for (const auto& [index, n] : record->Observed())
    names.push_back(eng::Json(eng::Json::Object{
        {"number", index + 1},
        {"box", n.box},
        {"due", n.box > 0 ? eng::Json(LearningRecord::DayText(n.dueDay)) : eng::Json()},
        {"right", n.right},
        {"wrong", n.wrong},
        {"skipped", n.skipped},
        {"heard", n.heard}}));
  return eng::Json(std::move(names));
}

// One field of a launch record as the driver prints it.
eng::Json FieldJson(bool v) {
  return eng::Json(v);
}
// The generic lambda in `EmitState` picks one of these by the field's type. A new field type needs
// a look here: a `const char*`, for one, would go to the bool version, because that conversion
// ranks above the one to `std::string`.
eng::Json FieldJson(int v) {
  return eng::Json(v);
}
eng::Json FieldJson(const std::string& v) {
  return eng::Json(v);
}
eng::Json FieldJson(const eng::LocalDateTime& v) {
  return eng::Json(eng::FormatDateText(v));
}
eng::Json FieldJson(const std::optional<std::int64_t>& v) {
  // An unset value prints as null, so it can be told from a stored 0.
  return v ? eng::Json(*v) : eng::Json();
}
template <class T>
eng::Json FieldJson(const eng::Ref<T>& v) {
  return eng::Json(static_cast<bool>(v));  // whether it is set
}

// Builds a single `state` event. The launch records come first, each an object under its owner's
// name, and share the top level with `scene`, `prefs` and `learning`; an owner's name should
// therefore differ from those three.
void EmitState(eng::Engine& engine) {
  const eng::PrefsStore& prefs = engine.prefs();
  eng::Json::Object store;
  for (const auto& [k, e] : prefs.entries())
    store.emplace_back(k, e.isInt ? eng::Json(e.intValue) : eng::Json(e.text));
  eng::Json::Object fields;
  ForEachLaunchRecord(engine, [&](const char* owner, const auto& record) {
    eng::Json::Object values;
    // The outer walk hands over a record, this one its fields, so a field added to the walk is
    // printed with no change here as long as `FieldJson` takes its type.
    ForEachField(record, [&](const char* name, const auto& value) {
      values.emplace_back(name, FieldJson(value));
    });
    fields.emplace_back(owner, eng::Json(std::move(values)));
  });
  fields.emplace_back("scene", engine.activeSceneName());
  fields.emplace_back("prefs", eng::Json(std::move(store)));
  fields.emplace_back("learning", LearningState(engine));
  engine.trace().Emit("state", std::move(fields));
}

eng::Result<void> NoArguments(const Args& a, const std::string& command) {
  if (!a.empty()) return eng::Failure{command + " takes no arguments"};
  return {};
}

// Checks only that a path is given. Whether an object is there can be known only when the command
// runs, as the scene changes during the script.
eng::Result<void> NeedsPath(const Args& a, const std::string& command) {
  if (a.empty()) return eng::Failure{command + " needs the path of an object"};
  return {};
}

// Press and release at an object: the finger down, up, or both.
eng::Result<void> FingerAtObject(HeadlessSession& s, const ScriptLine& l, bool down, bool up) {
  const eng::Result<eng::GameObject*> o = Resolve(s, Join(l.args));
  if (!o) return eng::Failure{o.error()};
  // Measured once, before the finger goes down: a tap lifts at the point it touched even if the
  // object moves in the frame between. `release` as a command of its own measures again, at
  // whichever object it names, so a press can be let go elsewhere.
  const eng::Vec2 p = CentreOf(s, **o);
  if (down) {
    s.engine().input().PointerDown(0, p);
    s.Frame();
  }
  if (up) {
    s.engine().input().PointerUp(0, p);
    s.Frame();
  }
  return {};
}

// Designated initialisers have to follow the order in which `DriverCommand` declares its members;
// those left out keep their defaults. Only `wait` sets `endsSetUp`, and only `pref` has its own
// word splitting and an action before launch.
const DriverCommand kCommands[] = {
    {.name = "wait",
     .form = [](const Args& a) -> eng::Result<void> {
       // The count is tested first, because the range check reads `a[0]`. The limits themselves, 0
       // and 86400, are accepted.
       if (a.size() != 1 || !NumberIn(a[0], 0, kMaxWaitSeconds))
         return eng::Failure{"wait needs a number of seconds from 0 to 86400"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       s.Wait(ValueOf(l.args[0]));
       return {};
     },
     .endsSetUp = true},
    {.name = "tap",
     .form = [](const Args& a) { return NeedsPath(a, "tap"); },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       return FingerAtObject(s, l, true, true);
     }},
    {.name = "press",
     .form = [](const Args& a) { return NeedsPath(a, "press"); },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       // The finger stays down over the following lines until a `release`, so `press`, `wait`,
       // `release` makes a long hold.
       return FingerAtObject(s, l, true, false);
     }},
    {.name = "release",
     .form = [](const Args& a) { return NeedsPath(a, "release"); },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       return FingerAtObject(s, l, false, true);
     }},
    {.name = "touch",
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() != 2 || !Pixels(a, 2))
         return eng::Failure{"touch needs X Y in screen pixels" + kPixels};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       TapAt(s, {PixelOf(l.args[0]), PixelOf(l.args[1])});
       return {};
     }},
    {.name = "drag",
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() != 5 || !Pixels(a, 4) || !NumberIn(a[4], 0, kMaxDragSeconds))
         return eng::Failure{"drag needs X1 Y1 X2 Y2 SECONDS" + kPixels +
                             ", seconds from 0 to 600"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       const auto& a = l.args;
       eng::Input& input = s.engine().input();
       const eng::Vec2 from{PixelOf(a[0]), PixelOf(a[1])}, to{PixelOf(a[2]), PixelOf(a[3])};
       // A drag of 0 seconds rounds to 0 frames and is raised to 1: the finger still makes one
       // move, straight to the end, and the division below never meets a zero.
       const long frames = std::max(1L, std::lround(ValueOf(a[4]) / HeadlessSession::kFrame));
       input.PointerDown(0, from);
       s.Frame();
       for (long i = 1; i <= frames && !s.finished(); ++i) {
         // Starts at one step and ends at exactly 1, since the finger is already down at the start
         // point. Over 4 frames `k` is 0.25, 0.5, 0.75 and 1, so going from x 100 to 200 the first
         // move is to 125.
         const float k = static_cast<float>(i) / static_cast<float>(frames);
         input.PointerMove(0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
         s.Frame();
       }
       input.PointerUp(0, to);
       s.Frame();
       return {};
     }},
    {.name = "key",
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() != 1 || a[0] != "back") return eng::Failure{"key knows only 'back'"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine&) -> eng::Result<void> {
       eng::Engine& e = s.engine();
       // A paused app is in the background: the key goes to whatever is in front, not to it.
       if (e.paused()) return {};
       e.input().KeyDown(eng::Key::Escape);
       e.input().KeyUp(eng::Key::Escape);
       // Down and up go in together before this frame. The loop below runs at most eight more, and
       // stops sooner if the key pauses the app or ends the session; a release still waiting after
       // that is not reported as a failure.
       s.Frame();
       // A frame without a fixed tick keeps the release waiting: run the frame that delivers
       // it. Fixed ticks come at least every other frame, so this ends within a few frames.
       for (int i = 0; i < kMaxFramesForKey && !s.finished() && !e.paused() &&
                       e.input().GetKeyUp(eng::Key::Escape);
            ++i)
         s.Frame();
       return {};
     }},
    {.name = "pause",
     .form = [](const Args& a) { return NoArguments(a, "pause"); },
     .run = [](HeadlessSession& s, const ScriptLine&) -> eng::Result<void> {
       // No frame is stepped here or in `resume`; what needs a frame to happen shows only after a
       // later command that runs one.
       s.engine().SetPaused(true);
       return {};
     }},
    {.name = "resume",
     .form = [](const Args& a) { return NoArguments(a, "resume"); },
     .run = [](HeadlessSession& s, const ScriptLine&) -> eng::Result<void> {
       s.engine().SetPaused(false);
       return {};
     }},
    {.name = "quit",
     .form = [](const Args& a) { return NoArguments(a, "quit"); },
     .run = [](HeadlessSession& s, const ScriptLine&) -> eng::Result<void> {
       s.Finish();
       return {};
     }},
    {.name = "dialog",
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() != 1 ||
           (a[0] != "positive" && a[0] != "negative" && a[0] != "neutral" && a[0] != "dismiss"))
         return eng::Failure{"dialog needs positive, negative, neutral or dismiss"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       const std::string& button = l.args[0];
       eng::HeadlessBridge& bridge = s.backend().headlessBridge();
       // Asked first, so that a false result below can only be about the button and the message
       // names the right cause.
       if (!bridge.openDialog()) {
         return eng::Failure{"no dialog is open"};
       }
       // The form check leaves four words, which is why the last branch can take `neutral` without
       // comparing it.
       const bool pressed = button == "dismiss"
                                ? bridge.Dismiss()
                                : bridge.Press(button == "positive"   ? eng::DialogButton::Positive
                                               : button == "negative" ? eng::DialogButton::Negative
                                                                      : eng::DialogButton::Neutral);
       if (!pressed) return eng::Failure{"the open dialog has no " + button + " button"};
       return {};
     }},
    {.name = "clock",
     .form = [](const Args& a) -> eng::Result<void> {
       // Seconds may be negative, which turns the clock back.
       if (a.size() == 2 && a[0] == "advance" &&
           NumberIn(a[1], -kMaxClockJumpSeconds, kMaxClockJumpSeconds))
         return {};
       if (a.size() == 2 && a[0] == "offset" && ParseUtcOffset(a[1])) return {};
       return eng::Failure{"clock needs 'advance SECONDS' (within ±1e10) or 'offset ±HH:MM'"};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       // The offset's result is used without a test, because the form check has already parsed the
       // same text. Neither branch runs a frame.
       if (l.args[0] == "advance")
         s.backend().virtualClock().Advance(ValueOf(l.args[1]));
       else
         s.backend().virtualClock().SetOffsetMinutes(*ParseUtcOffset(l.args[1]));
       return {};
     }},
    {.name = "dump",
     .form = [](const Args&) -> eng::Result<void> { return {}; },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       // With or without a path the event is named `dump` and its content is under `tree`: the
       // whole scene, or the one object.
       if (l.args.empty()) {
         s.engine().trace().Emit("dump", {{"tree", eng::DumpScene(s.engine())}});
         return {};
       }
       const eng::Result<eng::GameObject*> o = Resolve(s, Join(l.args));
       if (!o) return eng::Failure{o.error()};
       s.engine().trace().Emit("dump", {{"tree", eng::DumpObject(**o)}});
       return {};
     }},
    {.name = "state",
     .form = [](const Args& a) { return NoArguments(a, "state"); },
     .run = [](HeadlessSession& s, const ScriptLine&) -> eng::Result<void> {
       EmitState(s.engine());
       return {};
     }},
    {.name = "pref",
     // A text keeps its inner spaces: everything after "text" and one space.
     .words =
         [](std::string_view rest) {
           Args w = SplitWords(rest);
           if (w.size() >= 2 && w[1] == "text") {
             // The search starts behind the key, so a key such as `textSize` is not taken for the
             // word `text`. For `textSize text  a b` the value begins with two spaces, loses one,
             // and is stored as ` a b`.
             const std::size_t at = rest.find("text", rest.find(w[0]) + w[0].size());
             std::string value(rest.substr(at + 4));
             if (!value.empty() && value[0] == ' ') value.erase(0, 1);
             // Drops the words the text was split into and puts the whole value in their place.
             // `KEY text` with nothing after it gets an empty value, so it still has three
             // arguments and passes the form check.
             w.resize(2);
             w.push_back(std::move(value));
           }
           return w;
         },
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() == 3 && a[1] == "int") {
         // Plain decimal digits only, as the write reads them.
         std::int32_t n = 0;
         // No sign is stripped here, so `+5` is refused, as are `1e3`, which stops at the `e`, and
         // 2147483648, which does not fit.
         const char* end = a[2].data() + a[2].size();
         const auto [p, ec] = std::from_chars(a[2].data(), end, n);
         if (ec != std::errc() || p != end)
           return eng::Failure{"pref KEY int needs a whole 32-bit number"};
         return {};
       }
       if (a.size() == 3 && a[1] == "text") return {};
       if (a.size() == 2 && a[1] == "delete") return {};
       return eng::Failure{"pref needs 'KEY int N', 'KEY text T' or 'KEY delete'"};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       return WritePref(s.engine().prefs(), l);
     },
     // Before the app starts: as a previous run would have left the store.
     .beforeLaunch = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       return WritePref(s.PrefsBeforeLaunch(), l);
     }},
    {.name = "screenshot",
     .form = [](const Args& a) -> eng::Result<void> {
       if (a.size() != 1) return eng::Failure{"screenshot needs one FILE.png"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       const std::string& file = l.args[0];
       eng::Engine& e = s.engine();
       // What cannot be drawn as laid out (a text too long for its box) goes to the log.
       const auto log = [&e](const std::string& line) { e.log().Error(line); };
       // The draw list is built now, with no frame stepped, so the picture shows the state the
       // last command left.
       if (const eng::Result<void> saved =
               eng::SaveScreenshot(e.BuildDrawList(), e.assets(), file, log);
           !saved)
         return eng::Failure{"screenshot " + file + " failed: " + saved.error()};
       // Written only after the file is saved, so this event in the trace stands for a picture
       // that was made.
       e.trace().Emit("screenshot", {{"file", file}});
       return {};
     }},
    {.name = "gate",
     .form = [](const Args& a) -> eng::Result<void> {
       // `AnswerGate` takes any word other than `close` and `answer` as `wrong`, so a misspelled
       // one has to be refused here.
       if (a.size() != 1 || (a[0] != "answer" && a[0] != "wrong" && a[0] != "close"))
         return eng::Failure{"gate needs answer, wrong or close"};
       return {};
     },
     .run = [](HeadlessSession& s, const ScriptLine& l) -> eng::Result<void> {
       return AnswerGate(s, l.args[0]);
     }},
};

}  // namespace

// The span views the static table, so it and pointers to its entries stay valid while the program
// runs.
std::span<const DriverCommand> DriverCommands() {
  return kCommands;
}

const DriverCommand* FindDriverCommand(std::string_view name) {
  // The match is exact, case included; an unknown name gives null, which the caller has to test.
  for (const DriverCommand& c : kCommands)
    if (c.name == name) return &c;
  return nullptr;
}

std::vector<std::string> SplitWords(std::string_view text) {
  // Reading with `>>` skips blanks of any length, so `  tap   A ` gives `tap` and `A`, and an
  // empty or blank text gives no words.
  std::istringstream in{std::string(text)};
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
