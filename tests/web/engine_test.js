// The web page's point engine in headless Chromium: full-speed runs on the
// vector path and on the exact one (?point-engine=exact), each stopped with
// a key, whose canvas must equal the render tool's picture after as many
// points, for a table of increments (dots and linked, tiny, huge, negative,
// runs long enough to cross many binades of the phases); and the points a
// second of full-speed runs, printed, not asserted.
//
//   node tests/web/engine_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]
//
// Ends with status 1 after the first failure.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readIndexedPng } = require('./indexed_png');
const { loadGlyphs, readRow } = require('./screen_text');

const [pageDir, renderTool, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!pageDir || !renderTool) {
  console.error('usage: node engine_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]');
  process.exit(2);
}
const source = path.resolve(__dirname, '..', '..');
const glyphs = loadGlyphs(path.join(source, 'assets', 'vga-cp437-8x16.psf'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orbitweave-engine-test-'));

let failures = 0;
function check(ok, what) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures += 1;
  return ok;
}

function renderPng(degrees, link, points) {
  const out = path.join(scratch, 'render.png');
  execFileSync(renderTool, ['--increment', String(degrees), ...(link ? ['--link'] : []), '--points', String(points),
                            '--language', 'en', '--output', out]);
  return fs.readFileSync(out);
}

const palette = readIndexedPng(renderPng(1, false, 1)).palette;
const colourIndex = new Map(palette.map(([r, g, b], i) => [(r << 16) | (g << 8) | b, i]));

async function canvasIndices(page) {
  const rgba = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
  const indices = new Uint8Array(rgba.length / 4);
  for (let p = 0; p < indices.length; ++p) {
    const colour = colourIndex.get((rgba[4 * p] << 16) | (rgba[4 * p + 1] << 8) | rgba[4 * p + 2]);
    indices[p] = colour === undefined ? 255 : colour;
  }
  return indices;
}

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

async function waitFor(page, what, predicate, timeoutMs = 20000) {
  const start = Date.now();
  for (;;) {
    if (await predicate()) return true;
    if (Date.now() - start > timeoutMs) return check(false, 'waited for ' + what);
    await page.waitForTimeout(50);
  }
}

async function rowText(page, row) { return readRow(await canvasIndices(page), glyphs, row); }

async function openPage(browser, query) {
  const page = await browser.newPage({ viewport: { width: 1300, height: 1100 } });
  page.on('pageerror', (e) => check(false, 'page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') console.log('     console: ' + m.text()); });
  await page.goto('file://' + path.resolve(pageDir, 'index.html') + query);
  await waitFor(page, 'the introduction', async () => (await rowText(page, 3)).includes('orbitweave:'));
  await page.keyboard.press('x');
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  return page;
}

// One run at full speed, stopped after `drawMs`; the canvas against the
// render tool after as many points. Returns the stop's record.
async function drawingRun(page, engine, degrees, link, drawMs) {
  const stopsBefore = (await testLog(page)).stops.length;
  await page.keyboard.type(String(degrees));
  await page.keyboard.press('Enter');
  await page.keyboard.type(link ? '-' : '');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1000 + drawMs);  // the star's pause, then drawing
  await page.keyboard.press('q');
  await waitFor(page, 'the run to stop', async () => (await testLog(page)).stops.length > stopsBefore);
  await page.waitForTimeout(100);  // one more paint
  const stop = (await testLog(page)).stops.slice(-1)[0];
  const diff = differences(await canvasIndices(page), readIndexedPng(renderPng(degrees, link, stop.points)).indices);
  check(diff.count === 0, `${engine}: ${degrees} degrees ${link ? 'linked' : 'dots'} after ${stop.points} points ` +
        `equals the render tool's picture (${diff.count} pixels differ${diff.where}); ` +
        `${Math.round(stop.pointsPerSecond)} points a second`);
  await page.keyboard.press('Space');  // the key after the stop tone
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  return stop;
}

async function main() {
  const flags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                 '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath, args: flags });
  const table = [[1, false], [1, true], [721, false], [721, true], [3600.1, false], [-12.5, true], [-721, false],
                 [0.001, false], [1e-12, true], [1e6, false], [360, true]];
  try {
    // The vector path: the table, then the speed of long runs.
    let page = await openPage(browser, '');
    for (const [degrees, link] of table) await drawingRun(page, 'simd128', degrees, link, 600);
    const speeds = [];
    for (const [degrees, link] of [[1, false], [721, true]]) {
      const stop = await drawingRun(page, 'simd128', degrees, link, 4000);
      speeds.push(`${degrees} degrees ${link ? 'linked' : 'dots'}: ${(stop.pointsPerSecond / 1e6).toFixed(1)} M`);
    }
    console.log(`     full speed, points a second: ${speeds.join('; ')}`);
    await page.close();

    // The exact path, forced: the same pictures.
    page = await openPage(browser, '?point-engine=exact');
    for (const [degrees, link] of table.slice(0, 6)) await drawingRun(page, 'exact', degrees, link, 600);
    await page.close();
  } finally {
    await browser.close();
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log(failures === 0 ? 'point engine on the web page: all checks passed' :
              `point engine on the web page: ${failures} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
