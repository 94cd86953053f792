// The page's icon, drawn once from a few shapes: as SVG for the engines
// that scale it, and as PNG at each size an engine asks a manifest for.
// The shapes are the console's own: its dark ground, a prompt and a cursor.
'use strict';
const zlib = require('node:zlib');

const grid = 48; // every shape below is in units of a 48-unit square
const shapes = [
  { colour: [0x1e, 0x1e, 0x1e], kind: 'round', x: 0, y: 0, w: 48, h: 48, r: 9 },
  { colour: [0xf2, 0xf2, 0xf2], kind: 'polygon', points: [10, 13, 14, 13, 25, 24, 14, 35, 10, 35, 21, 24] },
  { colour: [0x99, 0xc1, 0xf1], kind: 'round', x: 26, y: 31, w: 13, h: 4, r: 0 },
];
const hex = (colour) => `#${colour.map((c) => c.toString(16).padStart(2, '0')).join('')}`;

function svg() {
  const drawn = shapes.map((shape) =>
    shape.kind === 'polygon'
      ? `<polygon fill="${hex(shape.colour)}" points="${shape.points.join(' ')}"/>`
      : `<rect fill="${hex(shape.colour)}" x="${shape.x}" y="${shape.y}" width="${shape.w}" height="${shape.h}"` +
        (shape.r ? ` rx="${shape.r}"/>` : '/>'),
  );
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${grid} ${grid}">${drawn.join('')}</svg>\n`;
}

// Whether the point (x, y), in grid units, lies in the shape.
function inside(shape, x, y) {
  if (shape.kind === 'polygon') {
    const p = shape.points;
    let within = false;
    for (let i = 0, j = p.length - 2; i < p.length; j = i, i += 2) {
      const [xi, yi, xj, yj] = [p[i], p[i + 1], p[j], p[j + 1]];
      if (yi > y !== yj > y && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) within = !within;
    }
    return within;
  }
  if (x < shape.x || y < shape.y || x >= shape.x + shape.w || y >= shape.y + shape.h) return false;
  // Within a corner's square, the point must lie in its quarter circle.
  const r = shape.r;
  const cx = Math.min(Math.max(x, shape.x + r), shape.x + shape.w - r);
  const cy = Math.min(Math.max(y, shape.y + r), shape.y + shape.h - r);
  return (x - cx) ** 2 + (y - cy) ** 2 <= r * r;
}

// RGBA rows, each shape laid over those before it, its edges smoothed by
// sampling each pixel 4 × 4 times.
function pixels(size) {
  const samples = 4;
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let py = 0; py < size; py += 1) {
    rows[py * (size * 4 + 1)] = 0; // no filter
    for (let px = 0; px < size; px += 1) {
      let [r, g, b, a] = [0, 0, 0, 0];
      for (const shape of shapes) {
        let hits = 0;
        for (let sy = 0; sy < samples; sy += 1)
          for (let sx = 0; sx < samples; sx += 1) {
            const x = ((px + (sx + 0.5) / samples) * grid) / size;
            const y = ((py + (sy + 0.5) / samples) * grid) / size;
            if (inside(shape, x, y)) hits += 1;
          }
        const cover = hits / (samples * samples);
        [r, g, b] = [r, g, b].map((c, i) => c * (1 - cover) + shape.colour[i] * cover);
        a = a * (1 - cover) + cover;
      }
      // The colours above are premultiplied; PNG's are not.
      const at = py * (size * 4 + 1) + 1 + px * 4;
      const un = (c) => (a === 0 ? 0 : Math.round(c / a));
      rows.set([un(r), un(g), un(b), Math.round(a * 255)], at);
    }
  }
  return rows;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits a channel, RGBA, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(pixels(size), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

module.exports = { svg, png, background: hex(shapes[0].colour) };
