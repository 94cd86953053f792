// Types a table of key sequences into the web page in the system's
// chromium, headless, and compares what the program wrote and what the
// terminal shows with the native program typed the same keys in tmux.
// The page is tried both served over http and as the single file opened
// from disk; any page error or console error fails the run.
//   node tests/web/run.cjs NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER
// A WEB_FOLDER of - tries the single file alone. OUTPUT_FOLDER gets a
// screenshot of each form of the page after the standard run. Chromium is
// QUESTIONNAIRE_CHROMIUM, or chromium on PATH.
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');

const [native, folder, single, outputFolder] = process.argv.slice(2);
if (process.argv.length !== 6) {
  console.error('usage: node run.cjs NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER');
  process.exit(2);
}
const { chromium } = require('playwright-core');
const served = folder !== '-';
for (const file of [native, ...(served ? [path.join(folder, 'index.html')] : []), single]) {
  if (!fs.existsSync(file)) {
    console.error(
      `run.cjs: ${file} is missing: build the native program with the default preset, the page with the wasi one`,
    );
    process.exit(1);
  }
}

// The native program must be of the page's own sources: its build's
// release facts name the version and commit of the page's build
// (QUESTIONNAIRE_WEB_FACTS), and it is newer than every source file.
function sameSources(facts) {
  const rebuild = 'rebuild it: cmake --preset default && cmake --build --preset default';
  const read = (file) =>
    Object.fromEntries(
      fs
        .readFileSync(file, 'latin1')
        .split('\n')
        .filter((line) => line.includes('='))
        .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
    );
  const nativeFacts = path.join(path.dirname(native), 'release-facts');
  if (!fs.existsSync(nativeFacts)) return `${native} is not in a configured build (no ${nativeFacts}): ${rebuild}`;
  const page = read(facts);
  const built = read(nativeFacts);
  for (const name of ['version', 'commit']) {
    if (page[name] !== built[name])
      return `${native} is of ${name} ${built[name] || '(none)'}, the page of ${page[name] || '(none)'}: ${rebuild}`;
  }
  const programTime = fs.statSync(native).mtimeMs;
  const sources = path.join(__dirname, '..', '..', 'src');
  for (const file of fs.readdirSync(sources, { recursive: true })) {
    const full = path.join(sources, file);
    if (fs.statSync(full).isFile() && fs.statSync(full).mtimeMs > programTime)
      return `${native} is older than src/${file}: ${rebuild}`;
  }
  return null;
}
if (process.env.QUESTIONNAIRE_WEB_FACTS) {
  const problem = sameSources(process.env.QUESTIONNAIRE_WEB_FACTS);
  if (problem) {
    console.error(`run.cjs: ${problem}`);
    process.exit(1);
  }
}

function findChromium() {
  if (process.env.QUESTIONNAIRE_CHROMIUM) return process.env.QUESTIONNAIRE_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      if (fs.existsSync(candidate)) return candidate;
    }
  }
  console.error('run.cjs: no chromium on PATH (Debian package chromium), nor QUESTIONNAIRE_CHROMIUM');
  process.exit(1);
}

// Keys: a string is typed as it stands; key() is one named key. Playwright
// names them; tmux has names of its own.
const key = (name) => ({ name });
const tmuxName = { Enter: 'Enter', Backspace: 'BSpace', 'Control+u': 'C-u', 'Control+d': 'C-d', 'Control+c': 'C-c' };
const enter = key('Enter');
const ctrlD = key('Control+d');
const ctrlZ = key('Control+z');
const standard = ['1', enter, '1', enter, '1', enter, '2', enter];

// Each row: its keys on the page, and on the native program where they
// differ: a Linux terminal has no Ctrl+Z then Enter; Ctrl+D does the same
// there. The page echoes that ^Z and its Enter, as the Windows console
// does, on a row of their own that the native screen does not have.
const table = [
  { name: 'standard run', keys: [...standard, enter] },
  { name: 'a bad answer', keys: ['1', enter, 'abc', enter] },
  {
    name: 'Backspace',
    keys: ['12', key('Backspace'), enter, '1', enter, '1', enter, '23', key('Backspace'), enter, enter],
  },
  { name: 'Ctrl+U', keys: ['34', key('Control+u'), '1', enter, '1', enter, '1', enter, '2', enter, enter] },
  { name: 'Ctrl+D at an answer', keys: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter] },
  { name: 'Ctrl+D at the final wait', keys: [...standard, ctrlD] },
  {
    name: 'Ctrl+Z then Enter at an answer',
    keys: ['1', enter, ctrlZ, enter, enter, '1', enter, '2', enter, enter],
    native: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter],
  },
  { name: 'Ctrl+Z then Enter at the final wait', keys: [...standard, ctrlZ, enter], native: [...standard, ctrlD] },
  { name: 'a 33-character token', keys: ['0'.repeat(32) + '1', enter, '1', enter, '1', enter, '2', enter, enter] },
  {
    name: 'a line longer than 128 bytes',
    keys: ['3 ' + 'x'.repeat(150), enter, '4', enter, '2', enter, '2', enter, enter],
  },
  { name: 'several answers on a line', keys: ['1 1 1 2', enter, '1', enter, '4', enter, '3', enter, enter] },
  { name: 'Ctrl+C', keys: ['1', enter, key('Control+c')] },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// How many reads the native program has finished, or null once it has
// ended; and whether it waits in one now (readCall is the read system
// call's number on this machine; where the kernel does not say, it is
// taken to wait).
const readsDone = (pid) => {
  try {
    return Number(/syscr: (\d+)/.exec(fs.readFileSync(`/proc/${pid}/io`, 'latin1'))[1]);
  } catch {
    return null;
  }
};
const waitsInRead = (pid) => {
  try {
    return readCall === null || fs.readFileSync(`/proc/${pid}/syscall`, 'latin1').startsWith(`${readCall} `);
  } catch {
    return true;
  }
};
// The read system call's number differs from machine to machine (0 on
// x86_64, 63 on aarch64, 3 on i686): it is what the kernel shows for a
// shell that waits in `read`, or null where it shows nothing.
let readCall = null;
async function findReadCall() {
  const { spawn } = require('node:child_process');
  const shell = spawn('sh', ['-c', 'read line'], { stdio: ['pipe', 'ignore', 'ignore'] });
  try {
    for (const deadline = Date.now() + 5000; Date.now() < deadline; await sleep(10)) {
      let state, call;
      try {
        state = fs.readFileSync(`/proc/${shell.pid}/stat`, 'latin1').replace(/^.*\) /s, '')[0];
        call = fs.readFileSync(`/proc/${shell.pid}/syscall`, 'latin1').split(' ')[0];
      } catch {
        return null;
      }
      if (state === 'S' && /^\d+$/.test(call)) return Number(call);
    }
    return null;
  } finally {
    shell.kill();
  }
}

// After a key that hands a line over (or ends the input, or the
// program), the next key waits until the program has taken it and waits
// in a read again, so that what it wrote comes before the next key's echo
// however slow the machine is.
async function settled(pid, before) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    const done = readsDone(pid);
    if (done === null) return;
    if (done > before && waitsInRead(pid)) break;
    await sleep(10);
  }
  await sleep(50);
}

// The native program on a terminal in tmux, its output also copied to a
// file. Ctrl+C ends the program, not the shell that keeps the screen.
async function typeNative(keys) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-web-'));
  const tmux = (...args) => execFileSync('tmux', ['-f', '/dev/null', '-S', path.join(dir, 'socket'), ...args]);
  // The program runs as the inner shell, which writes its own number first.
  const script =
    'trap true INT; { sh -c \'echo $$ > "$1/pid"; exec "$2"\' sh "$1" "$0"; echo $? > "$1/status"; } | tee -i "$1/out"; exec sleep 600';
  try {
    tmux('new-session', '-d', '-x', '80', '-y', '24', 'sh', '-c', script, path.resolve(native), dir);
    const pidFile = path.join(dir, 'pid');
    for (const deadline = Date.now() + 10000; !fs.existsSync(pidFile) && Date.now() < deadline;) await sleep(10);
    const pid = fs.readFileSync(pidFile, 'latin1').trim();
    await sleep(300);
    await settled(pid, -1);
    for (const k of keys) {
      const before = readsDone(pid);
      if (typeof k === 'string') tmux('send-keys', '-l', k);
      else tmux('send-keys', tmuxName[k.name]);
      if (typeof k === 'string' || k.name === 'Backspace' || k.name === 'Control+u') await sleep(50);
      else await settled(pid, before);
    }
    await sleep(300);
    const screen = tmux('capture-pane', '-p').toString('latin1').split('\n').slice(0, 24);
    const read = (name) =>
      fs.existsSync(path.join(dir, name)) ? fs.readFileSync(path.join(dir, name), 'latin1') : null;
    const status = read('status');
    return { output: read('out'), screen, status: status === null ? null : Number(status) };
  } finally {
    try {
      tmux('kill-server');
    } catch {
      // already gone
    }
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

async function typePage(page, url, keys) {
  await page.goto(url);
  await page.waitForFunction(() => window.questionnaire && window.questionnaire.output.length > 0);
  for (const k of keys) {
    if (typeof k === 'string') await page.keyboard.type(k);
    else await page.keyboard.press(k.name);
  }
  // The terminal draws what it is given a frame later.
  await sleep(200);
  return page.evaluate(() => ({
    output: window.questionnaire.output,
    screen: window.questionnaire.screen(),
    status: window.questionnaire.status,
  }));
}

const trimmed = (screen) => {
  const lines = screen.map((line) => line.replace(/\s+$/, ''));
  while (lines.length > 0 && lines[lines.length - 1] === '') lines.pop();
  return lines;
};

function differences(row, native, got) {
  const found = [];
  if (got.output !== native.output)
    found.push(`output ${JSON.stringify(got.output)}, natively ${JSON.stringify(native.output)}`);
  let screen = trimmed(got.screen);
  if (row.native) screen = screen.filter((line) => line !== '^Z');
  const nativeScreen = trimmed(native.screen);
  if (screen.join('\n') !== nativeScreen.join('\n'))
    found.push(`screen:\n${screen.join('\n')}\n-- natively:\n${nativeScreen.join('\n')}`);
  // Ctrl+C ends the native program and its shell with it: 130 is what a shell would show.
  const expected = native.status === null ? 130 : native.status;
  if (got.status !== expected) found.push(`status ${got.status}, expected ${expected}`);
  return found;
}

async function main() {
  readCall = await findReadCall();
  fs.mkdirSync(outputFolder, { recursive: true });
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const root = path.resolve(folder);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  const forms = {};
  if (served) {
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    forms.served = `http://127.0.0.1:${server.address().port}/`;
  }
  forms['from disk'] = pathToFileURL(path.resolve(single)).href;

  const flags = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  const browser = await chromium.launch({ executablePath: findChromium(), args: flags });
  const problems = [];
  const context = await browser.newContext({ viewport: { width: 1000, height: 900 } });
  const page = await context.newPage();
  let currentRow = '';
  page.on('pageerror', (error) => problems.push(`${currentRow}: page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`${currentRow}: console error: ${message.text()}`);
  });

  let failed = 0;
  console.log(
    `${'row'.padEnd(38)} ${Object.keys(forms)
      .map((f) => f.padEnd(10))
      .join(' ')} status`,
  );
  for (const row of table) {
    const native = await typeNative(row.native || row.keys);
    const results = [];
    for (const [form, url] of Object.entries(forms)) {
      currentRow = `${row.name} (${form})`;
      const got = await typePage(page, url, row.keys);
      const found = differences(row, native, got);
      if (row === table[0]) {
        await page.screenshot({
          path: path.join(outputFolder, `standard-run-${form.replace(' ', '-')}.png`),
          fullPage: true,
        });
        found.push(...(await checkAfterTheRun(page)));
      }
      results.push(found.length === 0 ? 'same' : 'DIFFERS');
      for (const difference of found) console.log(`  ${currentRow}: ${difference}`);
      failed += found.length > 0 ? 1 : 0;
    }
    console.log(
      `${row.name.padEnd(38)} ${results.map((r) => r.padEnd(10)).join(' ')} ${native.status ?? 'killed by SIGINT'}`,
    );
  }

  for (const [what, found] of await cannotWork(browser, forms)) {
    console.log(`${what.padEnd(38)} ${found.length === 0 ? 'says so' : 'DOES NOT SAY SO'}`);
    for (const problem of found) console.log(`  ${problem}`);
    failed += found.length > 0 ? 1 : 0;
  }

  await browser.close();
  if (served) server.close();
  for (const problem of problems) console.log(problem);
  if (failed > 0 || problems.length > 0) {
    console.log(`web page: ${failed} failed, ${problems.length} page or console errors`);
    process.exit(1);
  }
  console.log(`web page: every row the same as the native program, ${Object.keys(forms).join(' and ')}`);
}

// After a run: the page says so, a screen reader has the program's words,
// and the keyboard alone starts it again.
async function checkAfterTheRun(page) {
  const found = [];
  const state = await page.evaluate(() => ({
    status: document.getElementById('status').textContent,
    focused: document.activeElement && document.activeElement.id,
  }));
  if (state.status !== 'The program has ended with status 0.') found.push(`status line: ${state.status}`);
  // The terminal's rows for a screen reader are written a little after the screen.
  try {
    await page.waitForFunction(
      () =>
        (document.querySelector('.xterm-accessibility-tree') || {}).textContent.includes('biblical Christian faith'),
      null,
      { timeout: 5000 },
    );
  } catch {
    found.push("the screen reader's view lacks the verdict");
  }
  if (state.focused !== 'again') found.push(`focus on ${state.focused}, not on "Run it again"`);
  await page.keyboard.press('Enter');
  await sleep(200);
  const again = await page.evaluate(() => ({ runs: window.questionnaire.runs, output: window.questionnaire.output }));
  if (again.runs !== 2 || !again.output.startsWith('The religion has a view of truth'))
    found.push('Enter on "Run it again" did not start a new run');
  // Tab leaves the terminal: the keyboard alone reaches the controls.
  await page.keyboard.press('Tab');
  const next = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (next !== 'reader-mode') found.push(`Tab from the terminal went to ${next}`);
  return found;
}

// A page that cannot work says why, in words, instead of an empty terminal.
async function cannotWork(browser, forms) {
  const cases = [];
  if (forms.served) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.route('**/questionnaire.wasm', (route) => route.fulfill({ status: 404, body: '' }));
    await page.goto(forms.served);
    cases.push(['served, with the module missing', await problemShown(page, 'could not be loaded')]);
    await context.close();
  }

  // A browser with WebAssembly turned off (a policy, a locked-down mode) has no WebAssembly object.
  const noWasm = await browser.newContext();
  await noWasm.addInitScript(() => delete globalThis.WebAssembly);
  const other = await noWasm.newPage();
  await other.goto(forms['from disk']);
  cases.push(['from disk, with WebAssembly off', await problemShown(other, 'needs WebAssembly')]);
  await noWasm.close();
  return cases;
}

async function problemShown(page, words) {
  try {
    await page.waitForSelector('#problem:not([hidden])', { timeout: 5000 });
  } catch {
    return ['no problem shown'];
  }
  const text = await page.textContent('#problem');
  return text.includes(words) ? [] : [`it says: ${text}`];
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
