// The app's entry point: the desktop window, or the automation driver on the virtual clock.
#include <iostream>
#include <string>
#include <vector>

#include "desktop/desktop_run.h"
#include "desktop/headless_session.h"
#include "desktop/launch_options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ParsedOptions parsed = ParseLaunchOptions(args);
  if (!parsed.error.empty()) {
    std::cerr << "error: " << parsed.error << "\n" << UsageText();
    return 2;
  }
  if (parsed.options.help) {
    std::cout << UsageText();
    return 0;
  }
  if (parsed.options.deliverReminders) return RunReminderDelivery(parsed.options);
  if (parsed.options.headless) return RunScript(parsed.options, std::cout, std::cerr);
  return RunDesktop(parsed.options);
}
