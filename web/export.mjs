// Writes the browser bundle as a folder for an ordinary static https host:
//
//   node web/export.mjs --root BUNDLE --out DIR
//
// The app's large files (code, data, the sounds' package and its list) get their content's hash
// in their names (so a host may keep them for a year), the service worker's list names them so,
// each compressible file gets a .br and a .gz beside it, and two header files say what every
// response carries: `_headers` (read by Netlify and Cloudflare Pages) and `_nginx.conf` (to
// include in an nginx server block).
// DIR must be missing, empty, or an earlier export.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { cpSync, existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from "node:fs";
import { extname, join, relative, resolve } from "node:path";
import { brotliCompressSync, constants, gzipSync } from "node:zlib";
import { COMPRESSIBLE, IMMUTABLE, REVALIDATE, SECURITY_HEADERS, TYPES } from "./site_rules.mjs";

const here = new URL(".", import.meta.url).pathname;
const MARK = ".vorn-export";
const HASHED = ["vorn.js", "vorn.wasm", "vorn.data", "vorn-sounds.data", "vorn-sounds.json"];
// Written for the host, not served to the page.
const HOST_FILES = ["_headers", "_nginx.conf", MARK];

function filesUnder(dir) {
  const out = [];
  const walk = (d) => {
    for (const name of readdirSync(d).sort()) {
      const path = join(d, name);
      if (statSync(path).isDirectory()) walk(path);
      else out.push(relative(dir, path));
    }
  };
  walk(dir);
  return out;
}

function prepareFolder(out) {
  if (existsSync(out) && readdirSync(out).length > 0) {
    if (!existsSync(join(out, MARK))) throw new Error(`${out} is not empty and holds no earlier export`);
    rmSync(out, { recursive: true });
  }
  mkdirSync(out, { recursive: true });
}

// vorn.js -> vorn.0123456789ab.js, and the page told the new names.
function hashNames(out) {
  const names = {};
  for (const name of HASHED) {
    const hash = createHash("sha256").update(readFileSync(join(out, name))).digest("hex").slice(0, 12);
    const ext = extname(name);
    names[name] = `${name.slice(0, -ext.length)}.${hash}${ext}`;
    renameSync(join(out, name), join(out, names[name]));
  }
  const page = join(out, "index.html");
  let html = readFileSync(page, "utf8");
  if (!html.includes('<script src="vorn.js"></script>')) throw new Error("index.html does not load vorn.js");
  html = html.replace('<script src="vorn.js"></script>', `<script src="${names["vorn.js"]}"></script>`);
  const map = Object.entries(names)
    .map(([from, to]) => `${from}=${to}`)
    .join(" ");
  html = html.replace("<title>", `<meta name="vorn-files" content="${map}">\n<title>`);
  writeFileSync(page, html);
  return names;
}

// `fast`: the quickest compression, for tests that check the copies rather than their size.
function compress(out, fast) {
  for (const file of filesUnder(out)) {
    if (!COMPRESSIBLE.has(extname(file)) || HOST_FILES.includes(file)) continue;
    const body = readFileSync(join(out, file));
    const quality = fast ? 1 : constants.BROTLI_MAX_QUALITY;
    const br = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: quality, [constants.BROTLI_PARAM_SIZE_HINT]: body.length } });
    const gz = gzipSync(body, { level: fast ? 1 : 9 });
    if (br.length < body.length) writeFileSync(join(out, file + ".br"), br);
    if (gz.length < body.length) writeFileSync(join(out, file + ".gz"), gz);
  }
}

const cacheFor = (file, hashed) => (hashed.has(file) ? IMMUTABLE : REVALIDATE);

// Netlify and Cloudflare Pages join the values of a header that two rules both set, so the
// security headers go on every path once and each file gets its own caching rule.
function netlifyHeaders(files, hashed) {
  const lines = ["/*"];
  for (const [k, v] of Object.entries(SECURITY_HEADERS)) lines.push(`  ${k}: ${v}`);
  lines.push("/", `  Cache-Control: ${REVALIDATE}`);
  for (const file of files) {
    lines.push(`/${file}`, `  Cache-Control: ${cacheFor(file, hashed)}`);
    const type = TYPES[extname(file)];
    if (type) lines.push(`  Content-Type: ${type}`);
  }
  return lines.join("\n") + "\n";
}

function nginxConf(hashed) {
  const security = Object.entries(SECURITY_HEADERS)
    .map(([k, v]) => `    add_header ${k} "${v}" always;`)
    .join("\n");
  const immutable = [...hashed].map((f) => f.replace(/\./g, "\\.")).join("|");
  return `# The app's rules for nginx: include this file inside the server block whose root is this
# folder (root /path/to/this/folder;), on https. add_header in a location replaces the server's,
# so each location repeats them all.
types {
    text/html html;
    text/javascript js;
    text/css css;
    application/wasm wasm;
    application/octet-stream data;
    application/manifest+json webmanifest;
    image/png png;
    image/svg+xml svg;
}
charset utf-8;
charset_types text/javascript text/css application/manifest+json image/svg+xml;
# The .gz files beside each file (ngx_http_gzip_static_module, in Debian's nginx). With the
# brotli module (Debian: libnginx-mod-http-brotli-static) also: brotli_static on;
gzip_static on;
gzip_vary on;
index index.html;

# The header files are for the host, not for the page.
location ~ ^/(_headers|_nginx\\.conf|\\.vorn-export)$ {
    return 404;
}
# Files whose names carry their content's hash never change.
location ~ ^/(${immutable})$ {
${security}
    add_header Cache-Control "${IMMUTABLE}" always;
}
# The page, the service worker (which must sit here, at the top, to keep the whole app), the
# manifest and the icons: revalidated on every use.
location / {
${security}
    add_header Cache-Control "${REVALIDATE}" always;
    try_files $uri $uri/ =404;
}
`;
}

export function exportBundle(root, out, { fast = false } = {}) {
  root = resolve(root);
  out = resolve(out);
  if (!existsSync(join(root, "index.html"))) throw new Error(`${root} holds no bundle`);
  prepareFolder(out);
  cpSync(root, out, { recursive: true, filter: (src) => !/\.(br|gz)$/.test(src) });
  const names = hashNames(out);
  // The offline list and the cache's version from the exported files themselves.
  execFileSync("cmake", [`-DBUNDLE=${out}`, `-DTEMPLATE=${join(here, "page/sw.js.in")}`, "-P", join(here, "make_service_worker.cmake")]);
  compress(out, fast);
  const served = filesUnder(out).filter((f) => !/\.(br|gz)$/.test(f));
  const hashed = new Set(Object.values(names));
  writeFileSync(join(out, "_headers"), netlifyHeaders(served, hashed));
  writeFileSync(join(out, "_nginx.conf"), nginxConf(hashed));
  writeFileSync(join(out, MARK), "written by web/export.mjs; the next export replaces this folder\n");
  return { out, names };
}

const isMain = process.argv[1] && resolve(process.argv[1]) === resolve(new URL(import.meta.url).pathname);
if (isMain) {
  const args = process.argv.slice(2);
  const value = (name) => {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? args[i + 1] : null;
  };
  const root = value("--root");
  const out = value("--out");
  if (!root || !out) {
    console.error("usage: node web/export.mjs --root BUNDLE --out DIR");
    process.exit(2);
  }
  try {
    exportBundle(root, out);
  } catch (e) {
    console.error(`error: ${e.message}`);
    process.exit(2);
  }
  console.log(`The app is in ${resolve(out)}: put the folder's contents at the top of an https site.`);
  console.log("_headers is read by Netlify and Cloudflare Pages; _nginx.conf goes in an nginx server block.");
}
