// The web page in headless Chromium, opened from a file: the introduction read
// back by glyph, the introduction tune's schedule from the page's test log,
// drawing runs typed in and stopped with a key whose canvas must equal the
// render tool's picture after the same number of points, in both languages,
// dots and linked, paced as well; the saved PNG, the end and the new start.
//
//   node tests/web/page_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]
//
// Prints what it measures (points a second, the first frame) and ends with
// status 1 after the first failure.
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { readIndexedPng } = require('./indexed_png');
const { readRow, introductionRows } = require('./screen_text');
const { pageHelpers, chromiumFlags } = require('./page_helpers');

const [pageDir, renderTool, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!pageDir || !renderTool) {
  console.error('usage: node page_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]');
  process.exit(2);
}
const { source, glyphs, check, renderPng, canvasIndices, differences, testLog, waitFor, typeRunAndStop, rowText, openPage,
  finish } =
  pageHelpers(pageDir, renderTool);
const unitPeriods = 2048;
const version = execFileSync(renderTool, ['--version']).toString().trim().split(' ').pop();

// The introduction, row by row as the message catalogue says, and the
// introduction tune as the tune timer schedules it.
async function checkIntroduction(page, functionName) {
  const expected = introductionRows(path.join(source, 'flow', 'message_set.cpp'), functionName);
  await waitFor(page, 'the press-a-key line', async () => (await rowText(page, 27)) === expected[27]);
  const indices = await canvasIndices(page);
  for (const [row, text] of Object.entries(expected)) {
    const shown = readRow(indices, glyphs, Number(row));
    check(shown === text, `${functionName}: row ${row} reads ${JSON.stringify(shown)}`);
  }
  // Nine notes of 55 units, 49 of them sounding, from the unit after the tick
  // at which the units start.
  const tones = (await testLog(page)).tones;
  const unitsOn = tones[0];
  const divisors = [2127, 1807, 1595, 1427, 1129, 1427, 1595, 1903, 2259];
  const expectedTones = ['units on -1'];
  divisors.forEach((divisor, k) => {
    expectedTones.push(`tone ${divisor} +${55 * k}`);
    if (k < 8) expectedTones.push(`tone 36 +${55 * k + 49}`);
  });
  const firstNote = unitsOn.periods + unitPeriods;
  const shown = tones.slice(0, expectedTones.length).map((t) => {
    const units = (t.periods - firstNote) / unitPeriods;
    return t.kind === 'units on' ? `units on ${units}` : `${t.kind} ${t.divisor} ${units < 0 ? '' : '+'}${units}`;
  });
  check(unitsOn.kind === 'units on' && unitsOn.periods % 65536 === 0, 'the tune units start at a clock tick');
  check(JSON.stringify(shown) === JSON.stringify(expectedTones), `${functionName}: the tune's schedule ${shown.join(', ')}`);
}

// One drawing run: the answers typed, a key after `drawMs`, the canvas against
// the render tool after as many points as the page drew.
async function drawingRun(page, language, degrees, link, drawMs, { typo = '' } = {}) {
  if (typo !== '') {  // typed, then taken back
    await page.keyboard.type(typo);
    for (const _ of typo) await page.keyboard.press('Backspace');
  }
  const stop = await typeRunAndStop(page, degrees, link, drawMs);
  const points = stop.points;
  const expected = readIndexedPng(renderPng(degrees, link, points, language)).indices;
  const diff = differences(await canvasIndices(page), expected);
  check(diff.count === 0, `${language} ${degrees} degrees ${link ? 'linked' : 'dots'}: the canvas after ${points} ` +
        `points equals the render tool's picture (${diff.count} pixels differ${diff.where})`);
  console.log(`     ${Math.round((points - 1) / (stop.ms / 1000))} points a second`);
  await page.keyboard.press('Space');  // the key after the stop tone
  return points;
}

async function main() {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags() });
  try {
    // English: the introduction, two runs, the saved PNG, the end and a new start.
    let page = await openPage(browser, 'index.html');
    await checkIntroduction(page, 'english_messages');
    const firstFrame = (await testLog(page)).firstFrameMs;
    console.log(`     first frame ${Math.round(firstFrame)} ms after the page was opened`);
    await page.keyboard.press('x');
    await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
    await drawingRun(page, 'en', 1, false, 1500, { typo: '95' });
    const points721 = await drawingRun(page, 'en', 721, true, 800);

    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
    const savedBytes = fs.readFileSync(await download.path());
    const saved = readIndexedPng(savedBytes);
    const recipe = `orbitweave-recipe\0orbitweave ${version}; --increment 721 --link --points ${points721} --language en`;
    check(savedBytes.includes(recipe), 'the saved PNG carries the recipe of the run on the screen: ' +
          JSON.stringify(recipe));
    const redrawn = fs.mkdtempSync(path.join(os.tmpdir(), 'orbitweave-web-redraw-'));
    const savedPath = path.join(redrawn, 'saved.png'), again = path.join(redrawn, 'again.png');
    fs.writeFileSync(savedPath, savedBytes);
    execFileSync(renderTool, ['--redraw', savedPath, '--output', again]);
    check(differences(readIndexedPng(fs.readFileSync(again)).indices,
                      readIndexedPng(renderPng(721, true, points721, 'en')).indices).count === 0,
          'the render tool redraws the saved PNG from its recipe');
    fs.rmSync(redrawn, { recursive: true, force: true });
    check(/^orbitweave-\d{8}-\d{6}\.png$/.test(download.suggestedFilename()), 'the PNG is named ' + download.suggestedFilename());
    const canvasNow = await canvasIndices(page);
    check(saved.width === 640 && saved.height === 480 && saved.palette.length === 16 &&
          differences(saved.indices, canvasNow).count === 0, 'the saved PNG is the indexed screen');

    await page.focus('#screen');  // the keys go to the program again
    await page.keyboard.type('0');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the end', async () => (await testLog(page)).ends.length === 1);
    const end = (await testLog(page)).ends[0];
    check(end.status === 0 && await page.isVisible('#ended'), 'the end (status 0) says how to start again: ' +
          JSON.stringify(await page.textContent('#ended')));
    await page.keyboard.press('x');
    await waitFor(page, 'a new start', async () => (await rowText(page, 3)).includes('orbitweave:'));
    check(!(await page.isVisible('#ended')), 'a key starts the program again');
    await page.close();

    // Dutch: the introduction, a linked and a dotted run.
    page = await openPage(browser, 'nl.html');
    await checkIntroduction(page, 'dutch_messages');
    await page.keyboard.press('x');
    await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
    // A key of a layout that types é (as AZERTY's 2 does) gives code page 437's 130.
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: '\u00e9', code: 'Digit2' })));
    await waitFor(page, 'the typed character', async () => (await rowText(page, 1)).includes('\x82'));
    const typed = await rowText(page, 1);
    check(typed.includes('? \x82'), 'é is typed as code page 437 byte 130: ' + JSON.stringify(typed));
    await page.keyboard.press('Backspace');
    await drawingRun(page, 'nl', -12.5, true, 800);
    await drawingRun(page, 'nl', 3600.1, false, 800);
    // A fatal error ends the program with its report on the page.
    await page.keyboard.type('1e300');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the error stop', async () => (await testLog(page)).ends.length === 1);
    const stop = (await testLog(page)).ends[0];
    check(stop.status === 5 && stop.report === 'Error 5 at pgm-ctr: 19\n' &&
          (await page.textContent('#ended-report')).includes('Error 5 at pgm-ctr: 19'),
          'an increment of 1e300 stops with Error 5 at pgm-ctr: 19, shown on the page');
    await page.close();

    // Paced: about 3000 points a second, still the desktop's picture.
    page = await openPage(browser, 'index.html', '?points-per-second=3000');
    await waitFor(page, 'the introduction', async () => (await rowText(page, 3)).includes('orbitweave:'));
    await page.keyboard.press('x');
    await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
    const points = await drawingRun(page, 'en', 1, true, 1000);
    check(points > 1500 && points < 4500, `at 3000 points a second, ${points} points in about a second`);
    // Ctrl+Scroll Lock is Ctrl+Break: the question ends the program at once.
    await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
    await page.keyboard.press('Control+ScrollLock');
    await waitFor(page, 'the end', async () => (await testLog(page)).ends.length === 1);
    check((await testLog(page)).ends[0].status === 0, 'Ctrl+Scroll Lock ends the program (status 0)');
    await page.close();
  } finally {
    await browser.close();
  }
  finish('web page');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
