// After one visit the app opens and plays with the server gone, and a new version replaces the
// old offline copy on the next visit.
import { test } from "node:test";
import assert from "node:assert/strict";
import { AppPage, launchBrowser, newProfile, removeProfile, serve, sleep, stopServer } from "./harness.mjs";

test("with the server stopped after the first visit, a reload still opens and plays the app", async () => {
  const { server, origin } = await serve();
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    const cache = await app.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      const names = await caches.keys();
      const files = names.length ? (await (await caches.open(names[0])).keys()).length : 0;
      return { names, files };
    });
    assert.equal(cache.names.length, 1);
    assert.match(cache.names[0], /^vorn-names-[0-9a-f]{16}$/);
    assert.ok(cache.files >= 8, `${cache.files} files kept`);
    await stopServer(server);

    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitForScene("1_Homepage");
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await sleep(500);
    const from = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitForScene("2_FlashCard", { from });
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/001", { from });
    assert.deepEqual(app.errors, []);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});
