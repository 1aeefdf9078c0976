// The page around the app: the canvas, the back key, sound unlocking, the background pause,
// dialogs drawn in the page, the goodbye screen and the offline cache. The app itself is
// vorn.js + vorn.wasm; it prints what it does as JSON lines on the console.
"use strict";

(function () {
  const scenes = ["1_Homepage", "2_FlashCard", "3_MiniGame"];
  const scene = new URLSearchParams(location.search).get("scene");
  let ready = false;
  let dialogId = 0;
  let soundUnlocked = false;

  const call = (name, ...args) => {
    if (ready && Module["_" + name]) Module["_" + name](...args);
  };

  // Dialogs: the same title, message and buttons as the app asks for, in the same roles.
  const dialog = document.getElementById("dialog");
  const roleNumber = { positive: 0, negative: 1, neutral: 2 };
  function answerDialog(button) {
    if (!dialogId) return;
    const id = dialogId;
    dialogId = 0;
    dialog.hidden = true;
    call("vorn_dialog_answer", id, button);
  }
  function showDialog(id, title, message, labels) {
    if (dialogId) answerDialog(-1);
    dialogId = id;
    document.getElementById("dialog-title").textContent = title || "";
    document.getElementById("dialog-message").textContent = message || "";
    for (const b of dialog.querySelectorAll("button")) {
      const label = labels[b.dataset.role];
      b.hidden = label === null || label === undefined;
      b.textContent = label || "";
    }
    dialog.hidden = false;
  }
  for (const b of dialog.querySelectorAll("button")) {
    b.addEventListener("click", (e) => {
      e.stopPropagation();
      answerDialog(roleNumber[b.dataset.role]);
    });
  }
  dialog.addEventListener("click", (e) => {
    if (e.target === dialog) answerDialog(-1);  // a tap beside the box dismisses it
  });

  // The back key: Escape, or the phone's back gesture (the browser's history back). The page
  // keeps one history entry of its own above the page, so going back never leaves the app.
  function trapBack() {
    if (!history.state || history.state.vorn !== "app") history.pushState({ vorn: "app" }, "");
  }
  function back() {
    if (dialogId) answerDialog(-1);
    else call("vorn_back_key");
  }
  history.replaceState({ vorn: "page" }, "");
  trapBack();
  window.addEventListener("popstate", () => {
    trapBack();
    back();
  });
  window.addEventListener(
    "keydown",
    (e) => {
      if (e.key !== "Escape" || !dialogId) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      answerDialog(-1);
    },
    true
  );

  // Sound: browsers let a page play only after a touch, a click or a key. A finger counts only
  // once it is lifted, so the end of a touch unlocks too.
  const unlockEvents = ["pointerdown", "pointerup", "touchstart", "touchend", "keydown"];
  function unlockSound() {
    trapBack();
    if (soundUnlocked || !ready) return;
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    const done = () => {
      if (soundUnlocked) return;
      soundUnlocked = true;
      call("vorn_audio_unlocked");
      for (const t of unlockEvents) window.removeEventListener(t, unlockSound, true);
    };
    if (!ctx || ctx.state === "running") done();
    else ctx.resume().then(done, () => {});
  }
  for (const t of unlockEvents) window.addEventListener(t, unlockSound, { capture: true, passive: true });

  // A tab in the background is the app's pause; coming back is resume. The sound stops with it
  // and goes on where it was, as the app's clock does.
  document.addEventListener("visibilitychange", () => {
    call("vorn_set_hidden", document.hidden ? 1 : 0);
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!ctx || !soundUnlocked) return;
    (document.hidden ? ctx.suspend() : ctx.resume()).catch(() => {});
  });
  window.addEventListener("pagehide", () => call("vorn_page_hide"));
  // A long press would open the browser's menu over the app.
  window.addEventListener("contextmenu", (e) => e.preventDefault());

  window.Module = {
    canvas: document.getElementById("canvas"),
    arguments: scenes.includes(scene) ? [scene] : [],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      ready = true;
    },
    vornShowDialog: showDialog,
    vornFirstFrame: () => {
      performance.mark("vorn-first-frame");
    },
    vornEnded: () => {
      answerDialog(-1);
      document.getElementById("canvas").hidden = true;
      document.getElementById("goodbye").hidden = false;
      console.log(JSON.stringify({ kind: "page", state: "ended" }));
    },
    vornPersisted: () => {
      console.log(JSON.stringify({ kind: "page", state: "stored" }));
    },
  };

  // Kept for the next visit with no network.
  if ("serviceWorker" in navigator) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((e) => console.warn("No offline copy: " + e));
    });
  }
})();
