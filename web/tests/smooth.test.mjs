// On a slow phone (the CPU slowed 4 times) the first touch and a screen's entry decode no sound
// on the page's thread: each screen's music is decoded ahead by the browser and starts once its
// samples are in the mixer, and so are its short sounds and the name the first card speaks. Timings are in bench/web_measure.mjs; this checks where the work goes.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { AppPage, assertClean, closeServedBrowser, openServedBrowser } from "./harness.mjs";

let server, origin, profile, browser;
before(async () => ({ server, origin, profile, browser } = await openServedBrowser()));
after(() => closeServedBrowser({ server, profile, browser }));

const isMusic = (l) => l.kind === "decode" && /\/music\//.test(l.file);

test("at CPU x4 the first touch and the flash cards' entry find their music and sounds decoded ahead", async () => {
  const app = await AppPage.open(browser, origin, {
    prepare: async (page) => (await page.createCDPSession()).send("Emulation.setCPUThrottlingRate", { rate: 4 }),
  });
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    const home = await app.waitFor((l) => isMusic(l) && /home\.ogg$/.test(l.file), { timeout: 30000 });
    assert.equal(home.where, "ahead", "the home music is decoded before the touch");
    // The sparkle a touch makes, decoded once the sounds have come.
    await app.waitFor((l) => l.kind === "decode" && /magic_short\.ogg$/.test(l.file), { timeout: 30000 });
    await app.waitGame(1);
    const touched = app.lines.length;
    await app.tap("Canvas/FlashCardButton");
    await app.waitFor((l) => l.kind === "log" && l.text === "Sound unlocked by the first touch", { from: touched });
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards", { from: touched });
    const cards = await app.waitFor((l) => isMusic(l) && /flashcards\.ogg$/.test(l.file), { from: touched, timeout: 30000 });
    assert.equal(cards.where, "ahead", "the flash cards' music is decoded off the frame");
    await app.waitFor((l) => l.kind === "audio" && l.clip === "names/001" && l.action === "play", { from: touched });
    await app.waitGame(0.5);
    assert.deepEqual(app.lines.slice(touched).filter((l) => isMusic(l) && l.where !== "ahead"), [], "music decoded in a frame");
    const inFrame = app.lines.filter((l) => l.kind === "decode" && l.where === "frame").map((l) => l.file);
    assert.deepEqual(inFrame, [], "sounds decoded in the frame that plays them");
    assertClean(app);
  } finally {
    await app.page.close();
  }
});

// A screen's pictures and texts are made over the frames while the curtain is closed, so the
// first frame it is drawn in makes nothing: no decoding, no texture, no text on that frame.
test("at CPU x4 the flash cards, the mini game and home are made before their first frame", async () => {
  const app = await AppPage.open(browser, origin, {
    prepare: async (page) => (await page.createCDPSession()).send("Emulation.setCPUThrottlingRate", { rate: 4 }),
  });
  try {
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    const entered = async (scene, go) => {
      const from = app.lines.length;
      await go();
      const entry = await app.waitFor((l) => l.kind === "entry" && l.scene === scene, { from });
      await app.waitFor((l) => l.kind === "screen_view", { from });
      await app.waitGame(1.5);
      return entry;
    };
    const back = () => app.page.evaluate(() => Module._vorn_back_key());
    const entries = [
      await entered("2_FlashCard", () => app.tap("Canvas/FlashCardButton")),
      await entered("1_Homepage", back),
      await entered("3_MiniGame", () => app.tap("Canvas/MiniGameButton")),
      await entered("1_Homepage", back),
    ];
    for (const e of entries) assert.equal(e.made_in_first_frame, 0, `${e.scene} made pictures or texts in its first frame`);
    assert.ok(entries[0].frames > 1, "the flash cards are made over several frames");
    assertClean(app);
  } finally {
    await app.page.close();
  }
});
