// The game's sound on Web Audio: one context, opened at the first sound or
// touch, a master gain into a limiter, each pass of a sound a buffer source
// on its channel.

import { kSoundStarted, kSoundUnavailable } from '../../web_boundary.h';
import { clock } from './clock.js';
import { early, fetchOk } from './load.js';
import { app, site } from './page.js';

export const audio = {
  context: null,
  broken: false,  // no Web Audio, or it failed to start
  offline: undefined,
  gain: null,
  buffers: [],     // per asset: an AudioBuffer, null while loading, false if it failed
  waiting: new Map(),  // channel -> asset, to start once decoded and unlocked
  sources: new Map(),  // channel -> playing AudioBufferSourceNode
  unlocked: false,
  volume: 1,
  muted: false,

  // The context is made at the first sound or the first touch, not before:
  // on some systems opening the output takes a while, and nothing sounds
  // before the menu anyway.
  open() {
    if (this.context || this.broken) return this.context;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) {
      this.broken = true;
      console.warn('kuis: sound off: this browser has no Web Audio');
      return null;
    }
    try {
      this.context = new Context();
      this.gain = this.context.createGain();
      this.gain.gain.value = this.muted ? 0 : this.volume;
      // Above a level of 1.0 the mix would clip: a limiter holds it under
      // full scale instead.
      const limiter = this.context.createDynamicsCompressor();
      limiter.threshold.value = -1;
      limiter.knee.value = 0;
      limiter.ratio.value = 20;
      limiter.attack.value = 0.002;
      limiter.release.value = 0.15;
      // Not chained: older WebKit's connect returns nothing.
      this.gain.connect(limiter);
      limiter.connect(this.context.destination);
      // A browser that lets this page play at once (an installed app, a
      // site the player often plays) needs no touch first.
      if (this.context.state === 'running') this.unlocked = true;
      if (clock.stoppedAt !== null) this.context.suspend().catch(() => {});
    } catch (error) {
      this.broken = true;
      console.warn('kuis: sound off: ' + error.message);
      this.context = null;
    }
    return this.context;
  },
  // Sounds are decoded apart from the context that plays them.
  decoder() {
    if (this.offline === undefined) {
      const Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
      try {
        this.offline = Offline ? new Offline(1, 1, 44100) : null;
      } catch {
        this.offline = null;
      }
      if (!this.offline) console.warn('kuis: sound off: this browser cannot decode sounds');
    }
    return this.offline;
  },
  // Browsers keep audio locked until the player first touches the page,
  // and a touch grants that only when the finger lifts (a mouse button or
  // a key when pressed): each such event asks again until the audio runs.
  // WebKit on a phone also stops a running context ('interrupted': a call,
  // another app's sound) until a touch resumes it.
  unlock() {
    if (!this.open()) return;
    const state = this.context.state;
    if (state !== 'running' && state !== 'closed' && clock.stoppedAt === null) {
      this.context.resume().catch(() => {});
    }
    if (this.unlocked) return;
    this.unlocked = true;
    this.startWaiting();
  },
  startWaiting() {
    if (!this.unlocked) return;
    for (const [channel, asset] of [...this.waiting]) {
      if (this.buffers[asset]) {
        this.waiting.delete(channel);
        this.begin(channel, asset);
      }
    }
  },
  begin(channel, asset) {
    const source = this.context.createBufferSource();
    source.buffer = this.buffers[asset];
    source.connect(this.gain);
    source.onended = () => {
      if (this.sources.get(channel) !== source) return;  // stopped
      this.sources.delete(channel);
      if (app.running) app.core._kuis_sound_ended(channel);
    };
    this.sources.set(channel, source);
    source.start(0);  // older WebKit needs the time
  },
  play(channel, asset) {
    if (!this.open() || this.buffers[asset] === false) return kSoundUnavailable;
    this.waiting.set(channel, asset);
    this.startWaiting();
    return kSoundStarted;
  },
  stopAll() {
    this.waiting.clear();
    const playing = [...this.sources.values()];
    this.sources.clear();
    for (const source of playing) {
      try {
        source.stop();
      } catch {
        // Already ended.
      }
    }
  },
  setVolume(volume) {
    this.volume = volume;
    if (this.gain) this.gain.gain.value = this.muted ? 0 : volume;
  },
  // The game's sound button: silent, the volume kept for when it is not.
  setMuted(muted) {
    this.muted = muted;
    if (this.gain) this.gain.gain.value = muted ? 0 : this.volume;
  },
  decoded(asset, buffer) {
    this.buffers[asset] = buffer;
    this.startWaiting();
  },
  failed(asset, why) {
    console.warn('kuis: sound off for ' + site.sounds[asset].file + ': ' + why);
    this.buffers[asset] = false;
    for (const [channel, waitingAsset] of [...this.waiting]) {
      if (waitingAsset !== asset) continue;
      this.waiting.delete(channel);
      if (app.running) app.core._kuis_sound_failed(channel);
    }
  },
  // The context closes for good: the app ended.
  close() {
    this.stopAll();
    if (this.context) this.context.close().catch(() => {});
  },
};

// The sounds' files, which index.html's early script fetches (and counts
// for the loading screen) once the module and the movie are in, decoded as
// they come.
export async function loadSounds() {
  const fetched = await early().sounds;
  await Promise.all(site.sounds.map(async (sound, asset) => {
    audio.buffers[asset] = null;
    try {
      await fetchOk(sound.file, fetched[asset].response);
      const bytes = await fetched[asset].bytes;
      if (!bytes) throw new Error('cannot be read');
      const decoder = audio.decoder();
      if (!decoder) return;
      // Older WebKit answers by callback only, and may fail with no error.
      const buffer = await new Promise((resolve, reject) => {
        const decoding = decoder.decodeAudioData(bytes, resolve, reject);
        if (decoding && decoding.then) decoding.then(resolve, reject);
      });
      audio.decoded(asset, buffer);
    } catch (error) {
      audio.failed(asset, (error && error.message) || String(error || 'cannot be decoded'));
    }
  }));
}
