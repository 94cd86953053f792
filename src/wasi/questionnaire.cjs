// Runs questionnaire.wasm, the file beside this one, under node's WASI on
// this process's standard streams, and ends with the program's status:
//   node questionnaire.cjs
'use strict';
// Node calls its WASI experimental, on standard error; the program writes
// nothing there, and neither does what runs it.
process.removeAllListeners('warning');
const { readFileSync } = require('node:fs');
const { join } = require('node:path');

// A node without WebAssembly (--jitless) or without WASI says so in one line.
let WASI;
try {
  ({ WASI } = require('node:wasi'));
} catch {
  WASI = undefined;
}
if (typeof WebAssembly === 'undefined' || typeof WASI !== 'function') {
  console.error('questionnaire: this runs under node 18 or later, with WebAssembly and WASI, which this node lacks');
  process.exit(1);
}
const wasi = new WASI({ version: 'preview1', args: ['questionnaire'], env: {}, returnOnExit: true });
const program = new WebAssembly.Module(readFileSync(join(__dirname, 'questionnaire.wasm')));
process.exitCode = wasi.start(new WebAssembly.Instance(program, { wasi_snapshot_preview1: wasi.wasiImport }));
