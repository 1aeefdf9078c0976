// Two browser bundles served at once and visited in turns, A then B, then B then A, so that a
// busy machine slows both alike: the first drawn frame (cold, then warm) and two drags of the
// cards (our frame and every main-thread task per frame), at CPU x1 and x4. Medians of ROUNDS.
//   node bench/web_ab.mjs BUNDLE_A BUNDLE_B [ROUNDS]      (NODE_PATH as bench/web_measure.sh sets it)
import { AppPage, PHONE, launchBrowser, newProfile, removeProfile, stopServer } from "../web/tests/harness.mjs";
import { startServer } from "../web/serve.mjs";
const [A, B, roundsArg] = process.argv.slice(2);
if (!A || !B) throw new Error("usage: node bench/web_ab.mjs BUNDLE_A BUNDLE_B [ROUNDS]");
const rounds = Number(roundsArg || 5);
// A benchmark measures wall time, so it waits on the wall clock between its steps.
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
async function fresh(browser, rate) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.setDefaultTimeout(90000);
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate });
  return { context, page, cdp };
}
async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName("vorn-first-frame").length > 0, { timeout: 90000, polling: 50 });
  return page.evaluate(() => performance.getEntriesByName("vorn-first-frame")[0].startTime);
}
async function visit(browser, origin, rate) {
  const { context, page, cdp } = await fresh(browser, rate);
  await page.goto(`${origin}/`, { waitUntil: "load" });
  const cold = await firstFrame(page);
  await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
  await sleep(500);
  await page.reload({ waitUntil: "load" });
  const warm = await firstFrame(page);
  await page.goto(`${origin}/?scene=2_FlashCard`, { waitUntil: "load" });
  const app = new AppPage(page, origin);
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards");
  await sleep(2000);
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((x) => x.name === "TaskDuration").value;
  const { width: w, height: h } = PHONE;
  const ours = [], all = [];
  for (let i = 0; i < 2; ++i) {
    await page.evaluate(() => Module._vorn_frame_report());
    const from = app.lines.length;
    const before = await task();
    const [x1, x2] = i % 2 === 0 ? [w * 0.85, w * 0.15] : [w * 0.15, w * 0.85];
    await page.touchscreen.touchStart(x1, h * 0.5);
    for (let s = 1; s <= 60; ++s) {
      await sleep(20);
      await page.touchscreen.touchMove(x1 + ((x2 - x1) * s) / 60, h * 0.5);
    }
    await page.touchscreen.touchEnd();
    const after = await task();
    await page.evaluate(() => Module._vorn_frame_report());
    const report = await app.waitFor((l) => l.kind === "frames", { from });
    ours.push(report.mean_ms);
    all.push(((after - before) * 1000) / Math.max(1, report.count || 60));
    await sleep(1000);
  }
  await context.close();
  return { cold, warm, ours: median(ours), all: median(all) };
}
const servers = [await startServer({ root: A, port: 0 }), await startServer({ root: B, port: 0 })];
const origins = servers.map((s) => `http://127.0.0.1:${s.address().port}`);
const profile = newProfile();
const browser = await launchBrowser(profile);
try {
  for (const rate of [1, 4]) {
    const res = [[], []];
    for (let r = 0; r < rounds; ++r)
      for (const k of r % 2 ? [1, 0] : [0, 1]) res[k].push(await visit(browser, origins[k], rate));
    for (const k of [0, 1]) {
      const m = (f) => median(res[k].map((x) => x[f])).toFixed(2);
      console.log(`x${rate} ${k ? "B" : "A"} ${k ? B : A}: first frame cold ${m("cold")} warm ${m("warm")} ms; drag our frame ${m("ours")} ms, main thread ${m("all")} ms (${res[k].length} visits)`);
    }
  }
} finally {
  await browser.close();
  removeProfile(profile);
  for (const s of servers) await stopServer(s);
}
