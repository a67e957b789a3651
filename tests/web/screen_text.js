// The program's text screen read back by glyph, and the texts it should show,
// taken from the message catalogue's source.
'use strict';
const fs = require('fs');
const path = require('path');

const columns = 80, rows = 30, cellWidth = 8, cellHeight = 16, width = 640;

// The 256 glyphs of the PSF1 font, 16 bytes each, as strings of row bits.
function loadGlyphs(fontPath) {
  const font = fs.readFileSync(fontPath);
  if (font[0] !== 0x36 || font[1] !== 0x04 || font[3] !== cellHeight) throw new Error('not an 8x16 PSF1 font');
  const byShape = new Map();
  for (let code = 0; code < 256; ++code) {  // of two equal glyphs the lower code wins
    const shape = font.subarray(4 + code * cellHeight, 4 + (code + 1) * cellHeight).toString('hex');
    if (!byShape.has(shape)) byShape.set(shape, code);
  }
  // A blank cell reads as a space.
  byShape.set(Buffer.alloc(cellHeight).toString('hex'), 32);
  return byShape;
}

// Row `row` (from 1) of a screen of colour numbers: its bytes as a latin1
// string with trailing blanks cut, '?' for a cell that is no glyph.
function readRow(indices, glyphs, row) {
  let text = '';
  for (let column = 0; column < columns; ++column) {
    const shape = Buffer.alloc(cellHeight);
    for (let y = 0; y < cellHeight; ++y) {
      let bits = 0;
      for (let x = 0; x < cellWidth; ++x) {
        if (indices[((row - 1) * cellHeight + y) * width + column * cellWidth + x] !== 0) bits |= 0x80 >> x;
      }
      shape[y] = bits;
    }
    const code = glyphs.get(shape.toString('hex'));
    text += code === undefined ? '?' : String.fromCharCode(code);
  }
  return text.replace(/ +$/, '');
}

// The string literals of english_messages() or dutch_messages(), in order.
function messageLiterals(sourcePath, functionName) {
  const source = fs.readFileSync(sourcePath, 'latin1');
  const start = source.indexOf(functionName + '() {');
  const end = source.indexOf('return messages;', start);
  const literals = [];
  const pattern = /"((?:[^"\\]|\\.)*)"/g;
  let match;
  while ((match = pattern.exec(source.slice(start, end))) !== null) {
    literals.push(match[1].replace(/\\x([0-9A-Fa-f]{2})/g, (_, hex) => String.fromCharCode(parseInt(hex, 16)))
      .replace(/\\(.)/g, '$1'));
  }
  return literals;
}

// The introduction as the driver writes it: row number to text.
function introductionRows(sourcePath, functionName) {
  const l = messageLiterals(sourcePath, functionName);
  const [title, introduction, credits, pressKey] = [l[1], l.slice(2, l.length - 5), l[l.length - 5], l[l.length - 4]];
  const expected = { 3: title };
  introduction.forEach((text, i) => { expected[7 + i] = text; });
  expected[24] = ' '.repeat(16) + credits;
  expected[27] = ' '.repeat(17) + pressKey;
  for (const row of Object.keys(expected)) expected[row] = expected[row].replace(/ +$/, '');
  return expected;
}

module.exports = { loadGlyphs, readRow, introductionRows, rows };
