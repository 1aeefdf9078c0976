// Drives the browser build in Debian's headless Chromium over the DevTools protocol: serves the
// bundle on 127.0.0.1, opens it in a phone-sized window with touch, and reads the JSON lines the
// app prints on the console, as the driver tests read the driver's output.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { execFileSync } from "node:child_process";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";
import { startServer } from "../serve.mjs";

export const here = new URL(".", import.meta.url).pathname;
export const bundleDir = resolve(process.env.VORN_WEB_BUNDLE || join(here, "../../build/web/bundle"));
export const driver = resolve(process.env.VORN_DRIVER || join(here, "../../build/release/desktop/vorn"));

// A phone held upright: 412 x 915 CSS pixels at 2.625 device pixels each.
export const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
export const TABLET = { width: 800, height: 1280, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("chromium is not on PATH (set CHROMIUM to its path)");
}

// The bytes the server has sent so far, headers included, over every connection.
export function bytesSent(server) {
  let sum = 0;
  for (const s of server.vornSockets) sum += s.bytesWritten;
  return sum;
}

export async function serve(root = bundleDir) {
  const server = await startServer({ root, port: 0 });
  server.vornSockets = new Set();
  server.on("connection", (s) => server.vornSockets.add(s));
  return { server, origin: `http://127.0.0.1:${server.address().port}` };
}

export function stopServer(server) {
  return new Promise((ok) => {
    server.closeAllConnections?.();
    server.close(() => ok());
  });
}

export function newProfile() {
  return mkdtempSync(join(tmpdir(), "vorn-web-profile-"));
}

export function removeProfile(dir) {
  rmSync(dir, { recursive: true, force: true });
}

// One server and one browser for the tests of a file: opened in its `before`, closed in its `after`.
export async function openServedBrowser() {
  const { server, origin } = await serve();
  const profile = newProfile();
  return { server, origin, profile, browser: await launchBrowser(profile) };
}

export async function closeServedBrowser({ server, profile, browser }) {
  await browser?.close();
  await stopServer(server);
  removeProfile(profile);
}

// `env`: more of the browser's environment, such as TZ for the local time it keeps; `args`: more
// switches, e.g. ["--disable-webgl"] for a browser without WebGL.
export async function launchBrowser(profile, { env, args: extraArgs = [] } = {}) {
  const args = [
    "--headless=new",
    "--no-first-run",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--disable-default-apps",
    "--disable-extensions",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--mute-audio",
  ];
  args.push(...extraArgs);
  // Chromium refuses to start as root with its sandbox; our users are never root.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: chromiumPath(),
    userDataDir: profile,
    args,
    headless: true,
    env: env ? { ...process.env, ...env } : process.env,
  });
}

// One tab of the app with everything it says and asks for recorded.
export class AppPage {
  constructor(page, origin) {
    this.page = page;
    this.origin = origin;
    this.lines = [];
    this.errors = [];
    this.foreign = [];
    this.waiters = [];
    page.on("console", (m) => {
      const text = m.text();
      if (m.type() === "error") this.errors.push(text);
      if (!text.startsWith("{")) return;
      let line;
      try {
        line = JSON.parse(text);
      } catch {
        return;
      }
      this.lines.push(line);
      this.waiters = this.waiters.filter((w) => !w(line));
    });
    page.on("pageerror", (e) => this.errors.push(String(e)));
    page.on("request", (r) => {
      const url = r.url();
      if (url.startsWith("data:") || url.startsWith("blob:")) return;
      if (new URL(url).origin !== origin) this.foreign.push(url);
    });
  }

  // `prepare(page)` runs before the app's page loads (scripts to run in it first, for example).
  static async open(browser, origin, { viewport = PHONE, query = "", prepare } = {}) {
    const page = await browser.newPage();
    if (prepare) await prepare(page);
    // A first visit on a busy two-core machine compiles the app slowly.
    page.setDefaultNavigationTimeout(120000);
    page.setDefaultTimeout(60000);
    await page.setViewport(viewport);
    const app = new AppPage(page, origin);
    await page.goto(`${origin}/${query}`, { waitUntil: "load" });
    return app;
  }

  // The first line (from `from` on) that `match` accepts; waits for it up to `timeout` ms.
  waitFor(match, { timeout = 60000, from = 0 } = {}) {
    const seen = this.lines.slice(from).find(match);
    if (seen) return Promise.resolve(seen);
    return new Promise((ok, fail) => {
      const timer = setTimeout(() => fail(new Error(`no line matched within ${timeout} ms: ${match}`)), timeout);
      this.waiters.push((line) => {
        if (!match(line)) return false;
        clearTimeout(timer);
        ok(line);
        return true;
      });
    });
  }

  waitForScene(name, options) {
    return this.waitFor((l) => l.kind === "scene" && l.name === name, options);
  }

  // Device pixels of the canvas per CSS pixel.
  async pixelRatio() {
    return this.page.evaluate(() => {
      const c = document.getElementById("canvas");
      return c.width / c.clientWidth;
    });
  }

  // The app's own clock: its game seconds, the `t` of its lines.
  gameSeconds() {
    return this.page.evaluate(() => Module._vorn_game_seconds());
  }

  // Lets `seconds` of the app's game time pass (a panel opening, a scene coming in): on a busy
  // machine the app runs slower, and a wait on the wall clock would end too soon.
  async waitGame(seconds, { timeout = 60000 } = {}) {
    const until = (await this.gameSeconds()) + seconds;
    await this.page.waitForFunction((t) => Module._vorn_game_seconds() >= t, { polling: "raf", timeout }, until);
  }

  // The centre of the object at PATH in CSS pixels, as the driver names objects.
  async locate(path) {
    const from = this.lines.length;
    await this.page.evaluate((p) => Module.ccall("vorn_locate", null, ["string"], [p]), path);
    const line = await this.waitFor((l) => l.kind === "locate" && l.path === path, { from, timeout: 15000 });
    if (!line.found) throw new Error(`no active object at ${path}`);
    const k = await this.pixelRatio();
    return { x: line.x / k, y: line.y / k };
  }

  // The text that the object at PATH shows.
  async textOf(path) {
    const from = this.lines.length;
    await this.page.evaluate((p) => Module.ccall("vorn_locate", null, ["string"], [p]), path);
    const line = await this.waitFor((l) => l.kind === "locate" && l.path === path, { from, timeout: 15000 });
    if (!line.found) throw new Error(`no active object at ${path}`);
    return line.text;
  }

  async tap(path) {
    const { x, y } = await this.locate(path);
    await this.page.touchscreen.tap(x, y);
    return { x, y };
  }

  // A finger from one point to another (CSS pixels) in `ms`, then lifted.
  async drag(x1, y1, x2, y2, ms = 300, steps = 12) {
    const t = this.page.touchscreen;
    await t.touchStart(x1, y1);
    for (let i = 1; i <= steps; ++i) {
      await this.waitGame(ms / 1000 / steps);
      await t.touchMove(x1 + ((x2 - x1) * i) / steps, y1 + ((y2 - y1) * i) / steps);
    }
    await t.touchEnd();
  }

  async store() {
    const from = this.lines.length;
    await this.page.evaluate(() => Module._vorn_dump_store());
    return (await this.waitFor((l) => l.kind === "store", { from, timeout: 15000 })).prefs;
  }

  // Resolves once the data folder is in IndexedDB after everything written so far.
  async stored() {
    const from = this.lines.length;
    await this.page.evaluate(() => Module.vornPersist());
    await this.waitFor((l) => l.kind === "page" && l.state === "stored", { from, timeout: 30000 });
  }
}

const ONES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten",
  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"];
const TENS = ["", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"];
// "forty-two" -> 42; -1 for anything else.
function readNumber(words) {
  const [tens, ones] = words.split("-");
  if (ones === undefined) return ONES.includes(tens) ? ONES.indexOf(tens) : TENS.indexOf(tens) * 10;
  const t = TENS.indexOf(tens), o = ONES.indexOf(ones);
  return t >= 2 && o >= 1 && o <= 9 ? t * 10 + o : -1;
}

// Reads the gate's question ("... what is forty-two plus seven?") and types its answer.
export async function answerGate(app, gate) {
  const question = await app.textOf(`${gate}/Card/Question`);
  const m = / ([a-z-]+) plus ([a-z-]+)\?$/.exec(question);
  assert.ok(m, `a question in words: ${question}`);
  const [a, b] = [readNumber(m[1]), readNumber(m[2])];
  assert.ok(a > 0 && b > 0, `numbers in words: ${question}`);
  const answer = String(a + b);
  for (const digit of answer) {
    await app.tap(`${gate}/Card/Key${digit}`);
    await app.waitGame(0.15);
  }
  await app.tap(`${gate}/Card/OK`);
}

// Nothing went wrong on the page and nothing was asked of another origin.
export function assertClean(app) {
  assert.deepEqual(app.errors, [], "console errors");
  assert.deepEqual(app.foreign, [], "requests to other origins");
}

// Compares two PNG screenshots in a blank page: both are drawn at `w` x `h` and the mean
// difference of the colour channels (0..255) is returned.
export async function meanDifference(browser, pngA, pngB, w = 72, h = 160) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(
      async (a, b, w, h) => {
        const load = (b64) =>
          new Promise((ok, fail) => {
            const img = new Image();
            img.onload = () => ok(img);
            img.onerror = fail;
            img.src = "data:image/png;base64," + b64;
          });
        const pixels = async (b64) => {
          const c = document.createElement("canvas");
          c.width = w;
          c.height = h;
          const g = c.getContext("2d");
          g.drawImage(await load(b64), 0, 0, w, h);
          return g.getImageData(0, 0, w, h).data;
        };
        const [pa, pb] = [await pixels(a), await pixels(b)];
        let sum = 0;
        let n = 0;
        for (let i = 0; i < pa.length; i += 4)
          for (let c = 0; c < 3; ++c, ++n) sum += Math.abs(pa[i + c] - pb[i + c]);
        return sum / n;
      },
      pngA.toString("base64"),
      pngB.toString("base64"),
      w,
      h
    );
  } finally {
    await page.close();
  }
}

// How far a screenshot is from one flat colour: 0 for a blank picture.
export async function spread(browser, png) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = 64;
      c.height = 128;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0, 64, 128);
      const d = g.getImageData(0, 0, 64, 128).data;
      const mean = [0, 0, 0];
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) mean[k] += d[i + k] / (d.length / 4);
      let s = 0;
      for (let i = 0; i < d.length; i += 4) for (let k = 0; k < 3; ++k) s += Math.abs(d[i + k] - mean[k]);
      return s / ((d.length / 4) * 3);
    }, png.toString("base64"));
  } finally {
    await page.close();
  }
}

// Resolves after the page has drawn `n` frames of its own (for a page the app does not run yet).
export function pageFrames(page, n = 2) {
  return page.evaluate(
    (count) =>
      new Promise((ok) => {
        const next = (left) => (left === 0 ? ok() : requestAnimationFrame(() => next(left - 1)));
        next(count);
      }),
    n
  );
}

// The desktop's frame after `seconds`, drawn by the driver at `width` x `height` pixels into
// `file` (its script and data folder go in `dir`).
export function desktopFrame(width, height, seconds, file, dir) {
  const script = join(dir, "desktop.txt");
  writeFileSync(script, `wait ${seconds}\nscreenshot ${file}\n`);
  execFileSync(driver, ["--headless", "--data-dir", mkdtempSync(join(dir, "desktop-data-")),
    "--screen", String(width), String(height), "--seed", "1", "--script", script]);
  return readFileSync(file);
}
