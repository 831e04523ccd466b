// Debian's Chromium driven over the DevTools protocol directly, for what
// Playwright cannot show: a page that is really hidden. Playwright turns on
// focus emulation for every page it drives, which keeps the page visible
// however it is covered (document.hidden stays false); a page that no
// Playwright session holds becomes hidden when another tab comes in front.
//
//   const chrome = await launchRawChromium();
//   const page = await chrome.openPhonePage(url);   // evaluate, waitForFunction, send, reload
//   const cover = await chrome.coverWithTab();       // page hidden until cover.remove()
//   await chrome.close();
//
// page.problems collects the page's uncaught errors and console errors.
//
// The protocol runs over a pipe (--remote-debugging-pipe): messages are JSON
// texts ended by a NUL byte, commands on the browser's fd 3, answers on fd 4.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { findChromium, PHONE } = require('../../../tools/web/browser.js');
const { pollPage } = require('./poll_page.js');

// As tools/web/browser.js and Playwright launch it: headless, off the network.
// Chromium's sandbox will not start as root, so only root goes without it.
const FLAGS = ['--headless', '--remote-debugging-pipe', '--no-first-run',
               '--no-default-browser-check', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', '--disable-quic', '--mute-audio',
               ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];

class Connection {
  constructor(child) {
    this.child = child;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Set();
    this.closed = null;
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
        pending = pending.subarray(end + 1);
        this.dispatch(message);
      }
    });
    child.on('exit', (code, signal) => {
      this.closed = new Error('chromium exited (' + (signal || code) + ')');
      for (const { reject } of this.waiting.values()) reject(this.closed);
      this.waiting.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      if (message.error) call.reject(new Error(call.method + ': ' + message.error.message));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(this.closed);
    const id = this.nextId++;
    const text = JSON.stringify(sessionId ? { id, method, params, sessionId } : { id, method, params });
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(text + '\0');
    });
  }
}

// A page attached through a session of our own: Playwright's page methods
// that the tests use, on the protocol.
class RawPage {
  constructor(connection, targetId, sessionId) {
    this.connection = connection;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.problems = [];
    connection.listeners.add((message) => {
      if (message.sessionId !== sessionId) return;
      if (message.method === 'Runtime.exceptionThrown') {
        const details = message.params.exceptionDetails;
        this.problems.push('page error: ' + ((details.exception && details.exception.description) || details.text));
      } else if (message.method === 'Runtime.consoleAPICalled' && message.params.type === 'error') {
        this.problems.push('console error: ' + message.params.args.map((a) => a.value ?? a.description).join(' '));
      }
    });
  }

  send(method, params = {}) {
    return this.connection.send(method, params, this.sessionId);
  }

  // fn(arg) in the page, awaited, its result by value.
  async evaluate(fn, arg) {
    const expression = '(' + fn.toString() + ')(' + (arg === undefined ? '' : JSON.stringify(arg)) + ')';
    const answer = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails) {
      const details = answer.exceptionDetails;
      throw new Error('in the page: ' + ((details.exception && details.exception.description) || details.text));
    }
    return answer.result.value;
  }

  // The page at url (or loaded again), once its load event has fired.
  async navigate(url = null) {
    const loaded = new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId === this.sessionId && message.method === 'Page.loadEventFired') {
          this.connection.listeners.delete(listener);
          resolve();
        }
      };
      this.connection.listeners.add(listener);
    });
    if (url === null) {
      await this.send('Page.reload');
    } else {
      const { errorText } = await this.send('Page.navigate', { url });
      if (errorText) throw new Error(url + ': ' + errorText);
    }
    await loaded;
  }

  reload() {
    return this.navigate();
  }

  // Polls fn(arg) until it is truthy; its value.
  waitForFunction(fn, arg, options) {
    return pollPage(this, fn, arg, options);
  }
}

async function launchRawChromium() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-raw-chromium-'));
  const child = spawn(findChromium(), [...FLAGS, '--user-data-dir=' + profile, 'about:blank'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const connection = new Connection(child);
  await new Promise((resolve, reject) => {
    child.once('spawn', resolve);
    child.once('error', reject);
  });
  try {
    await connection.send('Browser.getVersion');
  } catch (error) {
    child.kill();
    throw new Error('chromium did not answer over the pipe: ' + error.message + '\n' + stderr);
  }

  async function attach(targetId) {
    const { sessionId } = await connection.send('Target.attachToTarget', { targetId, flatten: true });
    return new RawPage(connection, targetId, sessionId);
  }

  return {
    // The start-up tab, in PHONE's shape, at url.
    async openPhonePage(url) {
      const { targetInfos } = await connection.send('Target.getTargets');
      const tab = targetInfos.find((t) => t.type === 'page');
      const page = await attach(tab.targetId);
      await page.send('Page.enable');
      await page.send('Runtime.enable');
      await page.send('Emulation.setDeviceMetricsOverride', {
        width: PHONE.viewport.width, height: PHONE.viewport.height,
        deviceScaleFactor: PHONE.deviceScaleFactor, mobile: PHONE.isMobile,
      });
      await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
      await page.navigate(url);
      return page;
    },

    // A new tab in front of the others in the same window; remove() closes it.
    async coverWithTab() {
      const { targetId } = await connection.send('Target.createTarget', { url: 'about:blank', newWindow: false });
      return { remove: () => connection.send('Target.closeTarget', { targetId }) };
    },

    activate(page) {
      return connection.send('Target.activateTarget', { targetId: page.targetId });
    },

    async close() {
      const exited = new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        else child.once('exit', resolve);
      });
      connection.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(timer);
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

module.exports = { launchRawChromium };
