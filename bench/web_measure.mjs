// The browser build's figures: the bundle's size compressed as served, navigation to the first
// drawn frame (warm cache) and main-thread work per frame while dragging the cards, in Debian's
// headless Chromium on a phone-sized window. Medians of RUNS (default 5).
//
//   node bench/web_measure.mjs [RUNS]        (bench/web_measure.sh builds what it needs first)
import { readdirSync, readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import {
  AppPage, PHONE, bundleDir, launchBrowser, newProfile, removeProfile, serve, sleep, stopServer,
} from "../web/tests/harness.mjs";

const runs = Number(process.argv[2] || 5);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const mb = (n) => (n / 1e6).toFixed(2);

function bundleSize() {
  let raw = 0, br = 0, gz = 0;
  const rows = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const file = join(dir, name);
      if (statSync(file).isDirectory()) {
        walk(file);
        continue;
      }
      const body = readFileSync(file);
      const png = name.endsWith(".png");
      const b = png ? body.length : brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
      const g = png ? body.length : gzipSync(body, { level: 9 }).length;
      raw += body.length;
      br += b;
      gz += g;
      if (/^vorn\.(wasm|data|js)$/.test(name)) rows.push(`  ${name}: ${mb(body.length)} MB, ${mb(b)} MB brotli, ${mb(g)} MB gzip`);
    }
  };
  walk(bundleDir);
  console.log("bundle (every file the page and the offline copy fetch):");
  for (const r of rows) console.log(r);
  console.log(`  total: ${mb(raw)} MB raw, ${mb(br)} MB brotli (as served), ${mb(gz)} MB gzip`);
}

async function firstFrame(browser, origin) {
  const app = await AppPage.open(browser, origin, { viewport: PHONE });
  await app.waitForScene("1_Homepage");
  await sleep(1000);  // the offline copy is in place: the next loads are warm
  const times = [];
  for (let i = 0; i < runs; ++i) {
    await app.page.reload({ waitUntil: "load" });
    await app.page.waitForFunction(() => performance.getEntriesByName("vorn-first-frame").length > 0, { timeout: 20000 });
    times.push(await app.page.evaluate(() => performance.getEntriesByName("vorn-first-frame")[0].startTime));
  }
  await app.page.close();
  return times;
}

async function dragWork(browser, origin) {
  const app = await AppPage.open(browser, origin, { viewport: PHONE });
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await sleep(500);
  await app.tap("Canvas/FlashCardButton");
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards");
  await sleep(2500);
  const cdp = await app.page.createCDPSession();
  await cdp.send("Performance.enable");
  const ours = [], all = [];
  for (let i = 0; i < runs; ++i) {
    const before = await cdp.send("Performance.getMetrics");
    await app.page.evaluate(() => Module._vorn_frame_report());
    const from = app.lines.length;
    const { width: w, height: h } = PHONE;
    const leftward = i % 2 === 0;
    await app.drag(leftward ? w * 0.85 : w * 0.15, h * 0.5, leftward ? w * 0.15 : w * 0.85, h * 0.5, 1200, 60);
    await app.page.evaluate(() => Module._vorn_frame_report());
    const report = await app.waitFor((l) => l.kind === "frames", { from });
    const after = await cdp.send("Performance.getMetrics");
    const task = (m) => m.metrics.find((x) => x.name === "TaskDuration").value;
    ours.push(report.mean_ms);
    all.push(((task(after) - task(before)) * 1000) / Math.max(1, report.count));
    await sleep(1500);
  }
  await app.page.close();
  return { ours, all };
}

bundleSize();
const { server, origin } = await serve();
const profile = newProfile();
const browser = await launchBrowser(profile);
try {
  const ff = await firstFrame(browser, origin);
  console.log(`navigation to first drawn frame (warm cache): median ${median(ff).toFixed(0)} ms of ${ff.map((x) => x.toFixed(0)).join(", ")}`);
  const { ours, all } = await dragWork(browser, origin);
  console.log(`main-thread work per frame while dragging: our frame ${median(ours).toFixed(2)} ms (median of ${ours.map((x) => x.toFixed(2)).join(", ")}); every main-thread task ${median(all).toFixed(2)} ms`);
} finally {
  await browser.close();
  removeProfile(profile);
  await stopServer(server);
}
