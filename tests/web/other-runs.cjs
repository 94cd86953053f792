// A second run, and the runs that begin or end oddly: each must run the
// standard answers to the native program's bytes and status.
'use strict';
const { sleep } = require('./browsers.cjs');
const { waitFor, started, endedRun } = require('./checks.cjs');
const { key, paste, tap, enter, standard, standardAnswers, step, state, lines, statusWords } = require('./steps.cjs');

const runningWords = 'The program is running: type your answers in the field below its words.';
const desktop = { width: 1280, height: 800 };

// What the status line says once it has said `words`, or after a second
// spent waiting for them: it speaks a moment after the program's words.
async function statusSays(page, words) {
  let now;
  for (const deadline = Date.now() + 1000; Date.now() < deadline; await sleep(25)) {
    now = await page.evaluate(() => document.getElementById('status').textContent);
    if (now === words) break;
  }
  return now;
}

// The standard answers typed, to the native program's bytes and status 0.
async function standardRun(page, standardOutput) {
  const found = [];
  for (const what of [...standard, enter]) await step(page, what);
  await waitFor(page, endedRun, 'the end of the run');
  const got = await page.evaluate(state);
  if (got.output !== standardOutput) found.push(`output ${JSON.stringify(got.output)}`);
  if (got.status !== 0 || got.words !== statusWords(0)) found.push(`status ${got.status}: ${got.words}`);
  return found;
}

// "Run it again" tapped: a fresh run, with nothing of the last one left.
async function again(page) {
  await page.tap('#again');
  await waitFor(page, () => window.questionnaire.output.length > 0, 'the next run');
  const fresh = await page.evaluate(() => ({
    ...window.questionnaire,
    transcript: window.questionnaire.transcript(),
    field: document.getElementById('line').value,
    disabled: [...document.querySelectorAll('#line-form input, #line-form button')].some((e) => e.disabled),
  }));
  const words = await statusSays(page, runningWords);
  const found = [];
  // The button goes a moment after the run begins, and stays gone.
  try {
    await waitFor(page, () => document.getElementById('again').hidden, '"Run it again" to go', 1000);
  } catch {
    found.push('"Run it again" still shows during the run');
  }
  if (lines(fresh.transcript).length !== 1) found.push(`the next run began with ${JSON.stringify(fresh.transcript)}`);
  if (fresh.field !== '') found.push(`the field still holds ${JSON.stringify(fresh.field)}`);
  if (fresh.disabled) found.push('the field or a button is still off');
  if (words !== runningWords) found.push(`the status line says: ${words}`);
  return found;
}

// One case on a page of its own, opened with the driver's options: what
// it found, an error among them. A driver that cannot open such a page
// gives none, and the case says it was not tried, and why.
async function onPage(browser, options, name, notTried, take) {
  const page = await browser.newPage({ ...desktop, ...options });
  if (!page) return [name, [], `not tried: ${notTried}`];
  const found = [];
  try {
    await take(page, found);
  } catch (error) {
    found.push(error.message);
  }
  await page.close();
  return [name, found];
}

async function otherRuns({ browser, server, forms, standardOutput }) {
  const cases = [];
  // Lines and text left over from a run reach nothing of the next.
  cases.push(
    await onPage(browser, {}, 'a second run, after lines left over', '', async (page, found) => {
      await page.goto(forms['from disk']);
      await waitFor(page, started, 'the first prompt');
      const words = await statusSays(page, runningWords);
      if (words !== runningWords) found.push(`while it runs, the status line says: ${words}`);
      await page.evaluate(() => document.getElementById('line').focus());
      await step(page, paste(`${standardAnswers}3\n3\nabc`));
      await waitFor(page, endedRun, 'the end of the run');
      found.push(...(await again(page)));
      found.push(...(await standardRun(page, standardOutput)));
    }),
  );
  // A quick second tap on "Run it again" lands on what the next run put
  // in its place: the field keeps the focus, and nothing else happens.
  cases.push(
    await onPage(browser, { touch: true }, '"Run it again", tapped twice', '', async (page, found) => {
      await page.goto(forms['from disk']);
      await waitFor(page, started, 'the first prompt');
      await page.evaluate(() => document.getElementById('line').focus());
      await step(page, paste(standardAnswers));
      await waitFor(page, endedRun, 'the end of the run');
      const place = await page.evaluate(() => {
        const button = document.getElementById('again');
        button.scrollIntoView({ block: 'center' });
        const rect = button.getBoundingClientRect();
        return { x: rect.left + rect.width / 2, y: rect.top + rect.height / 2 };
      });
      await page.tapAt(place.x, place.y);
      await page.tapAt(place.x, place.y);
      await sleep(600);
      const after = await page.evaluate(() => ({
        focused: document.activeElement && document.activeElement.id,
        runs: window.questionnaire.runs,
      }));
      if (after.focused !== 'line') found.push(`the second tap left the focus on ${after.focused || 'nothing'}`);
      if (after.runs !== 2) found.push(`${after.runs} runs, where the two taps make one more`);
      found.push(...(await standardRun(page, standardOutput)));
    }),
  );
  // The end of the input, which a terminal shows nothing of, is told on
  // the status line: by the key or the button, and on an empty line or
  // within one.
  cases.push(
    await onPage(browser, {}, 'the end of the input, told', '', async (page, found) => {
      await page.goto(forms['from disk']);
      await waitFor(page, started, 'the first prompt');
      await page.evaluate(() => document.getElementById('line').focus());
      const told = async (steps, words) => {
        for (const what of steps) await step(page, what);
        const now = await statusSays(page, words);
        if (now !== words) found.push(`the status line says: ${now}`);
      };
      await told([key('Control+d')], 'Ctrl+D ended the input for the step that waited for it.');
      await told(
        ['1', tap('#end-input')],
        'The "End the input" button handed the line over as it stood, with no line end.',
      );
    }),
  );
  // Ctrl+C before the module is there stops the run at its start, and
  // only that run.
  if (server) {
    server.module = 'slow';
    cases.push(
      await onPage(browser, {}, 'Ctrl+C before the program is ready', '', async (page, found) => {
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
        found.push(...(await standardRun(page, standardOutput)));
      }),
    );
    server.module = 'there';
  }
  // Engines without Uint8Array.fromBase64 decode the module another way.
  cases.push(
    await onPage(
      browser,
      { noFromBase64: true },
      'from disk, without Uint8Array.fromBase64',
      'this driver runs no script before the page',
      async (page, found) => {
        await page.goto(forms['from disk']);
        await waitFor(page, started, 'the first prompt');
        await page.evaluate(() => document.getElementById('line').focus());
        found.push(...(await standardRun(page, standardOutput)));
      },
    ),
  );
  return cases;
}

module.exports = { otherRuns };
