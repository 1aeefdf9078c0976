// Our development server: only files inside the bundle, a strong validator on every response,
// and a plain word on what a phone gets from an address on the home network.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { get } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { here, serve, stopServer } from "./harness.mjs";

let root, outside, server, origin;
before(async () => {
  root = mkdtempSync(join(tmpdir(), "vorn-serve-root-"));
  outside = mkdtempSync(join(tmpdir(), "vorn-serve-outside-"));
  writeFileSync(join(outside, "secret.txt"), "not for the page\n");
  mkdirSync(join(outside, "folder"));
  writeFileSync(join(outside, "folder", "inner.txt"), "nor this\n");
  writeFileSync(join(root, "index.html"), "<!doctype html><title>t</title>\n");
  writeFileSync(join(root, "vorn.wasm"), Buffer.alloc(4096, 7));
  mkdirSync(join(root, "icons"));
  writeFileSync(join(root, "icons", "a.png"), Buffer.from([1, 2, 3]));
  symlinkSync(join(outside, "secret.txt"), join(root, "secret.txt"));
  symlinkSync(join(outside, "folder"), join(root, "linked"));
  symlinkSync("/etc/passwd", join(root, "passwd"));
  symlinkSync(join(root, "icons", "a.png"), join(root, "inside-link.png"));
  ({ server, origin } = await serve(root));
});
after(async () => {
  await stopServer(server);
  rmSync(root, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

function request(path, headers = {}) {
  return new Promise((ok, fail) => {
    get(`${origin}${path}`, { headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => ok({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on("error", fail);
  });
}

test("a link inside the bundle to anything outside it is not served", async () => {
  for (const path of ["/secret.txt", "/passwd", "/linked/inner.txt", "/linked/", "/%2e%2e/etc/passwd", "/icons"]) {
    const res = await request(path);
    assert.equal(res.status, 404, `${path}: ${res.status}`);
    assert.doesNotMatch(res.body.toString(), /not for the page|nor this|root:/, path);
  }
  // A link that stays inside the bundle is an ordinary file.
  assert.equal((await request("/inside-link.png")).status, 200);
});

test("every file carries a strong ETag from its content; a revalidation of an unchanged file is a 304", async () => {
  const cases = [
    { path: "/", encoding: "br" },
    { path: "/vorn.wasm", encoding: "gzip" },
    { path: "/vorn.wasm", encoding: "identity" },
    { path: "/icons/a.png", encoding: "br" },
  ];
  const seen = new Map();
  for (const { path, encoding } of cases) {
    const first = await request(path, { "accept-encoding": encoding });
    assert.equal(first.status, 200, path);
    const etag = first.headers.etag;
    assert.match(etag || "", /^"[A-Za-z0-9_-]{16,}[^"]*"$/, `${path} ${encoding}: ${etag}`);
    assert.ok(!etag.startsWith("W/"), "a strong validator");
    const again = await request(path, { "accept-encoding": encoding, "if-none-match": etag });
    assert.equal(again.status, 304, `${path} ${encoding}`);
    assert.equal(again.body.length, 0);
    assert.equal(again.headers.etag, etag);
    seen.set(`${path} ${encoding}`, etag);
  }
  // Each encoding of a file is its own representation with its own validator.
  assert.notEqual(seen.get("/vorn.wasm gzip"), seen.get("/vorn.wasm identity"));

  // A changed file gets a new validator, and the old one no longer matches.
  const old = seen.get("/vorn.wasm identity");
  writeFileSync(join(root, "vorn.wasm"), Buffer.alloc(4096, 8));
  const changed = await request("/vorn.wasm", { "accept-encoding": "identity", "if-none-match": old });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.etag, old);
});

test("--host: the address is served, and what a phone gets over http is said in plain words", async () => {
  const child = spawn(process.execPath, [join(here, "../serve.mjs"), "--root", root, "--port", "0", "--host", "0.0.0.0"]);
  try {
    const out = await new Promise((ok, fail) => {
      let text = "";
      const timer = setTimeout(() => fail(new Error(`no notice: ${text}`)), 15000);
      child.stdout.on("data", (d) => {
        text += d;
        if (/README/.test(text)) {
          clearTimeout(timer);
          ok(text);
        }
      });
      child.on("exit", (code) => fail(new Error(`exited ${code}: ${text}`)));
    });
    assert.match(out, /^Serving http:\/\/0\.0\.0\.0:\d+\//);
    assert.match(out, /no offline copy/);
    assert.match(out, /cannot install/);
    assert.match(out, /https/);
    assert.match(out, /--export/);
  } finally {
    child.kill();
  }
});
