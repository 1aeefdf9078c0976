// The browser's reminder rules on their own (web/page/reminders.js): which planned reminders are
// shown now, which wait for the end of quiet hours (20:00 to 08:00 local), and what leaves the
// plan. Times are given as local clock readings in a zone, so each case reads as a family's day.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

// The page and the service worker load it as a classic script; here it runs the same way.
vm.runInThisContext(readFileSync(new URL("../page/reminders.js", import.meta.url), "utf8"));
const { parsePlan, planWithout, quietUntil, decide, nextCheck } = globalThis.VornReminders;

const H = 3600 * 1000;
// Unix ms of a local reading "YYYY-MM-DDTHH:MM" in a zone `offset` hours east of UTC.
const at = (local, offset) => Date.parse(local + ":00Z") - offset * H;
const row = (id, due) => ({ id, due, title: "99 Names of Allah", message: "m" + id, line: `${id}\t${due}\tx\t99 Names of Allah\tm${id}` });

test("quiet hours run from 20:00 to 08:00 local, and end at 08:00 of that morning", () => {
  const cases = [
    { now: "2026-12-22T14:00", offset: 8, until: null },
    { now: "2026-12-22T08:00", offset: 8, until: null },
    { now: "2026-12-22T19:59", offset: 8, until: null },
    { now: "2026-12-22T20:00", offset: 8, until: "2026-12-23T08:00" },
    { now: "2026-12-22T21:30", offset: 8, until: "2026-12-23T08:00" },
    { now: "2026-12-22T23:59", offset: -5, until: "2026-12-23T08:00" },
    { now: "2026-12-23T00:30", offset: 8, until: "2026-12-23T08:00" },
    { now: "2026-12-23T07:59", offset: 5.5, until: "2026-12-23T08:00" },
    { now: "2026-12-31T22:00", offset: 0, until: "2027-01-01T08:00" },
  ];
  for (const c of cases) {
    const got = quietUntil(at(c.now, c.offset), c.offset * 60);
    assert.equal(got, c.until === null ? null : at(c.until, c.offset), `${c.now} at UTC${c.offset >= 0 ? "+" : ""}${c.offset}`);
  }
});

test("a reminder due in the day is shown; one due at night waits for 08:00", () => {
  const day = decide([row(1, at("2026-12-22T14:00", 8))], {}, at("2026-12-22T14:00", 8) + 1000, 480);
  assert.deepEqual([day.shown?.id, day.due.length, day.next], [1, 1, null]);

  const due = at("2026-12-22T21:30", 8);
  const night = decide([row(0, due), row(1, due + 72 * H)], {}, due + 1000, 480);
  assert.equal(night.shown, null);
  assert.deepEqual(night.held, { [`0@${due}`]: at("2026-12-23T08:00", 8) });
  assert.equal(night.next, at("2026-12-23T08:00", 8), "looked at again at 08:00");

  const morning = decide([row(0, due), row(1, due + 72 * H)], night.held, at("2026-12-23T08:00", 8), 480);
  assert.deepEqual([morning.shown?.id, morning.due.map((r) => r.id), morning.next], [0, [0], due + 72 * H]);
});

test("a change of time zone or a clock set back holds nothing twice", () => {
  const due = at("2026-12-22T21:30", 8);
  const release = at("2026-12-23T08:00", 8);
  const { held } = decide([row(0, due)], {}, due, 480);

  // At the release the family has flown west: it is 19:00 the evening before there. Shown.
  const west = decide([row(0, due)], held, release, -5 * 60);
  assert.equal(west.shown?.id, 0);
  // Flown east before the release: the hold keeps its moment, it does not start again.
  const east = decide([row(0, due)], held, release - H, 14 * 60);
  assert.deepEqual([east.shown, east.next], [null, release]);
  // The clock set back to before the reminder was due, then forward again: the same hold.
  const back = decide([row(0, due)], held, due - 2 * H, 480);
  assert.deepEqual([back.shown, back.held], [null, held]);
  const again = decide([row(0, due)], back.held, due + H, 480);
  assert.deepEqual([again.shown, again.next], [null, release]);
});

test("of several reminders due at once only the latest is shown, and all of them leave the plan", () => {
  const now = at("2026-12-22T12:00", 8);
  const rows = [row(0, now - 5 * H), row(1, now - 2 * H), row(2, now + 70 * H)];
  const r = decide(rows, {}, now, 480);
  assert.deepEqual([r.shown.id, r.due.map((x) => x.id), r.next], [1, [0, 1], now + 70 * H]);
});

test("the plan loses exactly the delivered rows, matched by id and due time", () => {
  const header = "id\tdue_unix_ms\tdue_utc\ttitle\tmessage";
  const text = [header, row(0, 100).line, row(1, 200).line, row(2, 300).line, ""].join("\n");
  assert.equal(planWithout(text, [row(0, 100), row(1, 999)]), [header, row(1, 200).line, row(2, 300).line, ""].join("\n"));
});

test("rows the app never wrote are not read as reminders", () => {
  const text = ["id\tdue_unix_ms\tdue_utc\ttitle\tmessage", "12abc\t100\tx\tt\tm", "3\t1e9\tx\tt\tm", "4\t100\tx\tt", "5\t99999999999999999999\tx\tt\tm", "6\t100\tx\tt\tm"].join("\n");
  assert.deepEqual(parsePlan(text).rows.map((r) => r.id), [6]);
});

test("the open page's timer waits for the next reminder or the end of a hold, never for one already asked about", () => {
  const now = at("2026-12-22T21:30", 8);
  const cases = [
    { what: "nothing planned", rows: [], held: null, next: null },
    { what: "the next one to fall due", rows: [row(0, now + 3 * H), row(1, now + 72 * H)], held: null, next: now + 3 * H },
    { what: "one held until 08:00, with a later one", rows: [row(0, now - 1000), row(1, now + 72 * H)], held: now + 10.5 * H, next: now + 10.5 * H },
    { what: "one already due and held, nothing else", rows: [row(0, now - 1000)], held: now + 10.5 * H, next: now + 10.5 * H },
    { what: "one already due, the hold gone by", rows: [row(0, now - 1000)], held: now - 1, next: null },
  ];
  for (const c of cases) assert.equal(nextCheck(c.rows, c.held, now), c.next, c.what);
});
