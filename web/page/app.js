// The page around the app: the canvas, the back key, sound unlocking, the background pause,
// dialogs drawn in the page, the goodbye screen and the offline cache. The app itself is
// vorn.js + vorn.wasm; it prints what it does as JSON lines on the console.
"use strict";

(function () {
  document.documentElement.classList.remove("no-js");
  // The scenes `?scene=` may open: app/scene_names.h's kOpenable (a test holds the two alike).
  const scenes = ["1_Homepage", "2_FlashCard", "3_MiniGame", "4_StarSky"];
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

  // The store is full: told once, in plain words, to whoever holds the phone.
  const storeFull = document.getElementById("store-full");
  document.getElementById("store-full-ok").addEventListener("click", (e) => {
    e.stopPropagation();
    storeFull.hidden = true;
  });
  function showStoreFull() {
    storeFull.hidden = false;
    console.log(JSON.stringify({ kind: "page", state: "store-full" }));
  }

  // Reminders. A grown-up turning them on in the information panel (past the grown-up gate) is
  // the only moment the page asks for leave to notify; it then says plainly what this browser
  // can deliver. The service worker shows what falls due (sw.js): on this page's timer while the
  // page is open, and on a periodic sync, which only some browsers give an installed app.
  const REMINDER_TAG = "vorn-reminders";
  const MAX_TIMER_MS = 6 * 3600 * 1000;
  const notes = {
    arrive: [
      "Reminders will arrive on this device, also while the app is closed.",
      "Peringatan akan sampai ke peranti ini, walaupun semasa aplikasi ditutup.",
    ],
    whileOpen: [
      "This browser shows reminders only while the app is open, also in the background. Once it is closed, no reminder arrives. Some browsers deliver them to the app added to the home screen.",
      "Pelayar ini menunjukkan peringatan hanya semasa aplikasi dibuka, termasuk di latar belakang. Setelah ditutup, tiada peringatan yang sampai. Sesetengah pelayar menghantarnya kepada aplikasi yang ditambah ke skrin utama.",
    ],
    blocked: [
      "Notifications are blocked for this app in the browser, so no reminder can arrive. They can be allowed in the browser's settings for this site.",
      "Pemberitahuan disekat untuk aplikasi ini dalam pelayar, jadi tiada peringatan boleh sampai. Ia boleh dibenarkan dalam tetapan pelayar untuk laman ini.",
    ],
    none: ["This browser cannot show reminders.", "Pelayar ini tidak boleh menunjukkan peringatan."],
  };
  const remindersNote = document.getElementById("reminders-note");
  document.getElementById("reminders-note-ok").addEventListener("click", (e) => {
    e.stopPropagation();
    remindersNote.hidden = true;
  });
  function showRemindersNote(which) {
    document.getElementById("reminders-note-en").textContent = notes[which][0];
    document.getElementById("reminders-note-ms").textContent = notes[which][1];
    remindersNote.hidden = false;
  }

  async function periodicSync(reg) {
    if (!reg || !("periodicSync" in reg)) return false;
    try {
      await reg.periodicSync.register(REMINDER_TAG, { minInterval: 3600 * 1000 });
      return true;
    } catch {
      return false;  // only an installed app gets it, and not in every browser
    }
  }

  async function askToNotify() {
    const reg = "serviceWorker" in navigator ? await navigator.serviceWorker.getRegistration() : null;
    if (!("Notification" in window) || !reg) {
      showRemindersNote("none");
      console.log(JSON.stringify({ kind: "page", state: "reminders", permission: "none", periodicSync: false }));
      return;
    }
    const permission = await Notification.requestPermission();
    const synced = permission === "granted" && (await periodicSync(reg));
    showRemindersNote(permission !== "granted" ? "blocked" : synced ? "arrive" : "whileOpen");
    console.log(JSON.stringify({ kind: "page", state: "reminders", permission, periodicSync: synced }));
    armReminderTimer();
  }

  // One timer for the next moment something may be due: the earliest due reminder of the plan,
  // or the end of the quiet hours the service worker holds one for.
  let reminderTimer = 0;
  let heldUntil = null;
  function armReminderTimer() {
    clearTimeout(reminderTimer);
    reminderTimer = 0;
    if (!ready || !("Notification" in window) || Notification.permission !== "granted") return;
    const text = Module.vornDataText && Module.vornDataText("reminders.tsv");
    const rows = text ? VornReminders.parsePlan(text).rows : [];
    const next = VornReminders.nextCheck(rows, heldUntil, Date.now());
    if (next === null) return;
    const wait = Math.min(Math.max(next - Date.now(), 0), MAX_TIMER_MS);
    console.log(JSON.stringify({ kind: "page", state: "reminder-timer", at: Date.now() + wait }));
    reminderTimer = setTimeout(askWorkerToDeliver, wait);
  }
  async function askWorkerToDeliver() {
    const reg = await navigator.serviceWorker.getRegistration();
    if (reg && reg.active) reg.active.postMessage({ type: "vorn-deliver-reminders" });
  }
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.addEventListener("message", (e) => {
      const m = e.data || {};
      if (m.type === "vorn-reminders-delivered") {
        for (const r of m.rows || []) call("vorn_reminder_delivered", r.id, r.due);
        console.log(JSON.stringify({ kind: "page", state: "reminders-delivered", ids: (m.rows || []).map((r) => r.id) }));
      } else if (m.type === "vorn-reminders-next") {
        heldUntil = typeof m.next === "number" && m.next > Date.now() ? m.next : null;
        armReminderTimer();
      }
    });
  }

  // The back key: Escape, or the phone's back gesture (the browser's history back). The page
  // keeps one history entry of its own above the page, so going back never leaves the app.
  function trapBack() {
    if (!history.state || history.state.vorn !== "app") history.pushState({ vorn: "app" }, "");
  }
  function back() {
    if (!remindersNote.hidden) remindersNote.hidden = true;
    else if (!storeFull.hidden) storeFull.hidden = true;
    else if (dialogId) answerDialog(-1);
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
      if (e.key !== "Escape" || (!dialogId && storeFull.hidden && remindersNote.hidden)) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      if (!remindersNote.hidden) remindersNote.hidden = true;
      else if (!storeFull.hidden) storeFull.hidden = true;
      else answerDialog(-1);
    },
    true
  );

  // Sound: browsers let a page play only after a touch, a click or a key. A finger counts only
  // once it is lifted, so the end of a touch unlocks too.
  const unlockEvents = ["pointerdown", "pointerup", "touchstart", "touchend", "keydown"];
  function unlockSound() {
    trapBack();
    if (!ready) return;
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    const done = () => {
      if (!soundUnlocked) {
        soundUnlocked = true;
        call("vorn_audio_unlocked");
      }
      // The app makes its sound device after its first frame: a touch before that unlocks the
      // app, and the next touch still resumes the device if the browser made it suspended.
      if (ctx) for (const t of unlockEvents) window.removeEventListener(t, unlockSound, true);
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

  // Loading: the page's splash and its bar stand until the app draws its first frame. A file
  // that does not arrive, or a browser without WebAssembly, gets a message in words with a way to
  // try again, never a screen that stays blank.
  const splash = document.getElementById("splash");
  const bar = splash.querySelector(".progress");
  let started = false;
  let failed = false;
  function progress(fraction) {
    const f = Math.max(0.04, Math.min(1, fraction));
    bar.firstElementChild.style.transform = `scaleX(${f})`;
    bar.setAttribute("aria-valuenow", String(Math.round(f * 100)));
  }
  function fail(why, detail) {
    if (failed) return;
    failed = true;
    const failure = document.getElementById("failure");
    failure.querySelector(`[data-why="${why}"]`).hidden = false;
    failure.hidden = false;
    splash.hidden = true;
    console.log(JSON.stringify({ kind: "page", state: "failed", why, detail: String(detail || "") }));
  }
  document.getElementById("retry").addEventListener("click", () => location.reload());
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") fail("wasm");
  // Before the first frame, a script that does not load or an error thrown while loading means
  // the app cannot start.
  window.addEventListener(
    "error",
    (e) => {
      if (started) return;
      const target = e.target;
      if (target && target.tagName === "SCRIPT") fail("load", target.src);
      else if (e.error || e.message) fail("load", e.message);
    },
    true
  );
  window.addEventListener("unhandledrejection", (e) => {
    if (!started) fail("load", e.reason);
  });

  // An exported copy names its large files after their content ("vorn.wasm=vorn.0123abcd.wasm").
  const renamed = {};
  const files = document.querySelector('meta[name="vorn-files"]');
  for (const pair of (files ? files.content : "").split(/\s+/)) {
    const [from, to] = pair.split("=");
    if (from && to) renamed[from] = to;
  }

  window.Module = {
    canvas: document.getElementById("canvas"),
    locateFile: (path, prefix) => (prefix || "") + (renamed[path] || path),
    arguments: scenes.includes(scene) ? [scene] : [],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: () => {
      ready = true;
      progress(0.95);
    },
    // The packed assets are most of the download; the library reports how far they are.
    setStatus: (text) => {
      const m = /\((\d+)\/(\d+)\)/.exec(text || "");
      if (m && Number(m[2]) > 0) progress(0.05 + (0.85 * Number(m[1])) / Number(m[2]));
    },
    onAbort: (what) => fail("load", what),
    vornShowDialog: showDialog,
    vornFirstFrame: () => {
      performance.mark("vorn-first-frame");
      started = true;
      progress(1);
      splash.hidden = true;
      loadSounds();
    },
    // What a screen reader says of the app, and the page's language, follow the app.
    vornDescribe: (language, label) => {
      document.documentElement.lang = language;
      document.getElementById("canvas").setAttribute("aria-label", label);
    },
    vornEnded: () => {
      answerDialog(-1);
      document.getElementById("canvas").hidden = true;
      document.getElementById("goodbye").hidden = false;
      console.log(JSON.stringify({ kind: "page", state: "ended" }));
    },
    vornStoreFull: showStoreFull,
    // What the reminder timer does when it fires (the browser tests fire it without waiting).
    vornCheckReminders: () => askWorkerToDeliver(),
    vornAskToNotify: () => {
      askToNotify().catch((e) => console.warn("Reminders: " + e));
    },
    vornPersisted: () => {
      armReminderTimer();
      console.log(JSON.stringify({ kind: "page", state: "stored" }));
    },
  };

  // The sounds and the music, fetched once the app has drawn (web/page/sounds.js). Without them
  // the app plays on in silence.
  function loadSounds() {
    Module.vornLoadSounds()
      .then(
        () => console.log(JSON.stringify({ kind: "page", state: "sounds" })),
        (e) => console.warn("The sounds could not be loaded (" + e + "); the app plays without them")
      )
      .then(keepOffline);
  }

  // Kept for the next visit with no network. The worker is registered once the app has drawn and
  // its sounds have come, when everything it keeps has already been fetched, so that it takes the
  // files from the browser's cache (revalidated) instead of downloading them again.
  function keepOffline() {
    if (!("serviceWorker" in navigator)) {
      if (!window.isSecureContext) console.warn("No offline copy: this address is not https");
      return;
    }
    navigator.serviceWorker.register("sw.js").catch((e) => console.warn("No offline copy: " + e));
  }
})();
