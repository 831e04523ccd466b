// Waiting on a page through a driver whose protocol has no wait of its own
// (raw CDP, W3C WebDriver): fn(arg) evaluated in the page every 20 ms.
'use strict';

// Polls page.evaluate(fn, arg) until its value is truthy; that value.
async function pollPage(page, fn, arg, { timeout = 10000 } = {}) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn, arg);
    if (value) return value;
    if (Date.now() > deadline) throw new Error('timed out after ' + timeout + ' ms waiting for ' + fn);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

module.exports = { pollPage };
