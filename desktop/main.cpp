// The app's entry point: the desktop window, or the automation driver on the virtual clock.
#include <iostream>
#include <string>
#include <vector>

#include "desktop/desktop_run.h"
#include "driver/headless_session.h"
#include "driver/launch_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const eng::Result<LaunchOptions> options = ParseLaunchOptions(args);
  if (!options) {
    std::cerr << "error: " << options.error() << "\n" << UsageText();
    return 2;
  }
  if (options->help) {
    std::cout << UsageText();
    return 0;
  }
  if (options->deliverReminders) return RunReminderDelivery(*options);
  if (options->headless) return RunScript(*options, std::cout, std::cerr);
  return RunDesktop(*options);
}
