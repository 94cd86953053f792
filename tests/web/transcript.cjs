// The page's transcript under node: what each piece holds, what the field
// is described by, and what is kept of long runs and pastes.
'use strict';
const assert = require('node:assert/strict');
const { load, fakeElement, runTable } = require('./parts.cjs');

// It takes no words.
if (process.argv.length > 2) {
  console.error('usage: node tests/web/transcript.cjs');
  process.exit(2);
}

const { Transcript } = load(['transcript.js'], ['Transcript']);
const bytes = (text) => new TextEncoder().encode(text);
const x = (count) => 'x'.repeat(count);

// Each case: what is kept, the steps (echo, write, show), and after them
// the pieces' texts.
const table = [
  {
    name: 'an answer and the question it brings are one piece',
    steps: [['write', 'Q1:\r\n'], ['show'], ['echo', '1\n'], ['write', 'Q2:\r\n'], ['show']],
    pieces: ['Q1:\n', '1\nQ2:\n'],
  },
  {
    name: 'nothing new shows nothing',
    steps: [['write', 'Q1:\r\n'], ['show'], ['show']],
    pieces: ['Q1:\n'],
  },
  {
    name: 'an open line is continued by the next first line',
    steps: [['echo', '12'], ['show'], ['write', 'Q3:\r\nmore'], ['show'], ['echo', '4\n'], ['show']],
    pieces: ['12Q3:\n', 'more4\n'],
  },
  {
    name: 'control characters echo as ^ and a letter',
    steps: [['echo', '1\x1a2\x04\x7f\n'], ['show']],
    pieces: ['1^Z2^D\x7f\n'],
  },
  {
    name: 'a character split across writes',
    steps: [['write', [0xc3]], ['write', [0xa9, 0x0d]], ['write', '\n'], ['show']],
    pieces: ['é\n'],
  },
  {
    name: 'the oldest pieces go past the kept lines',
    kept: [3, 1000],
    steps: ['a\n', 'b\n', 'c\n', 'd\n', 'e\n'].map((line) => ['echo', line]).flatMap((step) => [step, ['show']]),
    pieces: ['c\n', 'd\n', 'e\n'],
  },
  {
    name: 'a piece of many lines keeps its last',
    kept: [3, 1000],
    steps: [['echo', '1\n2\n3\n4\n5\n'], ['show']],
    pieces: ['3\n4\n5\n'],
  },
  {
    name: 'a million blank lines',
    kept: [3, 1000],
    steps: [['echo', '\n'.repeat(1e6)], ['write', 'Q:'], ['show']],
    pieces: ['\n\n\nQ:'],
  },
  {
    name: 'the oldest piece is cut to the kept characters',
    kept: [100, 8],
    steps: [['echo', 'abc\n'], ['show'], ['echo', 'defg\n'], ['show']],
    pieces: ['bc\n', 'defg\n'],
  },
  {
    name: 'a line longer than all that is kept',
    steps: [['echo', x(1e7) + '\n'], ['write', 'Q2:\r\n'], ['show']],
    pieces: [x(200000 - 5) + '\nQ2:\n'],
  },
  {
    name: 'the page keeps 2000 lines',
    steps: [['echo', 'x\n'.repeat(2500)], ['show']],
    pieces: ['x\n'.repeat(2000)],
  },
  {
    name: 'the program writing more than is kept',
    kept: [100, 10],
    steps: [['echo', '1\n'], ['write', 'a long verdict\r\n'], ['show']],
    pieces: ['g verdict\n'],
  },
];

runTable('transcript', table, (row) => {
  const element = fakeElement();
  const transcript = new Transcript(element, ...(row.kept || []));
  for (const [what, argument] of row.steps) {
    if (what === 'echo') transcript.echo(argument);
    if (what === 'write') transcript.write(typeof argument === 'string' ? bytes(argument) : Uint8Array.from(argument));
    if (what === 'show') transcript.show();
  }
  // Long texts by their ends and length.
  const short = (text) => (text.length > 60 ? `${text.slice(0, 10)}…${text.slice(-10)} (${text.length})` : text);
  assert.deepEqual(
    element.childNodes.map((piece) => short(piece.textContent)),
    row.pieces.map(short),
  );
  const text = element.textContent;
  assert.equal(transcript.characters, text.length, 'the characters counted');
  assert.equal(transcript.lines, text.split('\n').length - 1, 'the lines counted');
  for (const piece of element.childNodes) assert.equal(piece.childNodes.length, 1, 'one text a piece');
});
