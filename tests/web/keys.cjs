// The line mode's keys under node: which presses are Ctrl and a letter,
// and what Ctrl+W rubs out of the field.
'use strict';
const assert = require('node:assert/strict');
const { load, runTable } = require('./parts.cjs');

// It takes no words.
if (process.argv.length > 2) {
  console.error('usage: node tests/web/keys.cjs');
  process.exit(2);
}

const { controlLetter, eraseWord } = load(['pending.js', 'keys.js'], ['controlLetter', 'eraseWord']);

// Enough of a text field: its value, its selection, and setRangeText.
function field(value, from, to = from) {
  return {
    value,
    selectionStart: from,
    selectionEnd: to,
    setRangeText(text, start, end, mode) {
      assert.equal(mode, 'end');
      this.value = this.value.slice(0, start) + text + this.value.slice(end);
      this.selectionStart = this.selectionEnd = start + text.length;
    },
  };
}

const press = (key, more = {}) => ({ key, code: '', ctrlKey: true, altKey: false, metaKey: false, ...more });
const table = [
  { name: 'Ctrl+C', press: press('c'), letter: 'c' },
  { name: 'Ctrl+Shift+D', press: press('D', { shiftKey: true }), letter: 'd' },
  { name: 'Ctrl+D on a Cyrillic layout, by its place', press: press('в', { code: 'KeyD' }), letter: 'd' },
  { name: 'a letter without Ctrl', press: press('c', { ctrlKey: false }), letter: null },
  { name: 'Ctrl with Alt (AltGr)', press: press('d', { altKey: true }), letter: null },
  { name: 'Ctrl with Meta', press: press('c', { metaKey: true }), letter: null },
  { name: 'Ctrl within a composition', press: press('d', { isComposing: true }), letter: null },
  { name: 'Ctrl and a key that is no letter', press: press('Enter', { code: 'Enter' }), letter: null },
  { name: 'Ctrl+W at the end', erase: field('one two', 7), left: 'one ' },
  { name: 'Ctrl+W takes the blanks after the word', erase: field('one two  ', 9), left: 'one ' },
  { name: 'Ctrl+W mid-field', erase: field('one two three', 7), left: 'one  three' },
  { name: 'Ctrl+W over a selection takes it alone', erase: field('one two three', 4, 7), left: 'one  three' },
  { name: 'Ctrl+W at the start', erase: field('one', 0), left: 'one' },
];

runTable('key', table, (row) => {
  if (row.press) {
    assert.equal(controlLetter(row.press), row.letter);
    return;
  }
  eraseWord(row.erase);
  assert.equal(row.erase.value, row.left);
});
