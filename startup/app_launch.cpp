/*
 * Checks that the app can start, then builds the engine with its paths, its scene list and the
 * screen to open after start-up. PrepareAppFolders makes the folder in which LaunchApp places the
 * preferences file, so it belongs before LaunchApp.
 */
#include "startup/app_launch.h"

#include <filesystem>
#include <system_error>

#include "app/names_content.h"
#include "startup/scene_list.h"
#include "startup/vorn_initialization.h"

eng::Result<void> PrepareAppFolders(const AppLaunch& launch) {
  if (const auto& names = ReadNamesContent(launch.assetDir); !names)
    return eng::Failure{names.error()};
  std::error_code ec;
  // A folder that already exists is not an error: ec stays clear and the launch goes on.
  std::filesystem::create_directories(launch.dataDir, ec);
  if (ec)
    return eng::Failure{"cannot make the data folder " + launch.dataDir + ": " + ec.message()};
  return {};
}

std::unique_ptr<eng::Engine> LaunchApp(eng::Backend& backend, const AppLaunch& launch) {
  eng::EngineConfig config;
  config.assetRoot = launch.assetDir;
  config.prefsPath = launch.dataDir + "/prefs.txt";
  config.dataDir = launch.dataDir;
  config.listener = launch.listener;
  auto engine = std::make_unique<eng::Engine>(backend, config);
  engine->SetBuildList(AppBuildList());
  Vorn_Initialization::HandOverOf(*engine).sceneAfterStartup = launch.scene;
  return engine;
}
