// web/build.cjs puts the styles, the script and the licence into the page
// as they stand: here each holds the words String.replace would read as
// patterns ($&, $$, $`, $') and another slot's name, and both forms of the
// page must hold each part unchanged; the words that would end the
// script's or the styles' element end neither. The served folder, made
// where an older page's was, holds nothing of that one.
'use strict';
const assert = require('node:assert/strict');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// It takes no words.
if (process.argv.length > 2) {
  console.error('usage: node tests/web/build-inserts-literally.cjs');
  process.exit(2);
}

const web = path.join(__dirname, '..', '..', 'web');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'questionnaire-build-'));
try {
  const copy = path.join(work, 'web');
  fs.mkdirSync(copy);
  for (const name of fs.readdirSync(web).filter((name) => /\.(cjs|html|css|js)$/.test(name)))
    fs.copyFileSync(path.join(web, name), path.join(copy, name));
  const marks = "$& $$ $` $' $1 <!-- scripts -->";
  fs.appendFileSync(path.join(copy, 'page.js'), `\n// ${marks}\n// </script><p>\n`);
  fs.appendFileSync(path.join(copy, 'page.css'), `\n/* ${marks} */\n/* </style><p> */\n`);
  fs.writeFileSync(path.join(work, 'LICENSE'), `${marks}\n`);
  fs.writeFileSync(path.join(work, 'module.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d]));
  const single = path.join(work, 'page.html');
  fs.mkdirSync(path.join(work, 'folder'));
  fs.writeFileSync(path.join(work, 'folder', 'older.js'), '');
  childProcess.execFileSync(process.execPath, [
    path.join(copy, 'build.cjs'),
    path.join(work, 'module.wasm'),
    path.join(work, 'LICENSE'),
    '1.0.0',
    path.join(work, 'folder'),
    single,
  ]);
  const licence = `<pre>$&amp; $$ $\` $' $1 &lt;!-- scripts --&gt;\n</pre>`;
  const page = fs.readFileSync(single, 'utf8');
  assert.ok(page.includes(`// ${marks}\n`), 'the single page lacks the script as it stands');
  assert.ok(page.includes(`/* ${marks} */`), 'the single page lacks the styles as they stand');
  assert.ok(page.includes(licence), 'the single page lacks the licence as it stands');
  // Words that would end the script's or the styles' element end neither:
  // each element ends once, at its own end.
  const ends = (tag) => page.split(`</${tag}>`).length - 1;
  assert.equal(ends('script'), 2, 'a part ends the script element early');
  assert.equal(ends('style'), 2, 'a part ends the style element early'); // the page's, and the one for no script
  const folder = path.join(work, 'folder');
  assert.ok(fs.readFileSync(path.join(folder, 'questionnaire.js'), 'utf8').includes(`// ${marks}\n`));
  assert.ok(fs.readFileSync(path.join(folder, 'index.html'), 'utf8').includes(licence));
  assert.ok(!fs.existsSync(path.join(folder, 'older.js')), "the served folder keeps an older page's file");
  console.log('the styles, the script and the licence are in the page as they stand');
} finally {
  fs.rmSync(work, { recursive: true, force: true });
}
