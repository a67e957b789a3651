// Reads PNGs as the render tool and the pages write them (bit depth 1 to 8,
// any filter, no interlace): the colour numbers of an indexed one, or any
// one as RGB, and the texts of its tEXt chunks.
//
//   const { indices, palette } = readIndexedPng(fs.readFileSync('screen.png'));
//   const { width, height, rgb, texts } = readRgbPng(buffer);   // texts['orbitweave-recipe']
'use strict';
const zlib = require('zlib');

function paeth(a, b, c) {
  const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The header, palette, texts and each row's bytes with the filters undone.
function decodePng(buffer) {
  const signature = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
  signature.forEach((b, i) => { if (buffer[i] !== b) throw new Error('not a PNG'); });
  let pos = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const data = [], palette = [], texts = {};
  while (pos < buffer.length) {
    const length = buffer.readUInt32BE(pos), kind = buffer.toString('latin1', pos + 4, pos + 8);
    const body = buffer.subarray(pos + 8, pos + 8 + length);
    if (zlib.crc32 && zlib.crc32(buffer.subarray(pos + 4, pos + 8 + length)) !== buffer.readUInt32BE(pos + 8 + length)) {
      throw new Error(kind + ': bad CRC');
    }
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); depth = body[8]; type = body[9]; interlace = body[12];
    } else if (kind === 'PLTE') {
      for (let i = 0; i + 2 < body.length; i += 3) palette.push([body[i], body[i + 1], body[i + 2]]);
    } else if (kind === 'IDAT') {
      data.push(body);
    } else if (kind === 'tEXt') {
      const zero = body.indexOf(0);
      texts[body.toString('latin1', 0, zero)] = body.toString('latin1', zero + 1);
    }
    pos += 12 + length;
  }
  if (interlace !== 0 || depth > 8) throw new Error('an interlaced or 16-bit PNG');
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[type];
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = Math.ceil(width * depth * channels / 8), bpp = Math.max(1, depth * channels / 8);
  const rows = [];
  let previous = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = Uint8Array.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= bpp ? line[x - bpp] : 0, b = previous[x], c = x >= bpp ? previous[x - bpp] : 0;
      if (filter === 1) line[x] = (line[x] + a) & 255;
      else if (filter === 2) line[x] = (line[x] + b) & 255;
      else if (filter === 3) line[x] = (line[x] + ((a + b) >> 1)) & 255;
      else if (filter === 4) line[x] = (line[x] + paeth(a, b, c)) & 255;
    }
    rows.push(line);
    previous = line;
  }
  return { width, height, depth, type, channels, palette, texts, rows };
}

// { width, height, indices: Uint8Array, palette: [[r, g, b], ...], texts }
function readIndexedPng(buffer) {
  const { width, height, depth, type, palette, texts, rows } = decodePng(buffer);
  if (type !== 3) throw new Error('not an indexed PNG');
  const indices = new Uint8Array(width * height);
  rows.forEach((line, y) => {
    for (let x = 0; x < width; ++x) {
      const bit = x * depth;
      indices[y * width + x] = (line[bit >> 3] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
    }
  });
  return { width, height, indices, palette, texts };
}

// { width, height, rgb: Uint8Array of 3 bytes a pixel, texts }: RGB, RGBA
// (its alpha left out) or indexed, 8 bits a channel.
function readRgbPng(buffer) {
  const png = decodePng(buffer);
  const { width, height, type, channels } = png;
  const rgb = new Uint8Array(width * height * 3);
  if (type === 3) {
    const { indices, palette } = readIndexedPng(buffer);
    indices.forEach((i, p) => rgb.set(palette[i], 3 * p));
  } else if ((type === 2 || type === 6) && png.depth === 8) {
    png.rows.forEach((line, y) => {
      for (let x = 0; x < width; ++x) rgb.set(line.subarray(x * channels, x * channels + 3), 3 * (y * width + x));
    });
  } else {
    throw new Error('a PNG of colour type ' + type);
  }
  return { width, height, rgb, texts: png.texts };
}

module.exports = { readIndexedPng, readRgbPng };
