// The keys a terminal's line mode gives meaning to, in the field that is
// the line being typed.
/* global endOfInput */
/* exported controlLetter, eraseWord, insertEndOfInput */

// The letter of Ctrl and a key, by the key's meaning, or by its place on
// the keyboard where the layout's letter is not a Latin one; null for any
// other key, and for Ctrl with Alt (AltGr, on Windows) or within an input
// method's composition.
function controlLetter(event) {
  if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing || event.keyCode === 229) return null;
  if (/^[a-z]$/i.test(event.key)) return event.key.toLowerCase();
  const place = /^Key([A-Z])$/.exec(event.code || '');
  return event.key.length === 1 && place ? place[1].toLowerCase() : null;
}

// Ctrl+W: the word before the cursor and the blanks after it, or what is selected.
function eraseWord(field) {
  let from = field.selectionStart;
  const to = field.selectionEnd;
  if (from === to) {
    const blank = (at) => /\s/.test(field.value[at]);
    while (from > 0 && blank(from - 1)) from -= 1;
    while (from > 0 && !blank(from - 1)) from -= 1;
  }
  field.setRangeText('', from, to, 'end');
}

// Ctrl+Z: the end-of-input byte, in place of what is selected.
function insertEndOfInput(field) {
  field.setRangeText(String.fromCharCode(endOfInput), field.selectionStart, field.selectionEnd, 'end');
}
