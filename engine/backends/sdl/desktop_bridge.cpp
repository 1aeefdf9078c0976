/*
 * Answers the app's platform requests on a desktop: it opens web addresses through xdg-open, shows
 * dialogs as SDL message boxes and keeps the reminder plan in a file. A reminder call through
 * CallStatic changes the plan in memory, as pending_; FlushPlan later writes it and passes the due
 * times to timer_. ReadPlan prefers pending_ to the file, so calls between two flushes build on
 * each other. A failed write sets waitForChange_, which holds back further tries until the plan is
 * set again or the bridge is destroyed.
 */
#include "engine/backends/sdl/desktop_bridge.h"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/io/regular_file.h"
#include "engine/io/temp_file.h"

extern char** environ;

namespace eng {

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Returns the address to open, or nullopt when it holds a control character or is neither a web
// nor a market address. The schemes are matched in lower case only. A market address keeps its
// query: id=a stays id=a behind the store's web page.
std::optional<std::string> DesktopUrlFor(const std::string& url) {
  for (const char c : url) {
    // Without the cast, bytes from 0x80 up could be negative where char is signed and would count
    // as control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return std::nullopt;
  }
  static const std::string kMarket = "market://details?";
  if (StartsWith(url, kMarket))
    return "https://play.google.com/store/apps/details?" + url.substr(kMarket.size());
  for (const char* scheme : {"https://", "http://"}) {
    const std::string s = scheme;
    // Something must follow the scheme: a bare "https://" opens nothing useful.
    if (StartsWith(url, s) && url.size() > s.size()) return url;
  }
  return std::nullopt;
}

DesktopBridge::DesktopBridge(std::string dataDir, LogFn log, NowFn now)
    : dataDir_(std::move(dataDir)), log_(std::move(log)), now_(std::move(now)) {
  if (!now_) {
    now_ = [] {
      return std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
}

DesktopBridge::~DesktopBridge() {
  waitForChange_ = false;  // the last chance to save a plan whose write failed
  FlushPlan();
  // Does not wait: a program that is still running outlives the bridge.
  ReapChildren();
}

void DesktopBridge::Log(const std::string& line) const {
  if (log_) log_(line);
}

void DesktopBridge::ReapChildren() {
  // waitpid gives 0 while the child runs. A pid (now reaped) or -1 (no such child) both mean there
  // is nothing left to track.
  std::erase_if(children_, [](int pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void DesktopBridge::OpenURL(const std::string& url) {
  ReapChildren();
  const auto target = DesktopUrlFor(url);
  if (!target) {
    Log("Not opening \"" + url + "\": only web addresses are opened on a desktop");
    return;
  }
  std::string program = "xdg-open";
  // argv needs writable strings, so the address is copied out of the const optional.
  std::string arg = *target;
  char* argv[] = {program.data(), arg.data(), nullptr};
  pid_t pid = 0;
  // No shell: the address reaches xdg-open as one argument, whatever it contains.
  const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log("Cannot open " + *target + ": " + std::strerror(rc));
    return;
  }
  children_.push_back(pid);
}

// The entries point into the labels of `spec`, which must outlive them. Each button's id is its
// DialogButton value, so the id SDL returns can be cast straight back.
std::vector<SDL_MessageBoxButtonData> MessageBoxButtons(const AlertDialogSpec& spec) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  auto add = [&](const std::optional<std::string>& label, DialogButton b, Uint32 flags) {
    if (label) buttons.push_back({flags, static_cast<int>(b), label->c_str()});
  };
  add(spec.negativeLabel, DialogButton::Negative, escape);
  add(spec.positiveLabel, DialogButton::Positive, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
  // Escape may belong to one button only, so the neutral one gets it just when there is no
  // negative one.
  add(spec.neutralLabel, DialogButton::Neutral, spec.negativeLabel ? 0 : escape);
  if (buttons.empty())
    buttons.push_back(
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | escape, kMessageBoxCloseOnly, "OK"});
  return buttons;
}

// Blocks until the box is closed, so both callbacks run before the caller has the returned id;
// they get it as an argument instead. onDismiss also runs when the box could not be shown, so a
// caller waiting for the end of the dialog is not left hanging.
int DesktopBridge::ShowAlertDialog(const AlertDialogSpec& spec,
                                   std::function<void(int, DialogButton)> onButton,
                                   std::function<void(int)> onDismiss) {
  const int id = nextDialog_++;
  const std::vector<SDL_MessageBoxButtonData> buttons = MessageBoxButtons(spec);
  const SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                window_,
                                spec.title.c_str(),
                                spec.message.c_str(),
                                static_cast<int>(buttons.size()),
                                buttons.data(),
                                nullptr};
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    Log(std::string("Cannot show the dialog \"") + spec.title + "\": " + SDL_GetError());
    pressed = -1;
  } else if (pressed >= 0 && pressed != kMessageBoxCloseOnly && onButton) {
    onButton(id, static_cast<DialogButton>(pressed));
  }
  if (onDismiss) onDismiss(id);
  return id;
}

// Only builds the timer. It learns the due times at the next successful FlushPlan or from
// RearmTimer; as long as there is no timer, FollowPlan does nothing.
void DesktopBridge::DeliverPlan(ReminderTimerSetup setup) {
  timer_ = std::make_unique<ReminderTimer>(std::move(setup), log_);
}

void DesktopBridge::FlushPlan() {
  if (!pending_ || waitForChange_) return;
  if (!WritePlan(*pending_)) {
    // pending_ stays set, so ReadPlan still returns the unsaved plan, but later flushes return at
    // once instead of failing and logging each time.
    waitForChange_ = true;
    return;
  }
  const std::vector<PlannedReminder> written = std::move(*pending_);
  // Moving the vector out leaves the optional set, with a moved-from plan in it. Without the
  // reset, ReadPlan would return that instead of reading the file.
  pending_.reset();
  FollowPlan(written);
}

void DesktopBridge::FollowPlan(const std::vector<PlannedReminder>& plan) {
  if (!timer_) return;
  std::vector<std::int64_t> due;
  for (const PlannedReminder& r : plan) due.push_back(r.dueUnixMs);
  timer_->Follow(due, now_());
}

void DesktopBridge::RearmTimer() {
  FollowPlan(ReadPlan());
}

// Writes at once, unlike CallStatic. False means the write failed and the plan is still pending.
bool DesktopBridge::ReplacePlan(std::vector<PlannedReminder> plan) {
  pending_ = std::move(plan);
  waitForChange_ = false;
  FlushPlan();
  return !pending_;
}

// A file that is missing, unreadable or damaged gives an empty plan, so the next change starts
// from nothing and its flush replaces the file. All these cases but the missing file are logged.
std::vector<PlannedReminder> DesktopBridge::ReadPlan() const {
  if (pending_) return *pending_;
  std::string content;
  int err = 0;
  const std::string path = planPath();
  switch (ReadRegularFile(path, kMaxPlanBytes, content, err)) {
    case RegularFileRead::Missing:
      return {};
    case RegularFileRead::Failed:
      Log("Reminder plan " + path + " cannot be read (" + std::strerror(err) + "); planning anew");
      return {};
    case RegularFileRead::NotRegular:
      Log("Reminder plan " + path + " is not a regular file; planning anew");
      return {};
    case RegularFileRead::TooLarge:
      Log("Reminder plan " + path + " is larger than " + std::to_string(kMaxPlanBytes) +
          " bytes; planning anew");
      return {};
    case RegularFileRead::Ok:
      break;
  }
  Result<ReminderPlanContent> read = ReadReminderPlan(content);
  if (!read) {
    Log("Reminder plan " + path + " is damaged (" + read.error() + "); planning anew");
    return {};
  }
  if (const auto& dropped = read->droppedLines; !dropped.empty()) {
    // Keeps the log line short: of seven dropped rows it lists five and adds "and 2 more".
    constexpr std::size_t kListed = 5;
    std::string list;
    for (std::size_t i = 0; i < dropped.size() && i < kListed; ++i)
      list += (i > 0 ? "; " : "") + dropped[i];
    if (dropped.size() > kListed)
      list += "; and " + std::to_string(dropped.size() - kListed) + " more";
    Log("Reminder plan " + path + ": dropped " + std::to_string(dropped.size()) + " row" +
        (dropped.size() == 1 ? "" : "s") + " the app did not plan (" + list + ")");
  }
  return std::move(read->reminders);
}

bool DesktopBridge::WritePlan(const std::vector<PlannedReminder>& plan) {
  std::error_code ec;
  // The error code is not looked at: if the folder cannot be made, the write below is what reports
  // it.
  std::filesystem::create_directories(dataDir_, ec);
  // The app and the reminder delivery both write the plan; each through a temp file of its own.
  RemoveDeadTempFiles(planPath());
  if (const Result<void> written = ReplaceFile(planPath(), SerializeReminderPlan(plan)); !written) {
    Log("Cannot write " + planPath() + ": " + written.error());
    return false;
  }
  return true;
}

// Changes a copy of the plan and makes it pending only at the end, so a call that is refused
// leaves everything as it was. Nothing is written here; that is left to FlushPlan. className
// serves the log only.
void DesktopBridge::CallStatic(const std::string& className, const std::string& method,
                               const std::vector<BridgeArg>& args) {
  auto isNumber = [&](std::size_t i) {
    return i < args.size() && args[i].type != BridgeArg::Type::String;
  };
  auto isText = [&](std::size_t i) {
    return i < args.size() && args[i].type == BridgeArg::Type::String;
  };
  std::vector<PlannedReminder> plan = ReadPlan();
  if (method == "SetNotification") {
    if (!isNumber(0) || !isNumber(1) || !isText(2) || !isText(3)) {
      Log(className + "." + method + ": expected (id, delay ms, title, message); ignored");
      return;
    }
    const int id = static_cast<int>(args[0].number);
    std::int64_t due = 0;
    Result<void> fits;
    // The cast to int must not lose anything: 4294967297 would become 1 and replace another
    // reminder. The sum is checked before use because signed overflow is undefined.
    if (args[0].number != id)
      fits = Failure{"id " + std::to_string(args[0].number) + " is not one the app plans"};
    else if (__builtin_add_overflow(now_(), args[1].number, &due))
      fits = Failure{"the due time is outside 1970 to 2199"};
    else
      fits = CheckReminder(id, due, args[2].text, args[3].text);
    if (!fits) {
      Log(className + "." + method + ": " + fits.error() + "; ignored");
      return;
    }
    // Setting an id again replaces its reminder, so an id set here occurs once. The sort then
    // keeps the plan in id order whatever the order of the calls.
    std::erase_if(plan, [id](const PlannedReminder& r) { return r.id == id; });
    plan.push_back({id, due, args[2].text, args[3].text});
    std::sort(plan.begin(), plan.end(),
              [](const PlannedReminder& a, const PlannedReminder& b) { return a.id < b.id; });
  } else if (method == "CancelNotification") {
    if (!isNumber(0)) {
      Log(className + "." + method + ": expected (id); ignored");
      return;
    }
    const int id = static_cast<int>(args[0].number);
    std::erase_if(plan, [id](const PlannedReminder& r) { return r.id == id; });
  } else if (method == "CancelAll") {
    plan.clear();
  } else {
    Log("No desktop answer for " + className + "." + method + "; ignored");
    return;
  }
  pending_ = std::move(plan);
  // The plan was set anew, so the next FlushPlan may try to write again even after a failure.
  waitForChange_ = false;
}

}  // namespace eng
