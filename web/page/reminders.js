// What the browser's reminder delivery decides, shared by the page and the service worker: the
// reminder plan as the app writes it (reminders.tsv: a header, then one row per reminder with
// id, due time in unix milliseconds, the same time as text, title and message) and the quiet
// hours. No browser part is touched here, so the rules can be tried on their own.
"use strict";

(function (root) {
  const QUIET_FROM_HOUR = 20;  // a reminder falling due from 20:00 ...
  const QUIET_UNTIL_HOUR = 8;  // ... waits until 08:00 that morning, like a phone's quiet hours
  const MINUTE_MS = 60 * 1000;

  // The rows of a plan, each with the line it came from; rows that are not the app's are left
  // out (the app writes the plan afresh at its next change).
  function parsePlan(text) {
    const lines = String(text).split("\n");
    const rows = [];
    for (let i = 1; i < lines.length; ++i) {
      const f = lines[i].split("\t");
      if (f.length !== 5 || !/^\d+$/.test(f[0]) || !/^-?\d+$/.test(f[1])) continue;
      const due = Number(f[1]);
      if (!Number.isSafeInteger(due)) continue;
      rows.push({ id: Number(f[0]), due, title: f[3], message: f[4], line: lines[i] });
    }
    return { header: lines[0], rows };
  }

  // The plan with `rows` left out (matched by id and due time), as text.
  function planWithout(text, rows) {
    const gone = new Set(rows.map((r) => r.id + "@" + r.due));
    const plan = parsePlan(text);
    const kept = plan.rows.filter((r) => !gone.has(r.id + "@" + r.due));
    return [plan.header, ...kept.map((r) => r.line)].join("\n") + "\n";
  }

  // When quiet hours that hold `nowMs` end (08:00 local), or null when `nowMs` is not in them.
  // `offsetMinutes`: the local time's offset east of UTC at that moment.
  function quietUntil(nowMs, offsetMinutes) {
    const local = new Date(nowMs + offsetMinutes * MINUTE_MS);
    const hour = local.getUTCHours();
    if (hour >= QUIET_UNTIL_HOUR && hour < QUIET_FROM_HOUR) return null;
    const morning = Date.UTC(local.getUTCFullYear(), local.getUTCMonth(), local.getUTCDate(), QUIET_UNTIL_HOUR);
    const release = hour >= QUIET_FROM_HOUR ? morning + 24 * 60 * MINUTE_MS : morning;
    return release - offsetMinutes * MINUTE_MS;
  }

  // What to do now with a plan. `held` maps "id@due" to the moment a reminder held in quiet hours
  // is let go; that moment is fixed when it is first held, so a change of time zone or a clock
  // set back never holds it a second time. Returns the reminders due now (`due`, to take out of
  // the plan; only the latest is shown, as one notification stands for them all), the new `held`
  // map, and `next`: when to look again (null: nothing is waiting).
  function decide(rows, held, nowMs, offsetMinutes) {
    const nextHeld = {};
    const due = [];
    let next = null;
    const later = (t) => {
      if (next === null || t < next) next = t;
    };
    const quiet = quietUntil(nowMs, offsetMinutes);
    for (const r of rows) {
      const key = r.id + "@" + r.due;
      if (r.due > nowMs) {
        // A clock set back: a hold already fixed stays as it was.
        if (key in held) nextHeld[key] = held[key];
        later(r.due);
        continue;
      }
      const release = key in held ? held[key] : quiet;
      if (release !== null && release > nowMs) {
        nextHeld[key] = release;
        later(release);
      } else {
        due.push(r);
      }
    }
    due.sort((a, b) => a.due - b.due || a.id - b.id);
    return { due, shown: due.length ? due[due.length - 1] : null, held: nextHeld, next };
  }

  // When the open page should next ask for a delivery: the first reminder still to fall due, or
  // the end of a hold the worker reported (`heldUntil`, or null). A reminder already due has
  // been asked about: the worker showed it or holds it, so it sets no timer of its own (else a
  // held one would ask again at once, over and over).
  function nextCheck(rows, heldUntil, nowMs) {
    let next = heldUntil !== null && heldUntil > nowMs ? heldUntil : null;
    for (const r of rows) if (r.due > nowMs && (next === null || r.due < next)) next = r.due;
    return next;
  }

  root.VornReminders = { parsePlan, planWithout, quietUntil, decide, nextCheck };
})(typeof self !== "undefined" ? self : globalThis);
