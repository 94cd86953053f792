// The input queue: what has been handed over to the program and not yet
// read, as a terminal in its line mode keeps it.
/* exported Pending */
const lineEnd = 0x0a;
const endOfInput = 0x1a; // Ctrl+Z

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
