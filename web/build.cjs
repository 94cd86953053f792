// Makes the web page from the asyncified module, in two forms:
//   node build.cjs MODULE XTERM LICENSE FOLDER SINGLE
// FOLDER gets the page as files for any static web server; SINGLE is one
// HTML file holding everything, module included, for opening from disk.
// XTERM is the @xterm/xterm package folder; LICENSE is the program's.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

const [modulePath, xterm, licensePath, folder, single] = process.argv.slice(2);
if (!single) {
  console.error('usage: node build.cjs MODULE XTERM LICENSE FOLDER SINGLE');
  process.exit(2);
}
const read = (file) => fs.readFileSync(file, 'utf8');
const own = (name) => read(path.join(__dirname, name));
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The terminal's ES module build, which a browser reads and runs in about
// half the time of its UMD build, made a plain script (a module script
// cannot be inlined and imported from): wrapped in a function of its own,
// with its one export handed to the page instead. The page fetches
// nothing else, so no source map is named.
function terminalScript(module) {
  const exports = [...module.matchAll(/export\s*\{\s*(\w+) as Terminal\s*\};?/g)];
  if (exports.length !== 1 || /\bexport\s*\{/.test(module.replace(exports[0][0], '')))
    throw new Error("@xterm/xterm's lib/xterm.mjs no longer ends in one export {… as Terminal}");
  const body = module
    .replace(exports[0][0], `globalThis.Terminal = ${exports[0][1]};`)
    .replace(/\n?\/\/# sourceMappingURL=.*\s*$/, '\n');
  return `(function () {\n'use strict';\n${body}})();\n`;
}
const xtermScript = terminalScript(read(path.join(xterm, 'lib/xterm.mjs')));
const parts = {
  'xterm.css': read(path.join(xterm, 'css/xterm.css')),
  'page.css': own('page.css'),
  'xterm.js': xtermScript,
  'questionnaire.js': own('questionnaire.js'),
};
const licences =
  `<h3>questionnaire</h3>\n<pre>${escapeHtml(read(licensePath))}</pre>\n` +
  `<h3>xterm.js, the terminal</h3>\n<pre>${escapeHtml(read(path.join(xterm, 'LICENSE')))}</pre>`;
const page = (styles, scripts) =>
  own('index.html')
    .replace('<!-- styles -->', styles)
    .replace('<!-- scripts -->', scripts)
    .replace('<!-- licences -->', licences);
const wasm = fs.readFileSync(modulePath);

fs.mkdirSync(folder, { recursive: true });
for (const [name, text] of Object.entries(parts)) fs.writeFileSync(path.join(folder, name), text);
fs.writeFileSync(path.join(folder, 'questionnaire.wasm'), wasm);
fs.writeFileSync(
  path.join(folder, 'index.html'),
  page(
    '<link rel="stylesheet" href="xterm.css">\n<link rel="stylesheet" href="page.css">',
    '<script src="questionnaire.js"></script>\n<script src="xterm.js"></script>',
  ),
);

// Inlined, a script may not hold the words that would end its element.
// The program's script comes first, to compile the module meanwhile.
const inlineScript = (text) => `<script>\n${text.replace(/<\/(script)/gi, '<\\/$1')}</script>`;
fs.writeFileSync(
  single,
  page(
    `<style>\n${parts['xterm.css']}${parts['page.css']}</style>`,
    `<script id="questionnaire-module" type="application/octet-stream">${wasm.toString('base64')}</script>\n` +
      `${inlineScript(parts['questionnaire.js'])}\n${inlineScript(parts['xterm.js'])}`,
  ),
);
