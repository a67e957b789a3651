// The web page's point engine in headless Chromium: full-speed runs on the
// vector path and on the exact one (?point-engine=exact), each stopped with
// a key, whose canvas must equal the render tool's picture after as many
// points, for a table of increments (dots and linked, tiny, huge, negative,
// runs long enough to cross many binades of the phases); and the points a
// second of full-speed runs, printed, not asserted.
//
//   node tests/web/engine_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]
//
// Ends with status 1 when a check failed.
'use strict';
const { chromium } = require('playwright-core');
const { pageHelpers, chromiumFlags } = require('./page_helpers');

const [pageDir, renderTool, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!pageDir || !renderTool) {
  console.error('usage: node engine_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]');
  process.exit(2);
}
const h = pageHelpers(pageDir, renderTool);
const { check, canvasIndices, differences, rowText } = h;
const waitFor = (page, what, predicate) => h.waitFor(page, what, predicate, 20000);

async function openPage(browser, query) {
  const page = await h.openPage(browser, 'index.html', query);
  await waitFor(page, 'the introduction', async () => (await rowText(page, 3)).includes('orbitweave:'));
  await page.keyboard.press('x');
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  return page;
}

// One run at full speed, stopped after `drawMs`; the canvas against the
// render tool after as many points. Returns the stop's record.
async function drawingRun(page, engine, degrees, link, drawMs) {
  const stop = await h.typeRunAndStop(page, degrees, link, drawMs);
  const diff = differences(await canvasIndices(page), h.renderIndices(degrees, link, stop.points, 'en'));
  check(diff.count === 0, `${engine}: ${degrees} degrees ${link ? 'linked' : 'dots'} after ${stop.points} points ` +
        `equals the render tool's picture (${diff.count} pixels differ${diff.where}); ` +
        `${Math.round(stop.pointsPerSecond)} points a second`);
  await page.keyboard.press('Space');  // the key after the stop tone
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  return stop;
}

async function main() {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags() });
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
  }
  h.finish('point engine on the web page');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
