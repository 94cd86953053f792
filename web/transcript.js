// The transcript: what was typed and what the program wrote, in pieces.
/* exported Transcript */

// Each time the program waits for a line or ends, what was echoed and what
// the program wrote since the last time becomes one piece: a block of its
// own in the log, one text, added whole. A screen reader then says each
// piece once, as it comes. Orca heard otherwise: with inline pieces,
// Chromium said the whole log again after each answer; with an element
// inside a piece, the element twice; with the echo and the words in two
// blocks at once, Firefox only one of them.
// A piece that does not end its line (Ctrl+D within a line) is continued
// by the next one's first line, as on a terminal.
//
// It keeps the newest lines and characters only, as a terminal keeps its
// scrollback: a paste of a million blank lines, or of one line of ten
// million characters, would take a browser seconds to lay out.
class Transcript {
  constructor(element, keptLines = 2000, keptCharacters = 200000) {
    this.element = element;
    this.keptLines = keptLines;
    this.keptCharacters = keptCharacters;
    this.clear();
  }

  clear() {
    this.element.replaceChildren();
    this.echoes = '';
    this.words = '';
    this.decoder = new TextDecoder();
    this.lines = 0; // the line ends kept
    this.characters = 0;
  }

  // A typed line as a terminal echoes it: control characters as ^ and a letter.
  echo(text) {
    // eslint-disable-next-line no-control-regex
    this.echoes += text.replace(/[\x00-\x08\x0b-\x1f]/g, (c) => '^' + String.fromCharCode(c.charCodeAt(0) + 0x40));
    this.trimPending();
  }

  // The program's bytes; it ends its lines with a carriage return and a
  // line feed, and here, as on a terminal, the pair is one line end.
  write(bytes) {
    this.words += this.decoder.decode(bytes, { stream: true }).replace(/\r/g, '');
    this.trimPending();
  }

  // What waits to be shown never holds more than would be kept of it.
  trimPending() {
    const over = this.echoes.length + this.words.length - this.keptCharacters;
    if (over <= 0) return;
    const fromEchoes = Math.min(over, this.echoes.length);
    this.echoes = this.echoes.slice(fromEchoes);
    this.words = this.words.slice(over - fromEchoes);
  }

  // Shows what was echoed and written since the last time, and says
  // whether there was any.
  show() {
    let echoes = this.echoes;
    let words = this.words;
    if (echoes === '' && words === '') return false;
    this.echoes = this.words = '';
    const document = this.element.ownerDocument;
    const open = this.element.lastChild;
    // The rest of an open line goes where that line is.
    if (open && !open.textContent.endsWith('\n')) {
      const text = echoes + words;
      const joined = text.indexOf('\n') + 1 || text.length;
      open.firstChild.appendData(text.slice(0, joined));
      this.count(text.slice(0, joined), 1);
      const fromEchoes = Math.min(joined, echoes.length);
      echoes = echoes.slice(fromEchoes);
      words = words.slice(joined - fromEchoes);
    }
    if (echoes !== '' || words !== '') {
      const piece = document.createElement('div');
      piece.textContent = this.lastLines(echoes + words);
      this.element.append(piece);
      this.count(piece.textContent, 1);
    }
    this.forget();
    return true;
  }

  // The end of `text` that holds no more than the kept line ends, found
  // from its end: a paste of many blank lines is not counted through.
  lastLines(text) {
    let at = text.length;
    for (let lines = 0; lines <= this.keptLines; lines += 1) {
      at = at === 0 ? -1 : text.lastIndexOf('\n', at - 1);
      if (at === -1) return text;
    }
    return text.slice(at + 1);
  }

  // Counts text in, or with a `sign` of -1 out.
  count(text, sign) {
    this.characters += sign * text.length;
    for (let at = text.indexOf('\n'); at !== -1; at = text.indexOf('\n', at + 1)) this.lines += sign;
  }

  // Drops the oldest text past what is kept: whole pieces, then the start
  // of the oldest piece left, from a line's start where lines are too many.
  forget() {
    for (;;) {
      const linesOver = this.lines - this.keptLines;
      const charactersOver = this.characters - this.keptCharacters;
      if (linesOver <= 0 && charactersOver <= 0) return;
      const first = this.element.firstChild;
      const text = first.textContent;
      let cut = Math.max(0, charactersOver);
      for (let over = linesOver, at = -1; over > 0 && cut < text.length; over -= 1) {
        at = text.indexOf('\n', at + 1);
        cut = at === -1 ? text.length : Math.max(cut, at + 1);
      }
      if (cut >= text.length) {
        this.count(text, -1);
        first.remove();
        continue;
      }
      this.count(text.slice(0, cut), -1);
      first.firstChild.deleteData(0, cut);
      return;
    }
  }
}
