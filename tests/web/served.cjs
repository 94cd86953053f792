// The page as it is served, in one browser engine: an app the engine can
// install, that runs with its network cut once it has been loaded, and
// whose next release replaces it at the next load; both forms under their
// policies, which refuse a script or a module put in by anyone else; and
// axe-core's WCAG 2.2 A and AA rules in the light scheme and the dark,
// forced colours too, where the engine can set them.
//   node tests/web/served.cjs ENGINE WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER
// ENGINE is chromium, firefox or webkit (see browsers.cjs). OUTPUT_FOLDER
// gets screenshots at the end of a run in either scheme.
/* global window, document, caches, getComputedStyle, matchMedia */
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs, sleep } = require('./browsers.cjs');
const { waitFor, started, endedRun, axeCheck } = require('./checks.cjs');
const { verdictEnd } = require('./steps.cjs');

if (process.argv.length !== 6 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node served.cjs ENGINE WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER');
  process.exit(2);
}
const [engine, folder, single, outputFolder] = process.argv.slice(2);
const fail = (message) => {
  console.error(`served.cjs: ${message}`);
  process.exit(1);
};
try {
  programs(engine);
} catch (error) {
  fail(error.message);
}
for (const file of [path.join(folder, 'index.html'), single])
  if (!fs.existsSync(file)) fail(`${file} is missing: build the page with the wasi preset`);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-served-'));
// A copy of a file or folder in the scratch folder, its text changed by `change`.
function copyOf(from, name, change = (text) => text) {
  const to = path.join(work, name);
  if (fs.statSync(from).isDirectory()) fs.cpSync(from, to, { recursive: true });
  else fs.writeFileSync(to, change(fs.readFileSync(from, 'utf8')));
  return to;
}
const versionOf = (text) => /<footer><p>questionnaire ([^<]*)<\/p><\/footer>/.exec(text)[1];

// A static server of one folder at a time (`root`), on one port throughout,
// so that the page's origin stays the same; `down` is the network cut.
// Each check has a server of its own, so that no worker of another's
// origin answers for it.
function serve(root) {
  const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.svg': 'image/svg+xml',
    '.png': 'image/png',
  };
  const server = http.createServer((request, response) => {
    if (server.down) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(server.root, path.normalize(name));
    if (!file.startsWith(server.root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  server.root = root;
  server.down = false;
  server.url = () => `http://127.0.0.1:${server.address().port}/`;
  server.stop = () => {
    server.close();
    server.closeAllConnections();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The standard answers typed in, to the verdict and the end; what the
// program wrote and what the policy refused on the way.
async function standardRun(page) {
  await waitFor(page, started, 'the first prompt');
  await page.evaluate(() => document.getElementById('line').focus());
  for (const answer of ['1', '1', '1', '2', '']) {
    if (answer) await page.type(answer);
    await page.press('Enter');
  }
  await waitFor(page, endedRun, 'the end of the run');
  return page.evaluate(() => ({
    output: window.questionnaire.output,
    status: window.questionnaire.status,
    violations: window.questionnaire.violations,
  }));
}
const ranThrough = (got) =>
  got.status === 0 && got.output.includes(verdictEnd) ? [] : [`the run ended ${got.status}: ${got.output}`];

// The worker in control, and the names of the caches it keeps. A new
// worker that asked to skip waiting is made active once the old one has
// nothing in hand; on a starved processor (a release made on one shared
// core) chromium's was still waiting after 15 s, so a minute is allowed.
const worker = () =>
  navigator.serviceWorker.ready.then(async (registration) => ({
    active: registration.active !== null,
    installing: registration.installing !== null,
    waiting: registration.waiting !== null,
    controlled: navigator.serviceWorker.controller !== null,
    caches: await caches.keys(),
  }));
async function controlledBy(page, cacheName) {
  for (const deadline = Date.now() + 60000; Date.now() < deadline; await sleep(100)) {
    const now = await page.evaluate(worker).catch(() => null);
    if (now && now.controlled && now.caches.length === 1 && now.caches[0] === cacheName) return [];
  }
  const now = await page.evaluate(worker).catch((error) => error.message);
  return [`the worker is not in control with ${cacheName} alone: ${JSON.stringify(now)}`];
}
const cacheOf = (workerFile) => /const cacheName = "([^"]+)"/.exec(fs.readFileSync(workerFile, 'utf8'))[1];

// Loaded once, the page runs with the network cut; a new release, served,
// is the page of the very next load, and its worker keeps only its own.
async function offlineAndUpdate(browser) {
  const rows = [];
  // A phone's size, but in WebKit: a page narrower than its window is in
  // a frame there, whose worker may not control it.
  const size = engine === 'webkit' ? { width: 1280, height: 800 } : { width: 390, height: 844, touch: true };
  const page = await browser.newPage(size);
  const first = copyOf(folder, 'first');
  const server = await serve(first);
  const url = server.url();
  await page.goto(url);
  const kept = await controlledBy(page, cacheOf(path.join(first, 'worker.js')));
  rows.push(['kept for use offline, after one load', kept]);
  if (kept.length > 0) {
    await page.close();
    server.stop();
    return rows;
  }
  server.down = true;
  const cut = await page.offline(true);
  const offline = await page.goto(url).then(
    async () => ranThrough(await standardRun(page)),
    (error) => [`the reload failed: ${error.message.split('\n')[0]}`],
  );
  rows.push([`offline (${cut ? "the engine's own, and " : ''}no server): the standard run`, offline]);
  await page.offline(false);
  server.down = false;

  // The next release: another version of the same page, made as the build makes it.
  const next = path.join(work, 'next');
  execFileSync(process.execPath, [
    path.join(__dirname, '..', '..', 'web', 'build.cjs'),
    path.join(first, 'questionnaire.wasm'),
    path.join(__dirname, '..', '..', 'LICENSE'),
    'next',
    next,
    path.join(work, 'next.html'),
  ]);
  server.root = next;
  await page.goto(url);
  const found = [];
  const shown = versionOf(await page.evaluate(() => document.documentElement.outerHTML));
  if (shown !== 'next') found.push(`the page shown is version ${shown}`);
  found.push(...(await controlledBy(page, cacheOf(path.join(next, 'worker.js')))));
  found.push(...ranThrough(await standardRun(page)));
  rows.push(['a new release, at the next load', found]);
  await page.close();
  server.stop();
  return rows;
}

// Neither form's policy refuses anything of the page's own over a run;
// each refuses a script put into a copy, and a policy without WebAssembly
// is told as such.
async function policies(browser) {
  const rows = [];
  const server = await serve(copyOf(folder, 'own'));
  const injected = (text) => text.replace('</body>', '<script>window.injected = true;</script>\n</body>');
  const forms = {
    served: server.url(),
    'from disk': pathToFileURL(path.resolve(single)).href,
  };
  const page = await browser.newPage({ width: 1280, height: 800 });
  for (const [form, url] of Object.entries(forms)) {
    await page.goto(url);
    const got = await standardRun(page);
    const found = [...ranThrough(got), ...got.violations.map((refused) => `the policy refused ${refused}`)];
    rows.push([`${form}: nothing of its own refused`, found]);
  }
  const withScript = {
    served: () => {
      server.root = copyOf(folder, 'injected');
      const index = path.join(server.root, 'index.html');
      fs.writeFileSync(index, injected(fs.readFileSync(index, 'utf8')));
      return forms.served;
    },
    'from disk': () => pathToFileURL(copyOf(single, 'injected.html', injected)).href,
  };
  for (const [form, url] of Object.entries(withScript)) {
    await page.goto(url());
    await waitFor(page, started, 'the first prompt');
    const got = await page.evaluate(() => ({
      ran: window.injected === true,
      refused: window.questionnaire.violations,
    }));
    const found = [];
    if (got.ran) found.push('the injected script ran');
    if (!got.refused.some((refused) => refused.startsWith('script-src'))) found.push('no script-src refusal seen');
    rows.push([`${form}: an injected script refused`, found]);
  }
  const noWasm = copyOf(single, 'no-wasm.html', (text) => text.replace(" 'wasm-unsafe-eval'", ''));
  await page.goto(pathToFileURL(noWasm).href);
  const words = 'The program was refused by a security policy that forbids compiling WebAssembly.';
  let said = null;
  for (const deadline = Date.now() + 5000; Date.now() < deadline && said !== words; await sleep(50))
    said = await page.evaluate(() => document.getElementById('problem').textContent);
  rows.push(['a policy without WebAssembly', said === words ? [] : [`it says: ${said}`]]);
  await page.close();
  server.stop();
  return rows;
}

// axe-core at the end of a run in each scheme the engine can be set to,
// with a screenshot of each at a phone's size. Firefox's protocol sets no
// media feature: a browser of its own, with the preference that does.
// WCAG's relative luminance of a computed colour, rgb(r, g, b).
const luminance = (colour) => {
  const [r, g, b] = colour
    .match(/[\d.]+/g)
    .slice(0, 3)
    .map((c) => (c / 255 <= 0.03928 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4));
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const wantedSchemes = [
  [
    'light',
    { name: 'prefers-color-scheme', value: 'light' },
    { 'layout.css.prefers-color-scheme.content-override': 1 },
  ],
  ['dark', { name: 'prefers-color-scheme', value: 'dark' }, { 'layout.css.prefers-color-scheme.content-override': 0 }],
  ['forced colours', { name: 'forced-colors', value: 'active' }, { 'browser.display.document_color_use': 2 }],
];
async function schemes(browser) {
  const rows = [];
  const server = await serve(copyOf(folder, 'schemes'));
  for (const [scheme, feature, prefs] of wantedSchemes) {
    const own = engine === 'firefox' ? await launch(engine, null, prefs) : browser;
    const page = await own.newPage({ width: 390, height: 844, touch: true });
    if (engine !== 'firefox' && !(await page.emulate([feature]))) {
      rows.push([`${scheme}: axe-core`, [], `not tried: ${engine}'s driver cannot set ${feature.name}`]);
      await page.close();
      continue;
    }
    await page.goto(server.url());
    const found = ranThrough(await standardRun(page));
    const seen = await page.evaluate(
      (query) => [matchMedia(query).matches, getComputedStyle(document.body).backgroundColor],
      `(${feature.name}: ${feature.value})`,
    );
    if (!seen[0]) found.push(`the page does not see ${feature.name}: ${feature.value}`);
    if (scheme !== 'forced colours' && luminance(seen[1]) > 0.5 !== (scheme === 'light'))
      found.push(`the page's ground is ${seen[1]} in the ${scheme} scheme`);
    found.push(...(await axeCheck(page)).violations);
    const file = path.join(outputFolder, `${engine}-${scheme.replace(' ', '-')}-390x844.png`);
    await page.screenshot(file);
    rows.push([`${scheme}: axe-core`, found, `no violation, on ${seen[1]}: ${file}`]);
    await page.close();
    if (own !== browser) await own.close();
  }
  server.stop();
  return rows;
}

// Chromium's own check of whether the page installs as an app.
async function installable(browser) {
  const page = await browser.newPage({ width: 1280, height: 800 });
  if (!page.installabilityErrors) {
    await page.close();
    return [['installable', [], `not checked: ${engine} has no installability check`]];
  }
  const server = await serve(copyOf(folder, 'installed'));
  await page.goto(server.url());
  await waitFor(page, started, 'the first prompt');
  const errors = await page.installabilityErrors();
  await page.close();
  server.stop();
  return [["installable, by chromium's own check", errors.map((error) => `installability error ${error}`)]];
}

async function main() {
  fs.mkdirSync(outputFolder, { recursive: true });
  const browser = await launch(engine);
  console.log(`${engine}: ${browser.version}`);
  const rows = [];
  try {
    for (const check of [installable, offlineAndUpdate, policies, schemes]) rows.push(...(await check(browser)));
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  let failed = 0;
  for (const [what, found, instead] of rows) {
    console.log(`${what.padEnd(52)} ${found.length > 0 ? 'FAILED' : instead || 'passed'}`);
    for (const finding of found) console.log(`  ${finding}`);
    if (found.length > 0) failed += 1;
  }
  if (failed > 0) {
    console.log(`the served page in ${engine}: ${failed} of ${rows.length} rows failed`);
    process.exit(1);
  }
  console.log(`the served page in ${engine}: every row passed`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
