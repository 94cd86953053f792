// axe-core's WCAG 2.2 A and AA check of the page at load, mid-run and
// after the end, and the field's name.
'use strict';
const { waitFor, started, endedRun, axeCheck } = require('./checks.cjs');
const { enter, step } = require('./steps.cjs');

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

module.exports = { accessibility };
