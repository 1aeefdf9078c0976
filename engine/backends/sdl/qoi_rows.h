#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/result.h"

struct SDL_Surface;

namespace eng {

// A QOI picture decoded a band of rows at a time into an RGBA32 surface, so that the large
// backdrops can be made over several frames instead of in one long one. The pixels are those
// SDL_image's QOI loader gives for the same file.
class QoiRows {
 public:
  // Reads the whole file and its header; fails for a file that is not a QOI picture.
  [[nodiscard]] static Result<QoiRows> Open(const std::string& file);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] int rowsDone() const { return rowsDone_; }
  [[nodiscard]] bool done() const { return rowsDone_ == height_; }

  // Decodes up to `rows` more rows; returns the first of them (the rows now done end at
  // rowsDone()).
  int DecodeRows(int rows);
  // The surface, for reading the rows done so far; the whole picture once done().
  [[nodiscard]] SDL_Surface& surface() const { return *surface_; }
  // Hands the surface over (to be freed with SDL_FreeSurface).
  [[nodiscard]] SDL_Surface* TakeSurface();

 private:
  struct FreeSurface {
    void operator()(SDL_Surface* s) const;
  };
  QoiRows() = default;

  std::vector<unsigned char> bytes_;
  std::unique_ptr<SDL_Surface, FreeSurface> surface_;
  int width_ = 0, height_ = 0, rowsDone_ = 0;
  // The decoder's state between bands, as the format defines it.
  std::size_t at_ = 0;
  int run_ = 0;
  std::array<std::uint8_t, 4> pixel_{0, 0, 0, 255};
  std::array<std::array<std::uint8_t, 4>, 64> seen_{};
};

}  // namespace eng
