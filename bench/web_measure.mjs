// The browser build's figures beside a bare SDL2 page built the same way (the floor), in Debian's
// headless Chromium on a phone-sized window, at the CPU's own speed and slowed 4 times
// (DevTools' CPU throttling, as on a mid-range phone):
//   - what the bundle holds by kind (fonts, pictures, sounds, code), compressed as served;
//   - bytes over the wire on a first visit and on a second one with nothing changed;
//   - navigation to the first drawn frame, cold (new profile) and warm (offline copy in place);
//   - the longest main-thread task on the first touch, on entering the flash cards, on going
//     back home and on entering the mini game, and the p95 frame interval while the curtain moves;
//   - per frame while dragging the cards: our frame (input, step, drawing), every main-thread
//     task of the page, the longest task and the p95 frame interval.
// Medians of RUNS (default 5).
//
//   node bench/web_measure.mjs [RUNS]        (bench/web_measure.sh builds what it needs first)
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { join, relative } from "node:path";
import { brotliCompressSync, constants } from "node:zlib";
import { AppPage, PHONE, bundleDir, launchBrowser, newProfile, removeProfile, stopServer } from "../web/tests/harness.mjs";

// A benchmark measures wall time, so it waits on the wall clock between its steps.
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
import { startServer } from "../web/serve.mjs";

const runs = Number(process.argv[2] || 5);
const floorDir = process.env.VORN_WEB_FLOOR || join(bundleDir, "../floor");
const RATES = [1, 4];
const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)] : NaN);
const p95 = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length * 0.95)] : NaN);
const mb = (n) => (n / 1e6).toFixed(2);
const ms = (x) => (Number.isFinite(x) ? x.toFixed(x < 10 ? 2 : 0) : "-");
const brotli = (body) => brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }).length;

// What the bundle holds, each file compressed on its own (the packed data files are split into
// the files they carry, as their lists name them: vorn.data's loader in vorn.js, and
// vorn-sounds.json).
function bundleContents(dir) {
  const kinds = new Map();
  const add = (kind, raw, br) => {
    const k = kinds.get(kind) || { raw: 0, br: 0, files: 0 };
    k.raw += raw;
    k.br += br;
    k.files += 1;
    kinds.set(kind, k);
  };
  const kindOf = (path) => {
    if (/^assets\/fonts\//.test(path)) return "fonts";
    if (/^assets\/art\//.test(path)) return "pictures";
    if (/^assets\/audio\/music\//.test(path)) return "music";
    if (/^assets\/audio\//.test(path)) return "sounds (names, cheers, effects)";
    if (/^assets\//.test(path)) return "content";
    if (/\.wasm$/.test(path)) return "code (wasm)";
    if (/\.js$/.test(path)) return "code (js)";
    return "page, icons";
  };
  let total = 0, served = 0;
  const walk = (d) => {
    for (const name of readdirSync(d)) {
      const file = join(d, name);
      if (statSync(file).isDirectory()) {
        walk(file);
        continue;
      }
      const body = readFileSync(file);
      total += body.length;
      const br = name.endsWith(".png") ? body.length : brotli(body);
      served += br;
      if (name === "vorn.data" || name === "vorn-sounds.data") continue;
      add(kindOf(relative(dir, file)), body.length, br);
    }
  };
  walk(dir);
  const data = readFileSync(join(dir, "vorn.data"));
  const loader = readFileSync(join(dir, "vorn.js"), "utf8");
  for (const m of loader.matchAll(/"filename":\s*"\/([^"]+)",\s*"start":\s*(\d+),\s*"end":\s*(\d+)/g)) {
    const part = data.subarray(Number(m[2]), Number(m[3]));
    add(kindOf(m[1]), part.length, brotli(part));
  }
  if (existsSync(join(dir, "vorn-sounds.json"))) {
    const sounds = readFileSync(join(dir, "vorn-sounds.data"));
    for (const f of JSON.parse(readFileSync(join(dir, "vorn-sounds.json"), "utf8")).files) {
      const part = sounds.subarray(f.start, f.end);
      add(kindOf(f.filename.slice(1)), part.length, brotli(part));
    }
  }
  return { kinds, total, served };
}

function printContents() {
  const { kinds, total, served } = bundleContents(bundleDir);
  console.log(`bundle: ${mb(total)} MB raw, ${mb(served)} MB brotli as served`);
  for (const [kind, k] of [...kinds].sort((a, b) => b[1].br - a[1].br))
    console.log(`  ${kind.padEnd(32)} ${String(k.files).padStart(4)} files ${mb(k.raw).padStart(6)} MB raw ${mb(k.br).padStart(6)} MB brotli`);
  if (existsSync(floorDir)) {
    let raw = 0, br = 0;
    for (const name of readdirSync(floorDir)) {
      const body = readFileSync(join(floorDir, name));
      raw += body.length;
      br += brotli(body);
    }
    console.log(`  floor page (bare SDL2): ${mb(raw)} MB raw, ${mb(br)} MB brotli`);
  }
}

// A server that counts the bytes it writes (headers and bodies, as compressed).
async function countingServer(root) {
  const server = await startServer({ root, port: 0 });
  let closed = 0;
  const open = new Set();
  server.on("connection", (s) => {
    open.add(s);
    s.on("close", () => {
      closed += s.bytesWritten;
      open.delete(s);
    });
  });
  const bytes = () => closed + [...open].reduce((n, s) => n + s.bytesWritten, 0);
  return { server, origin: `http://127.0.0.1:${server.address().port}`, bytes };
}

// Compresses every file once, so that no measured load waits for the server's first compression.
async function warmServer(origin, root) {
  const walk = (d) => readdirSync(d).flatMap((n) => (statSync(join(d, n)).isDirectory() ? walk(join(d, n)) : [join(d, n)]));
  for (const f of walk(root)) await fetch(`${origin}/${relative(root, f)}`, { headers: { "accept-encoding": "br" } }).then((r) => r.arrayBuffer());
}

async function throttle(page, rate) {
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return cdp;
}

async function firstFrameAt(page) {
  await page.waitForFunction(() => performance.getEntriesByName("vorn-first-frame").length > 0, { timeout: 60000, polling: 50 });
  return page.evaluate(() => performance.getEntriesByName("vorn-first-frame")[0].startTime);
}

// A page in a context of its own (an empty cache, no offline copy), slowed `rate` times.
async function freshPage(browser, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport(PHONE);
  await throttle(page, rate);
  return { context, page };
}

async function firstFrames(browser, origin, rate, hasWorker) {
  const cold = [], warm = [];
  for (let i = 0; i < runs; ++i) {
    const { context, page } = await freshPage(browser, rate);
    await page.goto(`${origin}/`, { waitUntil: "load" });
    cold.push(await firstFrameAt(page));
    if (i === 0) {
      if (hasWorker) await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await sleep(500);
      for (let j = 0; j < runs; ++j) {
        await page.reload({ waitUntil: "load" });
        warm.push(await firstFrameAt(page));
      }
    }
    await context.close();
  }
  return { cold, warm };
}

async function visitBytes(browser, counter) {
  const { context, page } = await freshPage(browser, 1);
  const start = counter.bytes();
  await page.goto(`${counter.origin}/`, { waitUntil: "load" });
  await firstFrameAt(page);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await sleep(1500);
  const first = counter.bytes() - start;
  const page2 = await context.newPage();
  await page.close();
  const again = counter.bytes();
  await page2.goto(`${counter.origin}/`, { waitUntil: "load" });
  await firstFrameAt(page2);
  await sleep(1500);
  const second = counter.bytes() - again;
  await context.close();
  return { first, second };
}

// Main-thread tasks of the page's renderer between start and stop, from a DevTools trace.
async function traced(page, during) {
  await page.tracing.start({ categories: ["devtools.timeline", "disabled-by-default-devtools.timeline"] });
  await during();
  const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString("utf8")).traceEvents;
  const mains = new Set(events.filter((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain").map((e) => `${e.pid}:${e.tid}`));
  const tasks = events.filter((e) => e.name === "RunTask" && e.ph === "X" && mains.has(`${e.pid}:${e.tid}`)).map((e) => e.dur / 1000);
  return { longest: Math.max(0, ...tasks), over50: tasks.filter((d) => d > 50).length };
}

// Animation-frame timestamps from now until stopFrames().
const startFrames = (page) =>
  page.evaluate(() => {
    window.vornFrameTimes = [];
    const tick = (t) => {
      if (!window.vornFrameTimes) return;
      window.vornFrameTimes.push(t);
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
const stopFrames = async (page) => {
  const times = await page.evaluate(() => {
    const t = window.vornFrameTimes;
    window.vornFrameTimes = null;
    return t;
  });
  return times.slice(1).map((t, i) => t - times[i]);
};

async function touchAndEntry(browser, origin, rate) {
  const { context, page } = await freshPage(browser, rate);
  const app = new AppPage(page, origin);
  await page.goto(`${origin}/`, { waitUntil: "load" });
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await sleep(1500);
  const { width: w, height: h } = PHONE;
  const touch = await traced(page, async () => {
    const from = app.lines.length;
    await page.touchscreen.tap(w * 0.5, h * 0.93);
    await app.waitFor((l) => l.kind === "log" && /Sound unlocked/.test(l.message ?? l.text ?? JSON.stringify(l)), { from, timeout: 20000 }).catch(() => {});
    await sleep(1000);
  });
  await sleep(1000);
  // A screen entered from a tap (or the back key): its longest task and the frame intervals from
  // the tap until the curtain has opened.
  const enter = async (go, view) => {
    let intervals = [];
    const tasks = await traced(page, async () => {
      await startFrames(page);
      const from = app.lines.length;
      await go();
      await app.waitFor((l) => l.kind === "screen_view" && l.name === view, { from });
      await sleep(1500);
      intervals = await stopFrames(page);
    });
    await sleep(1000);
    return { ...tasks, curtainP95: p95(intervals) };
  };
  const back = () => page.evaluate(() => Module._vorn_back_key());
  const entry = await enter(() => app.tap("Canvas/FlashCardButton"), "Flash Cards");
  const home = await enter(back, "Homepage");
  const game = await enter(() => app.tap("Canvas/MiniGameButton"), "Mini Game");
  await context.close();
  return { touch, entry, curtainP95: entry.curtainP95, home, game };
}

async function dragApp(browser, origin, rate) {
  const { context, page } = await freshPage(browser, rate);
  const app = new AppPage(page, origin);
  await page.goto(`${origin}/?scene=2_FlashCard`, { waitUntil: "load" });
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards");
  await sleep(2500);
  return dragRuns(page, app, context);
}

async function dragFloor(browser, origin, rate) {
  const { context, page } = await freshPage(browser, rate);
  await page.goto(`${origin}/`, { waitUntil: "load" });
  await firstFrameAt(page);
  await sleep(1000);
  return dragRuns(page, null, context);
}

async function dragRuns(page, app, context) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const { width: w, height: h } = PHONE;
  const ours = [], all = [], intervals = [], longest = [];
  for (let i = 0; i < runs; ++i) {
    const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((x) => x.name === "TaskDuration").value;
    if (app) await page.evaluate(() => Module._vorn_frame_report());
    const from = app ? app.lines.length : 0;
    const before = await task();
    const leftward = i % 2 === 0;
    let frameGaps = [];
    const t = await traced(page, async () => {
      await startFrames(page);
      const touch = page.touchscreen;
      const [x1, x2] = leftward ? [w * 0.85, w * 0.15] : [w * 0.15, w * 0.85];
      await touch.touchStart(x1, h * 0.5);
      for (let s = 1; s <= 60; ++s) {
        await sleep(20);
        await touch.touchMove(x1 + ((x2 - x1) * s) / 60, h * 0.5);
      }
      await touch.touchEnd();
      frameGaps = await stopFrames(page);
    });
    const after = await task();
    intervals.push(...frameGaps);
    longest.push(t.longest);
    if (app) {
      await page.evaluate(() => Module._vorn_frame_report());
      const report = await app.waitFor((l) => l.kind === "frames", { from });
      ours.push(report.mean_ms);
    }
    all.push(((after - before) * 1000) / Math.max(1, frameGaps.length));
    await sleep(1500);
  }
  await context.close();
  return { ours: median(ours), all: median(all), longest: median(longest), p95: p95(intervals) };
}

printContents();
const app = await countingServer(bundleDir);
const floor = existsSync(floorDir) ? await countingServer(floorDir) : null;
await warmServer(app.origin, bundleDir);
if (floor) await warmServer(floor.origin, floorDir);
const profile = newProfile();
const browser = await launchBrowser(profile);
try {
  const bytes = await visitBytes(browser, app);
  console.log(`over the wire: first visit ${mb(bytes.first)} MB, second visit ${(bytes.second / 1e3).toFixed(1)} KB`);
  for (const rate of RATES) {
    console.log(`CPU x${rate}:`);
    const ff = await firstFrames(browser, app.origin, rate, true);
    const fl = floor ? await firstFrames(browser, floor.origin, rate, false) : { cold: [], warm: [] };
    console.log(`  first drawn frame: cold ${ms(median(ff.cold))} ms (floor ${ms(median(fl.cold))}), warm ${ms(median(ff.warm))} ms (floor ${ms(median(fl.warm))})`);
    const te = [];
    for (let i = 0; i < Math.min(runs, 3); ++i) te.push(await touchAndEntry(browser, app.origin, rate));
    console.log(`  first touch: longest task ${ms(median(te.map((x) => x.touch.longest)))} ms (of ${te.map((x) => ms(x.touch.longest)).join(", ")})`);
    console.log(`  entering the flash cards: longest task ${ms(median(te.map((x) => x.entry.longest)))} ms (of ${te.map((x) => ms(x.entry.longest)).join(", ")}), p95 frame interval while the curtain moves ${ms(median(te.map((x) => x.curtainP95)))} ms`);
    for (const [what, key] of [["back home from the flash cards", "home"], ["entering the mini game", "game"]])
      console.log(`  ${what}: longest task ${ms(median(te.map((x) => x[key].longest)))} ms (of ${te.map((x) => ms(x[key].longest)).join(", ")}), p95 frame interval ${ms(median(te.map((x) => x[key].curtainP95)))} ms`);
    const d = await dragApp(browser, app.origin, rate);
    const df = floor ? await dragFloor(browser, floor.origin, rate) : { all: NaN, longest: NaN, p95: NaN };
    console.log(`  dragging the cards, per frame: our frame ${ms(d.ours)} ms, main thread ${ms(d.all)} ms (floor ${ms(df.all)}), longest task ${ms(d.longest)} ms (floor ${ms(df.longest)}), p95 frame interval ${ms(d.p95)} ms (floor ${ms(df.p95)})`);
  }
} finally {
  await browser.close();
  removeProfile(profile);
  await stopServer(app.server);
  if (floor) await stopServer(floor.server);
}
