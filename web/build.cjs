// Makes the web page from the asyncified module, in two forms:
//   node build.cjs MODULE LICENSE VERSION FOLDER SINGLE
// FOLDER gets the page as files for any static web server, with what makes
// it an installable app that works offline; SINGLE is one HTML file
// holding everything, module included, for opening from disk. LICENSE is
// the program's, VERSION its version. Each form carries a policy that lets
// it run its own script, style and module, and nothing else.
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const icon = require('./icon.cjs');

// Its words are names, paths and a version; one that starts with '-' is an option it does not take.
if (process.argv.length !== 7 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node build.cjs MODULE LICENSE VERSION FOLDER SINGLE');
  process.exit(2);
}
const [modulePath, licensePath, version, folder, single] = process.argv.slice(2);
const read = (file) => fs.readFileSync(file, 'utf8');
const own = (name) => read(path.join(__dirname, name));
const escapeHtml = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const digest = (text) => crypto.createHash('sha256').update(text).digest('base64');

// The script's parts, each after those it uses, joined in one closure:
// the page has one script, and none of its names reach the window.
const scriptParts = ['pending.js', 'transcript.js', 'run.js', 'keys.js', 'page.js'];
const script =
  "// The questionnaire's page: joined from web/ by build.cjs.\n'use strict';\n(function () {\n" +
  scriptParts.map(own).join('\n') +
  '})();\n';
const styles = own('page.css');
const licence = `<pre>${escapeHtml(read(licensePath))}</pre>`;
const wasm = fs.readFileSync(modulePath);
const iconSvg = icon.svg();

// The page's own text has a slot for each part, filled in one pass, each
// part as it stands: a string given to replace() would read $& or $$ in
// it as a pattern, and a later pass would fill a slot's words in a part.
const template = own('index.html');
const description = /<meta name="description" content="([^"]*)">/.exec(template)[1];
// With scripts off, the page's own style hides the console and the status
// line, so that they are laid out from the first paint when scripts run.
const noScriptStyle = `'sha256-${digest(/<noscript><style>([^<]*)<\/style><\/noscript>/.exec(template)[1])}'`;
const slotNames = ['head', 'styles', 'scripts', 'licence', 'version'];
for (const name of slotNames)
  if (template.split(`<!-- ${name} -->`).length !== 2) throw new Error(`index.html has not one <!-- ${name} -->`);
const page = (fills) =>
  template.replace(new RegExp(`<!-- (${slotNames.join('|')}) -->`, 'g'), (_, name) => fills[name]);
const policy = (directives) =>
  `<meta http-equiv="Content-Security-Policy" content="${Object.entries(directives)
    .map(([name, sources]) => `${name} ${sources}`)
    .join('; ')}">`;
// Nothing may be fetched, framed, submitted or based elsewhere.
const closed = { 'default-src': "'none'", 'base-uri': "'none'", 'form-action': "'none'" };
const themeColour = `<meta name="theme-color" content="${icon.background}">`;

// ---- the folder, for a web server ----

// The files the worker keeps, page first; the cache is named by the
// version and by what the files hold, so that any other page replaces it.
const served = {
  'index.html': null,
  'questionnaire.js': script,
  'page.css': styles,
  'questionnaire.wasm': wasm,
  'manifest.webmanifest': null,
  'icon.svg': iconSvg,
  'icon-192.png': icon.png(192),
  'icon-512.png': icon.png(512),
};
const manifest = {
  name: 'questionnaire',
  short_name: 'questionnaire',
  description,
  start_url: './',
  scope: './',
  display: 'standalone',
  background_color: '#fafafa',
  theme_color: icon.background,
  icons: [
    { src: 'icon.svg', sizes: 'any', type: 'image/svg+xml' },
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png' },
  ],
};
served['manifest.webmanifest'] = `${JSON.stringify(manifest, null, 2)}\n`;
served['index.html'] = page({
  head: [
    policy({
      ...closed,
      // Its own files by origin, not by hash: a hash holds an outside
      // script only with an integrity check, which Chromium cannot make
      // on a page opened from disk, and there the page must say why it
      // cannot run.
      'script-src': "'self' 'wasm-unsafe-eval'",
      'style-src': `'self' ${noScriptStyle}`,
      'img-src': "'self'",
      'connect-src': "'self'",
      'manifest-src': "'self'",
      'worker-src': "'self'",
    }),
    themeColour,
    '<link rel="icon" href="icon.svg" type="image/svg+xml">',
    '<link rel="manifest" href="manifest.webmanifest">',
  ].join('\n'),
  styles: '<link rel="stylesheet" href="page.css">',
  scripts: '<script src="questionnaire.js"></script>',
  licence,
  version: escapeHtml(version),
});
const contents = crypto.createHash('sha256');
for (const [name, bytes] of Object.entries(served)) contents.update(`${name}\0`).update(bytes);
const cacheName = `questionnaire-${version}-${contents.digest('hex').slice(0, 16)}`;
const worker =
  `// The questionnaire's service worker: made by build.cjs.\n'use strict';\n` +
  `const cacheName = ${JSON.stringify(cacheName)};\n` +
  `const files = ${JSON.stringify(['./', ...Object.keys(served)])};\n` +
  own('worker.js');

// The folder holds the page and nothing else: no file of an older page.
fs.rmSync(folder, { recursive: true, force: true });
fs.mkdirSync(folder, { recursive: true });
for (const [name, bytes] of Object.entries({ ...served, 'worker.js': worker }))
  fs.writeFileSync(path.join(folder, name), bytes);

// ---- the single file, for opening from disk ----

// Inlined, a script or a style sheet may not hold the words that would
// end its element: \/ is / in both.
const inlineScript = `\n${script.replace(/<\/(script)/gi, '<\\/$1')}`;
const inlineStyles = `\n${styles.replace(/<\/(style)/gi, '<\\/$1')}`;
fs.writeFileSync(
  single,
  page({
    head: [
      policy({
        ...closed,
        'script-src': `'sha256-${digest(inlineScript)}' 'wasm-unsafe-eval'`,
        'style-src': `'sha256-${digest(inlineStyles)}' ${noScriptStyle}`,
        'img-src': 'data:',
      }),
      themeColour,
      `<link rel="icon" href="data:image/svg+xml;base64,${Buffer.from(iconSvg).toString('base64')}">`,
    ].join('\n'),
    styles: `<style>${inlineStyles}</style>`,
    scripts:
      `<script id="questionnaire-module" type="application/octet-stream">${wasm.toString('base64')}</script>\n` +
      `<script>${inlineScript}</script>`,
    licence,
    version: escapeHtml(version),
  }),
);
