// Where the page cannot work (its module missing, or refused from disk;
// WebAssembly or JavaScript off), it says so, in words a person can act on.
'use strict';
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { waitFor, started } = require('./checks.cjs');

async function cannotWork({ browser, server, forms, folder }) {
  const cases = [];
  const says = async (page, words) => {
    try {
      await waitFor(page, () => !document.getElementById('problem').hidden, 'the problem', 5000);
    } catch {
      return ['no problem shown'];
    }
    const shown = await page.evaluate(() => ({
      text: document.getElementById('problem').textContent,
      console: !document.getElementById('console').hidden,
    }));
    const found = words instanceof RegExp ? words.test(shown.text) : shown.text === words;
    // The console that cannot run goes, with its field and buttons.
    return [...(found ? [] : [`it says: ${shown.text}`]), ...(shown.console ? ['the dead console still shows'] : [])];
  };
  let page;
  if (server) {
    page = await browser.newPage({ width: 1280, height: 800 });
    server.module = 'missing';
    await page.goto(forms.served);
    const missing = 'The program (questionnaire.wasm) could not be loaded: 404 Not Found.';
    cases.push(['served, with the module missing', await says(page, missing)]);
    // A module whose bytes are not WebAssembly is told as one that cannot
    // be read, not one refused or one that could not start.
    server.module = 'corrupt';
    await page.goto(forms.served);
    cases.push(['served, with the module corrupt', await says(page, /^The program could not be read: /)]);
    server.module = 'there';
    // The folder's page opened from disk cannot fetch its module in most
    // engines; where it can, it runs.
    await page.goto(pathToFileURL(path.resolve(folder, 'index.html')).href);
    try {
      await waitFor(page, started, 'the first prompt', 3000);
      cases.push(["the folder's page from disk", [], 'runs: this engine reads the module from disk']);
    } catch {
      const words =
        'The program (questionnaire.wasm) could not be loaded: this page must be served by a web server, ' +
        'or use the single-file questionnaire.html.';
      cases.push(["the folder's page from disk", await says(page, words)]);
    }
    await page.close();
  }
  // A browser with WebAssembly turned off (a policy, a locked-down mode) has no WebAssembly object.
  page = await browser.newPage({ width: 1280, height: 800, noWebAssembly: true });
  if (page) {
    await page.goto(forms['from disk']);
    const words = 'This page needs WebAssembly, which this browser lacks or has turned off.';
    cases.push(['from disk, with WebAssembly off', await says(page, words)]);
    await page.close();
  } else {
    cases.push(['from disk, with WebAssembly off', [], 'not tried: this driver runs no script before the page']);
  }
  // With scripts off, the notice and the page's text alone: no console
  // that takes typing, no status line that says it is loading.
  page = await browser.newPage({ width: 1280, height: 800, noScript: true });
  if (page) {
    await page.goto(forms['from disk']);
    const shown = await page.evaluate(() =>
      ['console', 'status', 'again']
        .filter((id) => getComputedStyle(document.getElementById(id)).display !== 'none')
        .concat(document.querySelector('noscript') ? [] : ['no notice']),
    );
    cases.push(['from disk, with JavaScript off', shown.map((what) => `${what} shows`)]);
    await page.close();
  } else {
    cases.push(['from disk, with JavaScript off', [], 'not tried: this driver cannot turn scripts off']);
  }
  return cases;
}

module.exports = { cannotWork };
