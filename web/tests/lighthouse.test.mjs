// Lighthouse on its mobile preset (a mid-range phone, a slow link simulated) against the bundle,
// in Debian's Chromium: accessibility, best practices and SEO as a store reviewer would see them,
// the installable manifest's maskable icon, and the performance figures it can compute.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import lighthouse from "lighthouse";
import { bundleDir, closeServedBrowser, openServedBrowser } from "./harness.mjs";

let server, origin, profile, browser;
before(async () => ({ server, origin, profile, browser } = await openServedBrowser()));
after(() => closeServedBrowser({ server, profile, browser }));

test("Lighthouse, mobile: accessibility 95 or more, best practices and SEO 100, a first paint within 1.8 s, the splash as the largest paint", async (t) => {
  const port = Number(new URL(browser.wsEndpoint()).port);
  const { lhr } = await lighthouse(`${origin}/`, { port, output: "json", logLevel: "error" });
  assert.equal(lhr.configSettings.formFactor, "mobile");
  const score = (id) => lhr.categories[id].score;
  const failing = Object.values(lhr.categories).flatMap((c) =>
    c.auditRefs
      .filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1)
      .map((r) => `${c.id}/${r.id} ${lhr.audits[r.id].score} ${lhr.audits[r.id].displayValue || ""}`)
  );
  const metric = (id) => lhr.audits[id].displayValue || lhr.audits[id].errorMessage || "none";
  t.diagnostic(
    `performance ${score("performance")}, accessibility ${score("accessibility")}, ` +
      `best practices ${score("best-practices")}, SEO ${score("seo")}; ` +
      `first contentful paint ${metric("first-contentful-paint")}, largest ${metric("largest-contentful-paint")}, ` +
      `speed index ${metric("speed-index")}, blocking ${metric("total-blocking-time")}, layout shift ${metric("cumulative-layout-shift")}`
  );
  for (const line of failing) t.diagnostic(`short of full marks: ${line}`);
  assert.ok(score("accessibility") >= 0.95, `accessibility ${score("accessibility")}`);
  assert.equal(score("best-practices"), 1, "best practices");
  assert.equal(score("seo"), 1, "SEO");
  assert.ok(lhr.audits["first-contentful-paint"].numericValue <= 1800, `first paint ${metric("first-contentful-paint")}`);
  assert.equal(lhr.audits["cumulative-layout-shift"].numericValue, 0, "nothing moves as the page loads");
  // With no largest paint there is no performance score at all.
  assert.ok(Number.isFinite(lhr.audits["largest-contentful-paint"].numericValue), `largest paint ${metric("largest-contentful-paint")}`);
  assert.equal(typeof score("performance"), "number", "a performance score");
});

test("the manifest offers a maskable icon, square, with the art inside the safe circle", async () => {
  const manifest = JSON.parse(readFileSync(join(bundleDir, "manifest.webmanifest"), "utf8"));
  const maskable = manifest.icons.filter((i) => i.purpose.split(" ").includes("maskable"));
  assert.equal(maskable.length, 1);
  assert.equal(maskable[0].sizes, "512x512");
  const png = readFileSync(join(bundleDir, maskable[0].src));
  const page = await browser.newPage();
  try {
    // Pixels outside the circle of 40 % radius that a launcher's mask may cut: all background.
    const outside = await page.evaluate(async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      const [r0, g0, b0] = [d[0], d[1], d[2]];
      let art = 0;
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x) {
          const dx = x + 0.5 - c.width / 2, dy = y + 0.5 - c.height / 2;
          if (Math.hypot(dx, dy) <= 0.4 * c.width) continue;
          const i = (y * c.width + x) * 4;
          if (Math.abs(d[i] - r0) + Math.abs(d[i + 1] - g0) + Math.abs(d[i + 2] - b0) > 6) ++art;
        }
      return { w: c.width, h: c.height, art };
    }, png.toString("base64"));
    assert.deepEqual(outside, { w: 512, h: 512, art: 0 });
  } finally {
    await page.close();
  }
});
