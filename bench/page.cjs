// Loads the single-file page, and an empty page, in the system's chromium,
// headless, several times each, interleaved, and prints two medians in
// milliseconds on the page's own clock: from the start of the load to the
// program's first prompt, and to the empty page's load event.
//   node bench/page-first-prompt.cjs PAGE EMPTY_PAGE
// playwright-core comes from tests/web (NODE_PATH), chromium's path from
// QUESTIONNAIRE_CHROMIUM.
'use strict';
const path = require('node:path');
const { pathToFileURL } = require('node:url');

if (process.argv.length !== 4) {
  console.error('usage: node bench/page-first-prompt.cjs PAGE EMPTY_PAGE');
  process.exit(2);
}
const { chromium } = require('playwright-core');
const [pagePath, emptyPath] = process.argv.slice(2);
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

(async () => {
  if (!process.env.QUESTIONNAIRE_CHROMIUM) throw new Error('QUESTIONNAIRE_CHROMIUM names no chromium');
  const browser = await chromium.launch({
    executablePath: process.env.QUESTIONNAIRE_CHROMIUM,
    args: [
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const page = await browser.newPage();
  const prompt = [];
  const empty = [];
  for (let i = 0; i < 11; i += 1) {
    await page.goto(pathToFileURL(path.resolve(pagePath)).href);
    await page.waitForFunction(() => window.questionnaire && window.questionnaire.firstOutputAt !== null);
    prompt.push(await page.evaluate(() => window.questionnaire.firstOutputAt));
    await page.goto(pathToFileURL(path.resolve(emptyPath)).href);
    await page.waitForFunction(() => performance.getEntriesByType('navigation')[0].loadEventEnd > 0);
    empty.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
  }
  await browser.close();
  console.log(median(prompt).toFixed(1), median(empty).toFixed(1));
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
