// The folder for a static https host: hashed names for the large files, precompressed copies,
// header files that say the same as our own server, and an app that plays from it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { AppPage, assertClean, bundleDir, launchBrowser, newProfile, removeProfile, serve, stopServer } from "./harness.mjs";
import { exportBundle } from "../export.mjs";
import { CSP } from "../site_rules.mjs";

let out, names;
before(() => {
  out = join(mkdtempSync(join(tmpdir(), "vorn-export-")), "site");
  ({ names } = exportBundle(bundleDir, out, { fast: true }));
});
after(() => rmSync(join(out, ".."), { recursive: true, force: true }));

test("the large files carry their content's hash, and the page and the offline list name them so", () => {
  for (const name of ["vorn.js", "vorn.wasm", "vorn.data"]) {
    assert.match(names[name], /^vorn\.[0-9a-f]{12}\.(js|wasm|data)$/);
    assert.ok(existsSync(join(out, names[name])), names[name]);
    assert.equal(existsSync(join(out, name)), false, `${name} is not left under its plain name`);
  }
  const page = readFileSync(join(out, "index.html"), "utf8");
  assert.ok(page.includes(`<script src="${names["vorn.js"]}"></script>`));
  const sw = readFileSync(join(out, "sw.js"), "utf8");
  for (const hashed of Object.values(names)) assert.ok(sw.includes(`"./${hashed}"`), `sw.js keeps ${hashed}`);
  assert.doesNotMatch(sw, /_headers|_nginx|\.br"|\.gz"/, "only the app's own files are kept offline");
});

test("each compressible file has a .br and a .gz copy of the same bytes", () => {
  for (const file of ["index.html", "app.js", "sw.js", names["vorn.wasm"], names["vorn.data"]]) {
    const body = readFileSync(join(out, file));
    assert.deepEqual(brotliDecompressSync(readFileSync(join(out, file + ".br"))), body, `${file}.br`);
    assert.deepEqual(gunzipSync(readFileSync(join(out, file + ".gz"))), body, `${file}.gz`);
  }
  assert.equal(existsSync(join(out, "icons", "icon-192.png.br")), false, "pictures are already compressed");
});

// The rules of the `_headers` file: path -> { header: value }.
function readHeadersFile(text) {
  const rules = {};
  let path = null;
  for (const line of text.split("\n")) {
    if (!line.trim()) continue;
    if (!line.startsWith(" ")) {
      path = line.trim();
      assert.equal(rules[path], undefined, `${path} appears once`);
      rules[path] = {};
    } else {
      const [k, ...v] = line.trim().split(": ");
      assert.equal(rules[path][k], undefined, `${path} sets ${k} once`);
      rules[path][k] = v.join(": ");
    }
  }
  return rules;
}

test("_headers: the policy with frame-ancestors and nosniff everywhere, the wasm type, hashed files kept, the page and sw.js revalidated", () => {
  const rules = readHeadersFile(readFileSync(join(out, "_headers"), "utf8"));
  assert.equal(rules["/*"]["Content-Security-Policy"], CSP);
  assert.match(CSP, /frame-ancestors 'none'/);
  assert.equal(rules["/*"]["X-Content-Type-Options"], "nosniff");
  assert.equal(rules["/*"]["Cache-Control"], undefined, "no caching rule that a file's own would be joined to");
  assert.equal(rules[`/${names["vorn.wasm"]}`]["Content-Type"], "application/wasm");
  for (const hashed of Object.values(names)) assert.match(rules[`/${hashed}`]["Cache-Control"], /max-age=31536000, immutable/);
  for (const path of ["/", "/index.html", "/sw.js", "/manifest.webmanifest", "/app.js"])
    assert.equal(rules[path]["Cache-Control"], "no-cache", path);
});

test("_nginx.conf says the same: the policy, nosniff, the wasm type, precompressed files, the two caching rules", () => {
  const conf = readFileSync(join(out, "_nginx.conf"), "utf8");
  assert.ok(conf.includes(`add_header Content-Security-Policy "${CSP}" always;`));
  assert.match(conf, /add_header X-Content-Type-Options "nosniff" always;/);
  assert.match(conf, /application\/wasm wasm;/);
  assert.match(conf, /gzip_static on;/);
  assert.ok(conf.includes(names["vorn.wasm"].replace(/\./g, "\\.")), "the hashed files have their own location");
  assert.match(conf, /immutable/);
  assert.match(conf, /location \/ \{[^}]*Cache-Control "no-cache"/s);
});

test("a folder that is neither empty nor an earlier export is left alone", () => {
  const other = mkdtempSync(join(tmpdir(), "vorn-export-other-"));
  try {
    writeFileSync(join(other, "notes.txt"), "mine\n");
    assert.throws(() => exportBundle(bundleDir, other, { fast: true }), /not empty/);
    assert.deepEqual(readdirSync(other), ["notes.txt"]);
    // An earlier export is replaced whole.
    writeFileSync(join(out, "left-over.txt"), "from before\n");
    exportBundle(bundleDir, out, { fast: true });
    assert.equal(existsSync(join(out, "left-over.txt")), false);
    assert.ok(existsSync(join(out, names["vorn.wasm"])));
  } finally {
    rmSync(other, { recursive: true, force: true });
  }
});

test("the exported folder, served as it is, plays the app", async () => {
  const { server, origin } = await serve(out);
  const profile = newProfile();
  const browser = await launchBrowser(profile);
  try {
    const app = await AppPage.open(browser, origin);
    await app.waitFor((l) => l.kind === "screen_view" && l.name === "Homepage");
    await app.waitFor((l) => l.kind === "page" && l.state === "sounds");  // fetched after the first frame
    const fetched = await app.page.evaluate(() => performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname));
    for (const hashed of Object.values(names)) assert.ok(fetched.includes(`/${hashed}`), `fetched ${hashed}`);
    assertClean(app);
  } finally {
    await browser.close();
    removeProfile(profile);
    await stopServer(server);
  }
});
