// The page on every kind of screen, to the end of a run: at load and
// after each answer, the whole of the program's last line (the question,
// then the verdict) and the field must be on screen; at the end, the
// whole verdict and the status line. Each screen is typed straight
// through, and a touch screen again with its keyboard up (the viewport
// that a phone's keyboard leaves) until the end, lowered for the last
// look. A screenshot at the end of a run on three of them.
//   node tests/web/screens.cjs ENGINE SINGLE_HTML OUTPUT_FOLDER
// ENGINE is chromium, firefox or webkit (see browsers.cjs).
/* global window, document, CSSStyleSheet, NodeFilter, requestAnimationFrame */
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs, sleep } = require('./browsers.cjs');
const { waitFor, started, endedRun } = require('./checks.cjs');
const { enter, standard, step } = require('./steps.cjs');

if (process.argv.length !== 5 || process.argv.slice(2).some((word) => word.startsWith('-'))) {
  console.error('usage: node screens.cjs ENGINE SINGLE_HTML OUTPUT_FOLDER');
  process.exit(2);
}
const [engine, single, outputFolder] = process.argv.slice(2);
try {
  programs(engine);
} catch (error) {
  console.error(`screens.cjs: ${error.message}`);
  process.exit(1);
}
if (!fs.existsSync(single)) {
  console.error(`screens.cjs: ${single} is missing: build the page with the wasi preset`);
  process.exit(1);
}

// 400 % zoom of a 1280×1024 window is a 320×256 one in the page's own
// pixels; text spacing is WCAG 1.4.12's, at its least.
const screens = [
  { name: '280×653', width: 280, height: 653, touch: true },
  { name: '320×568', width: 320, height: 568, touch: true, screenshot: true },
  { name: '360×640', width: 360, height: 640, touch: true },
  { name: '375×667', width: 375, height: 667, touch: true },
  { name: '390×844', width: 390, height: 844, touch: true },
  { name: '414×896', width: 414, height: 896, touch: true },
  { name: '568×320, sideways', width: 568, height: 320, touch: true, screenshot: true },
  { name: '844×390, sideways', width: 844, height: 390, touch: true },
  { name: '768×1024, a tablet', width: 768, height: 1024, touch: true },
  { name: '400 % zoom of 1280×1024', width: 320, height: 256, screenshot: true },
  { name: 'text spacing at 320×568', width: 320, height: 568, touch: true, spacing: true },
  { name: 'text spacing at 400 % zoom', width: 320, height: 256, spacing: true },
];
// What a phone's keyboard leaves of the screen: the rest of its height.
const keyboardUp = ({ width, height }) => Math.round(height * (width > height ? 0.5 : 0.6));

// The program's first prompt written, whether or not the page shows it yet.
const written = () => window.questionnaire && window.questionnaire.output.length > 0;

// WCAG 1.4.12's spacing, as a reader's style sheet sets it: a sheet made
// in the page, which its policy on style elements does not refuse.
function spaceText() {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync(
    '* { line-height: 1.5 !important; letter-spacing: 0.12em !important; word-spacing: 0.16em !important; }' +
      ' p, dd { margin-bottom: 2em !important; }',
  );
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
}

// What of the program's last line, the field and the status line is off
// the screen: outside the visual viewport, or, for the line, outside the
// transcript's own scrolled box.
function offScreen(wanted) {
  const view = window.visualViewport || { offsetTop: 0, height: window.innerHeight };
  const top = view.offsetTop;
  const bottom = view.offsetTop + view.height;
  const where = (rect) =>
    `${Math.round(rect.top - top)}..${Math.round(rect.bottom - top)} of 0..${Math.round(view.height)}`;
  const outside = (rect, box) =>
    rect.top < Math.max(top, box ? box.top : top) - 0.5 ||
    rect.bottom > Math.min(bottom, box ? box.bottom : bottom) + 0.5;
  const off = [];
  const transcript = document.getElementById('transcript');
  const lines = window.questionnaire.output.replace(/\r/g, '').split('\n');
  const last = lines
    .filter((line) => line.trim() !== '')
    .pop()
    .trim();
  if (wanted.includes('words')) {
    // The line's characters, found from the transcript's end across its pieces.
    const whole = transcript.textContent;
    let at = whole.lastIndexOf(last);
    const range = document.createRange();
    const walker = document.createTreeWalker(transcript, NodeFilter.SHOW_TEXT);
    let end = at + last.length;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const length = node.data.length;
      if (at >= 0 && at < length) range.setStart(node, at);
      if (end > 0 && end <= length) range.setEnd(node, end);
      at -= length;
      end -= length;
    }
    const rects = [...range.getClientRects()].filter((rect) => rect.width > 0);
    const box = transcript.getBoundingClientRect();
    if (rects.length === 0) off.push('the last line (not found)');
    else {
      if (outside(rects[0], box)) off.push(`the last line's first line (at ${where(rects[0])})`);
      const end = rects[rects.length - 1];
      if (outside(end, box)) off.push(`the last line's last line (at ${where(end)})`);
    }
  }
  const names = { line: 'field', status: 'status line' };
  for (const id of wanted.filter((what) => what !== 'words')) {
    const rect = document.getElementById(id).getBoundingClientRect();
    if (rect.height === 0 || outside(rect, null)) off.push(`the ${names[id]} (at ${where(rect)})`);
  }
  return off;
}
const twoFrames = () => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn)));
const linesWritten = () => window.questionnaire.output.split('\n').length - 1;
async function linesAtLeast(page, count, what) {
  for (const deadline = Date.now() + 10000; Date.now() < deadline; await sleep(25)) {
    if ((await page.evaluate(linesWritten)) >= count) return;
  }
  throw new Error(`waited 10 s for ${what}`);
}

// One run on one screen; `raised` puts the keyboard up from the load to
// the end, and lowers it for the last look.
async function runOn(browser, url, screen, raised) {
  const found = [];
  const page = await browser.newPage({ width: screen.width, height: screen.height, touch: screen.touch });
  const look = async (when, wanted) => {
    await page.evaluate(twoFrames);
    for (const what of await page.evaluate(offScreen, wanted)) found.push(`${when}: ${what} off the screen`);
  };
  try {
    await page.goto(url);
    // Set once the program has written its first prompt and before the
    // page shows it, as a reader's own sheet is there before the page
    // settles at the load: the field takes the focus again, as then.
    await waitFor(page, written, 'the first prompt written');
    if (screen.spacing) await page.evaluate(spaceText);
    await page.evaluate(() => document.activeElement.blur());
    await page.evaluate(() => document.getElementById('line').focus());
    if (raised) await page.resize(screen.width, keyboardUp(screen));
    await waitFor(page, started, 'the first prompt shown');
    await look('at load', ['words', 'line']);
    for (let answer = 0; answer < 4; answer += 1) {
      await step(page, standard[2 * answer]);
      await step(page, enter);
      await linesAtLeast(page, answer + 2, `the program's line after answer ${answer + 1}`);
      await look(`after answer ${answer + 1}`, ['words', 'line']);
    }
    await step(page, enter);
    await waitFor(page, endedRun, 'the end of the run');
    if (raised) await page.resize(screen.width, screen.height);
    await look('at the end', ['words', 'status']);
    if (screen.screenshot && !raised) {
      const file = path.join(
        outputFolder,
        `${engine}-end-${screen.width}x${screen.height}${screen.spacing ? '-spaced' : ''}.png`,
      );
      await page.screenshot(file);
      console.log(`screenshot: ${file}`);
    }
  } catch (error) {
    found.push(error.message);
  }
  for (const problem of page.problems.splice(0)) found.push(problem);
  await page.close();
  return found;
}

async function main() {
  fs.mkdirSync(outputFolder, { recursive: true });
  const url = pathToFileURL(path.resolve(single)).href;
  const browser = await launch(engine);
  console.log(`${engine}: ${browser.version}`);
  let failed = 0;
  for (const screen of screens) {
    for (const raised of screen.touch ? [false, true] : [false]) {
      const found = await runOn(browser, url, screen, raised);
      const name = `${screen.name}${raised ? ', the keyboard up' : ''}`;
      console.log(`${name.padEnd(48)} ${found.length === 0 ? 'all in sight' : 'OFF THE SCREEN'}`);
      for (const what of found) console.log(`  ${what}`);
      failed += found.length > 0 ? 1 : 0;
    }
  }
  await browser.close();
  if (failed > 0) {
    console.log(`the page on screens in ${engine}: ${failed} failed`);
    process.exit(1);
  }
  console.log(`the page on screens in ${engine}: every moment in sight`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
