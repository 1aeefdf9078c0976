// What the app stores lives in IndexedDB: it survives a reload, the tab being closed and the
// browser being restarted, and a tab closed while writing leaves a complete store behind.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { AppPage, assertClean, launchBrowser, newProfile, removeProfile, serve, stopServer } from "./harness.mjs";

let server, origin;
before(async () => ({ server, origin } = await serve()));
after(() => stopServer(server));

async function openCards(app) {
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await app.waitGame(0.3);
  await app.tap("Canvas/FlashCardButton");
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards");
  await app.waitGame(1.5);
}

test("music off survives a reload, closing the tab and restarting the browser", async () => {
  const profile = newProfile();
  let browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await openCards(app);
    const before = (await app.store()).isBackgroundMusic;
    const from = app.lines.length;
    await app.tap("UI/MusicButton");
    const written = await app.waitFor((l) => l.kind === "pref" && l.key === "isBackgroundMusic", { from });
    assert.notEqual(written.value, before);
    await app.stored();

    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    assert.equal((await app.store()).isBackgroundMusic, written.value, "after a reload");

    await app.page.close();
    app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    assert.equal((await app.store()).isBackgroundMusic, written.value, "after closing the tab");
    await browser.close();

    browser = await launchBrowser(profile);
    app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    const store = await app.store();
    assert.equal(store.isBackgroundMusic, written.value, "after restarting the browser");
    assert.ok("TotalActivityTime" in store || "DateInitialized" in store, "the rest of the store too");
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});

test("a tab closed while the store is written reads back a complete store", async () => {
  const profile = newProfile();
  let browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await openCards(app);
    await app.stored();
    const first = await app.store();
    // Toggle and close at once: the write-back to IndexedDB is cut off or finished, never half.
    await app.tap("UI/MusicButton");
    await app.page.close({ runBeforeUnload: false });
    await browser.close();

    browser = await launchBrowser(profile);
    app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    const after = await app.store();
    assert.ok(
      after.isBackgroundMusic === first.isBackgroundMusic || after.isBackgroundMusic === 1 - first.isBackgroundMusic,
      `isBackgroundMusic ${after.isBackgroundMusic}`
    );
    assert.equal(after.DateInitialized, first.DateInitialized, "the other keys are whole");
    assert.equal(app.lines.some((l) => l.kind === "log" && /damaged|set aside/i.test(l.text)), false);
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});
