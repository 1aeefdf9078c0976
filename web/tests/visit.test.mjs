// A child's visit in a phone-sized browser: the splash, home, the flash cards (tap, drag, a
// spoken name), the mini game and back, with no console error and no request off the origin.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  AppPage, assertClean, closeServedBrowser, desktopFrame, meanDifference, openServedBrowser, PHONE,
  spread, TABLET,
} from "./harness.mjs";

// Screenshots are kept where VORN_WEB_SHOTS says; otherwise they go once the tests are done.
const shots = process.env.VORN_WEB_SHOTS || mkdtempSync(join(tmpdir(), "vorn-web-shots-"));
mkdirSync(shots, { recursive: true });

let server, origin, profile, browser;
before(async () => ({ server, origin, profile, browser } = await openServedBrowser()));
after(async () => {
  await closeServedBrowser({ server, profile, browser });
  if (!process.env.VORN_WEB_SHOTS) rmSync(shots, { recursive: true, force: true });
});

const desktopShot = (width, height, seconds, file) => desktopFrame(width, height, seconds, file, shots);

for (const [name, viewport] of [["phone", PHONE], ["tablet", TABLET]]) {
  test(`${name}: the splash, then home, drawn as on the desktop`, async () => {
    const app = await AppPage.open(browser, origin, { viewport });
    try {
      await app.waitForScene("0_Startup");
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Vellumo Toylume Splash Screen");
      const home = await app.waitForScene("1_Homepage");
      assert.ok(home.t >= 2 && home.t < 4, `home at ${home.t} s`);
      await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
      await app.waitGame(1.5);
      const size = await app.page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { w: c.width, h: c.height, cssW: c.clientWidth };
      });
      assert.equal(size.cssW, viewport.width, "the canvas fills the window");
      assert.ok(Math.abs(size.w - viewport.width * viewport.deviceScaleFactor) <= 1, "device pixels");
      const web = await app.page.screenshot({ path: join(shots, `web-home-${name}.png`) });
      assert.ok((await spread(browser, web)) > 10, "the screenshot is not blank");
      const desktop = desktopShot(size.w, size.h, 4, join(shots, `desktop-home-${name}.png`));
      const diff = await meanDifference(browser, web, desktop);
      assert.ok(diff < 12, `home differs from the desktop's by ${diff.toFixed(1)} / 255`);
      assertClean(app);
    } finally {
      await app.page.close();
    }
  });
}

test("flash cards: a tap opens them, a name is spoken after the touch, a drag moves the card", async () => {
  const app = await AppPage.open(browser, origin);
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    assert.equal(app.lines.some((l) => l.kind === "log" && /Sound unlocked/.test(l.text)), false);
    const from = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitFor((l) => l.kind === "log" && /Sound unlocked/.test(l.text), { from });
    await app.waitFor((l) => l.kind === "event" && l.category === "Homepage" && l.action === "99 Names", { from });
    await app.waitForScene("2_FlashCard", { from });
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/001" && l.action === "play", { from });
    // The page mixes with the desktop's mixer: the music goes down under the name, then back.
    await app.waitFor((l) => l.kind === "duck" && l.level === -8, { from });
    await app.waitFor((l) => l.kind === "duck" && l.level === 0, { from });
    await app.waitGame(0.8);
    await app.page.screenshot({ path: join(shots, "web-cards.png") });
    const mark = app.lines.length;
    const { width, height } = PHONE;
    await app.drag(width * 0.8, height * 0.5, width * 0.2, height * 0.5, 300);
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/002" && l.action === "play", { from: mark });
    await app.page.screenshot({ path: join(shots, "web-cards-dragged.png") });

    // Back (the phone's back gesture is the browser's history back), then the mini game.
    const back = app.lines.length;
    await app.page.goBack();
    await app.waitForScene("1_Homepage", { from: back });
    assert.equal(new URL(app.page.url()).origin, origin, "still on the app's page");
    await app.waitGame(1.5);
    const game = app.lines.length;
    await app.tap("Canvas/MiniGameButton");
    await app.waitForScene("3_MiniGame", { from: game });
    await app.waitGame(2.5);
    await app.page.screenshot({ path: join(shots, "web-minigame.png") });
    // Option0 holds the right answer wherever it is drawn: a cheer is spoken.
    const answer = app.lines.length;
    await app.tap("Canvas/OptionsPanel/Option0");
    await app.waitFor((l) => l.kind === "audio" && /^cheers\//.test(l.clip) && l.action === "play", { from: answer });
    await app.waitGame(0.8);
    await app.page.screenshot({ path: join(shots, "web-minigame-answered.png") });
    const esc = app.lines.length;
    await app.page.keyboard.press("Escape");
    await app.waitForScene("1_Homepage", { from: esc });
    assertClean(app);
  } finally {
    await app.page.close();
  }
});

test("the exit confirmation is drawn in the page; No stays, Yes ends the app cleanly", async () => {
  const app = await AppPage.open(browser, origin);
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitGame(0.5);
    await app.page.keyboard.press("Escape");
    await app.page.waitForSelector("#dialog:not([hidden])", { timeout: 15000 });
    const labels = await app.page.$$eval("#dialog button:not([hidden])", (b) => b.map((x) => x.textContent));
    assert.ok(labels.length >= 2, `buttons ${labels}`);
    await app.page.screenshot({ path: join(shots, "web-exit-dialog.png") });
    await app.page.click('#dialog button[data-role="negative"]');
    await app.waitFor((l) => l.kind === "log" && l.text === "Canceled exit");
    assert.equal(await app.page.$eval("#dialog", (d) => d.hidden), true);

    await app.page.keyboard.press("Escape");
    await app.page.waitForSelector("#dialog:not([hidden])", { timeout: 15000 });
    const from = app.lines.length;
    await app.page.click('#dialog button[data-role="positive"]');
    await app.waitFor((l) => l.kind === "page" && l.state === "ended", { from });
    // The quit step planned the reminders before the loop stopped.
    assert.ok(app.lines.slice(from).some((l) => l.kind === "bridge" && l.method === "SetNotification"));
    assert.equal(await app.page.$eval("#goodbye", (d) => d.hidden), false);
    await app.page.screenshot({ path: join(shots, "web-goodbye.png") });
    assertClean(app);
  } finally {
    await app.page.close();
  }
});

test("a tab in the background is the pause: sound stops, reminders are planned and kept in the store", async () => {
  const app = await AppPage.open(browser, origin);
  const sound = () => app.page.evaluate(() => Module.SDL2.audioContext.state);
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitGame(0.5);
    await app.page.touchscreen.tap(PHONE.width * 0.1, PHONE.height * 0.5);  // the sky: sound on
    await app.waitFor((l) => l.kind === "log" && /Sound unlocked/.test(l.text));
    assert.equal(await sound(), "running");
    const from = app.lines.length;
    const other = await browser.newPage();
    await other.bringToFront();
    await app.waitFor((l) => l.kind === "page" && l.state === "stored", { from });
    await app.page.waitForFunction(() => Module.SDL2.audioContext.state === "suspended", { timeout: 5000 });
    const planned = app.lines.slice(from).filter((l) => l.kind === "bridge" && l.method === "SetNotification");
    assert.equal(planned.length, 31, "the whole reminder series is planned on pause");
    // What the page keeps in IndexedDB: the plan, next to the preferences.
    const kept = await app.page.evaluate(
      () =>
        new Promise((ok, fail) => {
          const open = indexedDB.open("/data");
          open.onerror = () => fail(open.error);
          open.onsuccess = () => {
            try {
              const keys = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
              keys.onsuccess = () => ok(keys.result);
              keys.onerror = () => fail(keys.error);
            } catch (e) {
              fail(e);
            }
          };
        })
    );
    assert.ok(kept.includes("/data/reminders.tsv"), `kept: ${kept}`);
    assert.ok(kept.includes("/data/prefs.txt"), `kept: ${kept}`);

    const back = app.lines.length;
    await app.page.bringToFront();
    await other.close();
    await app.waitFor((l) => l.kind === "bridge" && /^Cancel/.test(l.method), { from: back });
    await app.page.waitForFunction(() => Module.SDL2.audioContext.state === "running", { timeout: 5000 });
    assertClean(app);
  } finally {
    await app.page.close();
  }
});
