// The site's sounds as Chromium decodes them, at the output rates phones use:
// each exactly its declared length (the encoder's delay and padding taken
// off, so that one music pass after another keeps the beat), the music from
// silence to silence (no click where it loops), and every peak low enough for
// the game's master volume of 1.5.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, it } = require('node:test');

const { launchBrowser, serveSite, SITE } = require('../../tools/web/browser.js');

const movie = require(SITE + '/kuis.json');

describe('the sounds in Chromium', () => {
  let server, browser, page;
  before(async () => {
    server = await serveSite();
    browser = await launchBrowser();
    page = await browser.newPage();
    await page.goto(server.url + 'manifest.webmanifest');  // any page of the site's origin
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });

  for (const rate of [44100, 48000]) {
    it('decode to their declared lengths, with room for volume 1.5, at ' + rate + ' Hz', async () => {
      const decoded = await page.evaluate(async ({ sounds, rate }) => {
        const out = {};
        for (const { name, file } of sounds) {
          const context = new OfflineAudioContext(1, 1, rate);
          const buffer = await context.decodeAudioData(await (await fetch(file)).arrayBuffer());
          const samples = buffer.getChannelData(0);
          let peak = 0;
          for (const s of samples) peak = Math.max(peak, Math.abs(s));
          out[name] = { frames: buffer.length, first: samples[0], last: samples[samples.length - 1], peak };
        }
        return out;
      }, { sounds: movie.sounds, rate });
      for (const { name, durationMs } of movie.sounds) {
        const sound = decoded[name];
        assert.equal(sound.frames, Math.round((durationMs * rate) / 1000), name + ': frames');
        assert.ok(sound.peak > 0.1 && sound.peak * 1.5 < 1, name + ': peak ' + sound.peak);
      }
      const music = decoded.natural;
      assert.ok(Math.abs(music.first) < 0.003 && Math.abs(music.last) < 0.003 &&
                Math.abs(music.last - music.first) < 0.003, 'the music loops silence to silence');
    });
  }
});
