// The browser's store under damage and trouble: bad records planted in IndexedDB, a full quota
// and a database at a higher version. Every time the settings a child made survive.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { AppPage, assertClean, launchBrowser, newProfile, removeProfile, serve, stopServer } from "./harness.mjs";

let server, origin;
before(async () => ({ server, origin } = await serve()));
after(() => stopServer(server));

// Runs `script` (JavaScript text, evaluated as an expression) in a tab of the app's origin that
// is not the app, so nothing of the app writes meanwhile.
async function inOrigin(browser, script) {
  const page = await browser.newPage();
  try {
    await page.goto(`${origin}/manifest.webmanifest`);
    return await page.evaluate(script);
  } finally {
    await page.close();
  }
}

// Every record of database `db`, object store `store`, described plainly.
const readRecords = (db, store) => `(async () => {
  const open = indexedDB.open(${JSON.stringify(db)});
  const d = await new Promise((ok, fail) => { open.onsuccess = () => ok(open.result); open.onerror = () => fail(open.error); });
  if (!d.objectStoreNames.contains(${JSON.stringify(store)})) { d.close(); return []; }
  const tx = d.transaction(${JSON.stringify(store)});
  const out = [];
  await new Promise((ok) => {
    const c = tx.objectStore(${JSON.stringify(store)}).openCursor();
    c.onsuccess = () => {
      if (!c.result) return ok();
      const v = c.result.value;
      const r = v && v.record !== undefined ? v.record : v;
      out.push({ key: String(c.result.key), asideKey: v && v.key !== undefined ? String(v.key) : null,
                 reason: v && v.reason, isDate: !!r && r.timestamp instanceof Date,
                 contents: r && r.contents instanceof Uint8Array ? new TextDecoder().decode(r.contents) : r && typeof r.contents });
      c.result.continue();
    };
  });
  d.close();
  return out;
})()`;

// Puts records into the app's database: `entries` is JavaScript text of [key, value] pairs.
const plant = (entries) => `(async () => {
  const open = indexedDB.open("/data");
  const d = await new Promise((ok, fail) => { open.onsuccess = () => ok(open.result); open.onerror = () => fail(open.error); });
  const tx = d.transaction("FILE_DATA", "readwrite");
  for (const [k, v] of [${entries}]) tx.objectStore("FILE_DATA").put(v, k);
  await new Promise((ok, fail) => { tx.oncomplete = ok; tx.onabort = () => fail(tx.error); });
  d.close();
})()`;

async function openCards(app) {
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await app.waitGame(0.3);
  await app.tap("Canvas/FlashCardButton");
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Flash Cards");
  await app.waitGame(1.5);
}

// Music switched once and stored: the value the rest of a test expects to survive.
async function storeMusicSwitch(app) {
  const from = app.lines.length;
  await app.tap("UI/MusicButton");
  const written = await app.waitFor((l) => l.kind === "pref" && l.key === "isBackgroundMusic", { from });
  await app.stored();
  return written.value;
}

const bytes = (text) => `new TextEncoder().encode(${JSON.stringify(text)})`;
// Each sorts before "/data/prefs.txt", where one bad record used to make the page start afresh.
const BAD_RECORDS = [
  { what: "a mode that is neither file nor folder", key: "/data/a-mode", value: `{ timestamp: new Date(), mode: 0o020644, contents: ${bytes("x")} }` },
  { what: "a path with no parent folder", key: "/data/a-folder/file.txt", value: `{ timestamp: new Date(), mode: 0o100644, contents: ${bytes("x")} }` },
  { what: "a .. path", key: "/data/../a-outside", value: `{ timestamp: new Date(), mode: 0o100644, contents: ${bytes("x")} }` },
  { what: "contents that are not bytes", key: "/data/a-text", value: `{ timestamp: new Date(), mode: 0o100644, contents: "not bytes" }` },
];

test("each bad record is set aside and logged, and every good file of the store is kept", async () => {
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    let app = await AppPage.open(browser, origin);
    await openCards(app);
    const music = await storeMusicSwitch(app);
    await app.page.close();

    const entries = [
      ...BAD_RECORDS.map((r) => `[${JSON.stringify(r.key)}, ${r.value}]`),
      // A good file whose time is not a Date: kept, and stored again with a real time.
      `["/data/a-time.txt", { timestamp: 12345, mode: 0o100644, contents: ${bytes("kept")} }]`,
    ].join(",");
    await inOrigin(browser, plant(entries));

    app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    assert.equal((await app.store()).isBackgroundMusic, music, "the stored settings are kept");
    const logs = app.lines.filter((l) => l.kind === "log").map((l) => l.text);
    for (const r of BAD_RECORDS)
      assert.ok(logs.some((t) => t.includes(JSON.stringify(r.key)) && t.includes("set aside")), `${r.what} is named in the log`);
    assert.equal(logs.some((t) => /afresh/.test(t)), false);

    // Something written now lands, beside the kept files.
    await openCards(app);
    const musicNow = await storeMusicSwitch(app);
    await app.page.close();

    const left = await inOrigin(browser, readRecords("/data", "FILE_DATA"));
    const keys = left.map((r) => r.key);
    for (const r of BAD_RECORDS) assert.ok(!keys.includes(r.key), `${r.what}: taken out of the store`);
    const kept = left.find((r) => r.key === "/data/a-time.txt");
    assert.deepEqual([kept?.contents, kept?.isDate], ["kept", true], "the file with a bad time is kept and its time mended");
    const aside = await inOrigin(browser, readRecords("vorn-set-aside", "records"));
    assert.deepEqual(aside.map((r) => r.asideKey).sort(), BAD_RECORDS.map((r) => r.key).sort(), "each bad record is set aside whole");
    assert.equal(aside.find((r) => r.asideKey === "/data/a-text").contents, "string");

    app = await AppPage.open(browser, origin);
    await app.waitForScene("1_Homepage");
    assert.equal((await app.store()).isBackgroundMusic, musicNow, "the later setting is stored too");
    assert.equal(app.lines.some((l) => l.kind === "log" && /set aside/.test(l.text)), false, "nothing bad is left");
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});

test("a store file that cannot be read is set aside before anything is written over it", async () => {
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    await inOrigin(browser, `(async () => {
      const open = indexedDB.open("/data", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
      const d = await new Promise((ok) => { open.onsuccess = () => ok(open.result); });
      d.close();
    })()`);
    await inOrigin(browser, plant(`["/data/prefs.txt", { timestamp: new Date(), mode: 0o100644, contents: "vorn-prefs 1\\ni\\tisBackgroundMusic\\t1\\n" }]`));
    const app = await AppPage.open(browser, origin);
    await openCards(app);
    await storeMusicSwitch(app);
    await app.page.close();
    const aside = await inOrigin(browser, readRecords("vorn-set-aside", "records"));
    assert.deepEqual(aside.map((r) => [r.asideKey, r.contents]), [["/data/prefs.txt", "string"]]);
    const stored = await inOrigin(browser, readRecords("/data", "FILE_DATA"));
    assert.match(stored.find((r) => r.key === "/data/prefs.txt").contents, /^vorn-prefs 1\n/, "the new store file is bytes");
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});

// Debian's Chromium takes Storage.overrideQuotaForOrigin but lets IndexedDB write past it, so
// while `vornTestQuotaFull` is set each write transaction also ends as a full disk ends it.
function quotaFullWhenAsked(page) {
  return page.evaluateOnNewDocument(() => {
    const real = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
      const tx = real.apply(this, args);
      if (args[1] === "readwrite" && window.vornTestQuotaFull) {
        Object.defineProperty(tx, "error", { get: () => new DOMException("The quota is full", "QuotaExceededError") });
        queueMicrotask(() => tx.abort());
      }
      return tx;
    };
  });
}

test("a full quota: every failed save is reported, the parent is told once, and the next change stores it all", async () => {
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    const app = await AppPage.open(browser, origin, { prepare: quotaFullWhenAsked });
    await openCards(app);
    await app.stored();
    const cdp = await app.page.createCDPSession();
    await cdp.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await app.page.evaluate(() => (window.vornTestQuotaFull = true));
    const failed = (from) => app.waitFor((l) => l.kind === "log" && /could not be stored \(QuotaExceededError/.test(l.text), { from });

    let from = app.lines.length;
    await app.tap("UI/MusicButton");
    await failed(from);
    await app.waitFor((l) => l.kind === "page" && l.state === "store-full", { from });
    assert.equal(await app.page.$eval("#store-full", (e) => e.hidden), false, "the parent sees the message");
    await app.page.click("#store-full-ok");
    assert.equal(await app.page.$eval("#store-full", (e) => e.hidden), true);

    from = app.lines.length;
    await app.tap("UI/VOButton");
    await failed(from);
    assert.equal(app.lines.filter((l) => l.kind === "page" && l.state === "store-full").length, 1, "told once");
    assert.equal(await app.page.$eval("#store-full", (e) => e.hidden), true);

    await cdp.send("Storage.overrideQuotaForOrigin", { origin });
    await app.page.evaluate(() => (window.vornTestQuotaFull = false));
    from = app.lines.length;
    await app.tap("UI/MusicButton");
    // The tap reaches the app on its next frame: the store is asked for only after it.
    await app.waitFor((l) => l.kind === "pref" && l.key === "isBackgroundMusic", { from });
    await app.stored();
    const expected = await app.store();
    await app.page.reload({ waitUntil: "load" });
    const again = new AppPage(app.page, origin);
    await again.waitForScene("1_Homepage");
    const store = await again.store();
    assert.deepEqual([store.isBackgroundMusic, store.isVoiceOver], [expected.isBackgroundMusic, expected.isVoiceOver]);
    assert.equal(again.lines.some((l) => l.kind === "log" && /afresh|set aside/.test(l.text)), false);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});

test("a database at a higher version, before the visit and during it, is read and written", async () => {
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  const bump = (by) => `(async () => {
    const first = indexedDB.open("/data");
    const v = await new Promise((ok) => { first.onsuccess = () => { const d = first.result; const v = d.version; d.close(); ok(v); }; });
    const open = indexedDB.open("/data", v + ${by});
    const d = await new Promise((ok, fail) => { open.onsuccess = () => ok(open.result); open.onerror = () => fail(open.error); });
    const version = d.version;
    d.close();
    return version - v;
  })()`;
  try {
    let app = await AppPage.open(browser, origin);
    await openCards(app);
    await storeMusicSwitch(app);
    await app.page.close();
    assert.equal(await inOrigin(browser, bump(10)), 10);

    app = await AppPage.open(browser, origin);
    await openCards(app);
    // Another tab raises the version while this one runs: this one gives way and writes on.
    await inOrigin(browser, bump(1));
    const music = await storeMusicSwitch(app);
    await app.page.reload({ waitUntil: "load" });
    app = new AppPage(app.page, origin);
    await app.waitForScene("1_Homepage");
    assert.equal((await app.store()).isBackgroundMusic, music);
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
});
