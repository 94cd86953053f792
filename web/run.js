// One run of the program's module, from its first prompt to its end. The
// module reads and writes through four WASI calls, given here; its read
// waits for a line by unwinding the module's stack (wasm-opt's asyncify)
// and winding it back once the line is there.
/* global lineEnd */
/* exported Run */

// WASI's error numbers, as the module knows them.
const errorBadDescriptor = 8;
const errorNotSupported = 52;

// `page` hears of what the run does: read(bytes) for each read answered,
// wrote(fd, bytes) for each request written, overlong() for a read that
// gave more than was asked for or more than one line, waits() each time
// the module waits for a line or ends, ended(code) once.
class Run {
  constructor(program, pending, page) {
    this.pending = pending;
    this.page = page;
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
        // copyTo gives no more than asked: a read is overlong when a line
        // end stands before its last byte.
        if (this.bytes.subarray(at, at + taken - 1).includes(lineEnd)) this.page.overlong();
        this.page.read(this.bytes.subarray(at, at + taken));
        view.setUint32(delivered, taken, true);
        return 0;
      },
      fd_write: (fd, list, count, written) => {
        if (fd !== 1 && fd !== 2) return errorBadDescriptor;
        const view = this.views();
        let total = 0;
        for (let i = 0; i < count; i += 1) {
          const at = view.getUint32(list + 8 * i, true);
          const bytes = this.bytes.subarray(at, at + view.getUint32(list + 8 * i + 4, true));
          this.page.wrote(fd, bytes);
          total += bytes.length;
        }
        view.setUint32(written, total, true);
        return 0;
      },
      fd_close: () => 0,
      // The module waits only when a read finds nothing yet, which never
      // happens here: every read is answered or waits by unwinding.
      poll_oneoff: () => errorNotSupported,
    };
  }

  // Runs the module until it waits for a line or ends.
  resume() {
    if (this.over) return;
    const exports = this.exports;
    if (this.waiting) {
      this.waiting = false;
      this.rewinding = true;
      exports.asyncify_start_rewind(this.stack);
    }
    exports._start();
    if (this.waiting) exports.asyncify_stop_unwind();
    this.page.waits();
    if (!this.waiting) this.finish(0);
  }

  // Runs on if the program waits for what has just been handed over.
  handedOver() {
    if (this.waiting && !this.pending.empty) this.resume();
  }

  finish(code) {
    if (this.over) return;
    this.over = true;
    this.page.ended(code);
  }
}
