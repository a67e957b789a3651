// The rest of the page-for-everyone checks (page_reach_test.js runs them):
// a phone by taps alone, screen readers, the keyboard's focus and the
// browser's shortcuts, paste, sizes and sharpness, a paced run after a
// freeze, and the CPU at a prompt.
'use strict';

// The key row and the screen, tapped: a whole run to the end.
async function phone(browser, h) {
  const { check, waitFor, testLog, rowText } = h;
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             isMobile: true, hasTouch: true });
  const page = await h.openPage(context, 'index.html', '', { viewport: { width: 390, height: 844 } });
  await waitFor(page, 'the press-a-key line', async () => (await rowText(page, 27)).includes('->'));
  const box = await page.locator('#screen').boundingBox();
  check(box.x >= 0 && box.x + box.width <= 390 && box.width >= 340,
        `on a 390 px phone the screen fits: x ${box.x.toFixed(1)}, width ${box.width.toFixed(1)}`);
  check(await page.isVisible('#touch-keys'), 'the key row is shown on a touch screen');
  await page.tap('#screen');
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  for (const key of ['7', '2', '2', 'Backspace', '1', 'Enter', '-', 'Enter']) await page.tap(`[data-key="${key}"]`);
  await page.waitForTimeout(1800);
  await page.tap('#screen');
  await waitFor(page, 'the stop', async () => (await testLog(page)).runs.some((r) => r.points !== null));
  await page.waitForTimeout(150);
  const run = (await testLog(page)).runs[0];
  const diff = h.differences(await h.canvasIndices(page), h.renderIndices(721, true, run.points, 'en'));
  check(run.increment === '721' && run.linked && diff.count === 0,
        `phone: 721 linked typed on the key row, stopped by a tap after ${run.points} points, equals the render tool`);
  await h.noAxeViolations(page, 'phone, a stopped picture');
  await page.tap('#screen');  // the key after the stop tone
  await waitFor(page, 'the next question', async () => (await rowText(page, 1)).startsWith('->'));
  check((await rowText(page, 1)).endsWith('?'), 'the tap after the stop types nothing into the answer');
  await page.tap('#screen');  // a tap at a question is no key
  // The system keyboard: its text as keys, an Android key-down without a key name ignored.
  const empty = await rowText(page, 1);
  await page.tap('#keyboard-button');
  await page.dispatchEvent('#system-keyboard', 'keydown', { key: 'Unidentified', code: '' });
  await page.keyboard.type('12');
  await page.waitForTimeout(200);
  const typed = await rowText(page, 1);
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Backspace');
  await page.waitForTimeout(200);
  // The figure still stands behind the question: only the answer is compared.
  check(typed.includes('? 12\xdb') && !empty.includes('? 1') && (await rowText(page, 1)).includes('? \xdb'),
        'the system keyboard types 12 and Backspace takes it back: ' + JSON.stringify(typed));
  for (const key of ['0', 'Enter']) await page.tap(`[data-key="${key}"]`);
  await waitFor(page, 'the end', async () => (await testLog(page)).ends.length === 1);
  check((await testLog(page)).ends[0].status === 0, 'phone: 0 and Enter end the program');
  await page.tap('#screen');
  await waitFor(page, 'a new start', async () => (await rowText(page, 3)).includes('orbitweave:'));
  check(true, 'phone: a tap starts it again');
  await context.close();
}

async function liveRegion(page, h, what) {
  // Beyond ASCII both sides read as '?': the C++ test holds the code page's
  // characters; the answer's cursor is left out of the region.
  const ascii = (row) => row.replace(/[^\x20-\x7e]/g, '?');
  const region = (await page.$$eval('#console-text p', (ps) => ps.slice(0, 30).map((p) => p.textContent))).map(ascii);
  const screen = (await h.screenRows(page)).map((row) => ascii(row.replace(/\xdb$/, '').trimEnd()));
  const first = region.findIndex((row, r) => row !== screen[r]);
  h.check(first < 0, `${what}: the live region holds the screen's 30 rows` +
          (first < 0 ? '' : ` (row ${first + 1}: ${JSON.stringify(region[first])} against ${JSON.stringify(screen[first])})`));
}

async function keyboardAndReaders(browser, h) {
  const { check, waitFor, rowText } = h;
  const page = await h.openPage(browser, 'index.html');
  await waitFor(page, 'the press-a-key line', async () => (await rowText(page, 27)).includes('->'));
  await page.waitForTimeout(300);
  check(await page.$eval('#console-text', (e) => e.getAttribute('aria-live')) === 'polite' &&
        await page.$eval('#screen', (e) => e.getAttribute('role')) === 'img' &&
        (await page.$$('h1')).length === 1, 'a polite live region, the screen as an image, a heading');
  await liveRegion(page, h, 'the introduction');
  await h.noAxeViolations(page, 'the introduction');
  await page.keyboard.press('x');
  await waitFor(page, 'the increment question', async () => (await rowText(page, 1)).startsWith('->'));
  await page.keyboard.type('72');
  await page.waitForTimeout(300);
  await liveRegion(page, h, 'a question with an answer typed');
  const typed = await rowText(page, 1);

  // The browser's keys are not prevented and type nothing.
  const browserKeys = [['KeyF', 'f', { ctrlKey: true }], ['KeyP', 'p', { ctrlKey: true }], ['KeyS', 's', { ctrlKey: true }],
    ['KeyD', 'd', { altKey: true }], ['KeyI', 'I', { ctrlKey: true, shiftKey: true }], ['F5', 'F5', {}], ['F6', 'F6', {}],
    ['F11', 'F11', {}], ['F12', 'F12', {}], ['ArrowLeft', 'ArrowLeft', { altKey: true }], ['KeyF', 'f', { altKey: true }],
    ['PageDown', 'PageDown', { ctrlKey: true }], ['KeyL', 'l', { metaKey: true }], ['Tab', 'Tab', {}]];
  const prevented = await page.evaluate((keys) => keys.filter(([code, key, mods]) => {
    const e = new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true, ...mods });
    document.getElementById('screen').dispatchEvent(e);
    return e.defaultPrevented;
  }).map(([code, , mods]) => Object.keys(mods).join('+') + '+' + code), browserKeys);
  await page.waitForTimeout(200);
  check(prevented.length === 0 && (await rowText(page, 1)) === typed,
        `Ctrl+F, Ctrl+P, Ctrl+S, Alt+D, Ctrl+Shift+I, F5, F6, F11, F12, Alt+Left, Alt+F, Ctrl+PageDown, Meta+L, Tab are the browser's ${JSON.stringify(prevented)}`);

  // Paste types into the answer; Ctrl+[ is Esc.
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.setData('text/plain', '1.5\nnext line');
    document.getElementById('screen').dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true,
                                                                                  cancelable: true }));
  });
  await page.waitForTimeout(200);
  check((await rowText(page, 1)) === typed.slice(0, -1) + '1.5' + typed.slice(-1), 'paste types its first line: ' + JSON.stringify(await rowText(page, 1)));
  await page.keyboard.press('Control+BracketLeft');
  await page.waitForTimeout(200);
  check(!(await rowText(page, 1)).endsWith('721.5'), 'Ctrl+[ clears the answer as Esc: ' + JSON.stringify(await rowText(page, 1)));

  // Tab leaves the screen, and Shift+Tab comes back.
  const ring = await page.$eval('#screen', (e) => getComputedStyle(e).outlineStyle);
  const before = await rowText(page, 1);
  await page.keyboard.press('Tab');
  const away = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  await page.keyboard.press('Shift+Tab');
  const back = await page.evaluate(() => document.activeElement.id);
  check(ring === 'solid' && away !== 'screen' && back === 'screen' && (await rowText(page, 1)) === before,
        `Tab moves the focus to ${away} and Shift+Tab back to the screen, which shows a focus ring`);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');  // on a link or button, not the program
  await page.waitForTimeout(300);
  check((await h.testLog(page)).ends.length === 0, 'Enter on a focused control does not reach the program');
  await page.close();
}

// Idle at a prompt: the renderer's main thread, from Chromium's own counters.
async function idle(browser, h) {
  const page = await h.openPage(browser, 'index.html');
  await h.waitFor(page, 'the press-a-key line', async () => (await h.rowText(page, 27)).includes('->'));
  await page.keyboard.press('x');
  await h.waitFor(page, 'the increment question', async () => (await h.rowText(page, 1)).startsWith('->'));
  await page.waitForTimeout(1000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const paintsBefore = (await h.testLog(page)).paints;
  const start = await busy(), startMs = Date.now();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const share = (await busy() - start) / ((Date.now() - startMs) / 1000) * 100;
  const paints = (await h.testLog(page)).paints - paintsBefore;
  console.log(`     idle at a prompt: the renderer's main thread busy ${share.toFixed(2)} % of a core, ${paints} paints in 5 s`);
  // The share is reported, not held to a bound: the machine may be shared.
  h.check(paints === 0, 'nothing is painted at a prompt while nothing changes');
  await page.close();
}

module.exports = { phone, keyboardAndReaders, idle, liveRegion };
