// The web page for everyone, in headless Chromium: links to a picture against
// the render tool, bad values in the address against the desktop's words, a
// phone driven by taps alone, the live region against the screen, axe-core,
// Tab out of the screen and back, the browser's shortcuts left alone, paste,
// the scale at several window sizes and device-pixel ratios, a paced run
// after a freeze, the CPU the page takes at a prompt (printed), and the page
// served over http, installable and offline.
//
//   node tests/web/page_reach_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { pageHelpers, chromiumFlags } = require('./page_helpers');

const [pageDir, renderTool, chromiumPath = '/usr/bin/chromium'] = process.argv.slice(2);
if (!pageDir || !renderTool) {
  console.error('usage: node page_reach_test.js BUILD_WEB_DIR RENDER_TOOL [CHROMIUM]');
  process.exit(2);
}
const h = pageHelpers(pageDir, renderTool);
const { check, waitFor, testLog, rowText } = h;

const question = async (page) => (await rowText(page, 1)).startsWith('->');
const pressKeyLine = async (page) => (await rowText(page, 27)).includes('->');

async function sameAsRender(page, degrees, link, points, language, what) {
  const diff = h.differences(await h.canvasIndices(page), h.renderIndices(degrees, link, points, language));
  return check(diff.count === 0, `${what}: the canvas equals the render tool's ${degrees} degrees ` +
               `${link ? 'linked' : 'dots'} after ${points} points (${diff.count} pixels differ${diff.where})`);
}

async function noAxeViolations(page, what) {
  await page.addScriptTag({ path: require.resolve('axe-core/axe.min.js') });
  const violations = await page.evaluate(async () => (await window.axe.run()).violations.map((v) => v.id));
  check(violations.length === 0, `${what}: axe-core finds no violation ${JSON.stringify(violations)}`);
}

// Links to a picture: the page types the answers and stops at the points.
async function sharedLinks(browser) {
  let page = await h.openPage(browser, 'index.html', '?increment=721&link=1&points=3000');
  await waitFor(page, 'the stopped run', async () => (await testLog(page)).runs.some((r) => r.points !== null), 30000);
  await page.waitForTimeout(200);
  const run = (await testLog(page)).runs[0];
  check(run.points === 3000 && run.increment === '721' && run.linked, 'the link stops after exactly 3000 points: ' +
        JSON.stringify(run));
  await sameAsRender(page, 721, true, 3000, 'en', 'index.html?increment=721&link=1&points=3000');
  check(await page.isVisible('#copy-link'), 'the stopped run offers "Copy a link to this picture"');
  const link = await page.inputValue('#share-link');
  check(link.endsWith('index.html?increment=721&link=1&points=3000'), 'the link: ' + link);
  const command = await page.textContent('#render-command');
  check(command === 'orbitweave-render --increment 721 --link --points 3000 --output orbitweave.png',
        'the render command: ' + command);
  check((await page.getAttribute('#screen', 'aria-label')) === '721 degrees, linked, 3,000 points',
        'the screen is labelled ' + JSON.stringify(await page.getAttribute('#screen', 'aria-label')));
  await noAxeViolations(page, 'a stopped picture with its link');
  // The key after the stop tone, then a run of the user's own offers its link.
  await page.keyboard.press('Space');
  await waitFor(page, 'the increment question', () => question(page));
  await page.keyboard.type('90');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(1500);
  await page.keyboard.press('q');
  await waitFor(page, 'the second stop', async () => (await testLog(page)).runs.length === 2 &&
                (await testLog(page)).runs[1].points !== null);
  const second = (await testLog(page)).runs[1];
  await page.waitForTimeout(100);
  await sameAsRender(page, 90, false, second.points, 'en', 'a run stopped by a key');
  const secondLink = await page.inputValue('#share-link');
  check(secondLink.endsWith(`?increment=90&link=0&points=${second.points}`), 'its link gives its points: ' + secondLink);
  // The link opened again gives the same pixels.
  const again = await h.openPage(browser, 'index.html', `?increment=90&link=0&points=${second.points}`);
  await waitFor(again, 'the shared run', async () => (await testLog(again)).runs.some((r) => r.points !== null), 30000);
  await again.waitForTimeout(200);
  await sameAsRender(again, 90, false, second.points, 'en', 'the link opened');
  await again.close();
  await page.close();

  // Dutch, paced: the same names, the points exact at any pace.
  page = await h.openPage(browser, 'nl.html', '?increment=-12.5&link=1&points=2500&points-per-second=5000');
  await waitFor(page, 'the stopped run', async () => (await testLog(page)).runs.some((r) => r.points !== null), 30000);
  await page.waitForTimeout(200);
  check((await testLog(page)).runs[0].points === 2500, 'nl.html, paced: the run stops after exactly 2500 points');
  await sameAsRender(page, -12.5, true, 2500, 'nl', 'nl.html?increment=-12.5&link=1&points=2500');
  check((await page.textContent('#render-command')).includes('--language nl'), 'the Dutch command names the language');
  await page.close();
}

// Bad values: a note in the desktop's words, and the program as usual.
async function badValues(browser) {
  const texts = fs.readFileSync(path.join(h.source, 'app', 'window_option_texts.cpp'), 'utf8');
  const pattern = texts.match(/"('\{\}' is not a whole number from 1 to \d{5,})"/)[1];  // points a second
  const page = await h.openPage(browser, 'index.html', '?points-per-second=0&increment=abc&link=1&points=3000');
  await waitFor(page, 'the press-a-key line', () => pressKeyLine(page));
  const notes = await page.textContent('#notes');
  check(notes.includes('points-per-second: ' + pattern.replace('{}', '0') + '; drawing at full speed'),
        'a bad points-per-second says what the desktop says: ' + JSON.stringify(notes));
  check(notes.includes("increment: 'abc' is not a decimal number; the program starts as usual"),
        'a bad increment is named');
  await page.waitForTimeout(1500);
  check((await testLog(page)).runs.length === 0 && await pressKeyLine(page), 'and the program waits at its introduction');
  await page.close();
}

// The scale at window sizes and device-pixel ratios: whole device pixels per
// screen pixel, each one a uniform block of the canvas's colour.
async function sizes(browser) {
  const cases = [[1920, 1080, 1, 2], [1280, 800, 1, 1], [1280, 800, 1.25, 2], [1280, 800, 1.5, 2], [1280, 800, 2, 3],
                 [1024, 768, 2, 3]];
  for (const [width, height, dpr, expected] of cases) {
    const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: dpr });
    const page = await h.openPage(context, 'index.html', '', { viewport: { width, height } });
    await waitFor(page, 'the press-a-key line', () => pressKeyLine(page));
    await page.keyboard.press('x');  // a screen that does not blink
    await waitFor(page, 'the increment question', () => question(page));
    await page.waitForTimeout(200);
    const scale = (await testLog(page)).scale;
    const box = await page.locator('#screen').boundingBox();
    const side = await page.locator('#side').boundingBox();
    const shot = (await page.screenshot()).toString('base64');
    const indices = await h.canvasIndices(page);
    // The screenshot read back in the page, block by block against the canvas.
    const bad = await page.evaluate(async ({ shot, indices, box, k, dpr }) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + shot;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width; c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const left = Math.round(box.x * dpr), top = Math.round(box.y * dpr);
      const data = g.getImageData(left, top, 640 * k, 480 * k).data;
      const own = document.getElementById('screen').getContext('2d').getImageData(0, 0, 640, 480).data;
      let wrong = 0;
      for (let y = 0; y < 480 * k; ++y) {
        for (let x = 0; x < 640 * k; ++x) {
          const p = 4 * (y * 640 * k + x), q = 4 * (Math.floor(y / k) * 640 + Math.floor(x / k));
          if (Math.abs(data[p] - own[q]) + Math.abs(data[p + 1] - own[q + 1]) + Math.abs(data[p + 2] - own[q + 2]) > 6) wrong += 1;
        }
      }
      return wrong;
    }, { shot, indices: null, box, k: scale.deviceScale, dpr });
    check(scale.sharp && scale.deviceScale === expected && bad === 0 && box.y + box.height <= height &&
          box.x + box.width <= width,
          `${width} x ${height} at ${dpr}: ${scale.deviceScale} device pixels per screen pixel (${expected} expected), ` +
          `${bad} device pixels off their block, help ${scale.below ? 'below' : 'beside'} at x ${Math.round(side.x)}`);
    await context.close();
  }
}

// A paced run after the page froze goes on at its pace, without a burst.
async function afterAFreeze(browser) {
  const page = await h.openPage(browser, 'index.html', '?points-per-second=1000');
  await waitFor(page, 'the press-a-key line', () => pressKeyLine(page));
  await page.keyboard.press('x');
  await waitFor(page, 'the increment question', () => question(page));
  await page.keyboard.type('1');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await page.waitForTimeout(2000);
  await page.evaluate(() => { const end = performance.now() + 3000; while (performance.now() < end); });
  await page.waitForTimeout(1000);
  await page.keyboard.press('q');
  await waitFor(page, 'the stop', async () => (await testLog(page)).runs.some((r) => r.points !== null));
  const points = (await testLog(page)).runs[0].points;
  console.log(`     ${points} points in about 2 s of drawing around a 3 s freeze, at 1000 points a second`);
  check(points < 3000, 'after a freeze a paced run goes on at its pace, without catching up');
  await page.close();
}

// Served over http: a manifest, a service worker, and the page offline after
// a first visit. A small static server of the test's own.
async function installable(browser) {
  const http = require('http');
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.png': 'image/png', '.svg': 'image/svg+xml',
                  '.webmanifest': 'application/manifest+json' };
  const server = http.createServer((request, answer) => {
    const file = path.join(path.resolve(pageDir), path.normalize(decodeURIComponent(request.url.split('?')[0])));
    fs.readFile(file, (error, data) => {
      if (error) { answer.writeHead(404); answer.end(); return; }
      answer.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      answer.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(address + 'nl.html');
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      return (await fetch(link.href)).json();
    });
    const worker = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active !== null;
    });
    check(manifest.name === 'baanweving' && manifest.start_url === 'nl.html' && worker,
          'over http: a manifest and an active service worker');
    await page.waitForTimeout(500);
    await context.setOffline(true);
    await page.reload();
    await waitFor(page, 'the page offline', () => pressKeyLine(page));
    check(true, 'offline after the first visit, the page still runs');
  } finally {
    await context.close();
    server.close();
  }
}

async function main() {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: chromiumFlags() });
  try {
    await sharedLinks(browser);
    await badValues(browser);
    const more = require('./page_reach_more');
    h.noAxeViolations = noAxeViolations;
    await more.phone(browser, h);
    await more.keyboardAndReaders(browser, h);
    await sizes(browser);
    await afterAFreeze(browser);
    await more.idle(browser, h);
    await installable(browser);
  } finally {
    await browser.close();
  }
  h.finish('web page for everyone');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
