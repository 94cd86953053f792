// The questionnaire on a web page: the program's WebAssembly module runs on
// a console made of the page's own elements, a transcript and a text field
// that is the line being typed, as on a terminal in its usual line mode.
// The module reads and writes through four WASI calls, given here; its read
// waits for a line by unwinding the module's stack (wasm-opt's asyncify) and
// winding it back once the line is there.
'use strict';
(function () {
  // WASI's error numbers, as the module knows them.
  const errorBadDescriptor = 8;
  const errorNotSupported = 52;
  // Linux's status for a process that SIGINT ended, as a shell shows it.
  const interruptedStatus = 130;
  const lineEnd = 0x0a;
  const endOfInput = 0x1a; // Ctrl+Z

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
    transcript: () => page.transcript.textContent,
  };
  window.questionnaire = record;
  // The console and the status line are hidden until a script runs: with
  // scripts off, the page shows its notice and its text alone.
  page.console.hidden = false;
  page.status.hidden = false;

  function showProblem(text) {
    page.problem.textContent = text;
    page.problem.hidden = false;
    page.console.hidden = true;
    page.status.textContent = '';
  }

  // What has been handed over and not yet read, in one buffer. A read
  // takes one piece at most: up to and with a line end, or up to a mark.
  // A mark ends a piece that has no line end (Ctrl+D within a line), or,
  // where it follows a line end or another mark, is an empty piece: a read
  // that brings nothing, the end of the input. Offsets count from the first
  // byte handed over since the queue was last empty, so that nothing moves
  // as pieces are read; a read looks at no more bytes than it takes.
  class Pending {
    constructor() {
      this.clear();
    }

    clear() {
      this.buffer = new Uint8Array(4096);
      this.base = 0; // the offset of buffer[0]
      this.readAt = 0;
      this.end = 0;
      this.marks = new Float64Array(16);
      this.firstMark = 0;
      this.markCount = 0;
    }

    get empty() {
      return this.readAt === this.end && this.firstMark === this.markCount;
    }

    // Room for `count` more bytes: what is unread moves to the front, into
    // a buffer at least twice its size, so that moving stays rare.
    room(count) {
      if (this.end - this.base + count <= this.buffer.length) return;
      const from = this.readAt - this.base;
      const to = this.end - this.base;
      const needed = to - from + count;
      if (2 * needed <= this.buffer.length) {
        this.buffer.copyWithin(0, from, to);
      } else {
        const buffer = new Uint8Array(2 * needed);
        buffer.set(this.buffer.subarray(from, to));
        this.buffer = buffer;
      }
      this.base = this.readAt;
    }

    mark() {
      if (this.markCount === this.marks.length) {
        const marks = new Float64Array(2 * this.marks.length);
        marks.set(this.marks);
        this.marks = marks;
      }
      this.marks[this.markCount] = this.end;
      this.markCount += 1;
    }

    // Lines, each with its line end; then, where `ended`, the bytes as they
    // stand, with no line end (Ctrl+D). A line that starts with Ctrl+Z is
    // the end of the input, as on the Windows console.
    add(bytes, ended) {
      this.room(bytes.length);
      if (bytes.indexOf(endOfInput) === -1) {
        this.buffer.set(bytes, this.end - this.base);
        this.end += bytes.length;
      } else {
        for (let start = 0; start < bytes.length;) {
          const lineEndAt = bytes.indexOf(lineEnd, start);
          const stop = lineEndAt === -1 ? bytes.length : lineEndAt + 1;
          if (lineEndAt !== -1 && bytes[start] === endOfInput) {
            this.mark();
          } else {
            this.buffer.set(bytes.subarray(start, stop), this.end - this.base);
            this.end += stop - start;
          }
          start = stop;
        }
      }
      if (ended) this.mark();
    }

    // Copies at most `count` bytes of the first piece to `target` at `at`,
    // and says how many.
    copyTo(target, at, count) {
      const marked = this.firstMark < this.markCount;
      const limit = marked ? this.marks[this.firstMark] : this.end;
      let size = 0;
      if (marked && this.readAt === limit) {
        this.firstMark += 1; // an empty piece
      } else {
        const buffer = this.buffer;
        const from = this.readAt - this.base;
        const stop = Math.min(limit, this.readAt + count) - this.base;
        let i = from;
        while (i < stop) {
          const byte = buffer[i];
          target[at + i - from] = byte;
          i += 1;
          if (byte === lineEnd) break;
        }
        size = i - from;
        this.readAt += size;
        // The mark that ends a piece with no line end goes with it.
        if (marked && this.readAt === limit && buffer[i - 1] !== lineEnd) this.firstMark += 1;
      }
      if (this.empty) {
        this.base = this.readAt = this.end = 0;
        this.firstMark = this.markCount = 0;
      }
      return size;
    }
  }

  // The transcript: what the program wrote comes in one piece each time it
  // waits for a line or ends, so that a screen reader, for which the
  // transcript is a log, says each prompt and the verdict once.
  // It keeps the last lines only, as a terminal keeps its scrollback: a
  // paste of a million blank lines would take the browser seconds to lay out.
  const keptLines = 2000;
  // Where the last `count` lines of `text` start, and how many lines it has,
  // counting no further back than that.
  const lastLines = (text, count) => {
    let lines = 0;
    let at = text.length;
    while (lines < count) {
      const found = text.lastIndexOf('\n', at - 1);
      if (found === -1 || at === 0) return { start: 0, lines };
      lines += 1;
      at = found;
    }
    return { start: at + 1, lines };
  };
  const transcript = {
    words: '',
    scrolling: false,
    lines: 0,
    decoder: new TextDecoder(),
    append(text) {
      if (text === '') return;
      const kept = lastLines(text, keptLines + 1);
      const piece = document.createElement('span');
      piece.textContent = kept.start === 0 ? text : text.slice(kept.start);
      piece.lines = kept.start === 0 ? kept.lines : keptLines;
      if (kept.start > 0) {
        page.transcript.replaceChildren();
        this.lines = 0;
      }
      page.transcript.append(piece);
      this.lines += piece.lines;
      this.forget();
      this.scrollLater();
      return piece;
    },
    // Drops the oldest lines past the kept ones: whole pieces, then the
    // start of the first piece that is left.
    forget() {
      let first = page.transcript.firstChild;
      while (this.lines - first.lines >= keptLines) {
        this.lines -= first.lines;
        first.remove();
        first = page.transcript.firstChild;
      }
      if (this.lines <= keptLines) return;
      const text = first.textContent;
      let at = -1;
      for (let dropped = this.lines - keptLines; dropped > 0; dropped -= 1) at = text.indexOf('\n', at + 1);
      first.textContent = text.slice(at + 1);
      first.lines -= this.lines - keptLines;
      this.lines = keptLines;
    },
    // To the end once a frame, as measuring the transcript lays it out.
    scrollLater() {
      if (this.scrolling) return;
      this.scrolling = true;
      requestAnimationFrame(() => {
        this.scrolling = false;
        page.transcript.scrollTop = page.transcript.scrollHeight;
      });
    },
    write(bytes) {
      this.words += this.decoder.decode(bytes, { stream: true });
    },
    // The program ends its lines with a carriage return and a line feed;
    // here, as on a terminal, the pair is one line end.
    flush() {
      const piece = this.append(this.words.replace(/\r/g, ''));
      this.words = '';
      if (!piece) return;
      // The field is described by the words just shown: the question it answers.
      const last = byId('last-words');
      if (last) last.removeAttribute('id');
      piece.id = 'last-words';
      page.line.setAttribute('aria-describedby', 'last-words');
    },
    clear() {
      page.transcript.replaceChildren();
      this.words = '';
      this.lines = 0;
      this.decoder = new TextDecoder();
    },
  };

  // A typed line as a terminal echoes it: control characters as ^ and a letter.
  const echoed = (text) =>
    // eslint-disable-next-line no-control-regex
    text.replace(/[\x00-\x08\x0b-\x1f]/g, (c) => '^' + String.fromCharCode(c.charCodeAt(0) + 0x40));

  class ExitStatus {
    constructor(code) {
      this.code = code;
    }
  }

  // One run of the program, from its first prompt to its end.
  class Run {
    constructor(program, pending, ended) {
      this.pending = pending;
      this.ended = ended;
      this.waiting = false; // unwound, in a read that waits for a line
      this.rewinding = false;
      this.over = false;
      this.instance = new WebAssembly.Instance(program, { wasi_snapshot_preview1: this.calls() });
      this.exports = this.instance.exports;
      this.memory = this.exports.memory;
      this.bytes = new Uint8Array(0);
      // The unwound stack's room: a page of its own, past all the module uses.
      this.stack = this.memory.grow(1) * 65536;
      new Int32Array(this.memory.buffer, this.stack, 2).set([this.stack + 8, this.stack + 65536]);
    }

    // Views of the module's memory, made again only when it has grown,
    // which leaves the old ones empty.
    views() {
      if (this.bytes.length === 0) {
        this.bytes = new Uint8Array(this.memory.buffer);
        this.view = new DataView(this.memory.buffer);
      }
      return this.view;
    }

    calls() {
      const requests = (list, count) =>
        Array.from({ length: count }, (_, i) => ({
          at: this.views().getUint32(list + 8 * i, true),
          size: this.views().getUint32(list + 8 * i + 4, true),
        }));
      return {
        // A read costs the same for every line, however many wait: a long
        // paste of blank lines is read one line a call.
        fd_read: (fd, list, count, delivered) => {
          if (fd !== 0) return errorBadDescriptor;
          const exports = this.exports;
          if (this.rewinding) {
            exports.asyncify_stop_rewind();
            this.rewinding = false;
          } else if (this.pending.empty) {
            this.waiting = true;
            exports.asyncify_start_unwind(this.stack);
            return 0;
          }
          // Like a terminal's read, one line at most, and only as much of it
          // as the first request that has room asks for.
          const view = this.views();
          let at = 0;
          let size = 0;
          for (let i = 0; i < count && size === 0; i += 1) {
            at = view.getUint32(list + 8 * i, true);
            size = view.getUint32(list + 8 * i + 4, true);
          }
          const taken = this.pending.copyTo(this.bytes, at, size);
          let crossed = taken > size;
          for (let i = at; i < at + taken - 1 && !crossed; i += 1) crossed = this.bytes[i] === lineEnd;
          if (crossed) record.overlongReads += 1;
          view.setUint32(delivered, taken, true);
          return 0;
        },
        fd_write: (fd, list, count, written) => {
          if (fd !== 1 && fd !== 2) return errorBadDescriptor;
          this.views();
          let total = 0;
          for (const request of requests(list, count)) {
            const bytes = this.bytes.subarray(request.at, request.at + request.size);
            if (fd === 1) for (const byte of bytes) record.output += String.fromCharCode(byte);
            if (record.firstOutputAt === null) record.firstOutputAt = performance.now();
            transcript.write(bytes);
            total += bytes.length;
          }
          this.views().setUint32(written, total, true);
          return 0;
        },
        fd_close: () => 0,
        // The module waits only when a read finds nothing yet, which never
        // happens here: every read is answered or waits by unwinding.
        poll_oneoff: () => errorNotSupported,
        proc_exit: (code) => {
          throw new ExitStatus(code);
        },
      };
    }

    // Runs the module until it waits for a line or ends.
    resume() {
      if (this.over) return;
      const exports = this.instance.exports;
      if (this.waiting) {
        this.waiting = false;
        this.rewinding = true;
        exports.asyncify_start_rewind(this.stack);
      }
      let code = null;
      try {
        exports._start();
        if (this.waiting) exports.asyncify_stop_unwind();
        else code = 0;
      } catch (error) {
        if (!(error instanceof ExitStatus)) throw error;
        code = error.code;
      }
      transcript.flush();
      if (code !== null) this.finish(code);
    }

    // Runs on if the program waits for what has just been handed over.
    handedOver() {
      if (this.waiting && !this.pending.empty) this.resume();
    }

    finish(code) {
      if (this.over) return;
      this.over = true;
      this.ended(code);
    }
  }

  function statusText(code) {
    if (code === interruptedStatus) return 'The program was stopped by Ctrl+C (status 130).';
    return `The program has ended with status ${code}.`;
  }

  // The console's input, which works from the start: what is typed before
  // the program is ready waits for it, as a terminal keeps type-ahead.
  const pending = new Pending();
  const encoder = new TextEncoder();
  let run = null;
  let over = false; // the run has ended, and nothing typed may reach the next one
  let stopAtStart = false;

  // Lines, each ended by Enter; or, `ended`, what Ctrl+D hands over.
  function handOver(text, ended = false) {
    if (over) return;
    transcript.append(echoed(text));
    pending.add(encoder.encode(text), ended);
    if (run) run.handedOver();
  }
  function enter() {
    handOver(page.line.value + '\n');
    page.line.value = '';
  }
  function endInput() {
    handOver(page.line.value, true);
    page.line.value = '';
  }
  function interrupt() {
    if (over) return;
    transcript.append('^C');
    if (run) run.finish(interruptedStatus);
    else stopAtStart = true;
  }
  // Ctrl+W: the word before the cursor and the blanks after it, or what is selected.
  function eraseWord() {
    const field = page.line;
    let from = field.selectionStart;
    const to = field.selectionEnd;
    if (from === to) {
      const blank = (at) => /\s/.test(field.value[at]);
      while (from > 0 && blank(from - 1)) from -= 1;
      while (from > 0 && !blank(from - 1)) from -= 1;
    }
    field.setRangeText('', from, to, 'end');
  }
  function insertEndOfInput() {
    const field = page.line;
    field.setRangeText(String.fromCharCode(endOfInput), field.selectionStart, field.selectionEnd, 'end');
  }

  const controlKeys = { c: interrupt, d: endInput, u: () => (page.line.value = ''), w: eraseWord, z: insertEndOfInput };
  // The letter of Ctrl and a key, by the key's meaning, or by its place on
  // the keyboard where the layout's letter is not a Latin one.
  function controlLetter(event) {
    if (!event.ctrlKey || event.altKey || event.metaKey || event.isComposing || event.keyCode === 229) return null;
    if (/^[a-z]$/i.test(event.key)) return event.key.toLowerCase();
    const place = /^Key([A-Z])$/.exec(event.code || '');
    return event.key.length === 1 && place ? place[1].toLowerCase() : null;
  }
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
  // A field holds one line: pasted lines are handed over each in turn, and
  // what follows the last line end stays in the field.
  page.line.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (!/[\r\n]/.test(text)) return;
    event.preventDefault();
    const field = page.line;
    const after = field.value.slice(field.selectionEnd);
    const lines = text.includes('\r') ? text.replace(/\r\n?/g, '\n') : text;
    const whole = field.value.slice(0, field.selectionStart) + lines;
    const last = whole.lastIndexOf('\n');
    field.value = whole.slice(last + 1) + after;
    field.setSelectionRange(field.value.length - after.length, field.value.length - after.length);
    handOver(whole.slice(0, last + 1));
  });
  page.buttons[1].addEventListener('click', () => {
    endInput();
    page.line.focus();
  });
  page.buttons[2].addEventListener('click', interrupt);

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
      throw new Error(
        `The program (questionnaire.wasm) could not be loaded: ${response.status} ${response.statusText}.`,
      );
    return WebAssembly.compile(await response.arrayBuffer());
  }

  // The single file's module, in the page: small enough to compile at
  // once, so that the first prompt comes while the page is still read.
  function inlineModule(element) {
    const base64 = element.textContent.trim();
    if (Uint8Array.fromBase64) return new WebAssembly.Module(Uint8Array.fromBase64(base64));
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
    return new WebAssembly.Module(bytes);
  }

  function ended(code) {
    over = true;
    record.status = code;
    page.status.textContent = statusText(code);
    page.line.disabled = true;
    for (const button of page.buttons) button.disabled = true;
    page.again.hidden = false;
    // Not on "Run it again": an Enter too many must not start a new run.
    page.status.focus();
  }

  function begin(program) {
    run = new Run(program, pending, ended);
    record.output = '';
    record.status = null;
    record.overlongReads = 0;
    record.runs += 1;
    page.status.textContent = 'The program is running: type your answers in the field below its words.';
    if (stopAtStart) run.finish(interruptedStatus);
    else run.resume();
  }

  function start(program) {
    page.again.addEventListener('click', () => {
      transcript.clear();
      pending.clear();
      page.line.value = '';
      page.line.disabled = false;
      for (const button of page.buttons) button.disabled = false;
      page.again.hidden = true;
      over = false;
      stopAtStart = false;
      page.line.focus();
      begin(program);
    });
    begin(program);
  }

  function failed(error) {
    if (error instanceof WebAssembly.CompileError) showProblem(`The program could not be read: ${error.message}`);
    else if (error.message.startsWith('The program')) showProblem(error.message);
    else showProblem(`The program could not start: ${error.message}`);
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
    fetchedModule().then(start).catch(failed);
  }
})();
