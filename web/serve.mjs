// Serves the browser bundle, compressed as a web server would serve it, with the page's
// Content-Security-Policy and a strong validator (an ETag made of the content's hash) on every
// response, so that a revalidation of an unchanged file costs a few hundred bytes.
//
//   node web/serve.mjs --root DIR [--port N] [--host ADDR]   (port 0: any free port)
// Prints "Serving http://HOST:PORT/" once it listens; by default only this machine (127.0.0.1).
import { createServer } from "node:http";
import { createHash } from "node:crypto";
import { networkInterfaces } from "node:os";
import { readFile, realpath, stat } from "node:fs/promises";
import { extname, resolve, sep } from "node:path";
import { brotliCompressSync, gzipSync, constants } from "node:zlib";
import { COMPRESSIBLE, CSP, REVALIDATE, SECURITY_HEADERS, TYPES } from "./site_rules.mjs";

export { CSP };

// What each file's bytes are by path, size and modification time: hash and compressed copies
// are made once.
const known = new Map();

function representations(path, info, body) {
  const key = `${path}:${info.size}:${info.mtimeMs}`;
  let r = known.get(key);
  if (!r) {
    r = { hash: createHash("sha256").update(body).digest("base64url").slice(0, 22), encoded: {} };
    known.set(key, r);
  }
  return r;
}

function encode(r, body, encoding) {
  if (!r.encoded[encoding]) {
    r.encoded[encoding] =
      encoding === "br"
        ? brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } })
        : gzipSync(body, { level: 9 });
  }
  return r.encoded[encoding];
}

// True when an If-None-Match header names this ETag (or "*").
function matches(ifNoneMatch, etag) {
  if (!ifNoneMatch) return false;
  return ifNoneMatch
    .split(",")
    .map((t) => t.trim().replace(/^W\//, ""))
    .some((t) => t === "*" || t === etag);
}

// The file under `realBase` that `urlPath` names, or null: only a regular file whose real path,
// links followed, lies inside the root is served.
async function fileFor(realBase, urlPath) {
  const file = resolve(realBase, "." + urlPath);
  if (file !== realBase && !file.startsWith(realBase + sep)) return null;
  let real;
  try {
    real = await realpath(file);
  } catch {
    return null;
  }
  if (!real.startsWith(realBase + sep)) return null;
  const info = await stat(real).catch(() => null);
  return info && info.isFile() ? { real, ext: extname(file), info } : null;
}

export async function startServer({ root, port = 0, host = "127.0.0.1" }) {
  const realBase = await realpath(resolve(root));
  const server = createServer(async (req, res) => {
    const headers = { ...SECURITY_HEADERS, "Cache-Control": REVALIDATE };
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, headers).end();
      return;
    }
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, "http://x").pathname);
    } catch {
      res.writeHead(400, headers).end();
      return;
    }
    if (path.includes("\0")) {
      res.writeHead(400, headers).end();
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    try {
      const found = await fileFor(realBase, path);
      if (!found) {
        res.writeHead(404, headers).end();
        return;
      }
      const raw = await readFile(found.real);
      const r = representations(found.real, found.info, raw);
      headers["Content-Type"] = TYPES[found.ext] || "application/octet-stream";
      let body = raw;
      let encoding = null;
      if (COMPRESSIBLE.has(found.ext)) {
        headers["Vary"] = "Accept-Encoding";
        const accepts = String(req.headers["accept-encoding"] || "");
        encoding = /\bbr\b/.test(accepts) ? "br" : /\bgzip\b/.test(accepts) ? "gzip" : null;
      }
      // Each encoding is its own representation, with its own validator.
      const etag = `"${r.hash}${encoding ? "-" + encoding : ""}"`;
      headers["ETag"] = etag;
      if (matches(req.headers["if-none-match"], etag)) {
        res.writeHead(304, headers).end();
        return;
      }
      if (encoding) {
        body = encode(r, raw, encoding);
        headers["Content-Encoding"] = encoding;
      }
      headers["Content-Length"] = body.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : body);
    } catch {
      if (!res.headersSent) res.writeHead(404, headers).end();
    }
  });
  return new Promise((ok, fail) => {
    server.once("error", fail);
    server.listen(port, host, () => ok(server));
  });
}

const LOOPBACK = /^(127\.|::1$|localhost$)/;

// What a phone on the home network gets from an http address, in plain words.
export function httpNotice(host, port) {
  let addresses = [host];
  if (host === "0.0.0.0" || host === "::") {
    addresses = Object.values(networkInterfaces())
      .flat()
      .filter((a) => a && a.family === "IPv4" && !a.internal)
      .map((a) => a.address);
  }
  const urls = addresses.map((a) => `http://${a.includes(":") ? `[${a}]` : a}:${port}/`);
  return [
    `Other devices on this network can open: ${urls.join("  ") || `port ${port} of this machine`}`,
    "Over plain http (any address but this machine's own) a phone's browser plays the app while",
    "this computer serves it, but it keeps no offline copy and cannot install it on the home screen:",
    "browsers allow a service worker only on https or on localhost.",
    "For the whole app on a phone, put the bundle on an https host: ./run --web --export DIR writes",
    "it with the header files such a host needs (see the README).",
  ].join("\n");
}

const isMain = process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname);
if (isMain) {
  const args = process.argv.slice(2);
  const value = (name, fallback) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
  };
  const port = Number(value("--port", "8080"));
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error("error: --port needs a number from 0 to 65535");
    process.exit(2);
  }
  const host = value("--host", "127.0.0.1");
  let server;
  try {
    server = await startServer({ root: value("--root", "."), port, host });
  } catch (e) {
    console.error(`error: cannot serve on ${host}:${port}: ${e.message}`);
    process.exit(2);
  }
  const shown = host.includes(":") ? `[${host}]` : host;
  console.log(`Serving http://${shown}:${server.address().port}/`);
  if (!LOOPBACK.test(host)) console.log(httpNotice(host, server.address().port));
}
