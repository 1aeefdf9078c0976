/*
 * Decodes a QOI picture in bands. Open loads the whole file, checks the header and makes the
 * surface; each DecodeRows call then goes on where the last one stopped. The read position, the
 * rest of a run, the last pixel and the 64 remembered pixels live in the object, because a run or
 * a reference to an earlier pixel can cross from one band into the next.
 */
#include "engine/backends/sdl/qoi_rows.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace eng {

namespace {

constexpr std::size_t kHeaderBytes = 14;
constexpr std::size_t kEndBytes = 8;  // the stream ends with seven zero bytes and a one
// The format's own limit, which also keeps width * height * 4 within an int.
constexpr std::int64_t kMaxPixels = 400'000'000;

std::uint32_t BigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

// The slot of a pixel in seen_. The opaque black that decoding starts from goes to 255 * 11 % 64 =
// 53.
int Hash(const std::array<std::uint8_t, 4>& px) {
  return (px[0] * 3 + px[1] * 5 + px[2] * 7 + px[3] * 11) % 64;
}

}  // namespace

void QoiRows::FreeSurface::operator()(SDL_Surface* s) const {
  SDL_FreeSurface(s);
}

Result<QoiRows> QoiRows::Open(const std::string& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) return Failure{"Cannot read picture " + file + ": " + SDL_GetError()};
  QoiRows q;
  const Sint64 size = SDL_RWsize(rw);
  if (size > 0) {
    q.bytes_.resize(static_cast<std::size_t>(size));
    // A short read leaves the buffer empty, so the size check below refuses the file.
    if (SDL_RWread(rw, q.bytes_.data(), 1, q.bytes_.size()) != q.bytes_.size()) q.bytes_.clear();
  }
  SDL_RWclose(rw);
  if (q.bytes_.size() < kHeaderBytes + kEndBytes || std::memcmp(q.bytes_.data(), "qoif", 4) != 0)
    return Failure{"Not a QOI picture: " + file};
  const std::uint32_t w = BigEndian32(&q.bytes_[4]), h = BigEndian32(&q.bytes_[8]);
  const int channels = q.bytes_[12], colourSpace = q.bytes_[13];
  // Dividing avoids an overflowing product: a width of 20000 allows heights up to 20000. The zero
  // test must come first, as w is the divisor.
  if (w == 0 || h == 0 || std::int64_t{h} > kMaxPixels / w || channels < 3 || channels > 4 ||
      colourSpace > 1)
    return Failure{"Bad QOI header: " + file};
  q.width_ = static_cast<int>(w);
  q.height_ = static_cast<int>(h);
  q.surface_.reset(
      SDL_CreateRGBSurfaceWithFormat(0, q.width_, q.height_, 32, SDL_PIXELFORMAT_RGBA32));
  if (!q.surface_) return Failure{"Cannot make a picture for " + file + ": " + SDL_GetError()};
  q.at_ = kHeaderBytes;
  return q;
}

int QoiRows::DecodeRows(int rows) {
  const int first = rowsDone_;
  const int last = std::min(height_, rowsDone_ + std::max(0, rows));
  const std::size_t end = bytes_.size() - kEndBytes;
  const unsigned char* in = bytes_.data();
  auto* base = static_cast<unsigned char*>(surface_->pixels);
  for (int y = first; y < last; ++y) {
    unsigned char* out = base + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
    for (int x = 0; x < width_; ++x, out += 4) {
      // With no run left and the data used up, neither branch is taken, and the last pixel fills
      // the rest of the picture.
      if (run_ > 0) {
        --run_;
      } else if (at_ < end) {
        // Every chunk is at most five bytes and the end marker has eight: no read leaves the file.
        const std::uint8_t b = in[at_++];
        // 0xFE and 0xFF also have both top bits set, so they must be tested before the run chunk.
        // This chunk keeps the previous alpha.
        if (b == 0xFE) {
          pixel_[0] = in[at_];
          pixel_[1] = in[at_ + 1];
          pixel_[2] = in[at_ + 2];
          at_ += 3;
        } else if (b == 0xFF) {
          std::memcpy(pixel_.data(), in + at_, 4);
          at_ += 4;
        } else if ((b & 0xC0) == 0x00) {
          // The top two bits are zero, so b is itself a slot from 0 to 63.
          pixel_ = seen_[b];
        } else if ((b & 0xC0) == 0x40) {
          // Each two-bit field means -2 to 1, and the cast wraps: 255 plus 1 becomes 0.
          pixel_[0] = static_cast<std::uint8_t>(pixel_[0] + ((b >> 4) & 3) - 2);
          pixel_[1] = static_cast<std::uint8_t>(pixel_[1] + ((b >> 2) & 3) - 2);
          pixel_[2] = static_cast<std::uint8_t>(pixel_[2] + (b & 3) - 2);
        } else if ((b & 0xC0) == 0x80) {
          const std::uint8_t b2 = in[at_++];
          // Red and blue are stored relative to the green change. Bytes 0xA5 0x79 give green +5,
          // red 5 - 8 + 7 = +4 and blue 5 - 8 + 9 = +6.
          const int green = (b & 0x3F) - 32;
          pixel_[0] = static_cast<std::uint8_t>(pixel_[0] + green - 8 + ((b2 >> 4) & 0x0F));
          pixel_[1] = static_cast<std::uint8_t>(pixel_[1] + green);
          pixel_[2] = static_cast<std::uint8_t>(pixel_[2] + green - 8 + (b2 & 0x0F));
        } else {
          // Counts the pixels after this one: 0xC4 covers five in all, this one and four more.
          run_ = b & 0x3F;
        }
        seen_[static_cast<std::size_t>(Hash(pixel_))] = pixel_;
      }
      std::memcpy(out, pixel_.data(), 4);
    }
  }
  rowsDone_ = last;
  return first;
}

// Leaves surface_ null, so neither DecodeRows nor surface() may be called afterwards.
SDL_Surface* QoiRows::TakeSurface() {
  return surface_.release();
}

}  // namespace eng
