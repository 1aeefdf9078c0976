// Loading as a family meets it: the page's splash and bar from the first paint, matching the
// app's first frame; a plain message with a retry when a file does not come or the browser
// cannot run WebAssembly, or when JavaScript is off; and the bundle downloaded once.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import {
  AppPage, PHONE, assertClean, bundleDir, bytesSent, desktopFrame, launchBrowser, meanDifference,
  newProfile, pageFrames, removeProfile, serve, spread, stopServer,
} from "./harness.mjs";
import { COMPRESSIBLE } from "../site_rules.mjs";

const shots = process.env.VORN_WEB_SHOTS || mkdtempSync(join(tmpdir(), "vorn-web-shots-"));
mkdirSync(shots, { recursive: true });

let profile, browser;
before(async () => {
  profile = newProfile();
  browser = await launchBrowser(profile);
});
after(async () => {
  await browser?.close();
  removeProfile(profile);
  if (!process.env.VORN_WEB_SHOTS) rmSync(shots, { recursive: true, force: true });
});

// Each test gets a server of its own: a new origin, with no offline copy of an earlier test's.
async function withServer(body) {
  const { server, origin } = await serve();
  try {
    await body(origin, server);
  } finally {
    await stopServer(server);
  }
}

// Opens the app with the requests that `hold(url)` names held back (kept waiting, or failed when
// it returns "fail") until the returned release() is called.
async function openHolding(origin, hold, options = {}) {
  const held = [];
  const app = await AppPage.open(browser, origin, {
    ...options,
    prepare: async (page) => {
      await page.setRequestInterception(true);
      page.on("request", (r) => {
        if (r.isInterceptResolutionHandled()) return;
        const what = hold(r.url());
        if (what === "fail") r.abort("failed");
        else if (what) held.push(r);
        else r.continue();
      });
      if (options.prepare) await options.prepare(page);
    },
  });
  return { app, release: () => held.splice(0).forEach((r) => r.continue()) };
}

const visible = (page, selector) =>
  page.$eval(selector, (e) => !e.hidden && e.getClientRects().length > 0 && getComputedStyle(e).visibility === "visible");

test("before the app can draw, the page shows the start-up background and a bar, as the app's first frame, made whole before the hand-over", async () => {
  await withServer(async (origin) => {
    const { app, release } = await openHolding(origin, (url) => url.endsWith("/vorn.wasm"));
    try {
      await app.page.waitForFunction(() => performance.getEntriesByType("resource").some((e) => e.name.endsWith("/splash.svg")));
      await pageFrames(app.page);  // the app is held back: the page's own frames show the splash
      assert.equal(await visible(app.page, "#splash"), true, "the splash");
      assert.equal(await visible(app.page, "#splash .progress"), true, "the bar");
      const splash = await app.page.screenshot({ path: join(shots, "web-splash.png") });
      assert.ok((await spread(browser, splash)) > 3, "not a blank screen");
      const { w, h } = await app.page.evaluate(() => ({ w: innerWidth * devicePixelRatio, h: innerHeight * devicePixelRatio }));
      const first = desktopFrame(Math.round(w), Math.round(h), 0, join(shots, "desktop-first-frame.png"), shots);
      const diff = await meanDifference(browser, splash, first);
      assert.ok(diff < 6, `the page's splash differs from the app's first frame by ${diff.toFixed(1)} / 255`);

      release();
      await app.waitForScene("0_Startup");
      // The app's first picture is made over several short frames while the page's splash
      // stands, and handed over whole: its first drawn frame makes nothing.
      const entry = await app.waitFor((l) => l.kind === "entry" && l.scene === "0_Startup");
      assert.equal(entry.made_in_first_frame, 0, "pictures or texts made in the first drawn frame");
      await app.page.waitForSelector("#splash", { hidden: true });
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      assertClean(app);
    } finally {
      await app.page.close();
    }
  });
});

test("a file that fails shows a message in both languages; Try again loads the app", async () => {
  await withServer(async (origin) => {
    let failing = true;
    const { app } = await openHolding(origin, (url) => (failing && url.endsWith("/vorn.data") ? "fail" : null));
    try {
      await app.waitFor((l) => l.kind === "page" && l.state === "failed" && l.why === "load");
      assert.equal(await visible(app.page, "#failure"), true);
      const text = await app.page.$eval("#failure", (e) => e.innerText);
      assert.match(text, /The app did not load/);
      assert.match(text, /Aplikasi tidak dapat dimuatkan/);
      assert.doesNotMatch(text, /WebAssembly/);
      assert.equal(await visible(app.page, "#splash"), false);
      await app.page.screenshot({ path: join(shots, "web-failed.png") });

      failing = false;
      const from = app.lines.length;
      await Promise.all([app.page.waitForNavigation({ waitUntil: "load" }), app.page.click("#retry")]);
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage", { from });
      assert.equal(await visible(app.page, "#failure"), false);
    } finally {
      await app.page.close();
    }
  });
});

test("the app draws before its sounds come and decodes its music once they have; without them it plays on in silence", async () => {
  await withServer(async (origin) => {
    const { app, release } = await openHolding(origin, (url) => url.endsWith("/vorn-sounds.data"));
    try {
      await app.page.waitForSelector("#splash", { hidden: true });
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      assert.deepEqual(app.lines.filter((l) => l.kind === "decode"), [], "nothing decoded before the sounds come");
      const from = app.lines.length;
      release();
      await app.waitFor((l) => l.kind === "page" && l.state === "sounds", { from });
      const music = await app.waitFor((l) => l.kind === "decode" && /\/music\/home\.ogg$/.test(l.file), { from });
      assert.equal(music.where, "ahead");
      assertClean(app);
    } finally {
      await app.page.close();
    }
  });
  await withServer(async (origin) => {
    const { app } = await openHolding(origin, (url) => (url.endsWith("/vorn-sounds.data") ? "fail" : null));
    try {
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      const from = app.lines.length;
      await app.tap("Canvas/FlashCardButton");
      await app.waitFor((l) => l.kind === "log" && l.text === "Sound unlocked by the first touch", { from });
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards", { from });
      assert.equal(await visible(app.page, "#failure"), false, "no failure message once the app runs");
      assert.deepEqual(app.lines.filter((l) => l.kind === "decode"), [], "nothing to decode");
      assert.deepEqual(app.foreign, []);
    } finally {
      await app.page.close();
    }
  });
});

test("a browser without WebAssembly is told so, in both languages", async () => {
  await withServer(async (origin) => {
    const app = await AppPage.open(browser, origin, {
      prepare: (page) => page.evaluateOnNewDocument(() => delete globalThis.WebAssembly),
    });
    try {
      await app.waitFor((l) => l.kind === "page" && l.state === "failed" && l.why === "wasm");
      const text = await app.page.$eval("#failure", (e) => e.innerText);
      assert.match(text, /This browser cannot run the app/);
      assert.match(text, /Pelayar ini tidak dapat menjalankan aplikasi/);
      assert.equal(await visible(app.page, "#retry"), true);
    } finally {
      await app.page.close();
    }
  });
});

test("with JavaScript off the page says, in both languages, that the app needs it", async () => {
  await withServer(async (origin) => {
    const page = await browser.newPage();
    try {
      await page.setJavaScriptEnabled(false);
      await page.setViewport(PHONE);
      await page.goto(`${origin}/`, { waitUntil: "load" });
      const text = await page.$eval("body", (b) => b.innerText);
      assert.match(text, /This app needs JavaScript/);
      assert.match(text, /Aplikasi ini memerlukan JavaScript/);
      await page.screenshot({ path: join(shots, "web-noscript.png") });
    } finally {
      await page.close();
    }
  });
});

// What one complete download of the bundle costs: every file as our server sends it.
function bundleBytes() {
  let sum = 0;
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (statSync(path).isDirectory()) walk(path);
      else if (COMPRESSIBLE.has(extname(name)))
        sum += brotliCompressSync(readFileSync(path), { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
      else sum += statSync(path).size;
    }
  };
  walk(bundleDir);
  return sum;
}

test("the first visit downloads the bundle once; a second visit sends only revalidations", async (t) => {
  await withServer(async (origin, server) => {
    const bundle = bundleBytes();
    const own = newProfile();
    const fresh = await launchBrowser(own);
    try {
      let app = await AppPage.open(fresh, origin);
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      await app.page.waitForFunction(
        async () => {
          const reg = await navigator.serviceWorker.getRegistration();
          return Boolean(reg && reg.active && navigator.serviceWorker.controller);
        },
        { polling: 200, timeout: 60000 }
      ).catch(() => {});
      await app.page.evaluate(() => navigator.serviceWorker.ready);
      await app.waitGame(0.5);
      const first = bytesSent(server);
      t.diagnostic(`bundle ${bundle} bytes compressed; first visit ${first} bytes (${(first / bundle).toFixed(3)} x)`);
      assert.ok(first <= 1.05 * bundle, `first visit ${first} bytes for a bundle of ${bundle}`);

      await app.page.reload({ waitUntil: "load" });
      app = new AppPage(app.page, origin);
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      await app.waitGame(1);
      const second = bytesSent(server) - first;
      t.diagnostic(`second visit ${second} bytes`);
      assert.ok(second <= 20 * 1024, `second visit ${second} bytes`);
      assertClean(app);
    } finally {
      await fresh.close();
      removeProfile(own);
    }
  });
});
