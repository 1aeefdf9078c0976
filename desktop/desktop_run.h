#pragma once
#include "driver/launch_options.h"

// Opens the window and runs the app until it quits or the window is closed.
int RunDesktop(const LaunchOptions& options);

// Shows the reminders that are due on the desktop's notification service, then ends; started
// by the per-user reminder timer that the app keeps.
int RunReminderDelivery(const LaunchOptions& options);
