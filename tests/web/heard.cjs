// The page as a screen reader says it: Orca, in a desktop session of the
// test's own under Xvfb, follows a browser while rows of steps are typed
// into the single-file page, and speech-dispatcher's generic module writes
// each utterance to a file in place of a voice. After each step, what was
// said must be what the step added to the transcript, each piece once,
// and the status line once where it changed; nothing said before again.
//   node tests/web/heard.cjs ENGINE SINGLE_HTML
// ENGINE is chromium or firefox.
/* global document */
'use strict';
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs } = require('./browsers.cjs');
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
  // speech-dispatcher leaves the group it was started in.
  const pidFile = path.join(home, 'runtime', 'speech-dispatcher', 'pid', 'speech-dispatcher.pid');
  try {
    process.kill(Number(fs.readFileSync(pidFile, 'utf8')), 'SIGKILL');
  } catch {
    // not started, or gone
  }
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
  groups.start(tools.orca, ['--replace'], env);
  // Orca says so once it speaks.
  for (const deadline = Date.now() + 30000; !fs.readFileSync(saidFile, 'utf8').includes('~'); await sleep(100)) {
    if (Date.now() > deadline) throw new Error(`Orca said nothing in 30 s (${home}/speech-dispatcher.log)`);
  }
  return env;
}

// ---- what was said ----

let readTo = 0;
// The utterances since the last call, once Orca has been quiet a while.
async function saidSince() {
  let size = fs.statSync(saidFile).size;
  for (let quiet = 0, waited = 0; quiet < 1500 && waited < 10000; waited += 100) {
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

// ---- the rows ----

const enter = { key: 'Enter' };
const ctrlD = { key: 'Control+d' };
const table = [
  { name: 'standard run', steps: [['1', enter], ['1', enter], ['1', enter], ['2', enter], [enter]] },
  {
    name: 'a bad answer',
    steps: [
      ['1', enter],
      ['abc', enter],
    ],
  },
  { name: 'Ctrl+D at an answer', steps: [['1', enter], [ctrlD], [enter], ['1', enter], ['2', enter], [enter]] },
];

// What the page showed since `from` pieces: each new piece, and the
// status line where it changed.
const shownSince = (from, status) => {
  const pieces = [...document.getElementById('transcript').children].slice(from).map((piece) => piece.textContent);
  const now = document.getElementById('status').textContent;
  return { pieces, status: now, count: from + pieces.length, changed: now !== status ? [now] : [] };
};

async function row(browser, url, steps) {
  const page = await browser.newPage({ width: 1000, height: 800 });
  await page.goto(url);
  await page.evaluate(() => document.getElementById('line').focus());
  await saidSince(); // the page's loading, and its first prompt
  let shown = await page.evaluate(shownSince, 0, null);
  const before = [...shown.pieces, shown.status].map(comparable).filter((text) => text !== '');
  const found = [];
  const heard = [];
  for (const [index, keys] of steps.entries()) {
    for (const what of keys) await (typeof what === 'string' ? page.type(what) : page.press(what.key));
    const said = await saidSince();
    const now = await page.evaluate(shownSince, shown.count, shown.status);
    shown = now;
    const expected = [...now.pieces, ...now.changed].map(comparable).filter((text) => text !== '');
    // Orca may split a piece in several utterances: each piece is looked
    // for in all that was said, and taken out of it once found. What is
    // left is Orca's own (roles, modes, a focused field's name), and may
    // hold nothing the page showed.
    let left = said.map(comparable).join('');
    const unsaid = [];
    for (const text of expected) {
      const at = left.indexOf(text);
      if (at === -1) unsaid.push(text);
      else left = left.slice(0, at) + left.slice(at + text.length);
    }
    const again = [...before, ...expected].filter((text) => left.includes(text));
    before.push(...expected);
    heard.push(`  step ${index + 1}: ${said.map((text) => JSON.stringify(text)).join(' | ') || '(nothing)'}`);
    if (unsaid.length > 0) found.push(`step ${index + 1}: not said: ${unsaid.join(' | ')}`);
    if (again.length > 0) found.push(`step ${index + 1}: said again: ${again.join(' | ')}`);
  }
  await page.close();
  return { found, heard };
}

async function main() {
  const env = await desktop();
  const browser = await launch(engine, {
    DISPLAY: env.DISPLAY,
    DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS,
    XDG_RUNTIME_DIR: env.XDG_RUNTIME_DIR,
    HOME: env.HOME,
  });
  const orca = execFileSync(tools.orca, ['--version'], { encoding: 'utf8' }).trim();
  console.log(`${engine}: ${browser.version}, with Orca ${orca}`);
  const url = pathToFileURL(path.resolve(single)).href;
  let failed = 0;
  for (const each of table) {
    const { found: wrong, heard } = await row(browser, url, each.steps);
    console.log(`${each.name.padEnd(40)} ${wrong.length === 0 ? 'each piece said once' : 'NOT SAID ONCE'}`);
    for (const line of heard) console.log(line);
    for (const line of wrong) console.log(`  ${each.name}: ${line}`);
    if (wrong.length > 0) failed += 1;
  }
  await browser.close();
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
