// Debian's WebKitGTK for the browser tests: its MiniBrowser driven by
// WebKitWebDriver over the W3C WebDriver protocol, on a private virtual
// display (Xvfb) at 3 device pixels per CSS pixel.
//
//   const webkit = await launchWebKit();
//   const page = await webkit.openPage(url);  // evaluate, waitForFunction, reload, actions
//   await page.hide(); await page.show();     // the window minimised and restored
//   await page.close(); await webkit.close();
//
// Each page is a session of its own: a new MiniBrowser with its own
// (ephemeral) storage. KUIS_MINIBROWSER names the MiniBrowser to use.
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const path = require('node:path');
const { pollPage } = require('./poll_page.js');

// The window's size in CSS pixels; MiniBrowser keeps a window at least as
// wide as its toolbar (447 here), so the page is somewhat wider than a phone.
const WINDOW = { width: 360, height: 780 };
const SCALE = 3;

function findMiniBrowser() {
  if (process.env.KUIS_MINIBROWSER) return process.env.KUIS_MINIBROWSER;
  for (const lib of ['/usr/lib', '/usr/libexec']) {
    const dirs = [lib, ...(fs.existsSync(lib) ? fs.readdirSync(lib).map((d) => path.join(lib, d)) : [])];
    for (const dir of dirs) {
      for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0']) {
        const candidate = path.join(dir, api, 'MiniBrowser');
        if (fs.existsSync(candidate)) return candidate;
      }
    }
  }
  throw new Error('no MiniBrowser (apt-get install webkit2gtk-driver, or set KUIS_MINIBROWSER)');
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// A private X display; its number once the server is ready for clients.
function startXvfb() {
  const child = spawn('Xvfb', ['-displayfd', '3', '-nolisten', 'tcp', '-screen', '0', '1600x2600x24'],
                      { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-2000); });
  return new Promise((resolve, reject) => {
    let text = '';
    child.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve({ child, display: ':' + text.trim() });
    });
    child.once('error', (error) => reject(new Error('Xvfb: ' + error.message + ' (apt-get install xvfb)')));
    child.once('exit', (code) => reject(new Error('Xvfb exited (' + code + '): ' + stderr)));
  });
}

function stop(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const exited = new Promise((resolve) => child.once('exit', resolve));
  child.kill('SIGTERM');
  const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
  return exited.finally(() => clearTimeout(timer));
}

// One WebDriver session: a MiniBrowser window with one page in it.
class WebDriverPage {
  constructor(base, sessionId) {
    this.base = base + '/session/' + sessionId;
    this.problems = [];  // the protocol shows no console; see the journeys' checks
  }

  async call(method, route, body) {
    const response = await fetch(this.base + route, {
      method, headers: { 'Content-Type': 'application/json' }, body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      const { error, message } = answer.value || {};
      throw new Error(method + ' ' + route + ': ' + error + ': ' + message);
    }
    return answer.value;
  }

  // fn(arg) in the page, awaited, its result by value (JSON's values only).
  async evaluate(fn, arg) {
    const script = 'const done = arguments[arguments.length - 1];' +
      'Promise.resolve().then(() => (' + fn.toString() + ')(arguments[0]))' +
      '.then((value) => done({ value: value === undefined ? null : value }),' +
      ' (error) => done({ error: String((error && error.stack) || error) }));';
    const answer = await this.call('POST', '/execute/async', { script, args: [arg === undefined ? null : arg] });
    if (answer.error) throw new Error('in the page: ' + answer.error);
    return answer.value;
  }

  // Polls fn(arg) until it is truthy; its value.
  waitForFunction(fn, arg, options) {
    return pollPage(this, fn, arg, options);
  }

  goto(url) {
    return this.call('POST', '/url', { url });
  }

  reload() {
    return this.call('POST', '/refresh', {});
  }

  actions(sources) {
    return this.call('POST', '/actions', { actions: sources });
  }

  // Minimised, the page is hidden; restored to its size, shown again.
  hide() {
    return this.call('POST', '/window/minimize', {});
  }

  show() {
    return this.call('POST', '/window/rect', WINDOW);
  }

  close() {
    return this.call('DELETE', '');
  }
}

async function launchWebKit() {
  const binary = findMiniBrowser();
  const xvfb = await startXvfb();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', ['--port=' + port],
                       { env: { ...process.env, DISPLAY: xvfb.display, GDK_SCALE: String(SCALE) },
                         stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  driver.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-4000); });
  const base = 'http://127.0.0.1:' + port;
  const failed = new Promise((resolve, reject) => {
    driver.once('error', (error) => reject(new Error('WebKitWebDriver: ' + error.message +
                                                     ' (apt-get install webkit2gtk-driver)')));
    driver.once('exit', (code) => reject(new Error('WebKitWebDriver exited (' + code + '): ' + stderr)));
  });
  failed.catch(() => {});
  // The driver answers once it listens; until then a connection is refused.
  const ready = (async () => {
    const deadline = Date.now() + 30000;
    while (driver.exitCode === null && Date.now() < deadline) {
      try {
        if ((await fetch(base + '/status')).ok) return;
      } catch {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
    throw new Error('WebKitWebDriver did not answer on ' + base + ': ' + stderr);
  })();
  try {
    await Promise.race([ready, failed]);
  } catch (error) {
    await stop(xvfb.child);
    throw error;
  }

  return {
    async openPage(url) {
      const response = await fetch(base + '/session', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ capabilities: { alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary, args: ['--automation'] },
        } } }),
      });
      const answer = await response.json();
      if (!response.ok) throw new Error('no WebKitGTK session: ' + JSON.stringify(answer.value));
      const page = new WebDriverPage(base, answer.value.sessionId);
      await page.show();
      await page.goto(url);
      return page;
    },
    async close() {
      await stop(driver);
      await stop(xvfb.child);
    },
  };
}

module.exports = { launchWebKit };
