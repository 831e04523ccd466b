#!/usr/bin/env node
// The browser benchmarks: our page beside a minimal Phaser 3 page and an
// empty Canvas 2D page, in Debian's headless Chromium on localhost, at the
// CPU's own speed and throttled 4x through CDP (a phone's stand-in).
//   node bench/web/bench.js          (scripts/bench-web.sh builds the site first)
// KUIS_BENCH_RUNS (10) browsers per start-up figure, KUIS_BENCH_REST_MS
// (10000) for the figures at rest, KUIS_BENCH_RATES (1,4) the CPU rates,
// KUIS_BENCH_NETWORKS (slow3g,slow4g; empty for none) the emulated networks.
// The exit status is 1 only when something fails to run; a missed target is
// a figure like any other.
'use strict';

const fs = require('fs');
const path = require('path');
const { findChromium, SITE } = require('../../tools/web/browser.js');
const { coldStart, secondLaunch } = require('./first_frame.js');
const { NETWORKS, networkStart } = require('./networks.js');
const { PAGES } = require('./pages.js');
const { serveRoot } = require('./serve_root.js');
const { session } = require('./session.js');
const { stagePeers } = require('./stage_peers.js');
const { traceRun } = require('./trace_run.js');
const { report } = require('./report.js');

const ROOT = path.resolve(__dirname, '..', '..');
const RUNS = Number(process.env.KUIS_BENCH_RUNS || 10);
const REST_MS = Number(process.env.KUIS_BENCH_REST_MS || 10000);
const RATES = String(process.env.KUIS_BENCH_RATES || '1,4').split(',').map(Number);
const NETWORK_KEYS = String(process.env.KUIS_BENCH_NETWORKS ?? 'slow3g,slow4g').split(',').filter(Boolean);
const OUR_WORKER = path.join(ROOT, 'src', 'platform', 'web', 'host', 'sw.js');
const OUT = path.join(ROOT, 'build', 'web', 'bench');

function chromiumVersion() {
  const { execFileSync } = require('child_process');
  try {
    return execFileSync(findChromium(), ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
      .trim();
  } catch (error) {
    return 'Chromium (version unknown)';
  }
}

async function main() {
  if (!fs.existsSync(path.join(SITE, 'index.html'))) throw new Error(SITE + ' holds no site: run `make web` first');
  const servers = { site: await serveRoot(SITE), peers: await serveRoot(stagePeers()) };
  const ourWorker = fs.existsSync(OUR_WORKER);
  const notes = [];
  if (!ourWorker) {
    notes.push('our service worker (src/platform/web/host/sw.js) is not on this branch yet: ' +
               'its second-launch figure is skipped');
  }
  const results = {};
  // A figure that fails to run is reported with the rest, and fails the run.
  const failures = [];
  const attempt = async (what, run) => {
    try {
      return await run();
    } catch (error) {
      failures.push(what + ': ' + String(error && error.message ? error.message : error).split('\n')[0]);
      return null;
    }
  };
  try {
    for (const rate of RATES) {
      const r = { cold: {}, second: {}, session: {}, trace: null, networks: {},
                  networkTitles: NETWORKS.filter((n) => NETWORK_KEYS.includes(n.key)) };
      results[rate] = r;
      const progress = (what) => process.stderr.write('  ' + rate + 'x CPU: ' + what + '\n');
      progress('navigation to the first frame, ' + RUNS + ' fresh browsers per page');
      await attempt(rate + 'x first frame', async () => {
        const runs = Object.fromEntries(PAGES.map((target) => [target.key, []]));
        // Interleaved, so that a slow moment of the machine falls on every page alike.
        for (let i = 0; i < RUNS; i++) {
          for (const target of PAGES) runs[target.key].push(await coldStart(target, target.launchUrl(servers), rate));
        }
        r.cold = runs;
      });
      for (const network of r.networkTitles) {
        progress('cold starts on ' + network.title + ', ' + RUNS + ' fresh browsers per page');
        await attempt(rate + 'x ' + network.title, async () => {
          const runs = Object.fromEntries(PAGES.map((target) => [target.key, []]));
          for (let i = 0; i < RUNS; i++) {
            for (const target of PAGES) runs[target.key].push(await networkStart(target, target.url(servers), rate, network));
          }
          r.networks[network.key] = runs;
        });
      }
      const launched = PAGES.filter((t) => (t.ours ? ourWorker : t.swUrl));
      progress('second launches from the service worker\'s cache: ' + launched.map((t) => t.title).join(', '));
      await attempt(rate + 'x second launches', async () => {
        const runs = Object.fromEntries(launched.map((target) => [target.key, []]));
        // Interleaved too.
        for (let i = 0; i < RUNS; i++) {
          for (const target of launched) {
            const url = target.ours ? target.launchUrl(servers) : target.swUrl(servers);
            const served = target.ours ? servers.site.served : servers.peers.served;
            const result = await secondLaunch(target, url, rate, served);
            if (result === null) throw new Error(target.title + ': no service worker became active on the first launch');
            runs[target.key].push(result);
          }
        }
        r.second = runs;
      });
      for (const target of PAGES) {
        progress(target.title + ': resting ' + REST_MS / 1000 + ' s, then played');
        await attempt(rate + 'x ' + target.title + ' at rest and in play', async () => {
          r.session[target.key] = await session(target, servers, rate, REST_MS);
        });
      }
      progress('a traced run of ours');
      fs.mkdirSync(OUT, { recursive: true });
      const traceFile = path.join(OUT, 'trace-kuis-' + rate + 'x.json');
      await attempt(rate + 'x traced run', async () => {
        r.trace = await traceRun(PAGES.find((t) => t.ours), servers, rate, Math.min(REST_MS, 5000), traceFile);
        r.traceFile = path.relative(ROOT, traceFile);
      });
    }
  } finally {
    await servers.site.close();
    await servers.peers.close();
  }
  process.stdout.write(report(results, { chromium: chromiumVersion(), runs: RUNS, restMs: REST_MS, notes, failures }));
  if (failures.length > 0) process.exitCode = 1;
}

main().catch((error) => {
  console.error('bench-web: ' + (error && error.stack ? error.stack : error));
  process.exit(1);
});
