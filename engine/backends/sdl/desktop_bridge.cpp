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
#include <fstream>
#include <sstream>

#include "engine/date_time.h"
#include "engine/temp_file.h"

extern char** environ;

namespace eng {

namespace {

constexpr const char* kPlanHeader = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage";

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Tabs and line breaks would break the row apart.
std::string OneField(std::string s) {
  for (char& c : s)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return s;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const auto tab = line.find('\t', start);
    out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return out;
    start = tab + 1;
  }
}

}  // namespace

std::optional<std::string> DesktopUrlFor(const std::string& url) {
  for (const char c : url) {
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
  FlushPlan();
  ReapChildren();
}

void DesktopBridge::Log(const std::string& line) const {
  if (log_) log_(line);
}

void DesktopBridge::ReapChildren() {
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

std::vector<SDL_MessageBoxButtonData> MessageBoxButtons(const AlertDialogSpec& spec) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  const Uint32 escape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
  auto add = [&](const std::optional<std::string>& label, DialogButton b, Uint32 flags) {
    if (label) buttons.push_back({flags, static_cast<int>(b), label->c_str()});
  };
  add(spec.negativeLabel, DialogButton::Negative, escape);
  add(spec.positiveLabel, DialogButton::Positive, SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
  add(spec.neutralLabel, DialogButton::Neutral, spec.negativeLabel ? 0 : escape);
  if (buttons.empty())
    buttons.push_back(
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | escape, kMessageBoxCloseOnly, "OK"});
  return buttons;
}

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

void DesktopBridge::DeliverPlan(ReminderTimerSetup setup) {
  timer_ = std::make_unique<ReminderTimer>(std::move(setup), log_);
}

void DesktopBridge::FlushPlan() {
  if (!pending_) return;
  WritePlan(*pending_);
  if (timer_) {
    std::vector<std::int64_t> due;
    for (const PlannedReminder& r : *pending_) due.push_back(r.dueUnixMs);
    std::sort(due.begin(), due.end());
    timer_->Follow(due);
  }
  pending_.reset();
}

std::vector<PlannedReminder> DesktopBridge::ReadPlan() const {
  if (pending_) return *pending_;
  std::vector<PlannedReminder> plan;
  std::ifstream in(planPath());
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    const auto f = SplitTabs(line);
    if (f.size() != 5) continue;
    try {
      plan.push_back({std::stoi(f[0]), std::stoll(f[1]), f[3], f[4]});
    } catch (...) {
      // A damaged row is dropped; the next write leaves it out.
    }
  }
  return plan;
}

void DesktopBridge::WritePlan(const std::vector<PlannedReminder>& plan) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir_, ec);
  std::ostringstream out;
  out << kPlanHeader << '\n';
  for (const PlannedReminder& r : plan) {
    const auto due = LocalDateTime::fromUnixSeconds(static_cast<double>(r.dueUnixMs) / 1000.0, 0);
    out << r.id << '\t' << r.dueUnixMs << '\t' << FormatDateText(due) << '\t' << OneField(r.title)
        << '\t' << OneField(r.message) << '\n';
  }
  // The app and the reminder delivery both write the plan; each through a temp file of its own.
  RemoveDeadTempFiles(planPath());
  if (std::string why; !ReplaceFile(planPath(), out.str(), why))
    Log("Cannot write " + planPath() + ": " + why);
}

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
    std::erase_if(plan, [id](const PlannedReminder& r) { return r.id == id; });
    plan.push_back({id, now_() + args[1].number, args[2].text, args[3].text});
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
}

}  // namespace eng
