// The page: its console of the page's own elements, a transcript and a
// text field that is the line being typed, as on a terminal in its usual
// line mode; loading the module, and each run's life.
/* global Pending, Transcript, Run, controlLetter, eraseWord, insertEndOfInput */

// Linux's status for a process that SIGINT ended, as a shell shows it.
const interruptedStatus = 130;

const byId = (id) => document.getElementById(id);
const page = {
  console: byId('console'),
  transcript: byId('transcript'),
  form: byId('line-form'),
  line: byId('line'),
  buttons: ['send', 'end-input', 'stop'].map(byId),
  status: byId('status'),
  again: byId('again'),
  problem: byId('problem'),
};

// What the tests read: every byte the program wrote, how it ended, the
// transcript's text, and the reads that gave more than was asked for or
// more than one line. The benchmark reads when the first prompt came, on
// the page's clock.
const record = {
  output: '',
  status: null,
  runs: 0,
  overlongReads: 0,
  firstOutputAt: null,
  violations: [], // what the page's policy refused, as directive and what it blocked
  transcript: () => page.transcript.textContent,
};
window.questionnaire = record;

function showProblem(text) {
  page.problem.textContent = text;
  page.problem.hidden = false;
  page.console.hidden = true;
  told += 1;
  page.status.textContent = '';
}

const transcript = new Transcript(page.transcript);
// Shows what is new, if anything: from a moment after the page has
// loaded and the field has the focus, as what changes in a page still
// loading is not said (Firefox's first question, with Orca), nor what
// comes in the moment the browser changes its own bars (Orca 48 drops it).
// The status line then says the run is running, a moment later again.
let loaded = false;
let toldRunning = false; // the status line has said this run is running
function show() {
  if (!loaded || !transcript.show()) return;
  settle();
  if (toldRunning) return;
  toldRunning = true;
  tell('The program is running: type your answers in the field below its words.');
}
// Once a frame, as measuring lays the page out: the transcript scrolled
// to its end, then the page to what the reader needs in sight.
let settling = false;
function settle() {
  if (settling) return;
  settling = true;
  requestAnimationFrame(() => {
    settling = false;
    page.transcript.scrollTop = page.transcript.scrollHeight;
    if (over) revealEnd();
    else keepInView();
  });
}

// Where the first character of the transcript's last line is drawn: the
// question, or at the end the verdict (or null, before anything).
function lastLineTop() {
  const piece = [...page.transcript.children].reverse().find((p) => p.textContent.trim() !== '');
  if (!piece) return null;
  const text = piece.firstChild;
  const start = text.data.trimEnd().lastIndexOf('\n') + 1;
  const range = document.createRange();
  range.setStart(text, start);
  range.setEnd(text, start + 1);
  // WebKit gives the line end before a line's first character a box of
  // its own, on the line before.
  const drawn = [...range.getClientRects()].find((rect) => rect.width > 0);
  return (drawn || range.getBoundingClientRect()).top;
}
// Scrolls the page as little as brings `top` to `bottom` into sight, with
// a margin where there is room for it, or where they do not fit
// together, the end that `keep` names.
function reveal(top, bottom, keep) {
  const view = window.visualViewport || { offsetTop: 0, height: innerHeight };
  const margin = Math.min(4, Math.max(0, (view.height - (bottom - top)) / 2));
  top -= margin;
  bottom += margin;
  const up = top - view.offsetTop;
  const down = bottom - (view.offsetTop + view.height);
  if (bottom - top > view.height) window.scrollBy(0, keep === 'top' ? up : down);
  else if (up < 0) window.scrollBy(0, up);
  else if (down > 0) window.scrollBy(0, down);
}
// On a small screen, or with a phone's keyboard up, the whole question
// and the field are scrolled into sight, the field first where both do
// not fit: at each question, when the field takes the focus, and when
// the keyboard comes up.
function keepInView() {
  const field = page.line.getBoundingClientRect();
  const question = lastLineTop() ?? field.top;
  reveal(Math.min(question, field.top), field.bottom, 'bottom');
}
// At the end, the verdict from its first line, and the status line.
function revealEnd() {
  const status = page.status.getBoundingClientRect();
  reveal(lastLineTop() ?? status.top, status.bottom, 'top');
}
page.line.addEventListener('focus', keepInView);
// The field takes the focus as the page is read, so that what is typed
// reaches it: Orca, told the page has loaded while the focus is in a
// field, takes the keys for the page; told while it is on the page's
// body, it reads the whole page and keeps the keys for its own (on a
// busy machine, where the focus came at the load, in one run of three).
// At the load, it takes the focus again if it has lost it to the page,
// unless the reader has put it elsewhere.
page.line.focus({ preventScroll: true });
window.addEventListener('load', () =>
  setTimeout(() => {
    if (document.activeElement === document.body) page.line.focus({ preventScroll: true });
    loaded = true;
    show();
  }, endAfter),
);
// After the engine's own scrolling to the focus, where a keyboard that
// comes up or goes makes it.
const resized = () => {
  if (over || document.activeElement === page.line) settle();
};
window.addEventListener('resize', resized);
if (window.visualViewport) window.visualViewport.addEventListener('resize', resized);

// A stop is told by what the person used: the key, or the button.
let stoppedBy = 'Ctrl+C';
// An end that follows an answer with no word from the program (an answer
// it would not take, say) is told as such, for what the program wrote
// last is then the person's own line.
let quietAfterAnswer = false;
function statusText(code) {
  if (code === interruptedStatus) return `The program was stopped by ${stoppedBy} (status 130).`;
  const quiet = quietAfterAnswer ? ' It wrote nothing after your last answer.' : '';
  return `The program has ended with status ${code}.${quiet}`;
}

// The console's input, which works from the start: what is typed before
// the program is ready waits for it, as a terminal keeps type-ahead.
const pending = new Pending();
const encoder = new TextEncoder();
let run = null;
let over = false; // the run has ended, and nothing typed may reach the next one
let stopAtStart = false;

// Lines, each ended by Enter; or, `ended`, what Ctrl+D hands over. The
// echo and what the program says to it are shown together.
function handOver(text, ended = false) {
  if (over) return;
  transcript.echo(text);
  pending.add(encoder.encode(text), ended);
  if (run) run.handedOver();
  show();
}
function enter() {
  handOver(page.line.value + '\n');
  page.line.value = '';
}
// What it did is said, as a terminal shows nothing of it.
function endInput(by = 'Ctrl+D') {
  if (over) return;
  const line = page.line.value;
  tell(
    line === ''
      ? `${by} ended the input for the step that waited for it.`
      : `${by} handed the line over as it stood, with no line end.`,
  );
  handOver(line, true);
  page.line.value = '';
}
// The echo is a terminal's, whichever way the stop came.
function interrupt(by = 'Ctrl+C') {
  if (over) return;
  stoppedBy = by;
  transcript.echo('^C');
  show();
  if (run) run.finish(interruptedStatus);
  else stopAtStart = true;
}

const controlKeys = {
  c: () => interrupt(),
  d: endInput,
  u: () => (page.line.value = ''),
  w: () => eraseWord(page.line),
  z: () => insertEndOfInput(page.line),
};
page.line.addEventListener('keydown', (event) => {
  const action = controlKeys[controlLetter(event)];
  if (!action) return;
  event.preventDefault();
  action();
});
// The page's Enter button leaves the focus in the field: a tap that took
// it would close a phone's keyboard, and the next key would reach
// nothing. The focus goes back first, so that a line that ends the run
// still hands it to the status line.
page.buttons[0].addEventListener('mousedown', (event) => event.preventDefault());
page.form.addEventListener('submit', (event) => {
  event.preventDefault();
  page.line.focus();
  enter();
});
const hasLineEnd = (text) => typeof text === 'string' && /[\r\n]/.test(text);
// A field holds one line: text with line ends put in place of the field's
// characters `from` to `to` hands its lines over each in turn, and what
// follows the last line end stays in the field.
function insertLines(text, from, to) {
  const field = page.line;
  const after = field.value.slice(to);
  const lines = text.includes('\r') ? text.replace(/\r\n?/g, '\n') : text;
  const whole = field.value.slice(0, from) + lines;
  const last = whole.lastIndexOf('\n');
  field.value = whole.slice(last + 1) + after;
  field.setSelectionRange(field.value.length - after.length, field.value.length - after.length);
  handOver(whole.slice(0, last + 1));
}
// A paste or a drop of text with line ends is taken in here: WebKit puts
// spaces in place of the line ends of a drop before any of the field's
// own events tell of it.
function takeLines(event, data) {
  const text = data ? data.getData('text/plain') : '';
  if (!hasLineEnd(text)) return;
  event.preventDefault();
  if (event.type === 'drop') page.line.focus();
  insertLines(text, page.line.selectionStart, page.line.selectionEnd);
}
page.line.addEventListener('paste', (event) => takeLines(event, event.clipboardData));
page.line.addEventListener('drop', (event) => takeLines(event, event.dataTransfer));
// An input method may commit text that holds a line end, which the field
// takes in without it: the text is put back as it came, and its lines
// handed over. Engines tell of the line end in different places: Chromium
// in beforeinput and at the composition's end, WebKit only at the end,
// Firefox in the input event (and no beforeinput for a script's text).
let committing = null; // the text with a line end that the field is taking in
let composing = false; // a composition whose text is not handed over yet
function commit(text) {
  committing = null;
  composing = false;
  const to = page.line.selectionEnd;
  insertLines(text, to - text.replace(/[\r\n]/g, '').length, to);
}
page.line.addEventListener('compositionstart', () => (composing = true));
page.line.addEventListener('beforeinput', (event) => {
  committing = hasLineEnd(event.data) ? event.data : null;
});
page.line.addEventListener('input', (event) => {
  if (event.isComposing) return;
  const text = committing ?? (hasLineEnd(event.data) ? event.data : null);
  if (text !== null) commit(text);
});
page.line.addEventListener('compositionend', (event) => {
  if (composing && hasLineEnd(event.data)) commit(event.data);
  composing = false;
});
page.buttons[1].addEventListener('click', () => {
  endInput('The "End the input" button');
  page.line.focus();
});
page.buttons[2].addEventListener('click', () => interrupt('the Stop button'));

// The served folder's module, fetched beside the page.
async function fetchedModule() {
  let response;
  try {
    response = await fetch('questionnaire.wasm');
  } catch (error) {
    throw new Error(
      'The program (questionnaire.wasm) could not be loaded: this page must be served by a web ' +
        'server, or use the single-file questionnaire.html.',
      { cause: error },
    );
  }
  if (!response.ok)
    throw new Error(`The program (questionnaire.wasm) could not be loaded: ${response.status} ${response.statusText}.`);
  return WebAssembly.compile(await response.arrayBuffer());
}

// The module's bytes from base64, where the engine cannot decode it itself.
function fromBase64(base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const text = atob(base64);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return bytes;
}

// The single file's module, in the page: small enough to compile at
// once, so that the first prompt comes while the page is still read.
const inlineModule = (element) => new WebAssembly.Module(fromBase64(element.textContent.trim()));

// The end is shown a moment after the program's last words, once they
// have gone out to a screen reader: told of the focus on the status line
// in the same moment, Orca said the status first, and chromium sends the
// words a frame or more after they are drawn. Nothing typed meanwhile
// reaches the run.
const endAfter = 250; // ms
function ended(code) {
  over = true;
  told += 1;
  requestAnimationFrame(() => setTimeout(() => showEnd(code), endAfter));
}
// The status line's other words come as late, never in the moment of the
// program's: of text changes that come together, Orca 48 keeps the first
// and drops the rest. A later telling, or the end, replaces one to come.
let told = 0;
function tell(text) {
  const telling = (told += 1);
  requestAnimationFrame(() =>
    setTimeout(() => {
      if (telling === told) page.status.textContent = text;
    }, endAfter),
  );
}
function showEnd(code) {
  const telling = told;
  page.status.textContent = '';
  page.line.disabled = true;
  for (const button of page.buttons) button.disabled = true;
  page.again.hidden = false;
  // The form, of no more use, gives its room to the verdict and the
  // status line, which take the screen in place of the engine's own
  // scrolling to the focus. Not on "Run it again": an Enter too many
  // must not start a new run.
  page.form.hidden = true;
  page.console.classList.add('ended');
  page.status.focus({ preventScroll: true });
  settle();
  // The words come a moment after the focus, as a live region's: said
  // with the focus as well, Orca 48 said them twice; and a line that is
  // no live region is not read at its focus by every reader. A run begun
  // meanwhile has the line to itself.
  setTimeout(() => {
    if (telling !== told) return;
    record.status = code;
    page.status.textContent = statusText(code);
    settle();
  }, endAfter);
}

// What a run tells the page.
const heard = {
  wrote(fd, bytes) {
    quietAfterAnswer = false;
    if (fd === 1) for (const byte of bytes) record.output += String.fromCharCode(byte);
    if (record.firstOutputAt === null) record.firstOutputAt = performance.now();
    transcript.write(bytes);
  },
  read(bytes) {
    if (bytes.some((byte) => byte > 0x20)) quietAfterAnswer = true;
  },
  overlong: () => (record.overlongReads += 1),
  waits: show,
  ended,
};

function begin(program) {
  run = new Run(program, pending, heard);
  record.output = '';
  record.status = null;
  record.overlongReads = 0;
  record.runs += 1;
  toldRunning = false;
  if (stopAtStart) run.finish(interruptedStatus);
  else run.resume();
}

// The second tap of a quick double tap on "Run it again" lands where the
// button was, on whatever the new run has put there: for a moment, a
// press outside the field does not take the focus from it (a phone's
// keyboard would close), and does nothing else. Keys go on as ever.
const doubleTap = 500; // ms
let heldUntil = 0;
function holdTap(event) {
  if (performance.now() >= heldUntil || event.target === page.line) return;
  if (event.type === 'click' && event.detail === 0) return; // Enter's, or a key's on a button
  event.preventDefault();
  event.stopPropagation();
}
for (const type of ['mousedown', 'click']) document.addEventListener(type, holdTap, true);

function start(program) {
  page.again.addEventListener('click', () => {
    heldUntil = performance.now() + doubleTap;
    transcript.clear();
    pending.clear();
    page.line.value = '';
    page.form.hidden = false;
    page.console.classList.remove('ended');
    page.status.textContent = '';
    page.line.disabled = false;
    for (const button of page.buttons) button.disabled = false;
    // The field takes the focus, and the button goes a moment later, off
    // until then: told that the focused button went before it heard of
    // the field's focus, Orca stays in its browse mode, where it takes the
    // keys typed for its own.
    page.line.focus();
    page.again.disabled = true;
    setTimeout(() => {
      page.again.hidden = true;
      page.again.disabled = false;
    }, 0);
    over = false;
    stopAtStart = false;
    quietAfterAnswer = false;
    begin(program);
  });
  begin(program);
}

// What the page's policy refused, for the tests.
document.addEventListener('securitypolicyviolation', (event) =>
  record.violations.push(`${event.effectiveDirective} ${event.blockedURI}`),
);
// An engine that will not make even an empty module is held by a policy
// (one a server or the browser adds): the program's bytes are not at fault.
function refusesWebAssembly() {
  try {
    new WebAssembly.Instance(new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])));
    return false;
  } catch {
    return true;
  }
}
function failed(error) {
  if (error instanceof WebAssembly.CompileError && refusesWebAssembly())
    showProblem('The program was refused by a security policy that forbids compiling WebAssembly.');
  else if (error instanceof WebAssembly.CompileError) showProblem(`The program could not be read: ${error.message}`);
  else if (error.message.startsWith('The program')) showProblem(error.message);
  else showProblem(`The program could not start: ${error.message}`);
}

// Served, the page keeps its files for use offline; where the engine has
// no worker, or the page is not served over http(s), it works as before.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  navigator.serviceWorker.register('worker.js').catch(() => {});
}

if (typeof WebAssembly !== 'object') {
  showProblem('This page needs WebAssembly, which this browser lacks or has turned off.');
} else if (byId('questionnaire-module')) {
  try {
    start(inlineModule(byId('questionnaire-module')));
  } catch (error) {
    failed(error);
  }
} else {
  keepForOffline();
  fetchedModule().then(start).catch(failed);
}
