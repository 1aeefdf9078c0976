// The app's picture at a family's sizes, with WebGL and without it (a blocklisted GPU, an older
// phone): the same frame as the desktop draws, filling the canvas at the device's pixels; a
// phone on its side is asked to turn; a screen reader hears the screen and the name shown.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  AppPage, PHONE, assertClean, desktopFrame, launchBrowser, meanDifference, newProfile, removeProfile,
  serve, spread, stopServer,
} from "./harness.mjs";

const shots = process.env.VORN_WEB_SHOTS || mkdtempSync(join(tmpdir(), "vorn-web-shots-"));
mkdirSync(shots, { recursive: true });

const phone = (width, height, deviceScaleFactor) => ({ width, height, deviceScaleFactor, isMobile: true, hasTouch: true });
const UPRIGHT = [
  ["360x800", phone(360, 800, 3)],
  ["412x915", phone(412, 915, 2.625)],
  ["768x1024", phone(768, 1024, 2)],
];
const ON_ITS_SIDE = phone(915, 412, 2.625);

const browsers = {};
let server, origin;
before(async () => {
  ({ server, origin } = await serve());
  for (const [name, args] of [["webgl", []], ["software", ["--disable-webgl", "--disable-webgl2"]]]) {
    const profile = newProfile();
    browsers[name] = { profile, browser: await launchBrowser(profile, { args }) };
  }
});
after(async () => {
  for (const { browser, profile } of Object.values(browsers)) {
    await browser.close();
    removeProfile(profile);
  }
  await stopServer(server);
  if (!process.env.VORN_WEB_SHOTS) rmSync(shots, { recursive: true, force: true });
});

// Whether the app draws through WebGL or through its software fallback.
const drawnInSoftware = (app) => app.page.evaluate(() => Boolean(Module.vornSoftware && Module.vornSoftware.ctx));

const homeShown = (app, from = 0) =>
  app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage", { from });

for (const mode of ["webgl", "software"]) {
  test(`${mode}: home fills the canvas at the device's pixels, as the desktop draws it, at every upright size`, async () => {
    const { browser } = browsers[mode];
    for (const [size, viewport] of UPRIGHT) {
      const app = await AppPage.open(browser, origin, { viewport });
      try {
        await homeShown(app);
        await app.waitGame(1.5);
        assert.equal(await drawnInSoftware(app), mode === "software", `${size}: drawn by ${mode}`);
        const canvas = await app.page.evaluate(() => {
          const c = document.getElementById("canvas");
          return { w: c.width, h: c.height };
        });
        assert.ok(Math.abs(canvas.w - viewport.width * viewport.deviceScaleFactor) <= 1, `${size}: ${canvas.w} px wide`);
        const web = await app.page.screenshot({ path: join(shots, `${mode}-home-${size}.png`) });
        const desktop = desktopFrame(canvas.w, canvas.h, 4, join(shots, `desktop-home-${size}.png`), shots);
        const diff = await meanDifference(browser, web, desktop);
        assert.ok(diff < 12, `${size}: home differs from the desktop's by ${diff.toFixed(1)} / 255`);
        assertClean(app);
      } finally {
        await app.page.close();
      }
    }
  });

  test(`${mode}: a phone on its side is asked to turn, and the app plays on once it is upright`, async () => {
    const { browser } = browsers[mode];
    const app = await AppPage.open(browser, origin, { viewport: ON_ITS_SIDE });
    try {
      await homeShown(app);
      await app.waitGame(0.8);
      const covered = await app.page.evaluate(() => {
        const turn = document.getElementById("turn");
        const r = turn.getBoundingClientRect();
        const top = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
        return { shown: getComputedStyle(turn).display !== "none", full: r.width >= innerWidth && r.height >= innerHeight, top: turn.contains(top) };
      });
      assert.deepEqual(covered, { shown: true, full: true, top: true }, "the picture covers the narrow column");
      const side = await app.page.screenshot({ path: join(shots, `${mode}-turn-915x412.png`) });
      assert.ok((await spread(browser, side)) > 0.5, "the picture shows");

      await app.page.setViewport(PHONE);
      await app.page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
      await app.waitGame(0.8);
      await app.page.screenshot({ path: join(shots, `${mode}-turned-412x915.png`) });
      const from = app.lines.length;
      await app.tap("Canvas/FlashCardButton");
      await app.waitForScene("2_FlashCard", { from });
      assertClean(app);
    } finally {
      await app.page.close();
    }
  });
}

test("software: the whole visit plays: flash cards, a drag, the mini game and back", async () => {
  const { browser } = browsers.software;
  const app = await AppPage.open(browser, origin);
  try {
    await homeShown(app);
    assert.equal(await drawnInSoftware(app), true);
    await app.waitGame(0.5);
    let from = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitForScene("2_FlashCard", { from });
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/001" && l.action === "play", { from });
    await app.waitGame(0.8);
    const cards = await app.page.screenshot({ path: join(shots, "software-cards-412x915.png") });
    assert.ok((await spread(browser, cards)) > 10);
    from = app.lines.length;
    await app.drag(PHONE.width * 0.8, PHONE.height * 0.5, PHONE.width * 0.2, PHONE.height * 0.5, 300);
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/002" && l.action === "play", { from });
    from = app.lines.length;
    await app.page.goBack();
    await app.waitForScene("1_Homepage", { from });
    await app.waitGame(1.5);
    from = app.lines.length;
    await app.tap("Canvas/MiniGameButton");
    await app.waitForScene("3_MiniGame", { from });
    await app.waitGame(2.5);
    await app.page.screenshot({ path: join(shots, "software-minigame-412x915.png") });
    from = app.lines.length;
    await app.tap("Canvas/OptionsPanel/Option0");
    await app.waitFor((l) => l.kind === "audio" && /^cheers\//.test(l.clip) && l.action === "play", { from });
    from = app.lines.length;
    await app.page.keyboard.press("Escape");
    await app.waitForScene("1_Homepage", { from });
    assertClean(app);
  } finally {
    await app.page.close();
  }
});

test("the page's language and the canvas's label follow the app: the screen, and on the flash cards the name shown", async () => {
  const { browser } = browsers.webgl;
  const app = await AppPage.open(browser, origin);
  const described = () =>
    app.page.evaluate(() => ({ lang: document.documentElement.lang, label: document.getElementById("canvas").getAttribute("aria-label") }));
  const waitDescribed = (lang, label) =>
    app.page.waitForFunction(
      (lang, label) => document.documentElement.lang === lang && document.getElementById("canvas").getAttribute("aria-label") === label,
      { timeout: 15000 },
      lang,
      label
    ).catch(async () => assert.deepEqual(await described(), { lang, label }));
  try {
    await homeShown(app);
    assert.equal(await app.page.$eval("#canvas", (c) => c.getAttribute("role")), "img");
    await waitDescribed("en", "99 Names of Allah: home");
    await app.waitGame(0.3);
    let from = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitForScene("2_FlashCard", { from });
    await waitDescribed("en", "Flash Cards: name 1 of 99, Ar-Rahman, The Most Gracious");
    await app.waitGame(1.2);
    from = app.lines.length;
    await app.drag(PHONE.width * 0.8, PHONE.height * 0.5, PHONE.width * 0.2, PHONE.height * 0.5, 300);
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/002" && l.action === "play", { from });
    await waitDescribed("en", "Flash Cards: name 2 of 99, Ar-Rahim, The Most Merciful");
    await app.tap("UI/LangToggle");
    await waitDescribed("ms", "Kad Imbas: nama 2 daripada 99, Ar-Rahim, Yang Maha Penyayang");
    from = app.lines.length;
    await app.page.keyboard.press("Escape");
    await app.waitForScene("1_Homepage", { from });
    await waitDescribed("ms", "99 Nama Allah: laman utama");
    assertClean(app);
  } finally {
    await app.page.close();
  }
});
