// Reminders in the browser: a grown-up turns them on, the page asks for leave to notify, and the
// service worker shows what the app planned once it falls due (on a periodic sync, fired here
// over DevTools), taking it out of the plan; at night it waits for 08:00. The browser is started
// in a time zone where it is midday, or 23:00, right now.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { AppPage, answerGate, assertClean, launchBrowser, newProfile, removeProfile, serve, stopServer } from "./harness.mjs";

let server, origin;
before(async () => ({ server, origin } = await serve()));
after(() => stopServer(server));

// A zone whose local time is now `hour` o'clock (give or take the minutes), as an IANA name.
function zoneWhereItIs(hour) {
  let east = (hour - new Date().getUTCHours() + 24) % 24;
  if (east > 14) east -= 24;
  return east === 0 ? "Etc/UTC" : `Etc/GMT${east > 0 ? "-" : "+"}${Math.abs(east)}`;
}

async function withBrowser(hour, grant, body) {
  const profile = newProfile();
  const browser = await launchBrowser(profile, { env: { TZ: zoneWhereItIs(hour) } });
  try {
    const cdp = await browser.target().createCDPSession();
    await cdp.send("Browser.grantPermissions", { origin, permissions: grant });
    await body(browser, cdp);
  } finally {
    await browser.close();
    removeProfile(profile);
  }
}

// A tab of the app's origin that is not the app.
async function helperTab(browser) {
  const page = await browser.newPage();
  await page.goto(`${origin}/manifest.webmanifest`);
  return page;
}

// The plan as stored, as rows of tab-separated fields; `shift` moves the due time of the rows
// it names (id -> ms) and stores the plan again.
function plan(page, shift = null) {
  return page.evaluate(async (shift) => {
    const open = indexedDB.open("/data");
    const d = await new Promise((ok) => (open.onsuccess = () => ok(open.result)));
    const tx = d.transaction("FILE_DATA", "readwrite");
    const s = tx.objectStore("FILE_DATA");
    const rec = await new Promise((ok) => (s.get("/data/reminders.tsv").onsuccess = (e) => ok(e.target.result)));
    const lines = new TextDecoder().decode(rec.contents).split("\n").filter((l) => l);
    const rows = lines.slice(1).map((l) => l.split("\t"));
    if (shift) {
      for (const r of rows) if (r[0] in shift) r[1] = String(shift[r[0]]);
      rec.contents = new TextEncoder().encode([lines[0], ...rows.map((r) => r.join("\t"))].join("\n") + "\n");
      s.put(rec, "/data/reminders.tsv");
    }
    await new Promise((ok) => (tx.oncomplete = ok));
    d.close();
    return rows;
  }, shift);
}

// Fires a periodic sync at the app's service worker and resolves with what the worker said
// once it has looked at the plan.
async function periodicSync(browser, page) {
  const target = await browser.waitForTarget((t) => t.type() === "service_worker" && t.url().startsWith(origin));
  const worker = await target.worker();
  const said = [];
  const checked = new Promise((ok) =>
    worker.on("console", (m) => {
      if (!m.text().startsWith("{")) return;
      const line = JSON.parse(m.text());
      said.push(line);
      if (line.state === "checked" && line.asked === "periodicsync") ok();
    })
  );
  const cdp = await page.createCDPSession();
  const registration = new Promise((ok) =>
    cdp.on("ServiceWorker.workerRegistrationUpdated", (e) => {
      const r = e.registrations.find((x) => x.scopeURL.startsWith(origin) && !x.isDeleted);
      if (r) ok(r.registrationId);
    })
  );
  await cdp.send("ServiceWorker.enable");
  await cdp.send("ServiceWorker.dispatchPeriodicSyncEvent", {
    origin,
    registrationId: await registration,
    tag: "vorn-reminders",
    lastChance: false,
  });
  await checked;
  return said;
}

const shown = (page) =>
  page.evaluate(async () =>
    (await (await navigator.serviceWorker.getRegistration()).getNotifications()).map((n) => ({ title: n.title, body: n.body, icon: n.icon }))
  );

async function turnRemindersOffAndOn(app) {
  await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
  await app.waitGame(0.3);
  await app.tap("Canvas/InfoButton");
  await app.waitGame(1.2);
  const path = "Canvas/InfoBoxHolder/InfoBox/Pages/AboutPage/RemindersSwitch";
  for (const value of [1, 0]) {
    const from = app.lines.length;
    await app.tap(path);
    await app.waitGame(0.6);
    await answerGate(app, "Canvas/GrownUpGate");  // the switch is a grown-up's
    await app.waitFor((l) => l.kind === "pref" && l.key === "isReminders" && l.value === value, { from });
  }
}

test("turned on by a grown-up, reminders arrive from the service worker and leave the plan", async () => {
  await withBrowser(12, ["notifications", "periodicBackgroundSync"], async (browser) => {
    const app = await AppPage.open(browser, origin);
    const from = app.lines.length;
    await turnRemindersOffAndOn(app);
    const asked = await app.waitFor((l) => l.kind === "page" && l.state === "reminders", { from });
    assert.equal(asked.permission, "granted");
    assert.equal(app.lines.filter((l) => l.kind === "bridge" && l.method === "RequestPermission").length, 1, "asked once, on turning on");
    assert.equal(asked.periodicSync, true, "periodic sync granted: registered");
    assert.match(await app.page.$eval("#reminders-note-en", (e) => e.textContent), /also while the app is closed/);
    await app.page.click("#reminders-note-ok");
    assertClean(app);

    // Another tab in front: the app goes to the background, plans its reminders and, while it is
    // still open, sets its own timer for the first one, 3 hours on.
    const leaving = app.lines.length;
    const page = await helperTab(browser);
    await page.bringToFront();
    const timer = await app.waitFor((l) => l.kind === "page" && l.state === "reminder-timer", { from: leaving });
    assert.ok(Math.abs(timer.at - (Date.now() + 3 * 3600 * 1000)) < 60000, `timer at ${new Date(timer.at).toISOString()}`);
    await app.page.close();

    const planned = await plan(page);
    assert.equal(planned.length, 31);
    await plan(page, { 0: Date.now() - 60000 });
    const said = await periodicSync(browser, page);
    assert.ok(said.some((l) => l.state === "shown" && l.id === 0), JSON.stringify(said));
    const [n, ...more] = await shown(page);
    assert.deepEqual(more, []);
    assert.deepEqual([n.title, n.body], [planned[0][3], planned[0][4]]);
    assert.match(n.icon, /icons\/icon-192\.png$/);
    const left = await plan(page);
    assert.deepEqual(left.map((r) => r[0]), planned.slice(1).map((r) => r[0]), "only the shown reminder leaves the plan");
  });
});

test("without periodic sync the page says reminders come only while it is open, and its timer delivers them", async () => {
  await withBrowser(12, ["notifications"], async (browser) => {
    const app = await AppPage.open(browser, origin);
    const from0 = app.lines.length;
    await turnRemindersOffAndOn(app);
    const asked = await app.waitFor((l) => l.kind === "page" && l.state === "reminders", { from: from0 });
    assert.deepEqual([asked.permission, asked.periodicSync], ["granted", false]);
    assert.match(await app.page.$eval("#reminders-note-en", (e) => e.textContent), /only while the app is open/);
    await app.page.click("#reminders-note-ok");
    const leaving = app.lines.length;
    const page = await helperTab(browser);
    await page.bringToFront();
    await app.waitFor((l) => l.kind === "page" && l.state === "reminder-timer", { from: leaving });
    const planned = await plan(page);
    await plan(page, { 1: Date.now() - 60000 });

    const from = app.lines.length;
    await app.page.evaluate(() => Module.vornCheckReminders());
    const delivered = await app.waitFor((l) => l.kind === "page" && l.state === "reminders-delivered", { from });
    assert.deepEqual(delivered.ids, [1]);
    const [n, ...more] = await shown(page);
    assert.deepEqual([n?.title, n?.body, more.length], [planned[1][3], planned[1][4], 0]);
    // The worker answers when to look again: the page's timer is set for the next reminder.
    const timer = await app.waitFor((l) => l.kind === "page" && l.state === "reminder-timer", { from });
    assert.ok(timer.at > Date.now() + 2 * 3600 * 1000, `timer at ${new Date(timer.at).toISOString()}`);
    assert.deepEqual((await plan(page)).map((r) => r[0]), planned.filter((r) => r[0] !== "1").map((r) => r[0]));
    assertClean(app);
  });
});

test("with notifications refused, the page says where to allow them and nothing is shown", async () => {
  await withBrowser(12, [], async (browser) => {
    const app = await AppPage.open(browser, origin);
    const from = app.lines.length;
    await turnRemindersOffAndOn(app);
    const asked = await app.waitFor((l) => l.kind === "page" && l.state === "reminders", { from });
    assert.notEqual(asked.permission, "granted");
    assert.match(await app.page.$eval("#reminders-note-en", (e) => e.textContent), /blocked .* allowed in the browser's settings/);
    // The back key closes the note, and only the note.
    const back = app.lines.length;
    await app.page.keyboard.press("Escape");
    assert.equal(await app.page.$eval("#reminders-note", (e) => e.hidden), true);
    await app.waitGame(0.5);
    assert.equal(app.lines.slice(back).some((l) => l.kind === "scene" || l.kind === "event"), false);
    assertClean(app);
  });
});

test("a reminder due at night waits in the plan for 08:00", async () => {
  await withBrowser(23, ["notifications"], async (browser) => {
    const app = await AppPage.open(browser, origin);
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.stored();
    await app.page.close();

    const page = await helperTab(browser);
    await plan(page, { 0: Date.now() - 60000 });
    const said = await periodicSync(browser, page);
    const held = said.find((l) => l.state === "held");
    assert.ok(held, JSON.stringify(said));
    const until = new Date(held.until);
    const local = await page.evaluate((t) => [new Date(t).getHours(), new Date(t).getMinutes()], held.until);
    assert.deepEqual(local, [8, 0], `held until ${until.toISOString()}`);
    assert.ok(held.until - Date.now() > 8 * 3600 * 1000, "that morning, not the one gone by");
    assert.deepEqual(await shown(page), []);
    assert.equal((await plan(page)).length, 31, "the plan keeps it");
  });
});
