// Types a table of steps into the web page in one browser engine, and
// compares what the program wrote, how it ended and the page's transcript
// with the native program typed the same steps in tmux. The page is tried
// served over http and as the single file opened from disk; then on a
// phone-sized touch screen, with its text at twice its size, typed ahead
// of the program, where it cannot work, against axe-core's WCAG 2.2 A
// and AA rules at load, mid-run and after the end, and held at five
// phones' sizes, with their keyboard up and their text enlarged.
//   node tests/web/run.cjs ENGINE NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER
// ENGINE is chromium, firefox or webkit (see browsers.cjs). A WEB_FOLDER of
// - tries the single file alone, and so only the rows that need no server.
// OUTPUT_FOLDER gets screenshots after a standard run at a phone's size and
// a desktop's.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs, sleep } = require('./browsers.cjs');
const { typeNative } = require('./native.cjs');
const { waitFor, started, endedRun, axeCheck } = require('./checks.cjs');

// Its words are names and paths (a lone - for no WEB_FOLDER); any other
// that starts with '-' is an option it does not take.
if (process.argv.length !== 7 || process.argv.slice(2).some((word) => word.startsWith('-') && word !== '-')) {
  console.error('usage: node run.cjs ENGINE NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER');
  process.exit(2);
}
const [engine, native, folder, single, outputFolder] = process.argv.slice(2);
const served = folder !== '-';
const fail = (message) => {
  console.error(`run.cjs: ${message}`);
  process.exit(1);
};
try {
  programs(engine);
} catch (error) {
  fail(error.message);
}
for (const file of [native, ...(served ? [path.join(folder, 'index.html')] : []), single]) {
  if (!fs.existsSync(file))
    fail(`${file} is missing: build the native program with the default preset, the page with the wasi one`);
}

// The native program must be of the page's own sources: its build's
// release facts name the version and commit of the page's build
// (QUESTIONNAIRE_WEB_FACTS), and it is newer than every C++ source file,
// which both programs are compiled from.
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
    if (/\.(cpp|h)$/.test(file) && fs.statSync(full).mtimeMs > programTime)
      return `${native} is older than src/${file}: ${rebuild}`;
  }
  return null;
}
if (process.env.QUESTIONNAIRE_WEB_FACTS) {
  const problem = sameSources(process.env.QUESTIONNAIRE_WEB_FACTS);
  if (problem) fail(problem);
}

// ---- the steps, and the table ----

const key = (name) => ({ key: name });
const paste = (text) => ({ paste: text });
const tap = (selector) => ({ tap: selector });
const android = (text) => ({ android: text });
const ime = (text) => ({ ime: text });
// A key as a keyboard layout or modifier the drivers cannot press reports it.
const keyEvent = (init) => ({ keyEvent: init });
const enter = key('Enter');
const ctrlD = key('Control+d');
const ctrlZ = key('Control+z');
const standard = ['1', enter, '1', enter, '1', enter, '2', enter];
const phone = { width: 320, height: 640, touch: true };

// A key the page must take for Ctrl+D, pressed at an answer.
const ctrlDAtAnswer = (name, init) => ({
  name,
  steps: ['1', enter, keyEvent(init), enter, '1', enter, '2', enter, enter],
  native: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter],
});

// Each row: its steps on the page, and on the native program where they
// differ. A Linux terminal has no Ctrl+Z then Enter (Ctrl+D does the same
// there), and the page echoes that ^Z and its Enter, as the Windows
// console does, on a line of its own that the native screen lacks.
const table = [
  { name: 'standard run', steps: [...standard, enter], after: true },
  { name: 'a bad answer', steps: ['1', enter, 'abc', enter] },
  {
    name: 'Backspace',
    steps: ['12', key('Backspace'), enter, '1', enter, '1', enter, '23', key('Backspace'), enter, enter],
  },
  { name: 'Ctrl+U', steps: ['34', key('Control+u'), '1', enter, '1', enter, '1', enter, '2', enter, enter] },
  {
    name: 'Ctrl+W',
    steps: ['3 abc 4', key('Control+w'), key('Control+w'), enter, '1', enter, '1', enter, '2', enter, enter],
  },
  { name: 'Ctrl+D at an answer', steps: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter] },
  { name: 'Ctrl+D within a line', steps: ['1', enter, '12', ctrlD, enter, '1', enter, '2', enter, enter] },
  {
    name: 'Ctrl+D within a line, then at its start',
    steps: ['1', enter, '12', ctrlD, ctrlD, '1', enter, '2', enter, '2', enter, enter],
  },
  {
    name: 'Ctrl+D after 150 bytes',
    steps: ['3 ' + 'x'.repeat(148), ctrlD, enter, '2', enter, '2', enter, '2', enter, enter],
  },
  { name: 'Ctrl+D at the final wait', steps: [...standard, ctrlD] },
  {
    name: 'Ctrl+Z then Enter at an answer',
    steps: ['1', enter, ctrlZ, enter, enter, '1', enter, '2', enter, enter],
    native: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter],
    windowsEcho: true,
  },
  {
    name: 'Ctrl+Z then Enter at the final wait',
    steps: [...standard, ctrlZ, enter],
    native: [...standard, ctrlD],
    windowsEcho: true,
  },
  { name: 'Ctrl+Z within a line', steps: ['1', enter, '1', ctrlZ, '2', enter, enter] },
  { name: 'a 33-character token', steps: ['0'.repeat(32) + '1', enter, '1', enter, '1', enter, '2', enter, enter] },
  {
    name: 'a line longer than 128 bytes',
    steps: ['3 ' + 'x'.repeat(150), enter, '4', enter, '2', enter, '2', enter, enter],
  },
  { name: 'a 300-byte line', steps: ['1 ' + 'z'.repeat(298), enter, '1', enter, '1', enter, '2', enter, enter] },
  { name: 'several answers on a line', steps: ['1 1 1 2', enter, '1', enter, '4', enter, '3', enter, enter] },
  { name: 'a paste of several lines', steps: [paste('1\n1\n1\n2\n'), enter] },
  // What follows a paste's last line end stays in the field until Enter,
  // where a terminal echoes it at once: natively it is typed after.
  {
    name: 'a paste that ends within a line',
    steps: ['3', paste('\n4\r\n2\n2'), enter, enter],
    native: ['3', paste('\n4\n2\n'), '2', enter, enter],
  },
  {
    name: 'Android keyboard (key code 229)',
    steps: [android('1'), enter, android('1'), enter, android('1'), enter, android('2'), enter, enter],
    native: [...standard, enter],
  },
  {
    name: 'input method composition',
    steps: [ime('1'), enter, '1', enter, ime('1'), enter, '2', enter, enter],
    native: [...standard, enter],
  },
  // Some input methods commit the line end with the text.
  {
    name: 'an input method commits a line end',
    steps: [ime('1\n'), '1', enter, ime('1\n'), '2', enter, enter],
    native: [...standard, enter],
  },
  { name: 'Ctrl+C', steps: ['1', enter, key('Control+c')] },
  // Ctrl with Shift or Caps Lock reports a capital; a Cyrillic layout its
  // own letter, on the key where D is; AltGr (Ctrl and Alt, on Windows) is
  // no Ctrl key at all, and is left to the browser. Each on an empty line,
  // where Ctrl+D has an effect of its own.
  ctrlDAtAnswer('Ctrl+Shift+D at an answer', { key: 'D', code: 'KeyD', ctrlKey: true, shiftKey: true }),
  ctrlDAtAnswer('Ctrl+D on a Cyrillic layout, at an answer', { key: 'в', code: 'KeyD', ctrlKey: true }),
  {
    name: 'AltGr with D, at an answer',
    steps: [
      '1',
      enter,
      keyEvent({ key: 'd', code: 'KeyD', ctrlKey: true, altKey: true }),
      '1',
      enter,
      '1',
      enter,
      '2',
      enter,
      enter,
    ],
    native: [...standard, enter],
  },
  // A terminal's line has no cursor to move: natively, the line as it ends up.
  {
    name: 'Ctrl+W with the cursor mid-field',
    steps: ['3 4', key('ArrowLeft'), key('Control+w'), enter, '2', enter, '2', enter, '2', enter, enter],
    native: ['4', enter, '2', enter, '2', enter, '2', enter, enter],
  },
  {
    name: 'Ctrl+Z over a selection',
    steps: ['1', enter, '12', key('Shift+ArrowLeft'), ctrlZ, enter, enter],
    native: ['1', enter, '1', ctrlZ, enter, enter],
  },
  {
    name: 'a paste into the middle of the field',
    steps: ['34', key('ArrowLeft'), paste('\n1\n1\n'), enter, enter],
    native: ['3', paste('\n1\n1\n'), '4', enter, enter],
  },
  {
    name: 'a pasted line that starts with Ctrl+Z',
    steps: ['1', enter, paste('\x1a\n'), enter, '1', enter, '2', enter, enter],
    native: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter],
    windowsEcho: true,
  },
  {
    name: 'a paste with carriage returns alone',
    steps: [paste('1\r1\r1\r2\r'), enter],
    native: [paste('1\n1\n1\n2\n'), enter],
  },
  { name: 'typed before the program is ready', steps: [...standard, enter], typeAhead: true, forms: ['served'] },
  {
    name: 'touch 320×640: "End the input"',
    steps: ['1', enter, tap('#end-input'), enter, '1', enter, '2', enter, enter],
    native: ['1', enter, ctrlD, enter, '1', enter, '2', enter, enter],
    viewport: phone,
    forms: ['served'],
  },
  {
    name: 'touch 320×640: the page\'s "Enter"',
    steps: ['1', tap('#send'), '1', tap('#send'), '1', tap('#send'), '2', tap('#send'), tap('#send')],
    native: [...standard, enter],
    viewport: phone,
    forms: ['served'],
  },
  {
    name: 'touch 320×640: "Stop the program"',
    steps: ['1', enter, tap('#stop')],
    native: ['1', enter, key('Control+c')],
    viewport: phone,
    forms: ['served'],
  },
  { name: 'text at 200 %', steps: [...standard, enter], textZoom: 2, forms: ['served'] },
];

// ---- the page's side of a step ----

// What the browser hands the page on a paste, and what the page does with it.
function pasteInPage(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  // Firefox fills the event's data from dataType and data, the others from clipboardData.
  const init = { clipboardData: data, dataType: 'text/plain', data: text, bubbles: true, cancelable: true };
  const event = new ClipboardEvent('paste', init);
  const field = document.getElementById('line');
  if (!field.dispatchEvent(event)) return;
  document.execCommand('insertText', false, text); // what the browser itself would do
}
// Android's soft keyboards send each character as a key down with the key
// code 229, then an input event; their Enter is a key of its own.
function androidInPage(text) {
  const field = document.getElementById('line');
  for (const character of text) {
    const init = { key: 'Unidentified', keyCode: 229, which: 229, bubbles: true, cancelable: true };
    field.dispatchEvent(new KeyboardEvent('keydown', init));
    document.execCommand('insertText', false, character);
    field.dispatchEvent(new KeyboardEvent('keyup', init));
  }
}
// An input method's events, where the engine has no input method to drive:
// a composition that a key during it must not disturb.
function imeInPage(text) {
  const field = document.getElementById('line');
  field.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
  field.dispatchEvent(new CompositionEvent('compositionupdate', { data: text, bubbles: true }));
  const during = { key: 'd', ctrlKey: true, isComposing: true, keyCode: 229, bubbles: true, cancelable: true };
  field.dispatchEvent(new KeyboardEvent('keydown', during));
  document.execCommand('insertText', false, text);
  field.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
}
const fullWidth = (text) => text.replace(/[0-9]/g, (digit) => String.fromCharCode(digit.charCodeAt(0) + 0xfee0));

async function step(page, what) {
  if (typeof what === 'string') return page.type(what);
  if (what.key) return page.press(what.key);
  if (what.paste !== undefined) return page.evaluate(pasteInPage, what.paste);
  if (what.tap) return page.tap(what.tap);
  if (what.android !== undefined) return page.evaluate(androidInPage, what.android);
  if (what.keyEvent)
    return page.evaluate((init) => {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      document.getElementById('line').dispatchEvent(event);
    }, what.keyEvent);
  if (page.imeCompose) return page.imeCompose(fullWidth(what.ime), what.ime);
  return page.evaluate(imeInPage, what.ime);
}

const state = () => ({
  output: window.questionnaire.output,
  overlongReads: window.questionnaire.overlongReads,
  status: window.questionnaire.status,
  transcript: window.questionnaire.transcript(),
  words: document.getElementById('status').textContent,
  runs: window.questionnaire.runs,
  focused: document.activeElement && document.activeElement.id,
});
// Whether anything makes the page scroll sideways, and what sticks out.
const sideways = () => {
  const width = document.documentElement.clientWidth;
  const out = [...document.querySelectorAll('body *')]
    .filter(
      (element) =>
        element.getClientRects().length > 0 &&
        (element.getBoundingClientRect().right > width + 0.5 ||
          (getComputedStyle(element).overflowX === 'visible' && element.scrollWidth > element.clientWidth + 1)),
    )
    .map((element) => element.id || element.tagName.toLowerCase());
  return { scrolls: document.documentElement.scrollWidth > width, out: out.slice(0, 5) };
};

// ---- comparing ----

const lines = (text) => {
  const all = text.split('\n').map((line) => line.replace(/\s+$/, ''));
  while (all.length > 0 && all[all.length - 1] === '') all.pop();
  return all;
};
const statusWords = (code) =>
  code === 130 ? 'The program was stopped by Ctrl+C (status 130).' : `The program has ended with status ${code}.`;

function differences(row, expected, got) {
  const found = [];
  if (got.output !== expected.output)
    found.push(`output ${JSON.stringify(got.output)}, natively ${JSON.stringify(expected.output)}`);
  let transcript = lines(got.transcript);
  if (row.windowsEcho) transcript = transcript.filter((line) => line !== '^Z');
  const screen = lines(expected.screen.join('\n'));
  if (transcript.join('\n') !== screen.join('\n'))
    found.push(`transcript:\n${transcript.join('\n')}\n-- natively:\n${screen.join('\n')}`);
  // Ctrl+C ends the native program and its shell with it: 130 is what a shell would show.
  const status = expected.status === null ? 130 : expected.status;
  if (got.overlongReads > 0) found.push(`${got.overlongReads} reads gave more than asked for, or than a line`);
  if (got.status !== status) found.push(`status ${got.status}, expected ${status}`);
  else if (got.words !== statusWords(status)) found.push(`the status line says: ${got.words}`);
  return found;
}

// ---- the served folder ----

function serve() {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const send = () => {
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(fs.readFileSync(file));
    };
    if (name.endsWith('.wasm') && server.module === 'missing') response.writeHead(404).end();
    else if (name.endsWith('.wasm') && server.module === 'slow') setTimeout(send, 2500);
    else send();
  });
  server.module = 'there';
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- one row in one form ----

async function typePage(page, url, row) {
  await page.goto(url);
  if (!row.typeAhead) await waitFor(page, started, 'the first prompt');
  if (row.textZoom)
    await page.evaluate((zoom) => (document.documentElement.style.fontSize = `${zoom * 100}%`), row.textZoom);
  await page.evaluate(() => document.getElementById('line').focus());
  const found = [];
  const wide = await page.evaluate(sideways);
  if (wide.scrolls) found.push(`it scrolls sideways at load: ${wide.out.join(', ')} sticks out`);
  for (const what of row.steps) await step(page, what);
  await waitFor(page, endedRun, 'the end of the run');
  await sleep(100);
  const got = await page.evaluate(state);
  const after = await page.evaluate(sideways);
  if (after.scrolls) found.push(`it scrolls sideways after the run: ${after.out.join(', ')} sticks out`);
  return { got, found };
}

// After a run: the page says so, a screen reader has the program's words,
// a key too many starts nothing, and the keyboard alone starts it again.
async function afterTheRun(page, got) {
  const found = [];
  if (got.focused !== 'status') found.push(`the focus is on ${got.focused}, not on the status line`);
  // Where the focus went shows: the status line is outlined.
  const outline = await page.evaluate(() => {
    const style = getComputedStyle(document.getElementById('status'));
    return { style: style.outlineStyle, width: style.outlineWidth };
  });
  if (outline.style === 'none' || parseFloat(outline.width) === 0)
    found.push(`the status line has the focus with no outline (${outline.style} ${outline.width})`);
  const log = await page.evaluate(() => {
    const transcript = document.querySelector('[role=log]');
    if (!transcript) return null;
    let hidden = false;
    for (let at = transcript; at; at = at.parentElement)
      hidden ||= at.hidden || at.getAttribute('aria-hidden') === 'true';
    return { text: transcript.textContent, hidden, live: transcript.getAttribute('aria-live') };
  });
  if (!log) return ['the page has no log for screen readers'];
  if (log.hidden) found.push('the log is hidden from screen readers');
  if (!log.text.includes('The religion has a view of truth')) found.push('the log lacks the first prompt');
  if (!log.text.includes('biblical Christian faith')) found.push('the log lacks the verdict');
  if (log.live === 'off' || log.live === 'assertive') found.push(`the log is aria-live=${log.live}`);
  if (page.accessibleLog) {
    const tree = await page.accessibleLog();
    if (tree === null) found.push('the accessibility tree has no log');
    else if (!tree.includes('The religion has a view of truth') || !tree.includes('biblical Christian faith'))
      found.push(`the accessibility tree's log lacks the prompt or the verdict: ${JSON.stringify(tree)}`);
  }
  // Keys after the end reach nothing: not this run, not the next.
  await page.press('Enter');
  await page.type('3');
  await page.press('Enter');
  await sleep(100);
  const still = await page.evaluate(state);
  if (still.runs !== got.runs || still.transcript !== got.transcript) found.push('keys after the end reached the page');
  await page.press('Tab');
  const next = await page.evaluate(() => document.activeElement && document.activeElement.id);
  if (next !== 'again') found.push(`Tab from the status line went to ${next}, not "Run it again"`);
  await page.press('Enter');
  await waitFor(page, () => window.questionnaire.runs === 2 && window.questionnaire.output.length > 0, 'a second run');
  const again = await page.evaluate(state);
  if (!again.output.startsWith('The religion has a view of truth'))
    found.push('"Run it again" did not start a new run');
  if (lines(again.transcript).length !== 1) found.push(`the new run began with ${JSON.stringify(again.transcript)}`);
  if (again.focused !== 'line') found.push(`the new run's focus is on ${again.focused}, not the field`);
  return found;
}

// ---- the checks beside the table ----

async function accessibility(browser, url) {
  const page = await browser.newPage({ width: 1280, height: 800 });
  const results = [];
  await page.goto(url);
  await waitFor(page, started, 'the first prompt');
  results.push(['at load', await axeCheck(page)]);
  await page.evaluate(() => document.getElementById('line').focus());
  for (const what of ['1', enter, '1', enter]) await step(page, what);
  results.push(['mid-run', await axeCheck(page)]);
  for (const what of ['1', enter, '2', enter, enter]) await step(page, what);
  await waitFor(page, endedRun, 'the end of the run');
  results.push(['after the end', await axeCheck(page)]);
  // The field is named, and has no description: one that changed with
  // each question was said again by a screen reader each time.
  const field = await page.evaluate(() => {
    document.getElementById('again').click();
    const line = document.getElementById('line');
    return { label: line.labels[0] && line.labels[0].textContent, described: line.getAttribute('aria-describedby') };
  });
  await page.close();
  const found = [];
  if (!field.label) found.push('the field has no label');
  if (field.described !== null) found.push(`the field is described by #${field.described}`);
  return { results, found, problems: page.problems };
}

// A second run, and the runs that begin or end oddly: each must run the
// standard answers to the native program's bytes and status.
const runningWords = 'The program is running: type your answers in the field below its words.';
async function otherRuns(browser, server, forms, standardOutput) {
  const cases = [];
  const standardRun = async (page) => {
    const found = [];
    for (const what of [...standard, enter]) await step(page, what);
    await waitFor(page, endedRun, 'the end of the run');
    const got = await page.evaluate(state);
    if (got.output !== standardOutput) found.push(`output ${JSON.stringify(got.output)}`);
    if (got.status !== 0 || got.words !== statusWords(0)) found.push(`status ${got.status}: ${got.words}`);
    return found;
  };
  const again = async (page) => {
    await page.tap('#again');
    await waitFor(page, () => window.questionnaire.output.length > 0, 'the next run');
    const fresh = await page.evaluate(() => ({
      ...window.questionnaire,
      transcript: window.questionnaire.transcript(),
      field: document.getElementById('line').value,
      disabled: [...document.querySelectorAll('#line-form input, #line-form button')].some((e) => e.disabled),
      words: document.getElementById('status').textContent,
    }));
    const found = [];
    if (lines(fresh.transcript).length !== 1) found.push(`the next run began with ${JSON.stringify(fresh.transcript)}`);
    if (fresh.field !== '') found.push(`the field still holds ${JSON.stringify(fresh.field)}`);
    if (fresh.disabled) found.push('the field or a button is still off');
    if (fresh.words !== runningWords) found.push(`the status line says: ${fresh.words}`);
    return found;
  };

  // Lines and text left over from a run reach nothing of the next.
  let page = await browser.newPage({ width: 1280, height: 800 });
  let found = [];
  try {
    await page.goto(forms['from disk']);
    await waitFor(page, started, 'the first prompt');
    const words = await page.evaluate(() => document.getElementById('status').textContent);
    if (words !== runningWords) found.push(`while it runs, the status line says: ${words}`);
    await page.evaluate(() => document.getElementById('line').focus());
    await step(page, paste('1\n1\n1\n2\n\n3\n3\nabc'));
    await waitFor(page, endedRun, 'the end of the run');
    found.push(...(await again(page)));
    found.push(...(await standardRun(page)));
  } catch (error) {
    found.push(error.message);
  }
  cases.push(['a second run, after lines left over', found]);
  await page.close();

  // Ctrl+C before the module is there stops the run at its start, and
  // only that run.
  if (served) {
    page = await browser.newPage({ width: 1280, height: 800 });
    found = [];
    server.module = 'slow';
    try {
      await page.goto(forms.served);
      const loading = await page.evaluate(() => document.getElementById('status').textContent);
      if (loading !== 'The program is loading.') found.push(`while it loads, the status line says: ${loading}`);
      await page.evaluate(() => document.getElementById('line').focus());
      await step(page, key('Control+c'));
      await waitFor(page, endedRun, 'the end of the run');
      const got = await page.evaluate(state);
      if (got.status !== 130 || got.words !== statusWords(130)) found.push(`status ${got.status}: ${got.words}`);
      if (got.output !== '') found.push(`it wrote ${JSON.stringify(got.output)}`);
      found.push(...(await again(page)));
      found.push(...(await standardRun(page)));
    } catch (error) {
      found.push(error.message);
    }
    server.module = 'there';
    cases.push(['Ctrl+C before the program is ready', found]);
    await page.close();
  }

  // Engines without Uint8Array.fromBase64 decode the module another way.
  page = await browser.newPage({ width: 1280, height: 800, noFromBase64: true });
  if (page) {
    found = [];
    try {
      await page.goto(forms['from disk']);
      await waitFor(page, started, 'the first prompt');
      await page.evaluate(() => document.getElementById('line').focus());
      found.push(...(await standardRun(page)));
    } catch (error) {
      found.push(error.message);
    }
    cases.push(['from disk, without Uint8Array.fromBase64', found]);
    await page.close();
  } else {
    cases.push([
      'from disk, without Uint8Array.fromBase64',
      [],
      'not tried: this driver runs no script before the page',
    ]);
  }
  return cases;
}

async function cannotWork(browser, server, forms) {
  const cases = [];
  const says = async (page, words) => {
    try {
      await waitFor(page, () => !document.getElementById('problem').hidden, 'the problem', 5000);
    } catch {
      return ['no problem shown'];
    }
    const text = await page.evaluate(() => document.getElementById('problem').textContent);
    return text === words ? [] : [`it says: ${text}`];
  };
  let page;
  if (served) {
    page = await browser.newPage({ width: 1280, height: 800 });
    server.module = 'missing';
    await page.goto(forms.served);
    const missing = 'The program (questionnaire.wasm) could not be loaded: 404 Not Found.';
    cases.push(['served, with the module missing', await says(page, missing)]);
    server.module = 'there';
    // The folder's page opened from disk cannot fetch its module in most
    // engines; where it can, it runs.
    await page.goto(pathToFileURL(path.resolve(folder, 'index.html')).href);
    try {
      await waitFor(page, started, 'the first prompt', 3000);
      cases.push(["the folder's page from disk", [], 'runs: this engine reads the module from disk']);
    } catch {
      const words =
        'The program (questionnaire.wasm) could not be loaded: this page must be served by a web server, ' +
        'or use the single-file questionnaire.html.';
      cases.push(["the folder's page from disk", await says(page, words)]);
    }
    await page.close();
  }
  // A browser with WebAssembly turned off (a policy, a locked-down mode) has no WebAssembly object.
  page = await browser.newPage({ width: 1280, height: 800, noWebAssembly: true });
  if (page) {
    await page.goto(forms['from disk']);
    const words = 'This page needs WebAssembly, which this browser lacks or has turned off.';
    cases.push(['from disk, with WebAssembly off', await says(page, words)]);
    await page.close();
  } else {
    cases.push(['from disk, with WebAssembly off', [], 'not tried: this driver runs no script before the page']);
  }
  // With scripts off, the notice and the page's text alone: no console
  // that takes typing, no status line that says it is loading.
  page = await browser.newPage({ width: 1280, height: 800, noScript: true });
  if (page) {
    await page.goto(forms['from disk']);
    const shown = await page.evaluate(() =>
      ['console', 'status', 'again']
        .filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none')
        .concat(document.querySelector('noscript') ? [] : ['no notice']),
    );
    cases.push(['from disk, with JavaScript off', shown.map((what) => `${what} shows`)]);
    await page.close();
  } else {
    cases.push(['from disk, with JavaScript off', [], 'not tried: this driver cannot turn scripts off']);
  }
  return cases;
}

// ---- held on a phone ----

const phoneSizes = [
  [320, 568],
  [360, 640],
  [375, 667],
  [390, 844],
  [844, 390],
];
// What a phone's keyboard leaves of the screen: the rest of its height.
const keyboardUp = (width, height) => Math.round(height * (width > height ? 0.5 : 0.6));
// Which of the field, the transcript's last line and the status line are
// on screen: inside the visual viewport, and the last line inside the
// transcript's own scrolled box too.
const onScreen = () => {
  const view = window.visualViewport || { offsetTop: 0, height: innerHeight };
  const inside = (rect, box = null) =>
    rect.height > 0 &&
    rect.top >= view.offsetTop - 0.5 &&
    rect.bottom <= view.offsetTop + view.height + 0.5 &&
    (!box || (rect.top >= box.top - 0.5 && rect.bottom <= box.bottom + 0.5));
  const transcript = document.getElementById('transcript');
  const pieces = [...transcript.children].filter((piece) => piece.textContent.trim() !== '');
  let last = false;
  if (pieces.length > 0) {
    const text = pieces[pieces.length - 1].firstChild;
    const at = text.data.trimEnd().length - 1;
    const range = document.createRange();
    range.setStart(text, at);
    range.setEnd(text, at + 1);
    last = inside(range.getBoundingClientRect(), transcript.getBoundingClientRect());
  }
  const shown = (id) => inside(document.getElementById(id).getBoundingClientRect());
  return { field: shown('line'), 'last line': last, status: shown('status'), focused: document.activeElement.id };
};
const twoFrames = () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));

// At each phone size, with touch: the question and the field on screen at
// load, after each answer and with the keyboard up; the page's Enter
// leaving the focus in the field; the verdict's last line and the status
// line on screen at the end; and nothing scrolling sideways with the text
// at 130, 150 and 200 %. A screenshot of each at the end.
async function phones(browser, url) {
  const results = [];
  for (const [width, height] of phoneSizes) {
    const page = await browser.newPage({ width, height, touch: true });
    const found = [];
    const look = async (when, wanted) => {
      await page.evaluate(twoFrames);
      const seen = await page.evaluate(onScreen);
      const off = wanted.filter((what) => !seen[what]);
      if (off.length > 0) found.push(`${when}: ${off.join(' and ')} off the screen`);
      return seen;
    };
    try {
      await page.goto(url);
      await waitFor(page, started, 'the first prompt');
      // At load, before the field has the focus: a driver's focus() in a
      // window that is not the active one may not reach the page.
      await look('at load', ['field', 'last line']);
      await page.evaluate(() => document.getElementById('line').focus());
      await step(page, '1');
      await step(page, enter);
      await look('after the first answer', ['field', 'last line']);
      await page.resize(width, keyboardUp(width, height));
      await look('with the keyboard up', ['field', 'last line']);
      await step(page, '1');
      await step(page, tap('#send'));
      const seen = await look("after the page's Enter, with the keyboard up", ['field', 'last line']);
      if (seen.focused !== 'line') found.push(`the page's Enter left the focus on ${seen.focused || 'nothing'}`);
      await step(page, '1');
      await step(page, enter);
      await look('after the third answer, with the keyboard up', ['field', 'last line']);
      await page.resize(width, height);
      await step(page, '2');
      await step(page, enter);
      await look('after the verdict', ['field', 'last line']);
      await step(page, enter);
      await waitFor(page, endedRun, 'the end of the run');
      await look('at the end', ['last line', 'status']);
      await page.screenshot(path.join(outputFolder, `${engine}-phone-${width}x${height}.png`));
      for (const zoom of [1.3, 1.5, 2]) {
        await page.evaluate((size) => (document.documentElement.style.fontSize = `${size * 100}%`), zoom);
        const wide = await page.evaluate(sideways);
        if (wide.scrolls) found.push(`text at ${zoom * 100} % scrolls sideways: ${wide.out.join(', ')} sticks out`);
      }
    } catch (error) {
      found.push(error.message);
    }
    await page.close();
    results.push([`${width}×${height}`, found]);
  }
  return results;
}

async function screenshots(browser, url) {
  const taken = [];
  for (const [width, height] of [
    [390, 844],
    [1280, 800],
  ]) {
    const page = await browser.newPage({ width, height, touch: width < 800 });
    await page.goto(url);
    await waitFor(page, started, 'the first prompt');
    await page.evaluate(() => document.getElementById('line').focus());
    for (const what of [...standard, enter]) await step(page, what);
    await waitFor(page, endedRun, 'the end of the run');
    const file = path.join(outputFolder, `${engine}-${width}x${height}.png`);
    await page.screenshot(file);
    await page.close();
    taken.push(file);
  }
  return taken;
}

// ---- the whole ----

async function main() {
  fs.mkdirSync(outputFolder, { recursive: true });
  const server = served ? await serve() : null;
  const forms = {};
  if (served) forms.served = `http://127.0.0.1:${server.address().port}/`;
  forms['from disk'] = pathToFileURL(path.resolve(single)).href;
  const main = forms.served || forms['from disk'];
  const browser = await launch(engine);
  console.log(`${engine}: ${browser.version}`);
  let failed = 0;
  const problems = [];
  const report = (what, found) => {
    for (const difference of found) console.log(`  ${what}: ${difference}`);
    failed += found.length > 0 ? 1 : 0;
    return found.length === 0;
  };
  console.log(
    `${'row'.padEnd(40)} ${Object.keys(forms)
      .map((form) => form.padEnd(10))
      .join(' ')} status`,
  );
  // One page at a time, kept while rows share its viewport: WebKit's
  // driver has a single session.
  let page = null;
  let pageViewport = null;
  const pageFor = async (viewport) => {
    if (page && pageViewport === JSON.stringify(viewport)) return page;
    if (page) await page.close();
    page = await browser.newPage(viewport);
    pageViewport = JSON.stringify(viewport);
    return page;
  };
  for (const row of table) {
    const expected = await typeNative(native, row.native || row.steps, { typeAhead: row.typeAhead });
    const results = [];
    for (const [form, url] of Object.entries(forms)) {
      if (row.forms && !row.forms.includes(form)) {
        results.push('-');
        continue;
      }
      await pageFor(row.viewport || { width: 1280, height: 800 });
      const what = `${row.name} (${form})`;
      if (served) server.module = row.typeAhead ? 'slow' : 'there';
      let found;
      try {
        const { got, found: seen } = await typePage(page, url, row);
        found = [...seen, ...differences(row, expected, got)];
        if (row.after) found.push(...(await afterTheRun(page, got)));
      } catch (error) {
        found = [`${error.message}`];
      }
      if (served) server.module = 'there';
      for (const problem of page.problems.splice(0)) problems.push(`${what}: ${problem}`);
      results.push(report(what, found) ? 'same' : 'DIFFERS');
    }
    const status = expected.status ?? 'killed by SIGINT';
    console.log(`${row.name.padEnd(40)} ${results.map((r) => r.padEnd(10)).join(' ')} ${status}`);
  }
  await page.close();

  const standardOutput = (await typeNative(native, [...standard, enter])).output;
  for (const [what, found, instead] of await otherRuns(browser, server, forms, standardOutput)) {
    console.log(`${what.padEnd(40)} ${found.length > 0 ? 'DIFFERS' : instead || 'the same'}`);
    report(what, found);
  }
  for (const [what, found, instead] of await cannotWork(browser, server, forms)) {
    console.log(`${what.padEnd(40)} ${found.length > 0 ? 'DOES NOT SAY SO' : instead || 'says so'}`);
    report(what, found);
  }
  const checked = await accessibility(browser, main);
  for (const [when, result] of checked.results) {
    const verdict = result.violations.length === 0 ? `no violation (${result.passes} rules passed)` : 'VIOLATIONS';
    console.log(`${`axe-core, WCAG 2.2 A and AA, ${when}`.padEnd(40)} ${verdict}`);
    report(`axe-core ${when}`, result.violations);
  }
  console.log(
    `${'the field, named and not described'.padEnd(40)} ${checked.found.length === 0 ? 'named' : 'NOT NAMED'}`,
  );
  report('the field', checked.found);
  problems.push(...checked.problems);
  for (const [size, found] of await phones(browser, main)) {
    console.log(`${`a phone, ${size}`.padEnd(40)} ${found.length === 0 ? 'held' : 'NOT HELD'}`);
    report(`a phone, ${size}`, found);
  }
  for (const file of await screenshots(browser, main)) console.log(`screenshot: ${file}`);

  await browser.close();
  if (served) server.close();
  for (const problem of problems) console.log(problem);
  if (failed > 0 || problems.length > 0) {
    console.log(`web page in ${engine}: ${failed} failed, ${problems.length} page or console errors`);
    process.exit(1);
  }
  console.log(`web page in ${engine}: every row the same as the native program, ${Object.keys(forms).join(' and ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
