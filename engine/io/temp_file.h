#pragma once
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace eng {

// Files of ours that are saved whole or not at all (the store, the reminder plan, the reminder
// timer's units) are written to a temp file beside them and renamed over them.

// This process's temp file for `path`: "<path>.tmp-<pid>". Two processes saving the same file
// (the app and the reminder delivery, say) never write into each other's temp file.
[[nodiscard]] std::string OwnTempPath(const std::string& path);

// Removes the temp files for `path` that processes no longer running left behind (a save cut
// short by a kill). One of a process still running may be a save in progress and stays, and
// so does anything named otherwise or a folder.
void RemoveDeadTempFiles(const std::string& path);

// Creates `path` afresh for writing (the temp file of an atomic save) and returns its
// descriptor, or -1 with errno set. Never writes through a link planted at that name and never
// shares the file with another writer: exclusive, not following a symlink, readable by the
// owner only. Something left at that name (a dead process's file, a link) is removed first; a
// folder is not.
[[nodiscard]] int CreateTempFile(const std::string& path);

// Writes all of `data`, going on after interruptions; false with errno set on failure.
[[nodiscard]] bool WriteAll(int fd, std::string_view data);

// Makes a rename in `folder` durable. Best effort: some filesystems refuse fsync on folders.
void SyncFolder(const std::string& folder);

// Replaces `path` with `content` through OwnTempPath: afterwards the file holds the old content
// or the new, never a mix, and no temp file is left. On failure `why` names the step, the temp
// file and the error ("write <temp>: No space left on device").
[[nodiscard]] Result<void> ReplaceFile(const std::string& path, std::string_view content);

}  // namespace eng
