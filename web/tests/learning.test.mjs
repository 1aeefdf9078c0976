// What the app remembers of the learning, in the browser: the sky of names, listen-and-find and
// the grown-up's progress page, and the learning record kept in the same browser store.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import {
  answerGate, AppPage, assertClean, closeServedBrowser, openServedBrowser,
} from "./harness.mjs";

const shots = process.env.VORN_WEB_SHOTS || mkdtempSync(join(tmpdir(), "vorn-web-shots-"));
mkdirSync(shots, { recursive: true });

let server, origin, profile, browser;
before(async () => ({ server, origin, profile, browser } = await openServedBrowser()));
after(async () => {
  await closeServedBrowser({ server, profile, browser });
  if (!process.env.VORN_WEB_SHOTS) rmSync(shots, { recursive: true, force: true });
});

const played = (clip) => (l) => l.kind === "audio" && l.clip === clip && l.action === "play";

async function openProgress(app) {
  await app.tap("Canvas/InfoButton");
  await app.waitFor((l) => l.kind === "event" && l.action === "Infobox Popup");
  await app.waitGame(0.7);
  await app.tap("Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/ProgressButton");
  await app.waitGame(0.3);
  await answerGate(app, "Canvas/GrownUpGate");
  await app.waitFor((l) => l.kind === "event" && l.action === "Learning Report");
  await app.waitGame(0.3);
}

test("the sky, listen-and-find and the progress page; the record outlives the tab", async () => {
  let app = await AppPage.open(browser, origin);
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    let from = app.lines.length;
    await app.tap("Canvas/StarSkyButton");
    await app.waitForScene("4_StarSky", { from });
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Star Sky", { from });
    await app.waitGame(1.2);
    from = app.lines.length;
    await app.tap("Canvas/Sky/Star1");
    await app.waitFor(played("names/001"), { from });
    await app.waitGame(0.5);
    await app.page.screenshot({ path: join(shots, "web-sky.png") });

    from = app.lines.length;
    await app.page.keyboard.press("Escape");
    await app.waitForScene("1_Homepage", { from });
    await app.waitGame(1.5);
    from = app.lines.length;
    await app.tap("Canvas/MiniGameButton");
    await app.waitForScene("3_MiniGame", { from });
    await app.waitGame(2.5);
    from = app.lines.length;
    await app.tap("Canvas/Ways/ListenButton");
    await app.waitFor(played("cheers/listen_en"), { from });
    await app.waitFor((l) => l.kind === "audio" && /^names\//.test(l.clip) && l.action === "play", { from });
    await app.page.screenshot({ path: join(shots, "web-listen.png") });
    from = app.lines.length;
    await app.tap("Canvas/OptionsPanel/Option0");
    await app.waitFor((l) => l.kind === "audio" && /^cheers\/en_/.test(l.clip) && l.action === "play", { from });

    from = app.lines.length;
    await app.page.keyboard.press("Escape");
    await app.waitForScene("1_Homepage", { from });
    await app.waitGame(1.5);
    await openProgress(app);
    assert.equal(await app.textOf("Canvas/InfoBoxHolder/InfoBox/ParentPage/Heard"), "1 / 99");
    await app.page.screenshot({ path: join(shots, "web-progress.png") });
    await app.stored();
    assertClean(app);
  } finally {
    await app.page.close();
  }

  // A new tab of the same browser: the learning file came back with the rest of the store.
  app = await AppPage.open(browser, origin);
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitGame(0.5);
    await openProgress(app);
    assert.equal(await app.textOf("Canvas/InfoBoxHolder/InfoBox/ParentPage/Heard"), "1 / 99");
    assert.equal(await app.textOf("Canvas/InfoBoxHolder/InfoBox/ParentPage/DaysPractised"), "1 / 28");
    assertClean(app);
  } finally {
    await app.page.close();
  }
});
