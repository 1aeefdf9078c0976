// A second launch in the same process (the tests, the browser's restart, the driver) starts
// from the values of a fresh launch, whatever the first one left behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dialogs/native_dialog_manager.h"
#include "engine/io/date_time.h"
#include "startup/launch_records.h"
#include "tests/support/app_run.h"

namespace {

using apptest::App;

// A value other than the one the field holds, for every type a launch record has.
void Change(bool& v) {
  v = !v;
}
void Change(std::int32_t& v) {
  v += 7;
}
void Change(std::string& v) {
  v += "3_MiniGame";
}
void Change(eng::LocalDateTime& v) {
  v = eng::LocalDateTime::fromCivil(2031, 5, 6, 7, 8, 9, 0, 60);
}
void Change(std::optional<std::int64_t>& v) {
  v = v.value_or(0) + 42;
}
template <class T>
void Change(eng::Ref<T>& v) {
  v = nullptr;
}

// The state the driver prints, at the home screen of a launch in a new data folder.
eng::TraceEvent StateAtHome(App& app) {
  app.StartAtHome();
  app.Run("state");
  return app.Of("state").back();
}

TEST(SecondLaunch, StartsCleanWhateverTheFirstLeftBehind) {
  testsupport::TempDir firstDir("second_launch_first"), secondDir("second_launch_second");
  std::string fresh;
  {
    App first(testsupport::HeadlessLaunch(firstDir.path()));
    const eng::TraceEvent before = StateAtHome(first);
    fresh = before.toJsonLine();
    // The exit question stays open as the launch ends.
    first.Run("key", {"back"});
    ASSERT_EQ(NativeDialogManager::RegistryOf(first.engine()).openCount(), 1u);
    // Every field of every record, as no fresh launch holds it.
    ForEachLaunchRecord(first.engine(), [&](const char*, auto& record) {
      ForEachField(record, [&](const char*, auto& value) { Change(value); });
    });
    first.Run("state");
    const eng::TraceEvent changed = first.Of("state").back();
    ForEachLaunchRecord(first.engine(), [&](const char* owner, const auto& record) {
      ForEachField(record, [&](const char* name, const auto&) {
        EXPECT_NE(changed[owner][name].dump(), before[owner][name].dump()) << owner << "." << name;
      });
    });
    first.Run("quit");
  }
  App second(testsupport::HeadlessLaunch(secondDir.path()));
  EXPECT_EQ(StateAtHome(second).toJsonLine(), fresh);
  EXPECT_EQ(NativeDialogManager::RegistryOf(second.engine()).openCount(), 0u);
}

}  // namespace
