// The browser build's code: vorn.wasm and vorn.js raw and brotli, and the time V8 (Node's)
// takes to compile the wasm and to instantiate it (imports stubbed: no constructor runs), medians
// of RUNS, each in a process of its own (V8 keeps a compiled module for the same bytes). Cheap enough to compare link flags one by one; bench/web_measure.sh then measures the
// page itself.
//
//   node bench/web_code/size.mjs BUNDLE_DIR [RUNS]
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import { brotliCompressSync, constants } from "node:zlib";

const [dir, runsArg] = process.argv.slice(2);
if (!dir) throw new Error("usage: node bench/web_code/size.mjs BUNDLE_DIR [RUNS]");
const runs = Number(runsArg || 9);
const brotli = (body) => brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } }).length;
const kb = (n) => (n / 1e3).toFixed(1);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const wasm = readFileSync(join(dir, "vorn.wasm"));
const js = readFileSync(join(dir, "vorn.js"));

// Every import answered by a stub of its kind, so instantiation runs without the page.
function stubImports(module) {
  const imports = {};
  for (const { module: from, name, kind } of WebAssembly.Module.imports(module)) {
    imports[from] ??= {};
    if (kind === "function") imports[from][name] = () => 0;
    else if (kind === "memory") imports[from][name] = new WebAssembly.Memory({ initial: 1024, maximum: 32768 });
    else if (kind === "table") imports[from][name] = new WebAssembly.Table({ initial: 8192, element: "anyfunc" });
    else if (kind === "global") imports[from][name] = new WebAssembly.Global({ value: "i32", mutable: true }, 0);
  }
  return imports;
}

if (process.env.VORN_CODE_ONCE) {
  let t = performance.now();
  const module = await WebAssembly.compile(wasm);
  const compiled = performance.now() - t;
  t = performance.now();
  await WebAssembly.instantiate(module, stubImports(module));
  console.log(JSON.stringify({ compiled, instantiated: performance.now() - t }));
  process.exit(0);
}

const compile = [], instantiate = [];
for (let i = 0; i < runs; ++i) {
  const out = execFileSync(process.execPath, [...process.execArgv, process.argv[1], dir], { env: { ...process.env, VORN_CODE_ONCE: "1" } });
  const { compiled, instantiated } = JSON.parse(out);
  compile.push(compiled);
  instantiate.push(instantiated);
}
console.log(
  `wasm ${kb(wasm.length)} KB raw ${kb(brotli(wasm))} KB brotli, js ${kb(js.length)} KB raw ${kb(brotli(js))} KB brotli, ` +
    `compile ${median(compile).toFixed(1)} ms, instantiate ${median(instantiate).toFixed(1)} ms`,
);
