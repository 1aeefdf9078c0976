#include "engine/backends/web/clip_decoder.h"

#include <SDL.h>
#include <emscripten.h>

#include <limits>

// clang-format off
// Reads the file from the packed assets, decodes it at the mixer's rate on the browser's audio
// decoder, then writes it as signed 16-bit interleaved samples into the room the app gives, a
// slice per task. Mono is spread to every channel. The request is started in a task of its own,
// not in the frame that asks (a new screen asks for several sounds as it is built), and one
// decoding context serves every request of the same format: making one takes a slow phone
// several milliseconds.
EM_JS(void, vorn_decode_clip, (int id, const char* path, int rate, int channels), {
  const file = UTF8ToString(path);
  setTimeout(() => {
    const started = performance.now();
    const fail = (e) => {
      console.warn("Cannot decode " + file + " ahead: " + e);
      _vorn_clip_failed(id);
    };
    let bytes;
    try {
      bytes = FS.readFile(file);
    } catch (e) {
      fail(e);
      return;
    }
    const format = channels + "/" + rate;
    if (!Module.vornDecodeContext || Module.vornDecodeFormat !== format) {
      Module.vornDecodeContext = new OfflineAudioContext(channels, 1, rate);
      Module.vornDecodeFormat = format;
    }
    Module.vornDecodeContext.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)).then((audio) => {
      const frames = audio.length;
      const at = _vorn_clip_decoded(id, frames);
      if (!at) return;
      const sources = [];
      for (let c = 0; c < channels; ++c) sources.push(audio.getChannelData(Math.min(c, audio.numberOfChannels - 1)));
      const slice = 32768;
      let from = 0;
      const fill = () => {
        const to = Math.min(frames, from + slice);
        let out = (at >> 1) + from * channels;
        for (let i = from; i < to; ++i) {
          for (let c = 0; c < channels; ++c) {
            const s = sources[c][i];
            HEAP16[out++] = s >= 1 ? 32767 : s <= -1 ? -32768 : Math.round(s * 32767);
          }
        }
        from = to;
        if (from < frames) setTimeout(fill, 0);
        else {
          console.log(JSON.stringify({ kind: "decode", file, where: "ahead", ms: Math.round(performance.now() - started) }));
          _vorn_clip_filled(id);
        }
      };
      fill();
    }, (e) => fail(e));
  }, 0);
});
// Where each clip was decoded, as one JSON line: the browser tests read them.
EM_JS(void, vorn_note_decode_in_frame, (const char* path), {
  console.log(JSON.stringify({ kind: "decode", file: UTF8ToString(path), where: "frame" }));
});
// clang-format on

void ClipDecoder::DecodingInFrame(const std::string& file) {
  vorn_note_decode_in_frame(file.c_str());
}

bool ClipDecoder::Ready(const std::string& file) const {
  return mixer_.IsLoaded(file);
}

void ClipDecoder::Request(const std::string& file) {
  for (const auto& [id, p] : pending_)
    if (p.file == file) return;
  const eng::SdlAudio::Format f = mixer_.format();
  if (f.frequency <= 0 || f.channels <= 0) {
    // No sound device: nothing to decode for; the mixer stays silent as before.
    arrived_(file);
    return;
  }
  const int id = nextId_++;
  pending_[id] = {file};
  vorn_decode_clip(id, file.c_str(), f.frequency, f.channels);
}

void* ClipDecoder::Decoded(int id, int frames) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return nullptr;
  const int channels = mixer_.format().channels;
  const std::size_t bytes = static_cast<std::size_t>(frames) * channels * 2;
  if (frames <= 0 || channels <= 0 || bytes > std::numeric_limits<std::uint32_t>::max()) {
    Failed(id);
    return nullptr;
  }
  it->second.samples = SDL_malloc(bytes);
  if (!it->second.samples) {
    Failed(id);
    return nullptr;
  }
  it->second.bytes = bytes;
  return it->second.samples;
}

void ClipDecoder::Filled(int id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  mixer_.Adopt(it->second.file, it->second.samples, it->second.bytes);
  it->second.samples = nullptr;
  Finish(id);
}

void ClipDecoder::Failed(int id) {
  const auto it = pending_.find(id);
  if (it == pending_.end()) return;
  SDL_free(it->second.samples);
  it->second.samples = nullptr;
  Finish(id);
}

void ClipDecoder::Finish(int id) {
  const std::string file = pending_.at(id).file;
  pending_.erase(id);
  arrived_(file);
}
