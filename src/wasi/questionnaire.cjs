// Runs questionnaire.wasm, the file beside this one, under node's WASI on
// this process's standard streams, and ends with the program's status:
//   node questionnaire.cjs
'use strict';
// Node calls its WASI experimental, on standard error; the program writes
// nothing there, and neither does what runs it.
process.removeAllListeners('warning');
const { readFileSync } = require('node:fs');
const { join } = require('node:path');
const { WASI } = require('node:wasi');

const wasi = new WASI({ version: 'preview1', args: ['questionnaire'], env: {}, returnOnExit: true });
const program = new WebAssembly.Module(readFileSync(join(__dirname, 'questionnaire.wasm')));
process.exitCode = wasi.start(new WebAssembly.Instance(program, { wasi_snapshot_preview1: wasi.wasiImport }));
