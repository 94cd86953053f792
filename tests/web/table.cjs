// The table of rows typed into the page and into the native program in
// tmux alike: what the program wrote, how it ended and the page's
// transcript must be the same; and, after the standard run, what the page
// says, what a screen reader is given, and the keys that start it again.
'use strict';
const { sleep } = require('./browsers.cjs');
const { waitFor, started, endedRun } = require('./checks.cjs');
const {
  key,
  paste,
  drop,
  tap,
  android,
  ime,
  keyEvent,
  enter,
  ctrlD,
  ctrlZ,
  standard,
  step,
  state,
  sideways,
  lines,
  statusWords,
} = require('./steps.cjs');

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
// `quiet` rows end with nothing written after the last answer, which the
// status line tells.
const table = [
  { name: 'standard run', steps: [...standard, enter], after: true },
  // Nothing follows a bad answer, which the status line says; also where
  // the line before it came in the same paste, and was answered.
  { name: 'a bad answer', steps: ['1', enter, 'abc', enter], quiet: true },
  { name: 'a bad answer, pasted after a good one', steps: [paste('1\nabc\n')], quiet: true },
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
  // A drop of several lines, as a paste's.
  { name: 'a drop of several lines', steps: [drop('1\n1\n1\n2\n'), enter], native: [paste('1\n1\n1\n2\n'), enter] },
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
  // The page's Enter button, reached and pressed from the keyboard, leaves
  // the focus in the field: the next answer is typed straight on.
  {
    name: "the page's Enter from the keyboard",
    steps: ['1', key('Tab'), enter, '1', enter, '1', enter, '2', enter, enter],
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
    stoppedBy: 'the Stop button',
    viewport: phone,
    forms: ['served'],
  },
  { name: 'text at 200 %', steps: [...standard, enter], textZoom: 2, forms: ['served'] },
];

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
  else if (got.words !== statusWords(status, row.stoppedBy, row.quiet))
    found.push(`the status line says: ${got.words}`);
  return found;
}

// ---- the served folder ----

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
  // The field and its buttons are off: nothing can be typed or pressed.
  const on = await page.evaluate(() =>
    [...document.querySelectorAll('#line-form input, #line-form button')].filter((e) => !e.disabled).map((e) => e.id),
  );
  if (on.length > 0) found.push(`after the end, still on: ${on.join(', ')}`);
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

module.exports = { table, typePage, differences, afterTheRun };
