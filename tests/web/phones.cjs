// The page held on phones' screens, with touch, their keyboard up and
// their text enlarged; and screenshots after a standard run.
'use strict';
const path = require('node:path');
const { waitFor, started, endedRun } = require('./checks.cjs');
const { tap, enter, standard, step, sideways } = require('./steps.cjs');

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
async function phones({ browser, engine, outputFolder }, url) {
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

async function screenshots({ browser, engine, outputFolder }, url) {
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

module.exports = { phones, screenshots };
