#pragma once
#include <cstddef>
#include <string>

namespace eng {

// How reading a small file of ours went.
enum class RegularFileRead { Ok, Missing, Failed, NotRegular, TooLarge };

// Reads `path` into `out` only if it is a regular file of at most `maxBytes`: a FIFO, a device
// or a link to one in its place must neither block nor flood the reader (the open itself does
// not wait on a FIFO). kFailed sets `err` to the errno.
[[nodiscard]] RegularFileRead ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                              std::string& out, int& err);

}  // namespace eng
