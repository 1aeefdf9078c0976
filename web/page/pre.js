// Runs inside the app's module, before main: the data folder (/data: preferences, usage report,
// reminder plan) lives in IndexedDB. It is read in full before the app starts and written back
// after every change. (Emscripten's own minifier rewrites this file and mangles destructuring in
// loops: there is none.)
//
// The records keep the form earlier versions stored through emscripten's IDBFS, so a family's
// data carries over: database "/data", object store "FILE_DATA", one record per path
// ("/data/prefs.txt") holding { timestamp: Date, mode, contents: Uint8Array } for a file and
// { timestamp, mode } for a folder. We read and write them ourselves rather than through IDBFS:
// IDBFS gives up on the whole database for one bad record, hangs for good on an aborted
// transaction (it has no abort handler) and cannot open a database at a higher version.
//
// - A record that cannot be a file of ours is copied into the database "vorn-set-aside" and
//   then taken out of "/data"; every good file is kept. Until a bad record is safely set aside,
//   nothing is written over it.
// - If the store cannot be read at all, the app starts afresh and nothing is written back, so
//   what is stored stays as it was.
// - Each write-back is one transaction holding every changed file: it lands whole or leaves the
//   previous copy. A failed one (abort, full quota, a closed connection) is reported on the
//   console and in the app's log, and the next change writes everything it lacked again.
Module.preRun = Module.preRun || [];
Module.postRun = Module.postRun || [];

(function () {
  const DB_NAME = "/data";
  const STORE = "FILE_DATA";
  const ROOT = "/data";
  const SET_ASIDE_DB = "vorn-set-aside";
  const S_IFMT = 0xf000;
  const S_IFDIR = 0x4000;
  const S_IFREG = 0x8000;
  const MAX_FILE_BYTES = 4 << 20;  // the app's own files are a few kilobytes

  let connection = null;  // a promise of the open database
  let readFailed = "";  // why the store could not be read: then nothing is written back
  const blocked = new Set();  // bad records not yet set aside: never written over
  let saved = new Map();  // path -> { dir, bytes } as the database holds it
  const logLines = [];  // for the app's log, once the app runs
  let appRunning = false;
  let quotaShown = false;

  function appLog(text) {
    if (appRunning && Module._vorn_store_log) Module.ccall("vorn_store_log", null, ["string"], [text]);
    else logLines.push(text);
  }
  function report(text) {
    console.warn(text);
    appLog(text);
  }

  // Opens database `name` at whatever version it has, with object store `store` (made by
  // `create`); only a database without it is upgraded, by one version.
  function openWithStore(name, store, create) {
    const open = (version) =>
      new Promise((ok, fail) => {
        const r = version === undefined ? indexedDB.open(name) : indexedDB.open(name, version);
        r.onupgradeneeded = () => {
          if (!r.result.objectStoreNames.contains(store)) create(r.result);
        };
        r.onsuccess = () => ok(r.result);
        r.onerror = () => fail(r.error);
        r.onblocked = () => console.warn("The stored data waits for another tab of the app to close");
      });
    return open().then((db) => {
      if (db.objectStoreNames.contains(store)) return db;
      const next = db.version + 1;
      db.close();
      return open(next);
    });
  }

  // The app's database, opened once and kept. Another tab upgrading it closes ours; the next
  // write opens it anew.
  function openDb() {
    if (connection) return connection;
    connection = openWithStore(DB_NAME, STORE, (db) =>
      db.createObjectStore(STORE).createIndex("timestamp", "timestamp")
    ).then((db) => {
      db.onversionchange = () => {
        db.close();
        connection = null;
      };
      db.onclose = () => {
        connection = null;
      };
      return db;
    });
    connection.catch(() => {
      connection = null;
    });
    return connection;
  }

  async function readAll(db) {
    const tx = db.transaction(STORE, "readonly");
    const records = [];
    await new Promise((ok, fail) => {
      const cursor = tx.objectStore(STORE).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return ok();
        records.push({ key: c.key, value: c.value });
        c.continue();
      };
      cursor.onerror = () => fail(cursor.error);
      tx.onabort = () => fail(tx.error || new Error("the read was aborted"));
    });
    return records;
  }

  // The path parts below /data of a key, or null if the key cannot name a file of ours.
  function partsOf(key) {
    if (typeof key !== "string" || !key.startsWith(ROOT + "/")) return null;
    const parts = key.slice(ROOT.length + 1).split("/");
    if (parts.some((p) => p === "" || p === "." || p === ".." || p.includes(String.fromCharCode(0)))) return null;
    return parts;
  }

  function bytesOf(contents) {
    if (contents instanceof Uint8Array) return contents;
    if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
    return null;
  }

  // What is wrong with a record, or "" when it is a good file or folder.
  function fault(key, value, folders) {
    const parts = partsOf(key);
    if (!parts) return "not a path in the data folder";
    if (value === null || typeof value !== "object") return "not a file record";
    if (typeof value.mode !== "number") return "no mode";
    const type = value.mode & S_IFMT;
    if (type !== S_IFDIR && type !== S_IFREG) return "mode " + value.mode + " is neither a file nor a folder";
    if (parts.length > 1 && !folders.has(ROOT + "/" + parts.slice(0, -1).join("/"))) return "no parent folder";
    if (type === S_IFREG) {
      const bytes = bytesOf(value.contents);
      if (!bytes) return "its contents are not bytes";
      if (bytes.length > MAX_FILE_BYTES) return "larger than " + MAX_FILE_BYTES + " bytes";
    }
    return "";
  }

  function validTime(t) {
    return t instanceof Date && !Number.isNaN(t.getTime());
  }

  // Copies the bad records into their own database, then takes them out of ours. A record that
  // could not be copied stays where it is and is never written over in this page's life.
  async function setAside(db, bad) {
    for (const b of bad) blocked.add(b.key);
    try {
      const aside = await openWithStore(SET_ASIDE_DB, "records", (db) =>
        db.createObjectStore("records", { autoIncrement: true })
      );
      await new Promise((ok, fail) => {
        const tx = aside.transaction("records", "readwrite");
        const at = new Date();
        for (const b of bad) tx.objectStore("records").add({ key: b.key, record: b.value, reason: b.reason, at });
        tx.oncomplete = ok;
        tx.onabort = () => fail(tx.error || new Error("aborted"));
      });
      aside.close();
      await new Promise((ok, fail) => {
        const tx = db.transaction(STORE, "readwrite");
        for (const b of bad) tx.objectStore(STORE).delete(b.key);
        tx.oncomplete = ok;
        tx.onabort = () => fail(tx.error || new Error("aborted"));
      });
      for (const b of bad) blocked.delete(b.key);
      report("Stored records set aside in \"" + SET_ASIDE_DB + "\": " + bad.length);
    } catch (e) {
      report("The damaged stored records could not be set aside (" + describe(e) + "); they are left as they are");
    }
  }

  // Fills /data from the database: every good record becomes its file or folder.
  async function load() {
    let db, records;
    try {
      db = await openDb();
      records = await readAll(db);
    } catch (e) {
      readFailed = describe(e);
      report("The stored data cannot be read (" + readFailed + "); starting afresh, and nothing is stored in this visit");
      return;
    }
    const folders = new Set();
    for (const r of records)
      if (partsOf(r.key) && r.value && typeof r.value.mode === "number" && (r.value.mode & S_IFMT) === S_IFDIR)
        folders.add(r.key);
    // A folder below a bad folder is bad too: take folders parents first.
    const good = [];
    const bad = [];
    records.sort((a, b) => (String(a.key) < String(b.key) ? -1 : 1));
    for (const r of records) {
      const why = fault(r.key, r.value, folders);
      if (why) {
        bad.push({ key: r.key, value: r.value, reason: why });
        folders.delete(r.key);
        continue;
      }
      good.push(r);
    }
    for (const r of good) {
      const isDir = (r.value.mode & S_IFMT) === S_IFDIR;
      try {
        if (isDir) {
          FS.mkdirTree(r.key);
        } else {
          FS.writeFile(r.key, bytesOf(r.value.contents));
        }
        if (validTime(r.value.timestamp)) {
          FS.utime(r.key, r.value.timestamp.getTime(), r.value.timestamp.getTime());
          saved.set(r.key, { dir: isDir, bytes: isDir ? null : bytesOf(r.value.contents) });
        } else {
          // Kept, and written again with a real time at the next write-back.
          report("The stored " + r.key + " has no valid time; it is kept and stored again");
        }
      } catch (e) {
        bad.push({ key: r.key, value: r.value, reason: describe(e) });
      }
    }
    for (const b of bad) report("Stored record " + JSON.stringify(String(b.key)) + " is damaged (" + b.reason + "); set aside");
    if (bad.length) await setAside(db, bad);
  }

  function describe(e) {
    if (!e) return "unknown error";
    return e.name && e.message ? e.name + ": " + e.message : String(e);
  }

  // The data folder as it is now: path -> { dir, bytes, mode, time }.
  function snapshot() {
    const now = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === "." || name === "..") continue;
        const path = dir + "/" + name;
        const st = FS.stat(path);
        if (FS.isDir(st.mode)) {
          now.set(path, { dir: true, bytes: null, mode: st.mode, time: new Date(st.mtime) });
          walk(path);
        } else if (FS.isFile(st.mode)) {
          now.set(path, { dir: false, bytes: FS.readFile(path), mode: st.mode, time: new Date(st.mtime) });
        }
      }
    };
    walk(ROOT);
    return now;
  }

  function same(a, b) {
    if (!a || !b || a.dir !== b.dir) return false;
    if (a.dir) return true;
    if (a.bytes.length !== b.bytes.length) return false;
    for (let i = 0; i < a.bytes.length; ++i) if (a.bytes[i] !== b.bytes[i]) return false;
    return true;
  }

  function showQuotaMessage() {
    if (quotaShown) return;
    quotaShown = true;
    if (Module.vornStoreFull) Module.vornStoreFull();
  }

  // One write-back: every file that changed since the last one that landed, in one transaction.
  async function saveOnce() {
    if (readFailed) return false;
    const now = snapshot();
    const puts = [];
    const deletes = [];
    for (const path of now.keys()) if (!blocked.has(path) && !same(now.get(path), saved.get(path))) puts.push(path);
    for (const path of saved.keys()) if (!now.has(path) && !blocked.has(path)) deletes.push(path);
    if (!puts.length && !deletes.length) return true;
    try {
      const db = await openDb();
      await new Promise((ok, fail) => {
        const tx = db.transaction(STORE, "readwrite");
        tx.oncomplete = ok;
        tx.onabort = () => fail(tx.error || new DOMException("the write-back was aborted", "AbortError"));
        try {
          const store = tx.objectStore(STORE);
          for (const path of puts) {
            const e = now.get(path);
            store.put(e.dir ? { timestamp: e.time, mode: e.mode } : { timestamp: e.time, mode: e.mode, contents: e.bytes }, path);
          }
          for (const path of deletes) store.delete(path);
        } catch (e) {
          tx.abort();
          fail(e);
        }
      });
    } catch (e) {
      report("The data could not be stored (" + describe(e) + "); trying again at the next change");
      if (e && e.name === "QuotaExceededError") showQuotaMessage();
      return false;
    }
    for (const path of puts) saved.set(path, { dir: now.get(path).dir, bytes: now.get(path).bytes });
    for (const path of deletes) saved.delete(path);
    return true;
  }

  // The text of a file in the data folder, or null (for the page's reminder timer).
  Module.vornDataText = function (name) {
    try {
      return new TextDecoder().decode(FS.readFile(ROOT + "/" + name));
    } catch (e) {
      return null;
    }
  };

  Module.preRun.push(function () {
    FS.mkdir(ROOT);
    addRunDependency("vorn-store");
    load().finally(() => removeRunDependency("vorn-store"));
  });
  Module.postRun.push(function () {
    appRunning = true;
    for (const line of logLines.splice(0)) appLog(line);
  });

  let busy = false;
  let again = false;
  let refusalSaid = false;
  Module.vornPersist = function () {
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    saveOnce()
      .catch((e) => {
        report("The data could not be stored (" + describe(e) + "); trying again at the next change");
        return false;
      })
      .then((ok) => {
      busy = false;
      if (again) {
        again = false;
        Module.vornPersist();
        return;
      }
      if (ok && Module.vornPersisted) Module.vornPersisted();
      if (readFailed && !refusalSaid) {
        refusalSaid = true;
        report("Nothing is stored in this visit: the stored data could not be read");
      }
    });
  };
})();
