// Sound in a phone's browser: audio stays locked until the first touch, and
// that touch unlocks it.
//
// Driven over the protocol directly (raw_chromium.js): Playwright evaluates
// its scripts as user gestures, which would unlock the audio before any touch
// and hide whether the touch itself does. A touch grants the page its user
// activation only when the finger lifts, not when it comes down.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { Game } = require('./support/game.js');
const { launchRawChromium } = require('./support/raw_chromium.js');
const { serveSite } = require('../../tools/web/browser.js');

let server;
let chrome;
before(async () => {
  server = await serveSite();
  chrome = await launchRawChromium();
});
after(async () => {
  await chrome.close();
  await server.close();
});

describe('audio unlock', () => {
  test('the audio context is suspended until the first touch and running after it', async () => {
    const page = await chrome.openPhonePage(server.url + '?inspect');
    const game = new Game(page, page, server.url + '?inspect');
    await game.waitForMenu();
    const before = await game.waitFor(() => {
      const state = window.kuisInspect.audioState();
      return state !== 'none' && state;
    });
    assert.equal(before, 'suspended', 'the browser keeps audio locked before any touch');
    assert.equal(await page.evaluate(() => navigator.userActivation.hasBeenActive), false, 'no touch yet');

    // A touch on the menu away from its buttons: only the unlock happens.
    await game.tap(180, 250);
    assert.equal(await page.evaluate(() => navigator.userActivation.hasBeenActive), true, 'the touch counted');
    assert.equal(await game.waitFor(() => window.kuisInspect.audioState() === 'running' && 'running', undefined, 3000),
                 'running');
    assert.deepEqual(await game.frame(), { number: 76, label: 'depan' });
  });
});
