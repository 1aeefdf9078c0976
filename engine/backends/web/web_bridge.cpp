/*
 * Passes the app's platform calls to the page's script and takes the page's answers back. A dialog
 * spans two calls: ShowAlertDialog keeps the callbacks under a fresh id and returns at once, and
 * Answer later finds them by that id. Links go out only when their converted address is in the
 * list the constructor built.
 */
#include "engine/backends/web/web_bridge.h"

#include <emscripten.h>

#include <algorithm>

#include "engine/platform/web_address.h"

namespace {

// The page's own parts (web/page/app.js).
// clang-format off
EM_JS(void, vorn_open_link, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});

EM_JS(void, vorn_show_dialog,
      (int id, const char* title, const char* message, const char* negative, const char* positive,
       const char* neutral),
      {
        const text = (p) => (p ? UTF8ToString(p) : null);
        Module.vornShowDialog(id, text(title), text(message),
                              {negative : text(negative), positive : text(positive),
                               neutral : text(neutral)});
      });
EM_JS(void, vorn_ask_to_notify, (), { Module.vornAskToNotify(); });
// clang-format on

const char* OrNull(const std::optional<std::string>& s) {
  // The page's script turns a null pointer into a JavaScript null, so a missing label stays
  // distinct from an empty one.
  return s ? s->c_str() : nullptr;
}

}  // namespace

// log_ is declared before plan_, so the copy is taken before the original is moved away.
WebBridge::WebBridge(std::string dataDir, const std::vector<std::string>& allowedUrls, LogFn log)
    : log_(log), plan_(std::move(dataDir), std::move(log)) {
  // Addresses that cannot be converted are left out; OpenURL converts its argument the same way
  // before comparing.
  for (const std::string& u : allowedUrls)
    if (auto target = eng::WebAddressFor(u)) allowed_.push_back(*target);
}

WebBridge::~WebBridge() {
  plan_.RetryFailedWrite();  // the last chance to save a plan whose write failed
  FlushPlan();
}

void WebBridge::CallStatic(const std::string& className, const std::string& method,
                           const std::vector<eng::BridgeArg>& args) {
  if (!plan_.Call(className, method, args) && log_)
    log_("No desktop answer for " + className + "." + method + "; ignored");
}

void WebBridge::OpenURL(const std::string& url) {
  const auto target = eng::WebAddressFor(url);
  if (!target || std::find(allowed_.begin(), allowed_.end(), *target) == allowed_.end()) {
    if (log_) log_("Not opening \"" + url + "\": not one of the app's addresses");
    return;
  }
  vorn_open_link(target->c_str());
}

void WebBridge::RequestNotificationPermission() {
  vorn_ask_to_notify();
}

void WebBridge::TakeDelivered(int id, std::int64_t dueUnixMs) {
  for (const eng::PlannedReminder& r : plan_.Read()) {
    // With id 5 shown for 1000 but since planned for 2000, nothing matches and the plan stays.
    if (r.id == id && r.dueUnixMs == dueUnixMs) {
      CallStatic("browser", "CancelNotification", {eng::BridgeArg::Int32(id)});
      return;
    }
  }
}

int WebBridge::ShowAlertDialog(const eng::AlertDialogSpec& spec,
                               std::function<void(int, eng::DialogButton)> onButton,
                               std::function<void(int)> onDismiss) {
  const int id = nextDialog_++;
  // Stored before the page is asked, so the entry is there whenever the answer comes.
  open_[id] = {std::move(onButton), std::move(onDismiss)};
  vorn_show_dialog(id, spec.title.c_str(), spec.message.c_str(), OrNull(spec.negativeLabel),
                   OrNull(spec.positiveLabel), OrNull(spec.neutralLabel));
  return id;
}

void WebBridge::Answer(int id, std::optional<eng::DialogButton> button) {
  const auto it = open_.find(id);
  if (it == open_.end()) return;  // a late or repeated answer
  // Taken out of the map before the callbacks run, so they may open another dialog, and a second
  // answer finds nothing.
  OpenDialog d = std::move(it->second);
  open_.erase(it);
  if (button && d.onButton) d.onButton(id, *button);
  // Runs after a button's callback too, not only on a plain dismissal.
  if (d.onDismiss) d.onDismiss(id);
}
