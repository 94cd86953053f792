// The steps a row types into the page, as a person's keyboard, paste,
// touch, soft keyboard or input method makes them; what the page then
// shows; and the standard answers, once for the page's tests.
'use strict';

const key = (name) => ({ key: name });
const paste = (text) => ({ paste: text });
const drop = (text) => ({ drop: text });
const tap = (selector) => ({ tap: selector });
const android = (text) => ({ android: text });
const ime = (text) => ({ ime: text });
// A key as a keyboard layout or modifier the drivers cannot press reports it.
const keyEvent = (init) => ({ keyEvent: init });
const enter = key('Enter');
const ctrlD = key('Control+d');
const ctrlZ = key('Control+z');
// The standard answers, as one piece and as typed (without the return
// key that ends the run).
const standardAnswers = '1\n1\n1\n2\n\n';
// The end of the verdict those answers get, its last words.
const verdictEnd = 'Hit return key to end programme.';
const standard = ['1', enter, '1', enter, '1', enter, '2', enter];

// What the browser hands the page on a paste, and what the page does with it.
function pasteInPage(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  // Firefox fills the event's data from dataType and data, the others from clipboardData.
  const init = { clipboardData: data, dataType: 'text/plain', data: text, bubbles: true, cancelable: true };
  const event = new ClipboardEvent('paste', init);
  const field = document.getElementById('line');
  if (!field.dispatchEvent(event)) return;
  document.execCommand('insertText', false, text); // what the browser itself would do
}
// Text dragged from elsewhere and dropped on the field, and what the
// browser itself would then insert.
function dropInPage(text) {
  const data = new DataTransfer();
  data.setData('text/plain', text);
  const field = document.getElementById('line');
  if (!field.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }))) return;
  document.execCommand('insertText', false, text);
}
// Android's soft keyboards send each character as a key down with the key
// code 229, then an input event; their Enter is a key of its own.
function androidInPage(text) {
  const field = document.getElementById('line');
  for (const character of text) {
    const init = { key: 'Unidentified', keyCode: 229, which: 229, bubbles: true, cancelable: true };
    field.dispatchEvent(new KeyboardEvent('keydown', init));
    document.execCommand('insertText', false, character);
    field.dispatchEvent(new KeyboardEvent('keyup', init));
  }
}
// An input method's events, where the engine has no input method to drive:
// a composition that a key during it must not disturb.
function imeInPage(text) {
  const field = document.getElementById('line');
  field.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
  field.dispatchEvent(new CompositionEvent('compositionupdate', { data: text, bubbles: true }));
  const during = { key: 'd', ctrlKey: true, isComposing: true, keyCode: 229, bubbles: true, cancelable: true };
  field.dispatchEvent(new KeyboardEvent('keydown', during));
  document.execCommand('insertText', false, text);
  field.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
}
const fullWidth = (text) => text.replace(/[0-9]/g, (digit) => String.fromCharCode(digit.charCodeAt(0) + 0xfee0));

async function step(page, what) {
  if (typeof what === 'string') return page.type(what);
  if (what.key) return page.press(what.key);
  if (what.paste !== undefined) return page.evaluate(pasteInPage, what.paste);
  if (what.drop !== undefined) return page.evaluate(dropInPage, what.drop);
  if (what.tap) return page.tap(what.tap);
  if (what.android !== undefined) return page.evaluate(androidInPage, what.android);
  if (what.keyEvent)
    return page.evaluate((init) => {
      const event = new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true });
      document.getElementById('line').dispatchEvent(event);
    }, what.keyEvent);
  if (page.imeCompose) return page.imeCompose(fullWidth(what.ime), what.ime);
  return page.evaluate(imeInPage, what.ime);
}

const state = () => ({
  output: window.questionnaire.output,
  overlongReads: window.questionnaire.overlongReads,
  status: window.questionnaire.status,
  transcript: window.questionnaire.transcript(),
  words: document.getElementById('status').textContent,
  runs: window.questionnaire.runs,
  focused: document.activeElement && document.activeElement.id,
});
// Whether anything makes the page scroll sideways, and what sticks out.
const sideways = () => {
  const width = document.documentElement.clientWidth;
  const out = [...document.querySelectorAll('body *')]
    .filter(
      (element) =>
        element.getClientRects().length > 0 &&
        (element.getBoundingClientRect().right > width + 0.5 ||
          (getComputedStyle(element).overflowX === 'visible' && element.scrollWidth > element.clientWidth + 1)),
    )
    .map((element) => element.id || element.tagName.toLowerCase());
  return { scrolls: document.documentElement.scrollWidth > width, out: out.slice(0, 5) };
};

// ---- comparing ----

const lines = (text) => {
  const all = text.split('\n').map((line) => line.replace(/\s+$/, ''));
  while (all.length > 0 && all[all.length - 1] === '') all.pop();
  return all;
};
// What the status line says at the end; a stop, by what made it.
// A run's last words, where `quiet` tells that the program wrote nothing
// after the last answer.
const statusWords = (code, stoppedBy = 'Ctrl+C', quiet = false) =>
  code === 130
    ? `The program was stopped by ${stoppedBy} (status 130).`
    : `The program has ended with status ${code}.${quiet ? ' It wrote nothing after your last answer.' : ''}`;

module.exports = {
  key,
  paste,
  drop,
  tap,
  android,
  ime,
  keyEvent,
  enter,
  ctrlD,
  ctrlZ,
  standardAnswers,
  verdictEnd,
  standard,
  step,
  state,
  sideways,
  lines,
  statusWords,
};
