// Makes the web page from the asyncified module, in two forms:
//   node build.cjs MODULE LICENSE FOLDER SINGLE
// FOLDER gets the page as files for any static web server; SINGLE is one
// HTML file holding everything, module included, for opening from disk.
// LICENSE is the program's.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

// Its words are names and paths; one that starts with '-' is an option it does not take.
if (process.argv.length !== 6 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node build.cjs MODULE LICENSE FOLDER SINGLE');
  process.exit(2);
}
const [modulePath, licensePath, folder, single] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');
const own = (name) => read(path.join(__dirname, name));
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

// The script's parts, each after those it uses, joined in one closure:
// the page has one script, and none of its names reach the window.
const scriptParts = ['pending.js', 'transcript.js', 'run.js', 'keys.js', 'page.js'];
const script =
  "// The questionnaire's page: joined from web/ by build.cjs.\n'use strict';\n(function () {\n" +
  scriptParts.map(own).join('\n') +
  '})();\n';
const parts = { 'page.css': own('page.css'), 'questionnaire.js': script };
const licence = `<pre>${escapeHtml(read(licensePath))}</pre>`;
// The page's own text has a slot for each part, filled in one pass, each
// part as it stands: a string given to replace() would read $& or $$ in
// it as a pattern, and a later pass would fill a slot's words in a part.
const template = own('index.html');
const slotNames = ['styles', 'scripts', 'licence'];
for (const name of slotNames)
  if (template.split(`<!-- ${name} -->`).length !== 2) throw new Error(`index.html has not one <!-- ${name} -->`);
const page = (styles, scripts) => {
  const fills = { styles, scripts, licence };
  return template.replace(new RegExp(`<!-- (${slotNames.join('|')}) -->`, 'g'), (_, name) => fills[name]);
};
const wasm = fs.readFileSync(modulePath);

// The folder holds the page and nothing else: no file of an older page.
fs.rmSync(folder, { recursive: true, force: true });
fs.mkdirSync(folder, { recursive: true });
for (const [name, text] of Object.entries(parts)) fs.writeFileSync(path.join(folder, name), text);
fs.writeFileSync(path.join(folder, 'questionnaire.wasm'), wasm);
fs.writeFileSync(
  path.join(folder, 'index.html'),
  page('<link rel="stylesheet" href="page.css">', '<script src="questionnaire.js"></script>'),
);

// Inlined, a script may not hold the words that would end its element.
const inlineScript = (text) => `<script>\n${text.replace(/<\/(script)/gi, '<\\/$1')}</script>`;
fs.writeFileSync(
  single,
  page(
    `<style>\n${parts['page.css']}</style>`,
    `<script id="questionnaire-module" type="application/octet-stream">${wasm.toString('base64')}</script>\n` +
      inlineScript(parts['questionnaire.js']),
  ),
);
