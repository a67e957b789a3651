// The explorer's page in headless Chromium, in English and Dutch: the share
// link's figure (and a bad value said), the slider, the field, the keys,
// the wheel, buttons tapped on a touch screen at a phone's width, drags by
// finger and mouse, the address following each change, the saved PNG with
// its recipe, and canvas pixels equal to the render tool's pictures in all
// three views; axe-core finds nothing. Then the frames a second while
// nudging a figure of 10^5 points, and the time from a nudge to the whole
// picture of 10^6, printed, not asserted beyond a loose bound.
//
//   node tests/web/explore_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]
'use strict';
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const { pageHelpers, chromiumFlags } = require('./page_helpers');
const { readRgbPng } = require('./indexed_png');

const [pageDir, renderTool, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!pageDir || !renderTool) {
  console.error('usage: node explore_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]');
  process.exit(2);
}
const h = pageHelpers(pageDir, renderTool);
const { check, waitFor } = h;

const languages = [
  { file: 'explore.html', lines: 'lines', dots: 'dots', density: 'density', screen: 'screen', smooth: 'smooth',
    points: 'points', badIncrement: "'abc'", notSetting: "'colour' is not a setting", notSaved: 'not saved: Error 5' },
  { file: 'verkenner.html', lines: 'lijnen', dots: 'punten', density: 'dichtheid', screen: 'scherm', smooth: 'glad',
    points: 'punten', badIncrement: "'abc'", notSetting: "'colour' is geen instelling", notSaved: 'niet bewaard: Error 5' },
];

async function open(browserOrContext, file, query = '', options = {}) {
  const page = await h.openPage(browserOrContext, file, query, { viewport: { width: 1280, height: 720 }, ...options });
  await waitFor(page, 'the core', () => page.evaluate(() => !!(window.orbitweaveExplore && window.orbitweaveExplore.log.ready)));
  await settle(page);
  return page;
}
async function settle(page) {
  await page.waitForTimeout(30);
  await waitFor(page, 'the whole picture', () => page.evaluate(() => window.orbitweaveExplore.log.idle), 30000);
}
const status = (page) => page.textContent('#status');
// P's figure: as many points as the status line's period.
const onePeriod = (line) => {
  const period = /(?:period|periode) ([\d ]+\d)/.exec(line), points = /([\d ]+\d) (?:points|punten)/.exec(line);
  return period !== null && points !== null && period[1] === points[1].trim();
};
async function statusAfter(page, act) {
  await act();
  await settle(page);
  return status(page);
}

// The canvas's RGB bytes and size.
async function canvasRgb(page) {
  const { width, height, data } = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return { width: canvas.width, height: canvas.height, data: btoa(text) };
  });
  return { width, height, rgb: new Uint8Array(Buffer.from(data, 'base64')) };
}

let renders = 0;
function render(args) {
  const out = path.join(h.scratch, `render-${renders++}.png`);
  execFileSync(renderTool, [...args, '--output', out]);
  return readRgbPng(fs.readFileSync(out));
}

// Pixels of a and b that differ.
function differing(a, b) {
  if (a.length !== b.length) return `sizes ${a.length / 3} and ${b.length / 3} pixels`;
  let count = 0;
  for (let i = 0; i < a.length; i += 3) count += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
  return count;
}

// The render tool's 640 x 480 screen scaled and centred as the screen view places it.
function placedScreen(screen, width, height) {
  const scale = Math.max(1, Math.min(Math.floor(width / 640), Math.floor(height / 480)));
  const left = Math.trunc((width - 640 * scale) / 2), top = Math.trunc((height - 480 * scale) / 2);
  const rgb = new Uint8Array(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const sx = x - left >= 0 ? Math.floor((x - left) / scale) : -1, sy = y - top >= 0 ? Math.floor((y - top) / scale) : -1;
      if (sx >= 0 && sx < 640 && sy >= 0 && sy < 480) rgb.set(screen.rgb.subarray((sy * 640 + sx) * 3, (sy * 640 + sx) * 3 + 3), (y * width + x) * 3);
    }
  }
  return rgb;
}

// The render tool's picture of what the page shows, from the command the page gives.
async function renderOfPage(page) {
  const command = (await page.textContent('#render-command')).trim().split(/\s+/);
  const args = command.slice(1, command.indexOf('--output'));
  return render(args);
}

async function samePictures(page, what) {
  const shown = await canvasRgb(page);
  const view = await page.evaluate(() => window.orbitweaveExplore.state().view);
  const drawn = await renderOfPage(page);
  const expected = view === 0 ? placedScreen(drawn, shown.width, shown.height) : drawn.rgb;
  const diff = differing(shown.rgb, expected);
  check(diff === 0, `${what}: the canvas (${shown.width}x${shown.height}) equals the render tool's picture (${diff} pixels differ)`);
}

// Saves what is shown; the PNG, its recipe, and how many pixels the render tool's --redraw of it changes.
async function saveAndRedraw(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save')]);
  const file = path.join(h.scratch, 'saved.png');
  await download.saveAs(file);
  const png = readRgbPng(fs.readFileSync(file));
  const recipe = png.texts['orbitweave-recipe'] || '';
  return { png, recipe, name: download.suggestedFilename(), fromTool: differing(png.rgb, render(['--redraw', file]).rgb) };
}

async function axeClean(page, what) {
  await page.addScriptTag({ path: require.resolve('axe-core') });
  const result = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  const found = result.violations.map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  check(found.length === 0, `${what}: axe-core finds nothing${found.length ? ': ' + found.join('; ') : ''}`);
}

async function desktopChecks(browser, words) {
  const { file } = words;
  // The share link's figure, equal to the render tool's.
  let page = await open(browser, file, '?increment=721.3&link=1&points=200000&view=density');
  let line = await status(page);
  check(line.includes('721.3°') && line.includes(words.lines) && line.includes('200 000') && line.includes(words.density),
        `${file}: the share link's figure is shown: ${line}`);
  check(await page.inputValue('#increment-field') === '721.3' && await page.inputValue('#increment-slider') === '721.3',
        `${file}: the field and the slider show 721.3`);
  await samePictures(page, `${file} density 721.3 lines 200000`);
  await axeClean(page, file);

  // The address follows: keys on the canvas.
  await page.focus('#picture');
  line = await statusAfter(page, () => page.keyboard.press('ArrowUp'));
  check(line.startsWith('722.3°'), `${file}: Up nudges by 1: ${line}`);
  check(await page.evaluate(() => location.search) === '?increment=722.3&link=1&points=200000&view=density',
        `${file}: the address follows: ${await page.evaluate(() => location.search)}`);
  const table = [['Shift+ArrowUp', '722.4°'], ['Control+ArrowDown', '722.39°'], ['Control+Shift+ArrowDown', '722.389°'],
                 ['PageDown', '712.389°'], ['Backspace', '722.389°'], ['Alt+ArrowRight', '712.389°'], ['l', words.dots],
                 ['+', '400 000'], ['-', '200 000']];
  for (const [key, expected] of table) {
    line = await statusAfter(page, () => page.keyboard.press(key));
    check(line.includes(expected), `${file}: ${key} on the canvas: ${line}`);
  }
  // Typed on the canvas as on the desktop: digits, then Enter; then one period.
  await page.keyboard.type('721');
  line = await statusAfter(page, () => page.keyboard.press('Enter'));
  check(line.startsWith('721°'), `${file}: 721 typed on the canvas and Enter: ${line}`);
  line = await statusAfter(page, () => page.keyboard.press('p'));
  check(onePeriod(line) && line.includes('360 000'), `${file}: P on the canvas: ${line}`);
  await page.mouse.move(300, 300);
  line = await statusAfter(page, () => page.mouse.wheel(0, -100));
  check(line.startsWith('722°'), `${file}: a notch of the wheel away nudges up by 1: ${line}`);

  // The field takes what the desktop's field takes; a bad entry is said, not taken.
  await page.fill('#increment-field', '3600.1');
  line = await statusAfter(page, () => page.press('#increment-field', 'Enter'));
  check(line.startsWith('3600.1°'), `${file}: the field's 3600.1: ${line}`);
  await page.fill('#increment-field', '12x5');
  line = await statusAfter(page, () => page.click('#increment-draw'));
  check(line.startsWith('3600.1°') && (await page.textContent('#field-note')).length > 0 &&
        await page.getAttribute('#increment-field', 'aria-invalid') === 'true',
        `${file}: '12x5' is said and not taken: ${await page.textContent('#field-note')}`);
  await page.fill('#increment-field', '1e400');
  line = await statusAfter(page, () => page.press('#increment-field', 'Enter'));
  check(line.startsWith('3600.1°'), `${file}: '1e400' is not taken either`);
  // The slider, by its keys.
  await page.fill('#increment-field', '721');
  await statusAfter(page, () => page.press('#increment-field', 'Enter'));
  line = await statusAfter(page, () => page.press('#increment-slider', 'ArrowRight'));
  check(line.startsWith('721.1°'), `${file}: the slider's ArrowRight: ${line}`);

  // A mouse drag to the right nudges up by 0.1 for every 4 pixels.
  line = await statusAfter(page, async () => {
    await page.mouse.move(400, 300);
    await page.mouse.down();
    await page.mouse.move(440, 300, { steps: 8 });
    await page.mouse.up();
  });
  check(line.startsWith('722.1°'), `${file}: a drag of 40 pixels nudges by 1: ${line}`);

  // Each view against the render tool, the palette and the gamma.
  for (const [view, name] of [[0, words.screen], [1, words.smooth]]) {
    await statusAfter(page, () => page.click(`[data-view="${view}"]`));
    check((await status(page)).includes(name), `${file}: the ${name} view is shown`);
    await samePictures(page, `${file} ${name} view`);
    const saved = await saveAndRedraw(page);
    check(saved.fromTool === 0 && saved.png.width === (view === 0 ? 640 : 940),
          `${file}: the ${name} view's PNG (${saved.png.width}x${saved.png.height}) is the render tool's --redraw of its recipe: ${saved.recipe}`);
  }
  line = await statusAfter(page, () => page.press('[data-view="1"]', 'ArrowRight'));
  check(line.includes(words.density) && await page.evaluate(() => document.activeElement.getAttribute('data-view')) === '2',
        `${file}: the arrows go from view to view: ${line}`);
  await page.selectOption('#palette', 'fire');
  await page.fill('#gamma', '2.2');
  await statusAfter(page, () => page.press('#gamma', 'Enter'));
  check((await page.evaluate(() => location.search)).includes('palette=fire&gamma=2.2'), `${file}: palette and gamma in the address`);
  await samePictures(page, `${file} density, fire, gamma 2.2`);

  // The saved PNG: the recipe inside, and the render tool's picture.
  const saved = await saveAndRedraw(page);
  check(/^orbitweave-explore [^;]+; --increment 722\.1 .*--density/.test(saved.recipe), `${file}: the saved PNG carries the recipe: ${saved.recipe}`);
  const shown = await canvasRgb(page);
  const fromCanvas = differing(saved.png.rgb, shown.rgb);
  check(saved.fromTool === 0 && fromCanvas === 0, `${file}: the saved PNG (${saved.png.width}x${saved.png.height}, ` +
        `${saved.name}) equals the canvas (${fromCanvas} pixels differ) and the render tool's --redraw of it ` +
        `(${saved.fromTool} differ)`);
  check((await status(page)).includes(saved.name), `${file}: the status line names the saved file`);

  // C and V on the picture: the command that draws the view, and the one that writes the smooth view's SVG.
  await page.evaluate(() => {
    window.copiedTexts = [];
    navigator.clipboard.writeText = (text) => { window.copiedTexts.push(text); return Promise.resolve(); };
  });
  await page.focus('#picture');
  await page.keyboard.press('c');
  await page.keyboard.press('v');
  await waitFor(page, 'the copied commands', () => page.evaluate(() => window.copiedTexts.length === 2));
  const copiedTexts = await page.evaluate(() => window.copiedTexts);
  check(/^orbitweave-render --increment 722\.1 .*--density --print-size \d+x\d+ .*--output \S+\.png$/.test(copiedTexts[0]) &&
        /^orbitweave-render --increment 722\.1 .*--no-text --svg orbitweave-722\.1-(dots|lines)-smooth\.svg$/.test(copiedTexts[1]),
        `${file}: C copies the render command, V the SVG's: ${copiedTexts.join(' | ')}`);
  check(!(await page.evaluate(() => !!document.fullscreenElement)), `${file}: neither goes full screen`);

  // The share link, copied, opens the same figure.
  await page.click('#copy-link');
  const link = await page.inputValue('#share-link');
  check(link === await page.evaluate(() => location.href), `${file}: the share link is the address: ${link}`);
  await statusAfter(page, () => page.click('#help-button'));
  check(await page.isVisible('#help') && (await page.textContent('#help-lines')).includes('PageUp'), `${file}: the keys are shown`);
  await axeClean(page, `${file} with the keys shown`);
  await page.close();
  page = await open(browser, path.basename(new URL(link).pathname), new URL(link).search);
  line = await status(page);
  check(line.startsWith('722.1°') && line.includes(words.density), `${file}: the copied link opens the figure: ${line}`);
  await samePictures(page, `${file} the copied link's figure`);
  // A smaller window: the canvas follows, and so does the picture.
  await page.setViewportSize({ width: 1000, height: 600 });
  await page.waitForTimeout(100);
  await settle(page);
  const width = await page.evaluate(() => document.getElementById('picture').width);
  check(width === 1000 - 340, `${file}: the canvas follows the window: ${width} pixels wide`);
  await samePictures(page, `${file} after the window shrank`);
  await page.close();

  // Bad values in the query are said; the defaults stand.
  page = await open(browser, file, '?increment=abc&points=0&colour=red&view=density&link=2&gamma=%3Cb%3E');
  const notes = await page.textContent('#notes');
  line = await status(page);
  check(line.startsWith('721°') && line.includes('1 000 000'), `${file}: after bad values the defaults: ${line}`);
  check(notes.includes(words.badIncrement) && notes.includes('--points') && notes.includes(words.notSetting) &&
        notes.includes('link') && notes.includes("'<b>'") && await page.$('#notes b') === null,
        `${file}: each bad value is said, as text: ${notes.replace(/\n/g, ' | ')}`);
  await axeClean(page, `${file} with notes`);
  await page.close();

  // A figure the run cannot draw says its error, and Save says it saved nothing.
  page = await open(browser, file, '?increment=1e300');
  line = await statusAfter(page, () => page.click('#save'));
  check(line.startsWith('Error 5') && line.includes(words.notSaved), `${file}: the run's error is said, and no PNG saved: ${line}`);
  await page.close();
}

async function touchChecks(browser, words) {
  const { file } = words;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                             deviceScaleFactor: 2 });
  const page = await open(context, file, '?increment=721&points=100000', { viewport: { width: 390, height: 844 } });
  const canvas = await page.evaluate(() => [document.getElementById('picture').width, document.getElementById('picture').height,
                                           document.documentElement.scrollWidth]);
  check(canvas[0] === 780 && canvas[2] <= 390, `${file} at a phone's width: the canvas is ${canvas[0]}x${canvas[1]} device pixels, nothing wider than the screen`);
  const taps = [['[data-nudge="1"]', '722°'], ['[data-character="p"]', onePeriod], ['[data-nudge="0.1"]', '722.1°'], ['[data-nudge="-0.01"]', '722.09°'],
                ['[data-nudge="0.001"]', '722.091°'], ['[data-nudge="-10"]', '712.091°'], ['#back', '722.091°'],
                ['#forward', '712.091°'], ['#link', words.lines], ['[data-character="+"]', '360 000'],
                ['[data-character="-"]', '180 000'], ['[data-view="0"]', words.screen], ['[data-pace="1"]', '40 000/s'],
                ['[data-pace="-1"]', '20 000/s']];
  for (const [target, expected] of taps) {
    const line = await statusAfter(page, () => page.tap(target));
    check(typeof expected === 'function' ? expected(line) : line.includes(expected), `${file}: a tap on ${target}: ${line}`);
  }
  // Watching: the figure fills at the pace, then a tap stops it and all is shown.
  await page.tap('#watch');
  await page.waitForTimeout(400);
  const watching = await status(page);
  check(/\d \/ \d/.test(watching) && await page.getAttribute('#watch', 'aria-pressed') === 'true',
        `${file}: a tap on #watch fills at the pace: ${watching}`);
  await page.tap('#watch');
  await settle(page);
  await samePictures(page, `${file} on a phone, the screen view`);
  // A finger dragged across the picture: 40 CSS pixels to the right, +1.
  await page.evaluate(() => window.scrollTo(0, 0));
  const before = (await status(page)).split('°')[0];
  const box = await page.locator('#picture').boundingBox();
  const cdp = await context.newCDPSession(page);
  const at = (x) => [{ x: box.x + x, y: box.y + box.height / 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(100) });
  for (let x = 105; x <= 140; x += 5) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(x) });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await settle(page);
  const after = (await status(page)).split('°')[0];
  check(Math.abs(Number(after) - Number(before) - 1) < 1e-9, `${file}: a finger's drag of 40 pixels nudges from ${before} to ${after}`);
  await axeClean(page, `${file} on a phone`);
  await context.close();
}

// Frames a second while every frame nudges, and a nudge's time to the whole picture.
async function speed(browser) {
  const results = [];
  for (const view of ['density', 'smooth', 'screen']) {
    const page = await open(browser, 'explore.html', `?increment=721&points=100000&view=${view}`);
    const fps = await page.evaluate(() => new Promise((resolve) => {
      const log = window.orbitweaveExplore.log, start = performance.now(), first = log.pictures;
      const [frames, work] = [log.frames, log.workMs];
      const canvas = document.getElementById('picture');
      const nudge = () => {
        canvas.dispatchEvent(new KeyboardEvent('keydown', { key: 'ArrowUp', shiftKey: true, bubbles: true }));
        if (performance.now() - start < 3000) requestAnimationFrame(nudge);
        else resolve([(log.pictures - first) * 1000 / (performance.now() - start), (log.workMs - work) / (log.frames - frames)]);
      };
      requestAnimationFrame(nudge);
    }));
    results.push(`${view} ${fps[0].toFixed(1)} (${fps[1].toFixed(1)} ms of work a frame)`);
    if (view === 'density') check(fps[0] > 2, `10^5 points, density view, nudged every frame: ${fps[0].toFixed(1)} frames a second`);
    await page.close();
  }
  console.log(`     frames a second for 10^5 points while nudging, 1280x720 viewport: ${results.join(', ')}`);
  for (const view of ['density', 'smooth', 'screen']) {
    const page = await open(browser, 'explore.html', `?increment=721&points=1000000&view=${view}`);
    await page.focus('#picture');
    const times = [];
    for (let i = 0; i < 5; ++i) {
      await page.keyboard.press('ArrowUp');
      await settle(page);
      times.push((await page.evaluate(() => window.orbitweaveExplore.log.latencies.slice(-1)[0])).toFixed(0));
    }
    console.log(`     a nudge to the whole picture of 10^6 points, ${view} view: ${times.join(', ')} ms`);
    await page.close();
  }
}

async function main() {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags() });
  try {
    for (const words of languages) {
      await desktopChecks(browser, words);
      await touchChecks(browser, words);
    }
    // The pages link to each other and to the program's pages.
    const page = await h.openPage(browser, 'index.html');
    check(await page.getAttribute('a[href="explore.html"]', 'href') === 'explore.html', 'index.html links to the explorer');
    await page.goto('file://' + path.resolve(pageDir, 'nl.html'));
    check(await page.$('a[href="verkenner.html"]') !== null, 'nl.html links to the Dutch explorer');
    await page.close();
    await speed(browser);
  } finally {
    await browser.close();
  }
  h.finish('the explorer page');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
