// After one visit the app opens and plays with the server gone, and a new version replaces the
// old offline copy on the next visit.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { appendFileSync, cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  AppPage, assertClean, bundleDir, here, launchBrowser, newProfile, removeProfile, serve,
  stopServer,
} from "./harness.mjs";

// The names of the app's caches and how many files the first one keeps, once the worker is ready.
function offlineCopy(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    const names = await caches.keys();
    const files = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
    return { names, files };
  });
}

test("with the server stopped after the first visit, a reload still opens and plays the app", async () => {
  const { server, origin } = await serve();
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    const cache = await offlineCopy(app.page);
    assert.equal(cache.names.length, 1);
    assert.match(cache.names[0], /^vorn-names-[0-9a-f]{16}$/);
    assert.ok(cache.files >= 8, `${cache.files} files kept`);
    await stopServer(server);

    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitForScene("1_Homepage");
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitGame(0.5);
    const from = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitForScene("2_FlashCard", { from });
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/001", { from });
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});

test("a new version replaces the old offline copy on the next visit", async () => {
  // A copy of the bundle that is rebuilt between the visits, as a new release would be.
  const root = mkdtempSync(join(tmpdir(), "vorn-web-version-"));
  cpSync(bundleDir, root, { recursive: true });
  const { server, origin } = await serve(root);
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    const [old] = (await offlineCopy(app.page)).names;

    appendFileSync(join(root, "app.js"), "// the next version\n");
    execFileSync("cmake", [`-DBUNDLE=${root}`, `-DTEMPLATE=${join(here, "../page/sw.js.in")}`,
      "-P", join(here, "../make_service_worker.cmake")]);
    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitForScene("1_Homepage");
    // The new worker takes over once it has the whole new version, and drops the old cache.
    await app.page.waitForFunction(
      async (old) => {
        const names = await caches.keys();
        return names.length === 1 && names[0] !== old && navigator.serviceWorker.controller !== null;
      },
      { polling: 200, timeout: 60000 },
      old
    );
    const page = await app.page.evaluate(async () => (await fetch("app.js")).text());
    assert.match(page, /the next version/, "the new version is the one kept");

    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    assertClean(app);
  } finally {
    await browser.close();
    await stopServer(server);
    removeProfile(profile);
    rmSync(root, { recursive: true, force: true });
  }
});
