#include "web/web_backend.h"

#include <iostream>

WebBackend::WebBackend(const eng::DesktopOptions& options,
                       const std::vector<std::string>& allowedUrls)
    : sdl_(std::make_unique<eng::DesktopBackend>(options)),
      decoder_(sdl_->mixer(), [this](const std::string& file) { gate_.ClipArrived(file); }),
      gate_(sdl_->audio(), &decoder_),
      bridge_(
          options.dataDir, allowedUrls,
          options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }) {}
