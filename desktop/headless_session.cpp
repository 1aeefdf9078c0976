/*
 * Drives the app without a window from a text script and reports what happens as trace events. A
 * script is parsed and the form of its lines checked first, so execution can convert arguments
 * without testing them again. A session then runs the engine on a virtual clock, and its pointer
 * and key commands run frames after the input they feed, so the app gets to see it. The launched_
 * and finished_ flags tie the methods together: preferences can be written before launch, the app
 * starts once, and after it has quit frames do nothing and commands are refused.
 */
#include "desktop/headless_session.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

#include "app/names_content.h"
#include "app/parental_gate.h"
#include "app/vorn_init.h"
#include "engine/dump.h"
#include "engine/prefs_store.h"
#include "startup/app_launch.h"
#if __has_include("engine/backends/sdl/screenshot.h")
#include "engine/backends/sdl/screenshot.h"
// Set where the SDL header is found. Elsewhere a screenshot line still passes the form check and
// fails when it is run.
#define VORN_HAS_SCREENSHOT 1
#endif

#ifndef VORN_DEFAULT_ASSET_DIR
#define VORN_DEFAULT_ASSET_DIR "assets"
#endif

namespace {

// Largest magnitudes the commands take: a day of game time, a screen far larger than any, a
// device clock moved by centuries.
constexpr double kMaxWaitSeconds = 86400;
// At 60 frames a second this allows at most 36000 pointer moves in one drag.
constexpr double kMaxDragSeconds = 600;
// Well below 2^24, so whole pixel positions stay exact once they become floats.
constexpr double kMaxPixels = 1e6;
// About 317 years either way.
constexpr double kMaxClockJumpSeconds = 1e10;

// A plain decimal number (optional sign, fraction, exponent) that a double holds as it is
// written: no infinity, no NaN, nothing that overflows or is too small to hold.
bool Number(const std::string& s, double& out) {
  // from_chars accepts a leading minus but no plus, so a plus is taken off first.
  std::string_view text = s;
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // The first character turns away words such as "inf" and "nan", which from_chars would read as
  // numbers. "-inf" passes here and is caught by the isfinite test below.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) ||
                        text.front() == '-' || text.front() == '.'))
    return false;
  const char* end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, out, std::chars_format::general);
  // The whole text must be used up: "5s" stops at the 's' and is refused. By then out already
  // holds 5, so callers must not use it after a false result.
  if (ec != std::errc() || p != end || !std::isfinite(out)) return false;
  // Coordinates go on as floats: a value a float cannot hold in full precision is refused too.
  return out == 0 || std::fabs(out) >= static_cast<double>(std::numeric_limits<float>::min());
}

// The value of a number the script check has accepted.
double ValueOf(const std::string& s) {
  // The result of Number is ignored because CheckForm has already accepted the same text.
  double d = 0;
  Number(s, d);
  return d;
}

float PixelOf(const std::string& s) {
  return static_cast<float>(ValueOf(s));
}

// Both ends are included, so a wait of exactly 0 or 86400 seconds is accepted.
bool NumberIn(const std::string& s, double lo, double hi, double& out) {
  return Number(s, out) && out >= lo && out <= hi;
}

// Object paths may contain spaces, which the split into words has taken apart. Joining with one
// space restores them, so a run of several spaces in a path comes back as one.
std::string Join(const std::vector<std::string>& parts, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (i > from) s += ' ';
    s += parts[i];
  }
  return s;
}

std::optional<int> ParseOffset(const std::string& s) {
  // ±HH:MM
  if (s.size() != 6 || (s[0] != '+' && s[0] != '-') || s[3] != ':') return std::nullopt;
  // Digits are checked before the arithmetic below, which subtracts '0' from the characters
  // without looking at them.
  for (int i : {1, 2, 4, 5})
    if (s[static_cast<std::size_t>(i)] < '0' || s[static_cast<std::size_t>(i)] > '9')
      return std::nullopt;
  const int h = (s[1] - '0') * 10 + (s[2] - '0');
  const int m = (s[4] - '0') * 10 + (s[5] - '0');
  if (h > 14 || m > 59) return std::nullopt;
  // The sign covers hours and minutes together: "-03:30" gives -(3 * 60 + 30) = -210.
  return (s[0] == '-' ? -1 : 1) * (h * 60 + m);
}

// Pairs seconds since the epoch, fraction included, with the host's current offset. tm_gmtoff
// counts seconds east of UTC, so 28800 becomes 480 minutes.
eng::LocalDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const double seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  return eng::LocalDateTime::fromUnixSeconds(seconds, static_cast<int>(local.tm_gmtoff / 60));
}

// ParseScript refuses a word that is not listed here before its form is looked at. A new command
// needs an entry here, a form check below and a branch in Execute; without the form check its
// arguments would pass unexamined.
const char* kCommands[] = {"wait", "tap",   "press",  "release",    "touch",  "drag",
                           "key",  "pause", "resume", "quit",       "dialog", "clock",
                           "dump", "state", "pref",   "screenshot", "gate"};

// Returns an empty string for a well-formed line, otherwise the message to show. It judges the
// text alone: whether an object exists or a dialog is open is found out when the line runs. A dump
// takes any arguments, since they are either absent or the words of a path.
std::string CheckForm(const ScriptLine& l) {
  const auto& a = l.args;
  double d = 0;
  // Tests the first n arguments without looking at how many there are, so callers compare the
  // count first and rely on || to stop there.
  auto pixels = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (!NumberIn(a[i], -kMaxPixels, kMaxPixels, d)) return false;
    return true;
  };
  const std::string px = " (pixels within ±1000000)";
  const std::string& c = l.command;
  if (c == "wait") {
    if (a.size() != 1 || !NumberIn(a[0], 0, kMaxWaitSeconds, d))
      return "wait needs a number of seconds from 0 to 86400";
  } else if (c == "tap" || c == "press" || c == "release") {
    if (a.empty()) return c + " needs the path of an object";
  } else if (c == "touch") {
    if (a.size() != 2 || !pixels(2)) return "touch needs X Y in screen pixels" + px;
  } else if (c == "drag") {
    if (a.size() != 5 || !pixels(4) || !NumberIn(a[4], 0, kMaxDragSeconds, d))
      return "drag needs X1 Y1 X2 Y2 SECONDS" + px + ", seconds from 0 to 600";
  } else if (c == "key") {
    if (a.size() != 1 || a[0] != "back") return "key knows only 'back'";
  } else if (c == "pause" || c == "resume" || c == "quit" || c == "state") {
    if (!a.empty()) return c + " takes no arguments";
  } else if (c == "dialog") {
    if (a.size() != 1 ||
        (a[0] != "positive" && a[0] != "negative" && a[0] != "neutral" && a[0] != "dismiss"))
      return "dialog needs positive, negative, neutral or dismiss";
  } else if (c == "clock") {
    // The two accepted forms return at once, so whatever falls through gets the message. A
    // negative advance is allowed and moves the clock back.
    if (a.size() == 2 && a[0] == "advance" &&
        NumberIn(a[1], -kMaxClockJumpSeconds, kMaxClockJumpSeconds, d))
      return {};
    if (a.size() == 2 && a[0] == "offset" && ParseOffset(a[1])) return {};
    return "clock needs 'advance SECONDS' (within ±1e10) or 'offset ±HH:MM'";
  } else if (c == "dump") {
  } else if (c == "pref") {
    if (a.size() == 3 && a[1] == "int") {
      // Plain decimal digits only: the value is written as std::stol reads it.
      std::int32_t n = 0;
      const char* end = a[2].data() + a[2].size();
      // from_chars takes no leading plus or space and reports 2147483648 as out of range, so
      // std::stol and the 32-bit cast in WritePref cannot fail or change the value.
      const auto [p, ec] = std::from_chars(a[2].data(), end, n);
      if (ec != std::errc() || p != end) return "pref KEY int needs a whole 32-bit number";
      return {};
    }
    // Two words are enough: a text preference may be empty.
    if (a.size() >= 2 && a[1] == "text") return {};
    if (a.size() == 2 && a[1] == "delete") return {};
    return "pref needs 'KEY int N', 'KEY text T' or 'KEY delete'";
  } else if (c == "screenshot") {
    if (a.size() != 1) return "screenshot needs one FILE.png";
  } else if (c == "gate") {
    if (a.size() != 1 || (a[0] != "answer" && a[0] != "wrong" && a[0] != "close"))
      return "gate needs answer, wrong or close";
  }
  return {};
}

}  // namespace

std::optional<eng::LocalDateTime> ParseLaunchClock(std::string text) {
  int offset = 0;
  if (!text.empty() && text.back() == 'Z') {
    // Rewritten as a numeric offset so that both spellings follow one path from here.
    text.pop_back();
    text += "+00:00";
  }
  // Guards the subtraction below, which would wrap round on a shorter text.
  if (text.size() < 6) return std::nullopt;
  auto off = ParseOffset(text.substr(text.size() - 6));
  if (!off) return std::nullopt;
  offset = *off;
  std::string body = text.substr(0, text.size() - 6);
  // A fraction of one to seven digits, or none.
  if (body.size() == 19) body += ".0";
  // "2026-12-22T09:30:00" is 19 characters, so the point stands at index 19 and one to seven
  // digits make the length 21 to 27. Only length and point are tested here; the rest of the body
  // is left to ParseDateText.
  if (body.size() < 21 || body.size() > 27 || body[19] != '.') return std::nullopt;
  // Fills the fraction up to seven digits: ".5" becomes ".5000000".
  body.append(27 - body.size(), '0');
  return eng::ParseDateText(body + text.substr(text.size() - 6), offset);
}

// Stops at the first bad line and returns no partial script. The error pointer may be null.
std::optional<Script> ParseScript(const std::string& file, const std::string& text,
                                  std::string* error) {
  Script script{file, {}};
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so messages give the line's place in the
    // file.
    ++number;
    // getline leaves the carriage return of a CRLF ending in place, and it would otherwise stick
    // to the last word.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // A '#' that starts a word starts a comment, also after a command.
    for (std::size_t at = raw.find('#'); at != std::string::npos; at = raw.find('#', at + 1)) {
      // The test for position 0 comes first, so the character before the string is never read.
      // "tap Card#2" keeps its '#', while "wait 1 # settle" is cut after the 1. Pref texts are cut
      // in the same way, so none of their words can begin with '#'.
      if (at == 0 || raw[at - 1] == ' ' || raw[at - 1] == '\t') {
        raw.erase(at);
        break;
      }
    }
    const auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    // The trim cannot miss, because the line is known to hold a character that is not blank.
    raw.erase(raw.find_last_not_of(" \t") + 1);
    std::istringstream words(raw);
    ScriptLine line{number, {}, {}};
    words >> line.command;
    std::string w;
    while (words >> w) line.args.push_back(w);
    bool known = false;
    for (const char* c : kCommands) known = known || line.command == c;
    std::string problem = known ? CheckForm(line) : "unknown command '" + line.command + "'";
    if (!problem.empty()) {
      if (error) *error = file + ":" + std::to_string(number) + ": " + problem;
      return std::nullopt;
    }
    // Texts keep their inner spaces.
    if (line.command == "pref" && line.args.size() >= 2 && line.args[1] == "text") {
      // The search starts behind the key, so a key that itself contains "text" is not taken for
      // the type word. In "pref textSize text big  red" it finds the second "text", and skipping
      // four letters and one space leaves "big  red" with both inner spaces.
      const auto at = raw.find("text", raw.find(line.args[0]) + line.args[0].size());
      std::string value = raw.substr(at + 4);
      if (!value.empty() && value[0] == ' ') value.erase(0, 1);
      // The separate words give way to one argument, so WritePref finds the whole text in args[2],
      // even when it is empty.
      line.args.resize(2);
      line.args.push_back(value);
    }
    script.lines.push_back(std::move(line));
  }
  return script;
}

// Settles the folders and the start time and builds the backend; the engine comes with Launch. A
// clock text that does not parse leaves the system time in place, which is why RunScript checks it
// beforehand.
HeadlessSession::HeadlessSession(const LaunchOptions& options) : options_(options) {
  if (options_.dataDir.empty()) options_.dataDir = DefaultDataDir();
  if (options_.assetDir.empty()) options_.assetDir = VORN_DEFAULT_ASSET_DIR;
  eng::LocalDateTime launch = SystemNow();
  if (options_.clock)
    if (auto c = ParseLaunchClock(*options_.clock)) launch = *c;
  backend_ =
      std::make_unique<eng::HeadlessBackend>(eng::Vec2{static_cast<float>(options_.screenWidth),
                                                       static_cast<float>(options_.screenHeight)},
                                             launch);
}

// A session dropped midway still runs the quit step. The backend is alive at that point, and the
// engine, declared after it, is destroyed before it.
HeadlessSession::~HeadlessSession() {
  if (engine_) Finish();
}

bool HeadlessSession::MakeDataDir(std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(options_.dataDir, ec);
  // create_directories also returns false for a folder that already exists, so success is judged
  // by the error code and by what now stands at the path.
  if (!ec && std::filesystem::is_directory(options_.dataDir, ec)) return true;
  if (error)
    *error = "cannot make the data folder " + options_.dataDir + ": " +
             (ec ? ec.message() : std::string("a file is in its place"));
  return false;
}

// A second call does nothing, and its listener is dropped.
void HeadlessSession::Launch(eng::Trace::Listener listener) {
  if (launched_) return;
  launched_ = true;
  earlyPrefs_.reset();  // every write is on disk; the app reads the store afresh
  // A failure is not reported from here; a caller that wants the reason calls MakeDataDir itself
  // first, as RunScript does.
  MakeDataDir(nullptr);
  engine_ = LaunchApp(*backend_,
                      {options_.assetDir, options_.dataDir, options_.scene, std::move(listener)});
  backend_->virtualClock().Follow(&engine_->time());
  // Applied once LaunchApp has returned and before the session's first step.
  if (options_.seed) engine_->random().Seed(*options_.seed);
}

// The session's steps all go through here, so a quit asked for in one of them runs Finish at once.
// Later calls do nothing, which lets commands run several frames in a row without testing
// finished_ between them.
void HeadlessSession::Frame() {
  if (finished_) return;
  engine_->Step(kFrame);
  if (engine_->quitRequested()) Finish();
}

void HeadlessSession::Wait(double seconds) {
  // Rounded to the nearest frame: 0.1 s is 6 frames, 0.01 s is 0.6 and becomes 1, and 0.008 s is
  // 0.48 and becomes none.
  const long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames && !finished_; ++i) {
    // Asked again on every round, since a frame may itself change the paused state. While paused
    // the clock is moved by hand, because no step is run.
    if (engine_->paused())
      backend_->virtualClock().Advance(kFrame);
    else
      Frame();
  }
}

void HeadlessSession::Finish() {
  if (finished_ || !engine_) return;
  // Set before Shutdown, so a call arriving during it returns at once. The quit event is emitted
  // after Shutdown and so follows whatever Shutdown itself traces.
  finished_ = true;
  engine_->Shutdown();
  engine_->trace().Emit("quit", {});
}

eng::GameObject* HeadlessSession::Resolve(const std::string& path, std::string* error) {
  eng::GameObject* o = engine_->FindByPath(path);
  if (!o && error) *error = "no object at path '" + path + "'";
  return o;
}

eng::Vec2 HeadlessSession::CentreOf(eng::GameObject& o) const {
  const eng::RectF r = engine_->ScreenRect(o);
  return {r.x + r.w / 2, r.y + r.h / 2};
}

// Press and release fall in separate frames. The centre is taken once, so the release lands where
// the press did even if the object moves, and the object is not touched again after the first
// frame.
void HeadlessSession::Tap(eng::GameObject& o) {
  const eng::Vec2 p = CentreOf(o);
  engine_->input().PointerDown(0, p);
  Frame();
  engine_->input().PointerUp(0, p);
  Frame();
}

bool HeadlessSession::AnswerGate(const std::string& how, std::string* error) {
  auto* gate = engine_->FindObjectOfType<ParentalGate>();
  if (!gate || !gate->isOpen()) {
    if (error) *error = "no grown-up gate is open";
    return false;
  }
  // Pressed key by key, as a grown-up would.
  std::vector<std::string> keys;
  if (how == "close") {
    keys.push_back("Close");
  } else {
    // One Erase for each character already typed.
    keys.assign(gate->typed().size(), "Erase");  // whatever was typed before goes first
    // One more than the answer is still two digits: answers run from 10 to 81.
    const int n = how == "answer" ? gate->expected() : gate->expected() + 1;
    // An answer of 42 becomes Key4, Key2 and then OK.
    for (const char d : std::to_string(n)) keys.push_back(std::string("Key") + d);
    keys.push_back("OK");
  }
  eng::GameObject* card = gate->gameObject().FindChild("Card");
  for (const std::string& k : keys) {
    // The key is looked up just before its tap, as the frames of the tap before may have changed
    // the card. With no card at all, the first key is reported as missing.
    eng::GameObject* key = card ? card->FindChild(k) : nullptr;
    if (!key) {
      if (error) *error = "the grown-up gate has no key " + k;
      return false;
    }
    Tap(*key);
    // The app may quit during a tap. The remaining keys are then left out and the command still
    // counts as carried out.
    if (finished_) break;
  }
  return true;
}

// Serves both the store opened before launch and the engine's own. It relies on the form check for
// the number of arguments and for the range of an int.
bool HeadlessSession::WritePref(eng::PrefsStore& prefs, const ScriptLine& l, std::string* error) {
  const std::string& key = l.args[0];
  if (l.args[1] == "int")
    prefs.SetInt(key, static_cast<std::int32_t>(std::stol(l.args[2])));
  else if (l.args[1] == "text")
    prefs.SetString(key, l.args[2]);
  else
    prefs.DeleteKey(key);
  // The outcome of the write is read from the store's lastError, not from the calls above.
  if (!prefs.lastError().empty()) {
    if (error) *error = prefs.lastError();
    return false;
  }
  return true;
}

void HeadlessSession::EmitState() {
  const eng::PrefsStore& prefs = engine_->prefs();
  // Int entries go out as JSON numbers and the others as strings, so a text "5" stays distinct
  // from the number 5.
  eng::Json::Object store;
  for (const auto& [k, e] : prefs.entries())
    store.emplace_back(k, e.isInt ? eng::Json(e.intValue) : eng::Json(e.text));
  engine_->trace().Emit(
      "state",
      {{"Vorn_Init", eng::Json(eng::Json::Object{
                         {"VORN_BGM", Vorn_Init::VORN_BGM},
                         {"VORN_VO", Vorn_Init::VORN_VO},
                         {"AnalyticTracker", static_cast<bool>(Vorn_Init::AnalyticTracker)},
                         {"isEnglish", Vorn_Init::isEnglish},
                         {"BannerAds_NotLoaded", Vorn_Init::BannerAds_NotLoaded},
                         {"sceneNum", Vorn_Init::sceneNum}})},
       {"TransitionEffect",
        eng::Json(eng::Json::Object{{"isTransitioning", TransitionEffect::isTransitioning}})},
       {"scene", engine_->activeSceneName()},
       {"prefs", eng::Json(std::move(store))}});
}

// Indexes arguments without checking their count, so lines must come from ParseScript or meet the
// same form. On false the reason is in error, when one was given.
bool HeadlessSession::Execute(const ScriptLine& l, std::string* error) {
  const std::string& c = l.command;
  const auto& a = l.args;
  if (c == "pref" && !launched_) {
    // Before the app starts: as a previous run would have left them.
    if (!earlyPrefs_)
      earlyPrefs_ = std::make_unique<eng::PrefsStore>(options_.dataDir + "/prefs.txt");
    return WritePref(*earlyPrefs_, l, error);
  }
  // Lets a caller start with any command: the app is launched and given its first frame before the
  // command runs.
  if (!launched_) {
    Launch();
    Frame();
  }
  // Also catches an app that quit in that very first frame.
  if (finished_) {
    if (error) *error = "the app has quit";
    return false;
  }
  eng::Input& input = engine_->input();
  if (c == "wait") {
    Wait(ValueOf(a[0]));
  } else if (c == "gate") {
    return AnswerGate(a[0], error);
  } else if (c == "tap" || c == "press" || c == "release") {
    eng::GameObject* o = Resolve(Join(a, 0), error);
    if (!o) return false;
    // Worked out anew for each command, so a release after a separate press goes to where the
    // object is now.
    const eng::Vec2 p = CentreOf(*o);
    // A tap passes through both branches, a press through this one alone and a release through the
    // next alone.
    if (c != "release") {
      input.PointerDown(0, p);
      Frame();
    }
    if (c != "press") {
      input.PointerUp(0, p);
      Frame();
    }
  } else if (c == "touch") {
    const eng::Vec2 p{PixelOf(a[0]), PixelOf(a[1])};
    input.PointerDown(0, p);
    Frame();
    input.PointerUp(0, p);
    Frame();
  } else if (c == "drag") {
    const eng::Vec2 from{PixelOf(a[0]), PixelOf(a[1])}, to{PixelOf(a[2]), PixelOf(a[3])};
    // At least one move is made, so a drag of 0 seconds still reaches its end point before the
    // release. Half a second gives 30 moves.
    const long frames = std::max(1L, std::lround(ValueOf(a[4]) / kFrame));
    input.PointerDown(0, from);
    Frame();
    for (long i = 1; i <= frames && !finished_; ++i) {
      // Runs from 1/frames up to exactly 1. From x = 100 to 400 in 30 moves, the 15th has k = 0.5
      // and lands on 250.
      const float k = static_cast<float>(i) / static_cast<float>(frames);
      input.PointerMove(0, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
      Frame();
    }
    input.PointerUp(0, to);
    Frame();
  } else if (c == "key") {
    // A paused app is in the background: the key goes to whatever is in front, not to it.
    if (engine_->paused()) return true;
    // Both go in before a single frame. While the release still shows after it, the loop below
    // adds up to kMaxFramesForKey more frames.
    input.KeyDown(eng::Key::Escape);
    input.KeyUp(eng::Key::Escape);
    Frame();
    // A frame without a fixed tick keeps the release waiting: run the frame that delivers it.
    // Fixed ticks come at least every other frame, so this ends within a few frames.
    for (int i = 0; i < kMaxFramesForKey && !finished_ && !engine_->paused() &&
                    input.GetKeyUp(eng::Key::Escape);
         ++i)
      Frame();
  } else if (c == "pause") {
    // No frame is run for a pause or a resume; the change shows in the commands that follow.
    engine_->SetPaused(true);
  } else if (c == "resume") {
    engine_->SetPaused(false);
  } else if (c == "quit") {
    Finish();
  } else if (c == "dialog") {
    eng::HeadlessBridge& bridge = backend_->headlessBridge();
    // Checked apart from the button, so the message tells a missing dialog from a dialog without
    // that button.
    if (!bridge.openDialog()) {
      if (error) *error = "no dialog is open";
      return false;
    }
    bool ok = true;
    if (a[0] == "dismiss")
      ok = bridge.Dismiss();
    else
      ok = bridge.Press(a[0] == "positive"   ? eng::DialogButton::Positive
                        : a[0] == "negative" ? eng::DialogButton::Negative
                                             : eng::DialogButton::Neutral);
    if (!ok) {
      if (error) *error = "the open dialog has no " + a[0] + " button";
      return false;
    }
  } else if (c == "clock") {
    // Neither form runs a frame. The offset is dereferenced without a test because CheckForm has
    // parsed the same text.
    if (a[0] == "advance")
      backend_->virtualClock().Advance(ValueOf(a[1]));
    else
      backend_->virtualClock().SetOffsetMinutes(*ParseOffset(a[1]));
  } else if (c == "dump") {
    if (a.empty()) {
      engine_->trace().Emit("dump", {{"tree", eng::DumpScene(*engine_)}});
    } else {
      eng::GameObject* o = Resolve(Join(a, 0), error);
      if (!o) return false;
      engine_->trace().Emit("dump", {{"tree", eng::DumpObject(*o)}});
    }
  } else if (c == "state") {
    EmitState();
  } else if (c == "pref") {
    return WritePref(engine_->prefs(), l, error);
  } else if (c == "screenshot") {
#ifdef VORN_HAS_SCREENSHOT
    std::string why;
    // What cannot be drawn as laid out (a text too long for its box) goes to the log.
    const auto log = [this](const std::string& line) { engine_->log().Error(line); };
    if (!eng::SaveScreenshot(engine_->BuildDrawList(), engine_->assets(), a[0], &why, log)) {
      if (error) *error = "screenshot " + a[0] + " failed: " + why;
      return false;
    }
    engine_->trace().Emit("screenshot", {{"file", a[0]}});
#else
    if (error) *error = "screenshots need the SDL backend, which this build lacks";
    return false;
#endif
  }
  return true;
}

// Checks the script, the clock text, the baked content and the data folder in turn before anything
// is launched, so a refusal up to there leaves no event in the output.
int RunScript(const LaunchOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream in(options.script);
  if (!in) {
    err << "error: cannot read the script " << options.script << "\n";
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string problem;
  auto script = ParseScript(options.script, text.str(), &problem);
  if (!script) {
    err << "error: " << problem << "\n";
    return 2;
  }
  if (options.clock && !ParseLaunchClock(*options.clock)) {
    err << "error: --clock needs a local time like 2026-12-22T09:30:00+08:00, got '"
        << *options.clock << "'\n";
    return 2;
  }
  const std::string assets = options.assetDir.empty() ? VORN_DEFAULT_ASSET_DIR : options.assetDir;
  if (const std::string bad = CheckNamesContent(assets); !bad.empty()) {
    err << "error: " << bad << "\n";
    return 2;
  }
  HeadlessSession session(options);
  // Made after the session, whose constructor fills in the default folder when none was given.
  if (std::string why; !session.MakeDataDir(&why)) {
    err << "error: " << why << "\n";
    return 2;
  }
  // Pref lines before the first wait describe the store a previous run left.
  std::size_t next = 0;
  // Stops at the first wait or at the end of the script. For "pref A", "tap X", "pref B", "wait
  // 1", "pref C", next ends at 3: A and B are written before launch, the tap is left for the
  // second loop, and C waits for its turn.
  for (; next < script->lines.size(); ++next) {
    const ScriptLine& l = script->lines[next];
    if (l.command == "wait") break;
    if (l.command != "pref") continue;
    if (std::string why; !session.Execute(l, &why)) {
      err << "error: " << script->file << ":" << l.number << ": " << why << "\n";
      return 2;
    }
  }
  // The listener keeps a reference to the output stream, so the stream must outlive the session.
  session.Launch([&out](const eng::TraceEvent& e) { out << e.toJsonLine() << "\n"; });
  session.Frame();
  for (std::size_t i = 0; i < script->lines.size(); ++i) {
    const ScriptLine& l = script->lines[i];
    // Already written before launch; running it again could undo what the app has stored since.
    if (i < next && l.command == "pref") continue;
    std::string why;
    if (!session.Execute(l, &why)) {
      // Flushed first, so the events so far come out ahead of the message. The session's
      // destructor then runs the quit step, so a quit event can still follow.
      out.flush();
      err << "error: " << script->file << ":" << l.number << ": " << why << "\n";
      return 2;
    }
    // Lines left after a quit are skipped without an error, where Execute would refuse them.
    if (session.finished()) break;
  }
  // The end of a script counts as a quit; if the app has already quit, this does nothing.
  session.Finish();
  out.flush();
  return 0;
}
