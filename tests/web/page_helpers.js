// What the page's browser tests share: the checks, the canvas as colour
// numbers, the render tool's pictures, waiting, opening the page.
//
//   const h = pageHelpers(pageDir, renderTool);
//   const page = await h.openPage(browser, 'index.html', '?points-per-second=3000');
//   h.check(h.differences(await h.canvasIndices(page), h.renderIndices(1, false, 3001, 'en')).count === 0, '...');
//   h.finish();   // cleans up and ends with the status
'use strict';
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readIndexedPng } = require('./indexed_png');
const { loadGlyphs, readRow } = require('./screen_text');

// Quiet: no connections of Chromium's own, which a closed network refuses.
function chromiumFlags() {
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');  // Chromium refuses root otherwise
  return flags;
}

function pageHelpers(pageDir, renderTool) {
  const source = path.resolve(__dirname, '..', '..');
  const glyphs = loadGlyphs(path.join(source, 'assets', 'vga-cp437-8x16.psf'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orbitweave-web-test-'));
  let failures = 0;

  function check(ok, what) {
    console.log((ok ? 'ok   ' : 'FAIL ') + what);
    if (!ok) failures += 1;
    return ok;
  }

  const renders = new Map();
  function renderPng(degrees, link, points, language) {
    const key = [degrees, link, points, language].join(' ');
    if (!renders.has(key)) {
      const out = path.join(scratch, 'render.png');
      execFileSync(renderTool, ['--increment', String(degrees), ...(link ? ['--link'] : []), '--points', String(points),
                                '--language', language, '--output', out]);
      renders.set(key, fs.readFileSync(out));
    }
    return renders.get(key);
  }
  function renderIndices(degrees, link, points, language) {
    return readIndexedPng(renderPng(degrees, link, points, language)).indices;
  }

  // The canvas as colour numbers, through the VGA palette.
  async function canvasIndices(page) {
    const rgba = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    });
    const palette = readIndexedPng(renderPng(1, false, 1, 'en')).palette;
    const lookup = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));
    const indices = new Uint8Array(rgba.length / 4);
    for (let p = 0; p < indices.length; ++p) {
      const colour = lookup.get((rgba[4 * p] << 16) | (rgba[4 * p + 1] << 8) | rgba[4 * p + 2]);
      indices[p] = colour === undefined ? 255 : colour;
    }
    return indices;
  }

  // Pixels that differ, and where the first one is.
  function differences(a, b) {
    let count = 0, first = -1;
    for (let p = 0; p < a.length; ++p) {
      if (a[p] !== b[p]) {
        count += 1;
        if (first < 0) first = p;
      }
    }
    return { count, where: first < 0 ? '' : ` (first at x ${first % 640}, y ${Math.floor(first / 640)})` };
  }

  async function testLog(page) { return page.evaluate(() => window.orbitweaveTestLog); }

  async function waitFor(page, what, predicate, timeoutMs = 15000) {
    const start = Date.now();
    for (;;) {
      if (await predicate()) return true;
      if (Date.now() - start > timeoutMs) return check(false, 'waited for ' + what);
      await page.waitForTimeout(50);
    }
  }

  // Types an increment (and "-" for lines) at the question, lets the run draw
  // for `drawMs` after the star's pause, stops it with a key; the stop's record.
  async function typeRunAndStop(page, degrees, link, drawMs) {
    const stopsBefore = (await testLog(page)).stops.length;
    await page.keyboard.type(String(degrees));
    await page.keyboard.press('Enter');
    await page.keyboard.type(link ? '-' : '');
    await page.keyboard.press('Enter');
    await page.waitForTimeout(1000 + drawMs);
    await page.keyboard.press('q');
    await waitFor(page, 'the run to stop', async () => (await testLog(page)).stops.length > stopsBefore);
    await page.waitForTimeout(100);  // one more paint
    return (await testLog(page)).stops.slice(-1)[0];
  }

  async function rowText(page, row) { return readRow(await canvasIndices(page), glyphs, row); }
  async function screenRows(page) {
    const indices = await canvasIndices(page);
    return Array.from({ length: 30 }, (_, r) => readRow(indices, glyphs, r + 1));
  }

  async function openPage(browserOrContext, file, query = '', options = {}) {
    const page = await browserOrContext.newPage({ viewport: { width: 1300, height: 1100 }, acceptDownloads: true,
                                                  ...options });
    page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
    page.on('console', (m) => { if (m.type() === 'error') console.log('     console: ' + m.text()); });
    await page.goto('file://' + path.resolve(pageDir, file) + query);
    return page;
  }

  function finish(name) {
    fs.rmSync(scratch, { recursive: true, force: true });
    console.log(failures === 0 ? `${name}: all checks passed` : `${name}: ${failures} checks failed`);
    process.exit(failures === 0 ? 0 : 1);
  }

  return { source, scratch, glyphs, check, renderPng, renderIndices, canvasIndices, differences, testLog, waitFor,
           typeRunAndStop, rowText, screenRows, openPage, finish };
}

module.exports = { pageHelpers, chromiumFlags };
