// Runs a WASI module under node: the first argument names it, the rest are
// its arguments. The emulator of the build for WASI, through which CTest
// runs the tests built for wasm32; it ends with the module's status.
'use strict';
// Node calls its WASI experimental on standard error; the tests read it.
process.removeAllListeners('warning');
const { existsSync, readFileSync } = require('node:fs');
const { WASI } = require('node:wasi');

// The words after the module are its own; the module must be a file.
const [path, ...args] = process.argv.slice(2);
if (path === undefined || path.startsWith('-') || !existsSync(path)) {
  if (path !== undefined && !path.startsWith('-')) console.error(`run-module.cjs: no module ${path}`);
  console.error('usage: node tests/wasi/run-module.cjs MODULE [ARGUMENT...]');
  process.exit(2);
}
const wasi = new WASI({ version: 'preview1', args: [path, ...args], env: process.env, returnOnExit: true });
process.exitCode = wasi.start(
  new WebAssembly.Instance(new WebAssembly.Module(readFileSync(path)), { wasi_snapshot_preview1: wasi.wasiImport }),
);
