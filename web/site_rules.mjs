// What every server of the bundle says with each file, the same for our own server and the
// header files written for static hosts: the Content-Security-Policy (our origin only, in no
// frame), the content types, what is worth compressing and how long a copy may be kept.
export const CSP =
  "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
  "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; worker-src 'self'; " +
  "manifest-src 'self'; font-src 'self'; object-src 'none'; base-uri 'none'; " +
  "form-action 'none'; frame-ancestors 'none'";

export const SECURITY_HEADERS = {
  "Content-Security-Policy": CSP,
  "X-Content-Type-Options": "nosniff",
  "Referrer-Policy": "no-referrer",
};

export const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".webmanifest": "application/manifest+json",
  ".json": "application/json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
};

export const COMPRESSIBLE = new Set([".html", ".js", ".css", ".wasm", ".data", ".webmanifest", ".json", ".svg"]);

// A file whose name carries its content's hash never changes: kept for a year. Everything else
// (the page, the service worker, the manifest, icons) is revalidated on every use.
export const IMMUTABLE = "public, max-age=31536000, immutable";
export const REVALIDATE = "no-cache";
export const HASHED_NAME = /\.[0-9a-f]{12}\.[a-z]+$/;
