// The questionnaire on a web page: the program's WebAssembly module runs on
// a terminal (xterm.js) that takes keys as a terminal in its usual line mode
// does. The module reads and writes through four WASI calls, given here;
// its read waits for a line by unwinding the module's stack (wasm-opt's
// asyncify) and winding it back once the line is there.
'use strict';
/* global Terminal -- the terminal's script, which the page loads first */
(function () {
  // WASI's error numbers, as the module knows them.
  const errorBadDescriptor = 8;
  const errorNotSupported = 52;
  // Linux's status for a process that SIGINT ended, as a shell shows it.
  const interruptedStatus = 130;

  const page = {
    terminal: document.getElementById('terminal'),
    status: document.getElementById('status'),
    again: document.getElementById('again'),
    problem: document.getElementById('problem'),
    readerMode: document.getElementById('reader-mode'),
  };

  // What the tests read: every byte the program wrote, how it ended, and
  // the terminal's screen, a string a row.
  // The benchmark reads when the first prompt came, on the page's clock.
  const record = { output: '', status: null, runs: 0, firstOutputAt: null, screen: () => [] };
  window.questionnaire = record;

  function showProblem(text) {
    page.problem.textContent = text;
    page.problem.hidden = false;
    page.terminal.hidden = true;
    page.status.textContent = '';
  }

  // One typed line being edited, then handed over. A unit is what one key
  // put there: its bytes for the program and how many columns its echo took.
  class LineDiscipline {
    constructor(echo, interrupt) {
      this.echo = echo;
      this.interrupt = interrupt;
      this.units = [];
      this.lines = []; // handed over, not yet read; an empty one is a read that brings nothing
    }

    column() {
      return this.units.reduce((sum, unit) => sum + unit.width, 0);
    }

    add(bytes, text, width, windowsEnd = false) {
      this.units.push({ bytes, width, windowsEnd });
      this.echo(text);
    }

    erase(count) {
      for (const unit of this.units.splice(this.units.length - count, count).reverse())
        this.echo('\b \b'.repeat(unit.width));
    }

    handOver(bytes) {
      this.units = [];
      this.lines.push(Uint8Array.from(bytes));
    }

    key(data) {
      for (const character of data) {
        const code = character.codePointAt(0);
        if (code === 0x0d || code === 0x0a) {
          this.echo('\r\n');
          // Ctrl+Z then Enter at the start of a line, as the Windows console has it.
          if (this.units.length > 0 && this.units[0].windowsEnd) this.handOver([]);
          else this.handOver([...this.units.flatMap((unit) => unit.bytes), 0x0a]);
        } else if (code === 0x7f) {
          this.erase(Math.min(1, this.units.length));
        } else if (code === 0x15) {
          this.erase(this.units.length);
        } else if (code === 0x04) {
          // The line as it stands, with no line end: at its start, nothing.
          this.handOver(this.units.flatMap((unit) => unit.bytes));
        } else if (code === 0x03) {
          this.echo('^C');
          this.interrupt();
          return;
        } else if (code === 0x1a && this.units.length === 0) {
          this.add([], '^Z', 2, true);
        } else if (code === 0x09) {
          const width = 8 - (this.column() % 8);
          this.add([code], '\t', width);
        } else if (code < 0x20) {
          this.add([code], '^' + String.fromCharCode(code + 0x40), 2);
        } else {
          this.add([...new TextEncoder().encode(character)], character, 1);
        }
      }
    }

    // Takes at most `room` bytes of the first line handed over.
    take(room) {
      const line = this.lines[0];
      const taken = line.subarray(0, room);
      if (taken.length === line.length) this.lines.shift();
      else this.lines[0] = line.subarray(taken.length);
      return taken;
    }
  }

  class ExitStatus {
    constructor(code) {
      this.code = code;
    }
  }

  // One run of the program, from its first prompt to its end.
  class Run {
    constructor(program, terminal, ended) {
      this.terminal = terminal;
      this.ended = ended;
      this.waiting = false; // unwound, in a read that waits for a line
      this.rewinding = false;
      this.over = false;
      this.line = new LineDiscipline(
        (text) => terminal.write(text),
        () => this.finish(interruptedStatus),
      );
      this.instance = new WebAssembly.Instance(program, { wasi_snapshot_preview1: this.calls() });
      this.memory = this.instance.exports.memory;
      // The unwound stack's room: a page of its own, past all the module uses.
      this.stack = this.memory.grow(1) * 65536;
      new Int32Array(this.memory.buffer, this.stack, 2).set([this.stack + 8, this.stack + 65536]);
    }

    calls() {
      const view = () => new DataView(this.memory.buffer);
      const requests = (list, count) =>
        Array.from({ length: count }, (_, i) => ({
          at: view().getUint32(list + 8 * i, true),
          size: view().getUint32(list + 8 * i + 4, true),
        }));
      return {
        fd_read: (fd, list, count, delivered) => {
          if (fd !== 0) return errorBadDescriptor;
          const exports = this.instance.exports;
          if (this.rewinding) {
            exports.asyncify_stop_rewind();
            this.rewinding = false;
          } else if (this.line.lines.length === 0) {
            this.waiting = true;
            exports.asyncify_start_unwind(this.stack);
            return 0;
          }
          // Like a terminal's read, one line at most, and only as much of it as asked for.
          const first = requests(list, count).find((request) => request.size > 0);
          const bytes = first ? this.line.take(first.size) : new Uint8Array(0);
          if (first) new Uint8Array(this.memory.buffer, first.at, bytes.length).set(bytes);
          view().setUint32(delivered, bytes.length, true);
          return 0;
        },
        fd_write: (fd, list, count, written) => {
          if (fd !== 1 && fd !== 2) return errorBadDescriptor;
          let total = 0;
          for (const request of requests(list, count)) {
            const bytes = new Uint8Array(this.memory.buffer, request.at, request.size).slice();
            if (fd === 1) record.output += String.fromCharCode(...bytes);
            if (record.firstOutputAt === null) record.firstOutputAt = performance.now();
            this.terminal.write(bytes);
            total += bytes.length;
          }
          view().setUint32(written, total, true);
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
      const exports = this.instance.exports;
      if (this.waiting) {
        this.waiting = false;
        this.rewinding = true;
        exports.asyncify_start_rewind(this.stack);
      }
      try {
        exports._start();
      } catch (error) {
        if (!(error instanceof ExitStatus)) throw error;
        this.finish(error.code);
        return;
      }
      if (this.waiting) exports.asyncify_stop_unwind();
      else this.finish(0);
    }

    key(data) {
      if (this.over) return;
      this.line.key(data);
      if (this.waiting && !this.over && this.line.lines.length > 0) this.resume();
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

  async function moduleBytes() {
    const inline = document.getElementById('questionnaire-module');
    if (inline) return Uint8Array.from(atob(inline.textContent.trim()), (c) => c.charCodeAt(0));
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
    return new Uint8Array(await response.arrayBuffer());
  }

  // The module compiles while the browser is still reading the terminal's
  // script, which comes after this one.
  const compiling = typeof WebAssembly === 'object' ? moduleBytes().then((bytes) => WebAssembly.compile(bytes)) : null;
  if (compiling) compiling.catch(() => {}); // its failure is told once the page is read

  async function start() {
    if (!compiling) {
      showProblem('This page needs WebAssembly, which this browser lacks or has turned off.');
      return;
    }
    if (typeof Terminal !== 'function') {
      showProblem('The terminal (xterm.js) could not be loaded, so the program cannot run here.');
      return;
    }
    let program;
    try {
      program = await compiling;
    } catch (error) {
      showProblem(
        error instanceof WebAssembly.CompileError ? `The program could not be read: ${error.message}` : error.message,
      );
      return;
    }

    const terminal = new Terminal({ cols: 80, rows: 24, screenReaderMode: page.readerMode.checked });
    // Tab leaves the terminal, so that the keyboard alone can reach the page's controls.
    terminal.attachCustomKeyEventHandler((event) => event.key !== 'Tab');
    terminal.open(page.terminal);
    record.screen = () => {
      const buffer = terminal.buffer.active;
      return Array.from({ length: terminal.rows }, (_, row) =>
        buffer.getLine(buffer.viewportY + row).translateToString(true),
      );
    };
    page.readerMode.addEventListener('change', () => {
      terminal.options.screenReaderMode = page.readerMode.checked;
    });

    let run = null;
    terminal.onData((data) => run && run.key(data));
    const begin = () => {
      terminal.reset();
      record.output = '';
      record.status = null;
      record.runs += 1;
      page.again.hidden = true;
      page.status.textContent = 'The program is running: type your answers in the terminal.';
      run = new Run(program, terminal, (code) => {
        record.status = code;
        page.status.textContent = statusText(code);
        page.again.hidden = false;
        page.again.focus();
      });
      terminal.focus();
      run.resume();
    };
    page.again.addEventListener('click', begin);
    begin();
  }

  document.addEventListener('DOMContentLoaded', () =>
    start().catch((error) => showProblem(`The program could not start: ${error.message}`)),
  );
})();
