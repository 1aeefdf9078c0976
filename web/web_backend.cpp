#include "web/web_backend.h"

#include <iostream>

WebBackend::WebBackend(const eng::DesktopOptions& options,
                       const std::vector<std::string>& allowedUrls)
    : sdl_(std::make_unique<eng::DesktopBackend>(options)),
      gate_(sdl_->audio()),
      bridge_(
          options.dataDir, allowedUrls,
          options.log ? options.log : [](const std::string& line) { std::cerr << line << '\n'; }) {}
