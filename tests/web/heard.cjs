// The page as a screen reader says it: Orca, in a desktop session of the
// test's own under Xvfb, follows a browser while rows of steps are typed
// into the single-file page, and speech-dispatcher's generic module writes
// each utterance to a file in place of a voice. The keys are typed as a
// keyboard types them, through the X server (xdotool, with XTest), so that
// Orca sees each one as a person's and may take it for its own. After each
// step, what was said must be what the step added to the transcript, each
// piece once, and the status line once where it changed, after the
// program's last words, with nothing of the run said before said again;
// what was typed must have reached the program; and where the field has
// the focus, Orca must be in its focus mode, where keys go to the page.
//   node tests/web/heard.cjs ENGINE SINGLE_HTML
// ENGINE is chromium or firefox.
/* global document, window */
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs } = require('./browsers.cjs');
const { waitFor } = require('./checks.cjs');
const { processGroups, firstLine, startXvfb, sleep } = require('./processes.cjs');

if (process.argv.length !== 4 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node heard.cjs ENGINE SINGLE_HTML');
  process.exit(2);
}
const [engine, single] = process.argv.slice(2);
const fail = (message) => {
  console.error(`heard.cjs: ${message}`);
  process.exit(1);
};

// What the session needs, and the Debian package that brings each.
const needs = [
  ['Xvfb', ['/usr/bin/Xvfb'], 'xvfb'],
  ['dbus-daemon', ['/usr/bin/dbus-daemon'], 'dbus-daemon'],
  [
    'at-spi-bus-launcher',
    ['/usr/libexec/at-spi-bus-launcher', '/usr/lib/at-spi2-core/at-spi-bus-launcher'],
    'at-spi2-core',
  ],
  ['orca', ['/usr/bin/orca'], 'orca'],
  ['sd_generic', ['/usr/lib/speech-dispatcher-modules/sd_generic'], 'speech-dispatcher'],
  ['xdotool', ['/usr/bin/xdotool'], 'xdotool'],
  ['xclip', ['/usr/bin/xclip'], 'xclip'],
  ['unshare', ['/usr/bin/unshare'], 'util-linux'],
];
const tools = {};
const missing = [];
for (const [name, places, pkg] of needs) {
  tools[name] = places.find((place) => fs.existsSync(place));
  if (!tools[name]) missing.push(pkg);
}
if (missing.length > 0) fail(`a screen reader cannot run here: install the Debian packages ${missing.join(' ')}`);
if (engine !== 'chromium' && engine !== 'firefox')
  fail(`no engine ${engine} with a screen reader: chromium or firefox`);
try {
  programs(engine);
} catch (error) {
  fail(error.message);
}
if (!fs.existsSync(single)) fail(`${single} is missing: build the page with the wasi preset`);

// ---- the desktop session ----

const home = fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-heard-'));
const saidFile = path.join(home, 'said');
const groups = processGroups();
function end() {
  groups.end('SIGKILL');
  // Orca's process namespace, its speech-dispatcher with it, ends with
  // its first process.
  try {
    fs.rmSync(home, { recursive: true, force: true });
  } catch (error) {
    console.error(`heard.cjs: ${home} is left: ${error.message}`);
    process.exitCode = 1;
  }
}
process.on('exit', end);

async function desktop() {
  const config = path.join(home, 'config');
  const runtime = path.join(home, 'runtime');
  fs.mkdirSync(path.join(config, 'speech-dispatcher', 'modules'), { recursive: true });
  fs.mkdirSync(runtime, { mode: 0o700 });
  // Each utterance, then a line of its own that ends it; no sound device.
  fs.writeFileSync(
    path.join(config, 'speech-dispatcher', 'speechd.conf'),
    `AddModule "file" "sd_generic" "file.conf"\nDefaultModule file\nAudioOutputMethod "libao"\n` +
      `LogDir "${home}"\nTimeout 30\n`,
  );
  fs.writeFileSync(
    path.join(config, 'speech-dispatcher', 'modules', 'file.conf'),
    `GenericExecuteSynth "printf '%s\\\\n~\\\\n' \\'$DATA\\' >> '${saidFile}'"\n` +
      'GenericMaxChunkLength 100000\nAddVoice "en" "male1" "file"\n',
  );
  fs.writeFileSync(path.join(home, '.libao'), 'default_driver=null\n');
  fs.writeFileSync(saidFile, '');
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: config, XDG_RUNTIME_DIR: runtime };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  env.DISPLAY = await startXvfb(groups, tools.Xvfb, '1280x1024x24', env);
  // A bus that starts no service of its own accord: the browsers would
  // have it mount the document portal in the runtime folder.
  const busConfig = path.join(home, 'bus.conf');
  fs.writeFileSync(
    busConfig,
    '<busconfig><type>session</type>' +
      `<listen>unix:dir=${runtime}</listen>` +
      '<policy context="default"><allow send_destination="*" eavesdrop="true"/>' +
      '<allow eavesdrop="true"/><allow own="*"/></policy></busconfig>\n',
  );
  const bus = groups.start(tools['dbus-daemon'], [`--config-file=${busConfig}`, '--nofork', '--print-address=1'], env, [
    'ignore',
    'pipe',
    'ignore',
  ]);
  env.DBUS_SESSION_BUS_ADDRESS = await firstLine(bus, 1, 'dbus-daemon');
  groups.start(tools['at-spi-bus-launcher'], ['--launch-immediately'], env);
  // Orca in a process namespace of its own, where it sees no other Orca
  // to replace or be replaced by; its speech-dispatcher ends with it.
  const apart = ['--pid', '--fork', '--mount-proc', '--kill-child'];
  if (process.getuid() !== 0) apart.unshift('--user', '--map-root-user');
  // What Orca writes, and whether it is still there, tell why it might
  // not speak: the home, with speech-dispatcher's log, goes at the exit.
  const orcaSaid = path.join(home, 'orca.log');
  const orcaLog = fs.openSync(orcaSaid, 'w');
  const orca = groups.start(tools.unshare, [...apart, tools.orca], env, ['ignore', orcaLog, orcaLog]);
  let orcaEnded = null;
  orca.on('exit', (code, signal) => (orcaEnded = signal || code));
  // Ready once it speaks, however long a loaded machine takes to start it.
  const started = Date.now();
  while (!fs.readFileSync(saidFile, 'utf8').includes('~')) {
    if (Date.now() - started > 180000) {
      const tail = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8').slice(-2000) : '(none)\n');
      throw new Error(
        `Orca said nothing in 180 s; it ${orcaEnded === null ? 'is still running' : `ended (${orcaEnded})`}\n` +
          `Orca wrote:\n${tail(orcaSaid)}speech-dispatcher's log:\n${tail(path.join(home, 'speech-dispatcher.log'))}`,
      );
    }
    await sleep(100);
  }
  console.log(`Orca spoke ${((Date.now() - started) / 1000).toFixed(1)} s after it was started`);
  return env;
}

// ---- what was said ----

let readTo = 0;
// The utterances since the last call, once Orca has been quiet a while
// (`still` ms, within 10 s).
async function saidSince(still = 1500) {
  let size = fs.statSync(saidFile).size;
  for (let quiet = 0, waited = 0; quiet < still && waited < 10000; waited += 100) {
    await sleep(100);
    const now = fs.statSync(saidFile).size;
    quiet = now === size ? quiet + 100 : 0;
    size = now;
  }
  const text = fs.readFileSync(saidFile, 'utf8').slice(readTo);
  readTo += text.length;
  return text
    .split('\n~\n')
    .map((utterance) => utterance.trim())
    .filter((utterance) => utterance !== '');
}

// Orca says punctuation and line ends its own way, and Firefox's log with
// its name first: utterances are compared by their letters and digits.
const logName = 'What the program wrote, and your answers';
const comparable = (text) => text.replace(logName, '').replace(/[^\p{L}\p{N}]/gu, '');

// ---- the keyboard ----

// Keys through the X server, to the window that has its focus: xdotool
// names them as X does.
const xNames = { Enter: 'Return', Tab: 'Tab', 'Shift+Tab': 'shift+Tab', 'Control+c': 'ctrl+c', 'Control+d': 'ctrl+d' };
function keyboard(env, pid) {
  const x = (args) => execFileSync(tools.xdotool, args, { env, encoding: 'utf8' }).trim();
  return {
    // The browser's window takes the keyboard's focus.
    focus() {
      const windows = x(['search', '--sync', '--onlyvisible', '--pid', String(pid)]).split('\n');
      x(['windowfocus', '--sync', windows[windows.length - 1]]);
    },
    type: (text) => x(['type', '--delay', '60', text]),
    // An address typed in the address bar, and what Orca echoes of it
    // passed over, then Enter.
    async open(address) {
      x(['key', '--delay', '60', 'ctrl+l']);
      x(['type', '--delay', '20', address]);
      await saidSince(1000);
      x(['key', 'Return']);
    },
    press: (name) => x(['key', '--delay', '60', xNames[name] || name]),
    // The text on the clipboard, held by xclip until another takes it
    // (or the session ends), then pasted with Ctrl+V.
    async paste(text) {
      const owner = groups.start(tools.xclip, ['-quiet', '-selection', 'clipboard'], env, ['pipe', 'ignore', 'ignore']);
      owner.stdin.end(text);
      const held = () => {
        try {
          return execFileSync(tools.xclip, ['-o', '-selection', 'clipboard'], { env, encoding: 'utf8', stdio: 'pipe' });
        } catch {
          return null; // no owner yet
        }
      };
      for (const deadline = Date.now() + 5000; held() !== text; await sleep(50)) {
        if (Date.now() > deadline) throw new Error('xclip did not take the clipboard in 5 s');
      }
      x(['key', '--delay', '60', 'ctrl+v']);
    },
  };
}

// ---- the rows ----

const enter = { key: 'Enter' };
const tab = { key: 'Tab' };
const back = { key: 'Shift+Tab' };
const ctrlD = { key: 'Control+d' };
const standard = [['1', enter], ['1', enter], ['1', enter], ['2', enter], [enter]];
const table = [
  { name: 'standard run, typed from the load', steps: standard },
  { name: 'a paste of all the answers', steps: [[{ paste: '1\n1\n1\n2\n\n' }]] },
  {
    name: 'a bad answer',
    steps: [
      ['1', enter],
      ['abc', enter],
    ],
  },
  { name: 'Ctrl+D at an answer', steps: [['1', enter], [ctrlD], [enter], ['1', enter], ['2', enter], [enter]] },
  { name: 'Ctrl+C at an answer', steps: [['1', enter], [{ key: 'Control+c' }]] },
  // The buttons under the field, reached with Tab and pressed with Enter.
  {
    name: '"End the input" from the keyboard, at an answer',
    steps: [['1', enter], [tab, tab], [enter], [enter], ['1', enter], ['2', enter], [enter]],
  },
  { name: '"Stop the program" from the keyboard', steps: [['1', enter], [tab, tab, tab], [enter]] },
  // Past the buttons to the licence, and back to the field, which takes
  // the next answer.
  {
    name: 'Tab through the page, and back',
    steps: [['1', enter], [tab], [tab], [tab], [tab], [back], [back], [back], [back], ['1', enter]],
  },
  {
    name: '"Run it again" from the keyboard, and a whole second run',
    steps: [...standard, [tab], [enter], ...standard],
  },
];

// What the page showed since `from` pieces of the run: each new piece,
// and the status line where it changed; and where the focus is.
const shownSince = (from, status, runs) => {
  const fresh = window.questionnaire.runs !== runs;
  const pieces = [...document.getElementById('transcript').children]
    .slice(fresh ? 0 : from)
    .map((piece) => piece.textContent);
  const now = document.getElementById('status').textContent;
  return {
    pieces,
    status: now,
    fresh,
    runs: window.questionnaire.runs,
    count: (fresh ? 0 : from) + pieces.length,
    changed: now !== status ? [now] : [],
    ended: window.questionnaire.status !== null,
    focused: document.activeElement ? document.activeElement.id || document.activeElement.tagName : null,
  };
};

// Orca says which mode it takes: the last it said stands.
function modeOf(said, mode) {
  for (const text of said) {
    if (/\bFocus mode\b/.test(text)) mode = 'focus';
    if (/\bBrowse mode\b/.test(text)) mode = 'browse';
  }
  return mode;
}

async function row(browser, keys, url, steps) {
  // The page is opened as a person opens it, in a browser whose window
  // has the keyboard: its address typed in the address bar. A window that
  // takes the keyboard later has Orca cut short what the page says, to
  // say the window; and an address the driver sets has the bar change in
  // the moment of the first prompt, which Orca 48 then drops.
  const page = await browser.newPage({ width: 1000, height: 800 });
  keys.focus();
  await saidSince(); // the new window and its bars, passed over
  await keys.open(url);
  await waitFor(page, () => window.questionnaire && window.questionnaire.runs > 0, 'the page');
  // The page's loading, and its first prompt.
  let said = await saidSince(2500);
  let mode = modeOf(said, null);
  let shown = await page.evaluate(shownSince, 0, null, 0);
  let before = [...shown.pieces, shown.status].map(comparable).filter((text) => text !== '');
  const found = [];
  const heard = [`  at load, the focus on ${shown.focused}: ${said.map((text) => JSON.stringify(text)).join(' | ')}`];
  if (shown.focused !== 'line') found.push(`at load the focus is on ${shown.focused}, not the field`);
  // What the program has written by then is said, and no more than once.
  const loaded = said.map(comparable).join('');
  for (const text of before) {
    if (loaded.indexOf(text) !== loaded.lastIndexOf(text)) found.push(`at load: said twice: ${text}`);
  }
  for (const text of shown.pieces.map(comparable).filter((piece) => piece !== '')) {
    if (!loaded.includes(text)) found.push(`at load: not said: ${text}`);
  }
  for (const [index, step] of steps.entries()) {
    for (const what of step) {
      if (typeof what === 'string') keys.type(what);
      else if (what.paste !== undefined) await keys.paste(what.paste);
      else keys.press(what.key);
    }
    said = await saidSince();
    mode = modeOf(said, mode);
    // Orca says each key as it is typed: those words are its own.
    const echoed = new Set(step.flatMap((what) => (typeof what === 'string' ? [...what] : [])));
    const keyWords = /^(return|tab|left control|left shift|[a-z] ?)$/i;
    said = said.filter((text) => !echoed.has(text) && !keyWords.test(text));
    const now = await page.evaluate(shownSince, shown.count, shown.status, shown.runs);
    if (now.fresh) before = [];
    shown = now;
    const expected = [...now.pieces, ...now.changed].map(comparable).filter((text) => text !== '');
    // Orca may split a piece in several utterances: each piece is looked
    // for in all that was said, and taken out of it once found. What is
    // left is Orca's own (roles, modes, the keys it echoes, a focused
    // field's name), and may hold nothing the page showed.
    let left = said.map(comparable).join('');
    const unsaid = [];
    for (const text of [...expected].sort((one, other) => other.length - one.length)) {
      const at = left.indexOf(text);
      if (at === -1) unsaid.push(text);
      else left = left.slice(0, at) + left.slice(at + text.length);
    }
    const again = [...before, ...expected].filter((text) => left.includes(text));
    before.push(...expected);
    heard.push(
      `  step ${index + 1}, then the focus on ${now.focused}, Orca in ${mode || 'no'} mode: ` +
        `${said.map((text) => JSON.stringify(text)).join(' | ') || '(nothing)'}`,
    );
    if (unsaid.length > 0) found.push(`step ${index + 1}: not said: ${unsaid.join(' | ')}`);
    // The end comes after the program's last words: the status line's
    // first sentence after the last line shown, as Orca's text has them.
    const whole = said.join('\n');
    const lastLine = now.pieces.join('').trim().split('\n').pop();
    if (now.ended && now.changed.length > 0 && lastLine) {
      const statusAt = whole.indexOf(now.changed[0].split('.')[0]);
      if (statusAt !== -1 && statusAt < whole.lastIndexOf(lastLine))
        found.push(`step ${index + 1}: the status line was said before the program's last words`);
    }
    if (again.length > 0) found.push(`step ${index + 1}: said again: ${again.join(' | ')}`);
    // Text typed shows in the transcript, echoed, once the page has it.
    const typed = step.map((what) => (typeof what === 'string' ? what : what.paste || '')).join('');
    if (typed !== '' && !now.pieces.map(comparable).join('').includes(comparable(typed)))
      found.push(`step ${index + 1}: ${JSON.stringify(typed)} did not reach the program`);
    if (now.focused === 'line' && mode === 'browse')
      found.push(`step ${index + 1}: the field has the focus, and Orca is in browse mode`);
  }
  await page.close();
  return { found, heard };
}

async function main() {
  const env = await desktop();
  const desktopEnv = {
    DISPLAY: env.DISPLAY,
    DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS,
    XDG_RUNTIME_DIR: env.XDG_RUNTIME_DIR,
    HOME: env.HOME,
  };
  const orca = execFileSync(tools.orca, ['--version'], { encoding: 'utf8' }).trim();
  const url = pathToFileURL(path.resolve(single)).href;
  let failed = 0;
  // Orca's first meeting with a browser in a session goes its own way
  // (in Firefox it says "Focus mode" at the field, then takes the keys for
  // its own), and so does its first page after one where it was left in
  // focus mode: the browser is started and closed once before the rows,
  // as a person's has been, with the page's run ended, as each row leaves
  // it.
  const first = await launch(engine, desktopEnv);
  const warm = await first.newPage({ width: 1000, height: 800 });
  const warmKeys = keyboard(env, first.pid);
  warmKeys.focus();
  await saidSince();
  await warmKeys.open(url);
  await waitFor(warm, () => window.questionnaire && window.questionnaire.runs > 0, 'the page');
  await saidSince(4000);
  warmKeys.press('Control+c');
  await saidSince();
  await first.close();
  await saidSince(4000);
  // Each row in a browser of its own, as a person opens the page: Orca
  // takes a page opened after others have closed in the same browser for
  // one it already knows.
  for (const each of table) {
    const browser = await launch(engine, desktopEnv);
    if (each === table[0]) console.log(`${engine}: ${browser.version}, with Orca ${orca}`);
    const { found: wrong, heard } = await row(browser, keyboard(env, browser.pid), url, each.steps);
    await browser.close();
    console.log(`${each.name.padEnd(40)} ${wrong.length === 0 ? 'each piece said once' : 'NOT SAID ONCE'}`);
    for (const line of heard) console.log(line);
    for (const line of wrong) console.log(`  ${each.name}: ${line}`);
    if (wrong.length > 0) failed += 1;
  }
  if (failed > 0) {
    console.log(`the page heard in ${engine}: ${failed} of ${table.length} rows not said once`);
    process.exit(1);
  }
  console.log(`the page heard in ${engine}: every piece said once, when it came`);
  // The session's processes would keep node waiting: the exit ends them.
  process.exit(0);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
