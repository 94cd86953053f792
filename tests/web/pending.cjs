// The page's input queue under node: each read takes at most what it asks
// for and one line, pieces end at marks, and nothing is lost or made up
// past the first buffer's and the first marks' sizes.
'use strict';
const assert = require('node:assert/strict');
const { load, runTable } = require('./parts.cjs');

// It takes no words.
if (process.argv.length > 2) {
  console.error('usage: node tests/web/pending.cjs');
  process.exit(2);
}

const { Pending } = load(['pending.js'], ['Pending']);
const ctrlZ = '\x1a';

// Each case: what is handed over (text, and whether Ctrl+D ended it), then
// the reads, each of a size, and what each gives; the queue is then empty.
const table = [
  {
    name: 'a line a read',
    add: [['1\n22\n']],
    reads: [
      [128, '1\n'],
      [128, '22\n'],
    ],
  },
  {
    name: 'a read no larger than asked',
    add: [['12345\n']],
    reads: [
      [2, '12'],
      [2, '34'],
      [2, '5\n'],
    ],
  },
  { name: 'Ctrl+D within a line', add: [['12', true]], reads: [[128, '12']] },
  {
    name: 'Ctrl+D at a line start',
    add: [['1\n'], ['', true]],
    reads: [
      [128, '1\n'],
      [128, ''],
    ],
  },
  {
    name: 'Ctrl+D twice',
    add: [
      ['12', true],
      ['', true],
    ],
    reads: [
      [128, '12'],
      [128, ''],
    ],
  },
  {
    name: 'Ctrl+D, then a line',
    add: [['a', true], ['b\n']],
    reads: [
      [128, 'a'],
      [128, 'b\n'],
    ],
  },
  {
    name: 'Ctrl+D within a line read in parts',
    add: [['abc', true]],
    reads: [
      [2, 'ab'],
      [2, 'c'],
    ],
  },
  {
    // Typed ahead: the mark goes with the piece's last read, and the
    // next mark is the end of the input that follows it, not before.
    name: 'Ctrl+D after more than a read, then Ctrl+D and lines',
    add: [['x'.repeat(150), true], ['', true], ['4\n2\n']],
    reads: [
      [128, 'x'.repeat(128)],
      [128, 'x'.repeat(22)],
      [128, ''],
      [128, '4\n'],
      [128, '2\n'],
    ],
  },
  {
    name: 'a line that starts with Ctrl+Z',
    add: [[`1\n${ctrlZ}\n2\n`]],
    reads: [
      [128, '1\n'],
      [128, ''],
      [128, '2\n'],
    ],
  },
  { name: 'Ctrl+Z within a line', add: [[`1${ctrlZ}2\n`]], reads: [[128, `1${ctrlZ}2\n`]] },
  { name: 'Ctrl+Z with no line end stays', add: [[ctrlZ, true]], reads: [[128, ctrlZ]] },
  {
    name: 'past the first buffer',
    add: [['x'.repeat(5000) + '\n'], ['y\n']],
    reads: [...Array.from({ length: 39 }, () => [128, 'x'.repeat(128)]), [128, 'x'.repeat(8) + '\n'], [128, 'y\n']],
  },
  {
    name: 'past the first marks',
    add: Array.from({ length: 20 }, (_, i) => [`${i}`, true]),
    reads: Array.from({ length: 20 }, (_, i) => [128, `${i}`]),
  },
  {
    name: 'reads while more is handed over',
    add: [['1\n'], ['read'], ['x'.repeat(4100) + '\n'], ['read'], ['', true]],
    reads: [
      [128, '1\n'],
      [4096, 'x'.repeat(4096)],
      [128, 'xxxx\n'],
      [128, ''],
    ],
  },
];

const encode = (text) => new TextEncoder().encode(text);
const decode = (bytes) => String.fromCharCode(...bytes);
runTable('queue', table, (row) => {
  const pending = new Pending();
  const reads = [...row.reads];
  const target = new Uint8Array(8192);
  const read = () => {
    const [size, expected] = reads.shift();
    assert.equal(pending.empty, false, `empty before a read of ${JSON.stringify(expected)}`);
    const taken = pending.copyTo(target, 16, size);
    assert.equal(decode(target.subarray(16, 16 + taken)), expected);
  };
  for (const [text, ended] of row.add) {
    if (text === 'read') read();
    else pending.add(encode(text), ended);
  }
  while (reads.length > 0) read();
  assert.equal(pending.empty, true, 'empty at the end');
});
