// Types a table of steps into the web page in one browser engine, and
// compares what the program wrote, how it ended and the page's transcript
// with the native program typed the same steps in tmux. The page is tried
// served over http and as the single file opened from disk; then on a
// phone-sized touch screen, with its text at twice its size, typed ahead
// of the program, where it cannot work, against axe-core's WCAG 2.2 A
// and AA rules at load, mid-run and after the end, and held at five
// phones' sizes, with their keyboard up and their text enlarged.
//   node tests/web/run.cjs ENGINE NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER
// ENGINE is chromium, firefox or webkit (see browsers.cjs). A WEB_FOLDER of
// - tries the single file alone, and so only the rows that need no server.
// OUTPUT_FOLDER gets screenshots after a standard run at a phone's size and
// a desktop's.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { launch, programs } = require('./browsers.cjs');
const { typeNative } = require('./native.cjs');
const { serve } = require('./server.cjs');
const { enter, standard } = require('./steps.cjs');
const { table, typePage, differences, afterTheRun } = require('./table.cjs');
const { otherRuns } = require('./other-runs.cjs');
const { cannotWork } = require('./cannot-work.cjs');
const { accessibility } = require('./accessibility.cjs');
const { phones, screenshots } = require('./phones.cjs');

// Its words are names and paths (a lone - for no WEB_FOLDER); any other
// that starts with '-' is an option it does not take.
if (process.argv.length !== 7 || process.argv.slice(2).some((word) => word.startsWith('-') && word !== '-')) {
  console.error('usage: node run.cjs ENGINE NATIVE_PROGRAM WEB_FOLDER SINGLE_HTML OUTPUT_FOLDER');
  process.exit(2);
}
const [engine, native, folder, single, outputFolder] = process.argv.slice(2);
const served = folder !== '-';
const fail = (message) => {
  console.error(`run.cjs: ${message}`);
  process.exit(1);
};
try {
  programs(engine);
} catch (error) {
  fail(error.message);
}
for (const file of [native, ...(served ? [path.join(folder, 'index.html')] : []), single]) {
  if (!fs.existsSync(file))
    fail(`${file} is missing: build the native program with the default preset, the page with the wasi one`);
}

// The native program must be of the page's own sources: its build's
// release facts name the version and commit of the page's build
// (QUESTIONNAIRE_WEB_FACTS), and it is newer than every C++ source file,
// which both programs are compiled from.
function sameSources(facts) {
  const rebuild = 'rebuild it: cmake --preset default && cmake --build --preset default';
  const read = (file) =>
    Object.fromEntries(
      fs
        .readFileSync(file, 'latin1')
        .split('\n')
        .filter((line) => line.includes('='))
        .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
    );
  const nativeFacts = path.join(path.dirname(native), 'release-facts');
  if (!fs.existsSync(nativeFacts)) return `${native} is not in a configured build (no ${nativeFacts}): ${rebuild}`;
  const page = read(facts);
  const built = read(nativeFacts);
  for (const name of ['version', 'commit']) {
    if (page[name] !== built[name])
      return `${native} is of ${name} ${built[name] || '(none)'}, the page of ${page[name] || '(none)'}: ${rebuild}`;
  }
  const programTime = fs.statSync(native).mtimeMs;
  const sources = path.join(__dirname, '..', '..', 'src');
  for (const file of fs.readdirSync(sources, { recursive: true })) {
    const full = path.join(sources, file);
    if (/\.(cpp|h)$/.test(file) && fs.statSync(full).mtimeMs > programTime)
      return `${native} is older than src/${file}: ${rebuild}`;
  }
  return null;
}
if (process.env.QUESTIONNAIRE_WEB_FACTS) {
  const problem = sameSources(process.env.QUESTIONNAIRE_WEB_FACTS);
  if (problem) fail(problem);
}

// ---- the steps, and the table ----

// ---- the whole ----

async function main() {
  fs.mkdirSync(outputFolder, { recursive: true });
  const server = served ? await serve(folder) : null;
  const forms = {};
  if (served) forms.served = `http://127.0.0.1:${server.address().port}/`;
  forms['from disk'] = pathToFileURL(path.resolve(single)).href;
  const first = forms.served || forms['from disk'];
  const browser = await launch(engine);
  console.log(`${engine}: ${browser.version}`);
  let failed = 0;
  const problems = [];
  const report = (what, found) => {
    for (const difference of found) console.log(`  ${what}: ${difference}`);
    failed += found.length > 0 ? 1 : 0;
    return found.length === 0;
  };
  console.log(
    `${'row'.padEnd(40)} ${Object.keys(forms)
      .map((form) => form.padEnd(10))
      .join(' ')} status`,
  );
  // One page at a time, kept while rows share its viewport: WebKit's
  // driver has a single session.
  let page = null;
  let pageViewport = null;
  const pageFor = async (viewport) => {
    if (page && pageViewport === JSON.stringify(viewport)) return page;
    if (page) await page.close();
    page = await browser.newPage(viewport);
    pageViewport = JSON.stringify(viewport);
    return page;
  };
  for (const row of table) {
    const expected = await typeNative(native, row.native || row.steps, { typeAhead: row.typeAhead });
    const results = [];
    for (const [form, url] of Object.entries(forms)) {
      if (row.forms && !row.forms.includes(form)) {
        results.push('-');
        continue;
      }
      await pageFor(row.viewport || { width: 1280, height: 800 });
      const what = `${row.name} (${form})`;
      if (served) server.module = row.typeAhead ? 'slow' : 'there';
      let found;
      try {
        const { got, found: seen } = await typePage(page, url, row);
        found = [...seen, ...differences(row, expected, got)];
        if (row.after) found.push(...(await afterTheRun(page, got)));
      } catch (error) {
        found = [`${error.message}`];
      }
      if (served) server.module = 'there';
      for (const problem of page.problems.splice(0)) problems.push(`${what}: ${problem}`);
      results.push(report(what, found) ? 'same' : 'DIFFERS');
    }
    const status = expected.status ?? 'killed by SIGINT';
    console.log(`${row.name.padEnd(40)} ${results.map((r) => r.padEnd(10)).join(' ')} ${status}`);
  }
  await page.close();

  const standardOutput = (await typeNative(native, [...standard, enter])).output;
  for (const [what, found, instead] of await otherRuns({ browser, server, forms, standardOutput })) {
    console.log(`${what.padEnd(40)} ${found.length > 0 ? 'DIFFERS' : instead || 'the same'}`);
    report(what, found);
  }
  for (const [what, found, instead] of await cannotWork({ browser, server, forms, folder })) {
    console.log(`${what.padEnd(40)} ${found.length > 0 ? 'DOES NOT SAY SO' : instead || 'says so'}`);
    report(what, found);
  }
  const checked = await accessibility(browser, first);
  for (const [when, result] of checked.results) {
    const verdict = result.violations.length === 0 ? `no violation (${result.passes} rules passed)` : 'VIOLATIONS';
    console.log(`${`axe-core, WCAG 2.2 A and AA, ${when}`.padEnd(40)} ${verdict}`);
    report(`axe-core ${when}`, result.violations);
  }
  console.log(
    `${'the field, named and not described'.padEnd(40)} ${checked.found.length === 0 ? 'named' : 'NOT NAMED'}`,
  );
  report('the field', checked.found);
  problems.push(...checked.problems);
  for (const [size, found] of await phones({ browser, engine, outputFolder }, first)) {
    console.log(`${`a phone, ${size}`.padEnd(40)} ${found.length === 0 ? 'held' : 'NOT HELD'}`);
    report(`a phone, ${size}`, found);
  }
  for (const file of await screenshots({ browser, engine, outputFolder }, first)) console.log(`screenshot: ${file}`);

  await browser.close();
  if (served) server.close();
  for (const problem of problems) console.log(problem);
  if (failed > 0 || problems.length > 0) {
    console.log(`web page in ${engine}: ${failed} failed, ${problems.length} page or console errors`);
    process.exit(1);
  }
  console.log(`web page in ${engine}: every row the same as the native program, ${Object.keys(forms).join(' and ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
