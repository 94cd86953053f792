// Loads the single-file page, and an empty page, in one browser engine,
// several times each, interleaved, and prints medians in milliseconds on
// the page's own clock: from the start of the load to the program's first
// prompt; to the empty page's load event; and from a paste of 1, 2 and
// 4 MiB of blank lines then the standard answers, and of one line of 10 MB
// among them, to the end of that run, drawn on the screen.
//   node bench/page.cjs ENGINE PAGE EMPTY_PAGE
// ENGINE is chromium, firefox or webkit; the drivers come from tests/web.
'use strict';
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, sleep } = require('../tests/web/browsers.cjs');
const { standardAnswers, verdictEnd } = require('../tests/web/steps.cjs');
const { started } = require('../tests/web/checks.cjs'); // the first prompt shown, as a person pastes

// Its words are names and paths; one that starts with '-' is an option it does not take.
if (process.argv.length !== 5 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node bench/page.cjs ENGINE PAGE EMPTY_PAGE');
  process.exit(2);
}
const [engine, pagePath, emptyPath] = process.argv.slice(2);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
async function waitFor(page, test) {
  for (const deadline = Date.now() + 30000; Date.now() < deadline; await sleep(10)) {
    if (await page.evaluate(test).catch(() => false)) return;
  }
  throw new Error(`${engine}: the page did not get there in 30 s`);
}

// What the browser hands the page on a paste; the time to the verdict
// shown, and to the frame after it (the status line comes later, by
// design). The paste is `mebibytes` of blank lines, or, given
// `lineBytes`, one line of that many bytes after the first answer, then
// the other answers. It runs in the page: the answers come as an argument.
async function pasteRun(answers, verdictEnd, mebibytes, lineBytes) {
  const text = lineBytes ? `1 ${'x'.repeat(lineBytes)}${answers.slice(1)}` : '\n'.repeat(mebibytes << 20) + answers;
  const data = new DataTransfer();
  data.setData('text/plain', text);
  const init = { clipboardData: data, dataType: 'text/plain', data: text, bubbles: true, cancelable: true };
  const field = document.getElementById('line');
  field.focus();
  const start = performance.now();
  field.dispatchEvent(new ClipboardEvent('paste', init));
  await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn, 0)));
  return window.questionnaire.transcript().trimEnd().endsWith(verdictEnd) ? performance.now() - start : null;
}

(async () => {
  const browser = await launch(engine);
  const page = await browser.newPage({ width: 1280, height: 800 });
  const pageUrl = pathToFileURL(path.resolve(pagePath)).href;
  const prompt = [];
  const empty = [];
  const pastes = { 1: [], 2: [], 4: [] };
  const longLine = [];
  for (let i = 0; i < 11; i += 1) {
    await page.goto(pageUrl);
    await waitFor(page, () => window.questionnaire && window.questionnaire.firstOutputAt !== null);
    prompt.push(await page.evaluate(() => window.questionnaire.firstOutputAt));
    await page.goto(pathToFileURL(path.resolve(emptyPath)).href);
    await waitFor(page, () => performance.getEntriesByType('navigation')[0].loadEventEnd > 0);
    empty.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
  }
  for (let i = 0; i < 5; i += 1) {
    for (const size of Object.keys(pastes)) {
      await page.goto(pageUrl);
      await waitFor(page, started);
      const time = await page.evaluate(pasteRun, standardAnswers, verdictEnd, Number(size));
      if (time === null) throw new Error(`${engine}: the run of a ${size} MiB paste did not show the verdict`);
      pastes[size].push(time);
    }
    await page.goto(pageUrl);
    await waitFor(page, started);
    const time = await page.evaluate(pasteRun, standardAnswers, verdictEnd, 0, 10e6);
    if (time === null) throw new Error(`${engine}: the run of a 10 MB line's paste did not show the verdict`);
    longLine.push(time);
  }
  await page.close();
  await browser.close();
  const medians = [median(prompt), median(empty), ...Object.values(pastes).map(median), median(longLine)];
  console.log(medians.map((t) => t.toFixed(1)).join(' '));
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
