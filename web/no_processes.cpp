// A page starts no processes. The desktop's link opener (xdg-open) is linked in with the rest of
// its bridge but never called here: WebBridge opens links in the page. This keeps the link whole.
#include <errno.h>
#include <spawn.h>

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*,
                            const posix_spawnattr_t*, char* const[], char* const[]) {
  return ENOSYS;
}
