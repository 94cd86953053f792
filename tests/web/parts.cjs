// Loads parts of the page's script under node, as build.cjs joins them:
// in one strict scope, each after those it uses. Gives the names asked for.
//   const { Pending } = load(['pending.js'], ['Pending']);
// runTable(what, table, check) runs check(row) for each row, says which
// failed and why, and ends with status 1 if any did.
'use strict';
const fs = require('node:fs');
const path = require('node:path');

function load(parts, names) {
  const source = parts.map((part) => fs.readFileSync(path.join(__dirname, '..', '..', 'web', part), 'utf8'));
  return new Function(`'use strict';\n${source.join('\n')}\nreturn { ${names.join(', ')} };`)();
}

// Enough of a document for the transcript: blocks of one text each.
class FakeText {
  constructor(data) {
    this.data = data;
  }
  appendData(text) {
    this.data += text;
  }
  deleteData(at, count) {
    this.data = this.data.slice(0, at) + this.data.slice(at + count);
  }
}
class FakeElement {
  constructor(document) {
    this.ownerDocument = document;
    this.childNodes = [];
    this.parent = null;
  }
  get firstChild() {
    return this.childNodes[0] || null;
  }
  get lastChild() {
    return this.childNodes[this.childNodes.length - 1] || null;
  }
  get textContent() {
    return this.childNodes.map((node) => (node instanceof FakeText ? node.data : node.textContent)).join('');
  }
  set textContent(text) {
    this.childNodes = text === '' ? [] : [new FakeText(text)];
  }
  append(node) {
    node.parent = this;
    this.childNodes.push(node);
  }
  remove() {
    this.parent.childNodes.splice(this.parent.childNodes.indexOf(this), 1);
  }
  replaceChildren() {
    this.childNodes = [];
  }
}
function fakeElement() {
  const document = { createElement: () => new FakeElement(document) };
  return new FakeElement(document);
}

function runTable(what, table, check) {
  let failed = 0;
  for (const row of table) {
    try {
      check(row);
    } catch (error) {
      failed += 1;
      console.log(`FAILED: ${row.name}: ${error.message}`);
    }
  }
  if (failed > 0) {
    console.log(`${failed} of ${table.length} ${what} cases failed`);
    process.exit(1);
  }
  console.log(`${table.length} ${what} cases`);
}

module.exports = { load, fakeElement, runTable };
