#include "desktop/desktop_run.h"

#include <iostream>

int RunDesktop(const LaunchOptions&) {
  std::cerr << "error: this build has no desktop window\n";
  return 2;
}
