#pragma once
// A session bus of the test's own (dbus-daemon on a private socket), a notification service on
// it that records what it is asked to show and a systemd user manager that records what it is
// told, so that delivery and the reminder timer are tested without a desktop.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// POSIX leaves this variable for the program to declare; it hands the test's environment on to the
// daemon.
extern char** environ;

namespace testsupport {

// Owns the daemon process. When the daemon could not be started, the address stays empty and
// nothing is thrown.
class PrivateBus {
 public:
  // Writes the configuration, starts the daemon with its standard output on a pipe and blocks
  // until it has printed its address, so the bus can be connected to when this returns.
  explicit PrivateBus(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string config = folder + "/bus.conf";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the daemon reads it.
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus "
                             "Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type>\n"
                             // Abstract sockets: a test folder's path may be too long for one.
                             "<listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>\n"
                             "<policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy>"
                             "</busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child prints into the pipe as its standard output and drops the reading end.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // The argument array needs writable char pointers, hence named strings. Without --nofork the
    // daemon could move to another process, and pid_ would no longer be the one to stop.
    std::string program = "dbus-daemon", conf = "--config-file=" + config,
                print = "--print-address", nofork = "--nofork";
    char* argv[] = {program.data(), conf.data(), print.data(), nofork.data(), nullptr};
    const int rc = ::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
      ::close(out[0]);
      // A failed spawn leaves the pid unspecified; zero keeps the destructor from signalling some
      // other process.
      pid_ = 0;
      return;
    }
    // The address ends at the newline. If the daemon dies first, the read ends at end of file,
    // which can come only because the parent's own writing end was closed above.
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address_ += c;
    ::close(out[0]);
  }
  ~PrivateBus() {
    // The test for a positive pid matters: kill with pid 0 would signal the test's whole process
    // group. Waiting afterwards reaps the child.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would stop and reap the same process twice.
  PrivateBus(const PrivateBus&) = delete;
  PrivateBus& operator=(const PrivateBus&) = delete;
  [[nodiscard]] const std::string& address() const { return address_; }

 private:
  pid_t pid_ = 0;
  std::string address_;
};

// org.freedesktop.Notifications on a bus, answering in a thread of its own.
class FakeNotifications {
 public:
  // What one Notify call asked for, copied out of the message because its strings live only as
  // long as the message does.
  struct Shown {
    std::string app, icon, title, body;
    std::vector<std::string> actions;
    std::map<std::string, std::string> hints;  // the text-valued ones
  };

  // Each notice is answered at once: clicked (its default action) when `click`, else expired.
  // With `markup` the service reads bodies as markup, as most desktops' do.
  FakeNotifications(const std::string& address, bool click, bool markup = false)
      : click_(click), markup_(markup) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    // Starting comes after the address and client mode are set. The flags of 0 ask for no
    // queueing, so the claim fails if another connection already owns the name.
    if (sd_bus_start(bus_) < 0 ||
        sd_bus_request_name(bus_, "org.freedesktop.Notifications", 0) < 0 ||
        sd_bus_add_object(bus_, nullptr, "/org/freedesktop/Notifications", &OnCall, this) < 0) {
      ADD_FAILURE() << "cannot start the notification service";
      return;
    }
    // Handles all that is queued, then sleeps for at most 50 ms (50,000 microseconds), so a stop
    // is noticed soon. From here on only this thread uses the connection until it is joined.
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 50'000);
      }
    });
  }
  // The thread must be joined before the connection is closed under it. It is not joinable when
  // the constructor gave up early.
  ~FakeNotifications() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  FakeNotifications(const FakeNotifications&) = delete;
  FakeNotifications& operator=(const FakeNotifications&) = delete;

  std::vector<Shown> shown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }

 private:
  // Runs on the service thread. Returning 0 leaves a message unhandled, so sd-bus goes on with it;
  // a positive result means it was answered.
  static int OnCall(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
    auto& s = *static_cast<FakeNotifications*>(self);
    const char* iface = "org.freedesktop.Notifications";
    if (sd_bus_message_is_method_call(m, iface, "GetCapabilities"))
      return s.markup_ ? sd_bus_reply_method_return(m, "as", 3, "actions", "body", "body-markup")
                       : sd_bus_reply_method_return(m, "as", 2, "actions", "body");
    if (!sd_bus_message_is_method_call(m, iface, "Notify")) return 0;
    Shown n;
    const char *app = nullptr, *icon = nullptr, *title = nullptr, *body = nullptr;
    std::uint32_t replaces = 0;
    // Arguments must be read in message order, so the replaced id is read too, though each call
    // adds a new entry regardless.
    sd_bus_message_read(m, "susss", &app, &replaces, &icon, &title, &body);
    n.app = app;
    n.icon = icon;
    n.title = title;
    n.body = body;
    // Actions come as one flat array of strings, in which a key is followed by its label.
    sd_bus_message_enter_container(m, 'a', "s");
    const char* a = nullptr;
    while (sd_bus_message_read(m, "s", &a) > 0) n.actions.push_back(a);
    sd_bus_message_exit_container(m);
    sd_bus_message_enter_container(m, 'a', "{sv}");
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
      const char* key = nullptr;
      sd_bus_message_read(m, "s", &key);
      const char* value = nullptr;
      if (sd_bus_message_read(m, "v", "s", &value) >= 0 && value) n.hints[key] = value;
      sd_bus_message_exit_container(m);
    }
    // The id is the list's size after the addition: 1 for the first notice, 3 for the third. The
    // list never shrinks, so ids do not repeat and are never 0.
    std::uint32_t id = 0;
    {
      std::lock_guard<std::mutex> lock(s.mutex_);
      s.shown_.push_back(n);
      id = static_cast<std::uint32_t>(s.shown_.size());
    }
    // The reply goes out before the signals, so the caller can learn the id before a signal
    // mentions it.
    const int r = sd_bus_reply_method_return(m, "u", id);
    // Clicked and dismissed (reason 2), or left to expire (reason 1), at once.
    if (s.click_)
      sd_bus_emit_signal(s.bus_, "/org/freedesktop/Notifications", iface, "ActionInvoked", "us", id,
                         "default");
    sd_bus_emit_signal(s.bus_, "/org/freedesktop/Notifications", iface, "NotificationClosed", "uu",
                       id, s.click_ ? 2u : 1u);
    return r;
  }

  bool click_;
  bool markup_;
  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Shown> shown_;
};

// The systemd user manager on a bus, as far as the reminder timer uses it: it records each call
// ("RestartUnit vorn-names-reminders-....timer") and reports every unit's load state as
// `loadState` says (default "loaded").
class FakeSystemd {
 public:
  // The callback runs on the service thread, not the test's, so state it shares with the test
  // needs its own guarding. It gets an empty name for a path that LoadUnit has not given out.
  explicit FakeSystemd(const std::string& address,
                       std::function<std::string(const std::string& unit)> loadState = {})
      : loadState_(std::move(loadState)) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    // A fallback also receives calls for the paths below its prefix, which is where the unit
    // objects live.
    if (sd_bus_start(bus_) < 0 || sd_bus_request_name(bus_, "org.freedesktop.systemd1", 0) < 0 ||
        sd_bus_add_fallback(bus_, nullptr, "/org/freedesktop/systemd1", &OnCall, this) < 0) {
      ADD_FAILURE() << "cannot start the systemd manager";
      return;
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        while (sd_bus_process(bus_, nullptr) > 0) {
        }
        sd_bus_wait(bus_, 50'000);
      }
    });
  }
  ~FakeSystemd() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    sd_bus_flush_close_unref(bus_);
  }
  FakeSystemd(const FakeSystemd&) = delete;
  FakeSystemd& operator=(const FakeSystemd&) = delete;

  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }

 private:
  static constexpr const char* kUnitPaths = "/org/freedesktop/systemd1/unit/";

  // LoadUnit notes which unit an object path stands for, and a later property read on that path
  // uses the note to find the unit again.
  static int OnCall(sd_bus_message* m, void* self, sd_bus_error* /*error*/) {
    auto& s = *static_cast<FakeSystemd*>(self);
    const char* manager = "org.freedesktop.systemd1.Manager";
    const std::string member = sd_bus_message_get_member(m) ? sd_bus_message_get_member(m) : "";
    if (sd_bus_message_is_method_call(m, "org.freedesktop.DBus.Properties", "Get")) {
      const char *iface = nullptr, *property = nullptr;
      // The property's name is read but not examined: each Get is answered with the load state.
      sd_bus_message_read(m, "ss", &iface, &property);
      std::string unit;
      {
        // The lock is dropped before the callback runs, so the callback may itself use calls()
        // without a deadlock.
        std::lock_guard<std::mutex> lock(s.mutex_);
        const auto it = s.paths_.find(sd_bus_message_get_path(m));
        if (it != s.paths_.end()) unit = it->second;
      }
      const std::string state = s.loadState_ ? s.loadState_(unit) : "loaded";
      return sd_bus_reply_method_return(m, "v", "s", state.c_str());
    }
    // A null member matches every method of the manager interface.
    if (!sd_bus_message_is_method_call(m, manager, nullptr)) return 0;
    std::string unit;
    // These two take an array of unit names, Reload takes none, and the rest are read as having
    // the unit as their first string.
    if (member == "EnableUnitFiles" || member == "DisableUnitFiles") {
      sd_bus_message_enter_container(m, 'a', "s");
      const char* u = nullptr;
      while (sd_bus_message_read(m, "s", &u) > 0) unit += u;
      sd_bus_message_exit_container(m);
    } else if (member != "Reload") {
      const char* u = nullptr;
      sd_bus_message_read(m, "s", &u);
      unit = u ? u : "";
    }
    {
      std::lock_guard<std::mutex> lock(s.mutex_);
      // Gives entries such as "Reload" or "RestartUnit a.timer".
      s.calls_.push_back(unit.empty() ? member : member + " " + unit);
    }
    if (member == "Reload") return sd_bus_reply_method_return(m, "");
    // Replies must have the signature the caller expects: here a false flag and an empty list of
    // changes.
    if (member == "EnableUnitFiles") return sd_bus_reply_method_return(m, "ba(sss)", 0, 0);
    if (member == "DisableUnitFiles") return sd_bus_reply_method_return(m, "a(sss)", 0);
    // Unit names of ours need no escaping in an object path but for '-' and '.'.
    std::string path = kUnitPaths;
    // For example, "vorn-a.timer" ends the path as "vorn_a_timer". Callers receive this path from
    // LoadUnit, so it need not match the escaping of a real systemd.
    for (const char c : unit) path += (c == '-' || c == '.') ? '_' : c;
    if (member == "LoadUnit") {
      std::lock_guard<std::mutex> lock(s.mutex_);
      s.paths_[path] = unit;
    }
    if (member == "LoadUnit") return sd_bus_reply_method_return(m, "o", path.c_str());
    // The other calls get a fixed job path as if a job had been queued; nothing is started or
    // stopped.
    return sd_bus_reply_method_return(m, "o", "/org/freedesktop/systemd1/job/1");
  }

  std::function<std::string(const std::string&)> loadState_;
  sd_bus* bus_ = nullptr;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> calls_;
  std::map<std::string, std::string> paths_;  // object path to unit name
};

}  // namespace testsupport
