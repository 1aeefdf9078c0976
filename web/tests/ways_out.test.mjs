// Every way out of the app asks a grown-up first: one tap opens nothing, and the right answer
// opens the address in a new tab. The rating prompt's "Rate us" leads to the app's own store page.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import {
  answerGate, AppPage, assertClean, closeServedBrowser, openServedBrowser,
} from "./harness.mjs";

let server, origin, profile, browser;
before(async () => ({ server, origin, profile, browser } = await openServedBrowser()));
after(() => closeServedBrowser({ server, profile, browser }));

const DAY = 24 * 60 * 60 * 1000;

// The page's clock `days` ahead, and the tabs it opens recorded instead of opened.
function prepared(days) {
  return (page) =>
    page.evaluateOnNewDocument((shift) => {
      const now = Date.now.bind(Date);
      Date.now = () => now() + shift;
      window.vornOpened = [];
      window.open = (url) => {
        window.vornOpened.push(url);
        return null;
      };
    }, days * DAY);
}

const opened = (app) => app.page.evaluate(() => window.vornOpened.slice());

test("the rating and the website: one tap asks a grown-up, the right answer opens the page", async () => {
  // A first visit starts the rating cycle; three days later the prompt is due.
  let app = await AppPage.open(browser, origin, { prepare: prepared(0) });
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await app.waitGame(0.5);
  await app.stored();
  await app.page.close();

  app = await AppPage.open(browser, origin, { prepare: prepared(3) });
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitGame(1);
    const gate = "Canvas/GrownUpGate";
    for (const [button, address] of [
      ["Canvas/RatingPrompt/Card/Rate", "https://play.google.com/store/apps/details?id=com.vellumotoylume.names99"],
      ["Canvas/WebsiteButton", "https://www.vellumotoylume.com"],
    ]) {
      const before = (await opened(app)).length;
      await app.tap(button);
      await app.waitGame(0.6);
      assert.equal((await opened(app)).length, before, `one tap on ${button} opened nothing`);
      await answerGate(app, gate);
      await app.page.waitForFunction((n) => window.vornOpened.length > n, { timeout: 10000 }, before).catch(() => {});
      assert.deepEqual((await opened(app)).slice(before), [address], `the answered gate of ${button}`);
      await app.waitGame(0.6);
    }
    assertClean(app);
  } finally {
    await app.page.close();
  }
});
