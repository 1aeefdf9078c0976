#pragma once
#include "desktop/launch_options.h"

// Opens the window and runs the app until it quits or the window is closed.
int RunDesktop(const LaunchOptions& options);
