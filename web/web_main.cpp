// The app in the browser: the same launcher as the desktop, stepped on the page's animation frame
// with the same fixed ticks. The page (web/page/app.js) loads the store from IndexedDB before
// main runs and calls the exported functions below for what only the page sees.
#include <SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends/web/store_watch.h"
#include "engine/backends/web/web_backend.h"
#include "engine/scene/engine.h"
#include "engine/scene/ui.h"
#include "startup/app_launch.h"
#include "web/app_addresses.h"
#include "web/page_label.h"

namespace {

constexpr const char* kAssetDir = "/assets";
constexpr const char* kDataDir = "/data";  // IndexedDB-backed, mounted by the page
// The main thread's time per frame for making a new screen's pictures and texts: a slow phone's
// frame stays well short of a long task (50 ms), and a fast one is done in a few frames.
constexpr double kPrepareSeconds = 0.012;

// clang-format off
EM_JS(int, vorn_page_width, (), { return window.innerWidth; });
EM_JS(int, vorn_page_height, (), { return window.innerHeight; });
// Copies the data folder to IndexedDB; the page queues one more copy if one is under way.
EM_JS(void, vorn_persist, (), { Module.vornPersist(); });
EM_JS(void, vorn_first_frame, (), { Module.vornFirstFrame(); });
// Counts the file system's calls that can change a file or a folder (all but the console's
// writes), so that the data folder is looked at only after one: reading it every frame costs a
// tenth of a drag frame on a slow phone. Without a counter (-1), every frame looks.
EM_JS(void, vorn_count_file_changes, (), {
  if (typeof FS !== "object") return;
  Module.vornFileChanges = 0;
  const changing = ["write", "truncate", "ftruncate", "rename", "unlink", "rmdir", "mknod",
                    "symlink", "chmod", "fchmod", "utime"];
  for (const name of changing) {
    const call = FS[name];
    if (typeof call !== "function") continue;
    FS[name] = function(first) {
      const toConsole = name === "write" && first && typeof first.path === "string" &&
                      first.path.startsWith("/dev/");
      if (!toConsole) Module.vornFileChanges++;
      return call.apply(this, arguments);
    };
  }
});
EM_JS(double, vorn_file_changes, (), {
  return Module.vornFileChanges === undefined ? -1 : Module.vornFileChanges;
});
EM_JS(void, vorn_ended, (), { Module.vornEnded(); });
// One whole line to the console: stdout would hand it to the page a character at a time.
EM_JS(void, vorn_print_line, (const char* line), { out(UTF8ToString(line)); });
EM_JS(void, vorn_describe, (const char* language, const char* label), {
  Module.vornDescribe(UTF8ToString(language), UTF8ToString(label));
});
// clang-format on

struct WebApp {
  // Start-up runs as tasks of the page one after another while the page's splash shows, so that
  // none is one long task: the data folders and SDL, the window with its renderer (the WebGL
  // context and SDL's shaders: one call), the engine, the first step, then the first picture
  // made a slice a task, and only then drawn. The loop's frames wait for it.
  enum class Boot { Folders, Window, Engine, FirstStep, FirstPicture, Running };
  Boot boot = Boot::Folders;
  bool bootQueued = false;
  std::string launchScene;
  std::vector<std::string> storeLines;  // what the page's store said before the engine was there
  std::unique_ptr<WebBackend> backend;
  std::unique_ptr<eng::Engine> engine;
  std::optional<StoreWatch> store;
  double lastMs = 0;
  bool firstFrameShown = false;
  // A new screen: built in one frame, stepped once in the next (its start), then its first
  // picture made over as many frames as it takes and drawn.
  enum class Entry { None, Built, Preparing };
  Entry entry = Entry::None;
  int preparedFrames = 0;
  bool ended = false;
  double fileChangesSeen = -2;  // none seen yet: the first frame looks at the data folder
  bool hidden = false;
  bool soundsCame = false;  // the page has put them in place; taken once the tab is shown
  PageDescription described;
  int framesSinceDescribed = 0;
  // The main thread's work in our frames since the last report, for the measurements.
  int frames = 0;
  double workMs = 0, maxWorkMs = 0;
};

WebApp& App() {
  static WebApp app;
  return app;
}

void Persist() {
  WebApp& a = App();
  a.backend->webBridge().FlushPlan();
  const double changes = vorn_file_changes();
  if (changes >= 0 && changes == a.fileChangesSeen) return;
  a.fileChangesSeen = changes;
  if (a.store->Changed()) vorn_persist();
}

// Keys go to the app only while no page dialog is open: the dialog answers them itself.
// The page's language and the canvas's label follow the app a few times a second.
void Describe() {
  WebApp& a = App();
  constexpr int kEveryFrames = 10;
  if (++a.framesSinceDescribed < kEveryFrames) return;
  a.framesSinceDescribed = 0;
  PageDescription now = DescribePage(*a.engine);
  if (now == a.described) return;
  a.described = std::move(now);
  vorn_describe(a.described.language.c_str(), a.described.label.c_str());
}

void PumpEvents() {
  WebApp& a = App();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
    if (key && a.backend->webBridge().dialogOpen()) continue;
    a.backend->sdl().HandleEvent(*a.engine, e);
  }
}

void End() {
  WebApp& a = App();
  a.ended = true;
  a.engine->Shutdown();
  Persist();
  emscripten_cancel_main_loop();
  a.engine.reset();
  a.backend.reset();
  vorn_ended();
}

void CountWork(double since) {
  WebApp& a = App();
  const double work = emscripten_get_now() - since;
  ++a.frames;
  a.workMs += work;
  if (work > a.maxWorkMs) a.maxWorkMs = work;
}

// The new screen's first picture is made a slice per frame while the canvas keeps showing the
// closed curtain; its clock and its input wait, so that the curtain then opens from where it
// stood and every picture and text is in place when it does.
void PrepareEntry() {
  WebApp& a = App();
  eng::SdlRenderer& renderer = a.backend->sdl().renderer();
  const eng::DrawList list = a.engine->BuildDrawList();
  ++a.preparedFrames;
  if (!renderer.Prepare(list, kPrepareSeconds)) return;
  a.entry = WebApp::Entry::None;
  const int before = renderer.rasterisations();
  a.backend->sdl().DrawFrame(list);
  if (!a.firstFrameShown) {
    a.firstFrameShown = true;
    vorn_first_frame();
  }
  // For the browser tests: what the screen's first drawn frame still had to make (nothing).
  a.engine->trace().Emit("entry", {{"scene", a.engine->activeSceneName()},
                                   {"frames", a.preparedFrames},
                                   {"made_in_first_frame", renderer.rasterisations() - before}});
  a.preparedFrames = 0;
}

void PrintLine(const eng::TraceEvent& e) {
  vorn_print_line(e.toJsonLine().c_str());
}

void Fail(const std::string& why) {
  std::fprintf(stderr, "error: %s\n", why.c_str());
  App().ended = true;
  emscripten_cancel_main_loop();
}

void OpenSoundTask(void*);

// One step of start-up. A failure is said on the console and stops the loop.
void BootStep() {
  WebApp& a = App();
  AppLaunch launch{kAssetDir, kDataDir, a.launchScene};
  launch.listener = PrintLine;
  if (a.boot == WebApp::Boot::Folders) {
    if (const eng::Result<void> ready = PrepareAppFolders(launch); !ready) {
      Fail(ready.error());
      return;
    }
    // The window's own SDL_Init then finds SDL started (without sound if the browser has none:
    // the window says so then).
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS);
    a.boot = WebApp::Boot::Window;
    return;
  }
  if (a.boot == WebApp::Boot::Window) {
    eng::SdlOptions options;
    options.assetRoot = kAssetDir;
    options.width = vorn_page_width();
    options.height = vorn_page_height();
    eng::Result<std::unique_ptr<WebBackend>> opened =
        WebBackend::Open(options, kDataDir, AppAddresses());
    if (!opened) {
      Fail(opened.error());
      return;
    }
    a.backend = std::move(opened).value();
    a.boot = WebApp::Boot::Engine;
    return;
  }
  if (a.boot == WebApp::Boot::Engine) {
    a.engine = LaunchApp(*a.backend, launch);
    a.store.emplace(kDataDir);
    for (const std::string& line : a.storeLines) a.engine->log().Info(line);
    a.storeLines.clear();
    a.boot = WebApp::Boot::FirstStep;
    a.lastMs = emscripten_get_now();
    return;
  }
  if (a.boot == WebApp::Boot::FirstStep) {
    const double now = emscripten_get_now();
    const double dt = (now - a.lastMs) / 1000.0;
    a.lastMs = now;
    PumpEvents();
    a.engine->Step(dt);
    if (a.engine->quitRequested()) {
      End();
      return;
    }
    Persist();
    a.boot = WebApp::Boot::FirstPicture;
    a.entry = WebApp::Entry::Preparing;
    return;
  }
  // The start-up screen's first picture, made as a new screen's is under the closed curtain:
  // the page's splash (the same picture) stands meanwhile and hands over once it is drawn whole.
  PrepareEntry();
  Persist();
  if (a.entry == WebApp::Entry::None) {
    a.boot = WebApp::Boot::Running;
    a.lastMs = emscripten_get_now();
    emscripten_async_call(OpenSoundTask, nullptr, 0);
  }
}

void QueueBoot();

// The sound device (the page's audio context), once, in a task of its own after the first frame
// (a long while of a slow phone's main thread), and not while the tab is in the background:
// coming back asks again.
void OpenSoundTask(void*) {
  WebApp& a = App();
  if (a.ended || a.hidden || !a.backend) return;
  a.backend->sdl().OpenSound();
}

void BootTask(void*) {
  WebApp& a = App();
  a.bootQueued = false;
  if (a.ended) return;
  // In the background the app does not step: vorn_set_hidden goes on with it.
  if (a.hidden && a.boot >= WebApp::Boot::FirstStep) return;
  const double now = emscripten_get_now();
  BootStep();
  CountWork(now);
  if (!a.ended && a.boot != WebApp::Boot::Running) QueueBoot();
}

void QueueBoot() {
  WebApp& a = App();
  if (a.bootQueued) return;
  a.bootQueued = true;
  emscripten_async_call(BootTask, nullptr, 0);
}

void Frame() {
  WebApp& a = App();
  if (a.ended) return;
  const double now = emscripten_get_now();
  if (a.boot != WebApp::Boot::Running) return;  // start-up runs in tasks of its own
  if (a.entry == WebApp::Entry::Preparing) {
    PrepareEntry();
    Persist();
    a.lastMs = emscripten_get_now();
    CountWork(now);
    return;
  }
  const double dt = (now - a.lastMs) / 1000.0;
  a.lastMs = now;
  PumpEvents();
  const int sceneBefore = a.engine->activeSceneIndex();
  a.engine->Step(dt);
  if (a.engine->quitRequested()) {
    End();
    return;
  }
  // A screen built in this step, under the closed curtain, is not drawn yet: building it, its
  // start in the next step and making its pictures and texts are tasks of the page short of a
  // long one. The canvas keeps showing the curtain meanwhile.
  const bool sceneBuilt = a.engine->activeSceneIndex() != sceneBefore;
  if (sceneBuilt) {
    a.entry = WebApp::Entry::Built;
  } else if (a.entry == WebApp::Entry::Built) {
    // The screen's start ran in this step; its pictures and texts are made from the next frame
    // on, so that the start and a slice of making them do not add up to one long task.
    a.entry = WebApp::Entry::Preparing;
  } else {
    a.backend->sdl().DrawFrame(a.engine->BuildDrawList());
  }
  Persist();
  Describe();
  CountWork(now);
}

// The sounds in place: the device opened (decoding them ahead needs its format) and the gate
// told. Not while the tab is in the background, where no sound may start.
void TakeSounds() {
  WebApp& a = App();
  if (!a.backend || !a.soundsCame || a.hidden || a.backend->gate().soundsHere()) return;
  a.backend->sdl().OpenSound();
  a.backend->gate().SoundsArrived();
}

}  // namespace

extern "C" {

// The back gesture or button of the phone (the browser's history back).
EMSCRIPTEN_KEEPALIVE void vorn_back_key() {
  WebApp& a = App();
  if (!a.engine || a.ended) return;
  a.engine->input().KeyDown(eng::Key::Escape);
  a.engine->input().KeyUp(eng::Key::Escape);
}

// The tab went to the background (1) or came back (0). While hidden no frame runs, so the pause
// step and the writes it makes happen here and now.
EMSCRIPTEN_KEEPALIVE void vorn_set_hidden(int hidden) {
  WebApp& a = App();
  a.hidden = hidden != 0;
  if (!a.hidden && !a.ended && a.boot != WebApp::Boot::Running) QueueBoot();
  if (!a.hidden && !a.ended && a.boot == WebApp::Boot::Running)
    emscripten_async_call(OpenSoundTask, nullptr, 0);
  if (!a.engine || a.ended) return;
  a.engine->SetPaused(hidden != 0);
  if (hidden == 0) a.lastMs = emscripten_get_now();
  TakeSounds();
  Persist();
}

// The page is going away (tab closed, reload): what is written is persisted now.
EMSCRIPTEN_KEEPALIVE void vorn_page_hide() {
  WebApp& a = App();
  if (a.engine && !a.ended) Persist();
}

EMSCRIPTEN_KEEPALIVE void vorn_audio_unlocked() {
  WebApp& a = App();
  if (!a.engine || a.ended || a.backend->gate().unlocked()) return;
  a.backend->gate().Unlock();
  a.engine->log().Info("Sound unlocked by the first touch");
}

// The page has put the sounds and the music in place.
EMSCRIPTEN_KEEPALIVE void vorn_sounds_arrived() {
  WebApp& a = App();
  if (!a.backend || a.ended) return;
  a.soundsCame = true;
  TakeSounds();
}

// The page's answers to ClipDecoder's requests.
EMSCRIPTEN_KEEPALIVE void* vorn_clip_decoded(int id, int frames) {
  WebApp& a = App();
  return a.backend && !a.ended ? a.backend->decoder().Decoded(id, frames) : nullptr;
}

EMSCRIPTEN_KEEPALIVE void vorn_clip_filled(int id) {
  WebApp& a = App();
  if (a.backend && !a.ended) a.backend->decoder().Filled(id);
}

EMSCRIPTEN_KEEPALIVE void vorn_clip_failed(int id) {
  WebApp& a = App();
  if (a.backend && !a.ended) a.backend->decoder().Failed(id);
}

// The answer to a page dialog: 0 positive, 1 negative, 2 neutral, -1 dismissed.
EMSCRIPTEN_KEEPALIVE void vorn_dialog_answer(int id, int button) {
  WebApp& a = App();
  if (!a.backend || a.ended) return;
  std::optional<eng::DialogButton> b;
  if (button == 0) b = eng::DialogButton::Positive;
  if (button == 1) b = eng::DialogButton::Negative;
  if (button == 2) b = eng::DialogButton::Neutral;
  a.backend->webBridge().Answer(id, b);
}

// For the browser tests, as the driver's paths and state: where the object at PATH is drawn
// (screen pixels of the canvas) with its text if it shows one, and what the store holds, each as
// one JSON line.
EMSCRIPTEN_KEEPALIVE void vorn_locate(const char* path) {
  WebApp& a = App();
  if (!a.engine || a.ended) return;
  eng::GameObject* o = a.engine->FindByPath(path);
  if (!o || !o->activeInHierarchy()) {
    a.engine->trace().Emit("locate", {{"path", path}, {"found", false}});
    return;
  }
  const eng::RectF r = a.engine->ScreenRect(*o);
  const eng::Text* text = o->GetComponent<eng::Text>();
  a.engine->trace().Emit("locate", {{"path", path},
                                    {"found", true},
                                    {"x", r.x + r.w / 2},
                                    {"y", r.y + r.h / 2},
                                    {"w", r.w},
                                    {"h", r.h},
                                    {"text", text ? eng::Json(text->text) : eng::Json()}});
}

// For the browser tests: the app's own clock (the `t` of its lines), so that a test waits for
// game time to pass rather than for the wall clock; -1 before the app runs.
EMSCRIPTEN_KEEPALIVE double vorn_game_seconds() {
  WebApp& a = App();
  return a.engine ? a.engine->time().time : -1;
}

// The service worker showed these reminders: they leave the plan, which is stored at once (the
// tab may be in the background, where no frame runs).
EMSCRIPTEN_KEEPALIVE void vorn_reminder_delivered(int id, double dueUnixMs) {
  WebApp& a = App();
  if (!a.engine || a.ended) return;
  a.backend->webBridge().TakeDelivered(id, static_cast<std::int64_t>(dueUnixMs));
  Persist();
}

// What the page's store says (a record set aside, a write-back that failed), in the app's log.
EMSCRIPTEN_KEEPALIVE void vorn_store_log(const char* text) {
  WebApp& a = App();
  if (a.ended) return;
  if (!a.engine) {
    a.storeLines.emplace_back(text);
    return;
  }
  a.engine->log().Info(text);
}

EMSCRIPTEN_KEEPALIVE void vorn_dump_store() {
  WebApp& a = App();
  if (!a.engine || a.ended) return;
  eng::Json::Object store;
  for (const auto& [k, e] : a.engine->prefs().entries())
    store.emplace_back(k, e.isInt ? eng::Json(e.intValue) : eng::Json(e.text));
  a.engine->trace().Emit("store", {{"prefs", eng::Json(std::move(store))}});
}

// How long our frames took on the main thread since the last call (input, the frame step,
// drawing, store checks), as one JSON line.
EMSCRIPTEN_KEEPALIVE void vorn_frame_report() {
  WebApp& a = App();
  if (!a.engine || a.ended) return;
  a.engine->trace().Emit("frames", {{"count", a.frames},
                                    {"mean_ms", a.frames ? a.workMs / a.frames : 0.0},
                                    {"max_ms", a.maxWorkMs}});
  a.frames = 0;
  a.workMs = a.maxWorkMs = 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  // The loop first: SDL's renderer sets its timing on it. Everything else is a task of its own.
  emscripten_set_main_loop(Frame, 0, 0);
  vorn_count_file_changes();
  App().launchScene = argc > 1 ? argv[1] : "";
  QueueBoot();
  return 0;
}
