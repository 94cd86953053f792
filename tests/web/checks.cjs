// What the page's browser tests share: waiting on the page, the moments
// a run passes, and axe-core's WCAG 2.2 A and AA check of what it shows.
/* global window, document */
'use strict';
const fs = require('node:fs');
const { sleep } = require('./browsers.cjs');

async function waitFor(page, test, what, timeout = 10000) {
  for (const deadline = Date.now() + timeout; Date.now() < deadline; await sleep(25)) {
    if (await page.evaluate(test).catch(() => false)) return;
  }
  throw new Error(`waited ${timeout / 1000} s for ${what}`);
}
// The first prompt written, and shown (a moment after the load).
const started = () => window.questionnaire && window.questionnaire.transcript().length > 0;
const endedRun = () => window.questionnaire && window.questionnaire.status !== null;

async function axeCheck(page) {
  const source = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.addScript(source);
  return page.evaluate(async () => {
    const result = await window.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22a', 'wcag22aa'] },
      resultTypes: ['violations'],
    });
    return {
      violations: result.violations.map(
        (v) => `${v.id} (${v.impact}): ${v.help}, at ${v.nodes.map((n) => n.target).join(' ')}`,
      ),
      passes: result.passes.length,
    };
  });
}

module.exports = { waitFor, started, endedRun, axeCheck };
