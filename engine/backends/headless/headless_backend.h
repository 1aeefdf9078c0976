#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/backend.h"
#include "engine/time/time.h"

namespace eng {

// The device clock of a headless run: the launch instant plus the unscaled time since, plus
// any jumps a script asks for.
class VirtualClock : public DeviceClock {
 public:
  explicit VirtualClock(LocalDateTime launch) : launch_(launch) {}
  void Follow(const Time* time) { time_ = time; }
  void Advance(double seconds) { extraSeconds_ += seconds; }
  void SetOffsetMinutes(int minutes) { launch_ = launch_.withOffset(minutes); }
  [[nodiscard]] LocalDateTime Now() const override;

 private:
  LocalDateTime launch_;
  const Time* time_ = nullptr;
  double extraSeconds_ = 0;
};

// Hands out voice handles and keeps the ones told to stop, so a test sees what a mixer is told.
class HeadlessAudio : public AudioDevice {
 public:
  Result<int> Play(const AudioClip&, float, bool) override { return next_++; }
  void Stop(int voice) override { stopped_.push_back(voice); }
  void SetVolume(int, float) override {}
  void SetMusicDuck(float gain) override { musicDuck_ = gain; }
  [[nodiscard]] const std::vector<int>& stoppedVoices() const { return stopped_; }
  [[nodiscard]] float musicDuck() const { return musicDuck_; }

 private:
  int next_ = 0;
  std::vector<int> stopped_;
  float musicDuck_ = 1;
};

// Records nothing itself (the engine reports every call); keeps the open dialogs so that a
// test or a script can press their buttons.
class HeadlessBridge : public PlatformBridge {
 public:
  void CallStatic(const std::string&, const std::string&, const std::vector<BridgeArg>&) override {}
  void OpenURL(const std::string&) override {}
  [[nodiscard]] std::vector<std::string> InstalledPackages() override { return packages; }
  int ShowAlertDialog(const AlertDialogSpec& spec, std::function<void(int, DialogButton)> onButton,
                      std::function<void(int)> onDismiss) override;
  void DismissAlertDialog(int dialog) override;

  // The newest open dialog, if any.
  [[nodiscard]] const AlertDialogSpec* openDialog() const;
  // Presses a button of the newest dialog (if it has that button) and closes it. False when
  // there is no such dialog or button.
  bool Press(DialogButton button);
  bool Dismiss();

  std::vector<std::string> packages;

 private:
  struct Open {
    int id;
    AlertDialogSpec spec;
    std::function<void(int, DialogButton)> onButton;
    std::function<void(int)> onDismiss;
  };
  std::vector<Open> open_;
  int nextId_ = 1;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(Vec2 screen, LocalDateTime launch) : screen_(screen), clock_(launch) {}
  [[nodiscard]] AudioDevice& audio() override { return audio_; }
  [[nodiscard]] PlatformBridge& bridge() override { return bridge_; }
  [[nodiscard]] const DeviceClock& clock() const override { return clock_; }
  [[nodiscard]] Vec2 screenSize() const override { return screen_; }

  [[nodiscard]] VirtualClock& virtualClock() { return clock_; }
  [[nodiscard]] HeadlessBridge& headlessBridge() { return bridge_; }
  [[nodiscard]] HeadlessAudio& headlessAudio() { return audio_; }
  void SetScreenSize(Vec2 s) { screen_ = s; }

 private:
  Vec2 screen_;
  VirtualClock clock_;
  HeadlessAudio audio_;
  HeadlessBridge bridge_;
};

}  // namespace eng
