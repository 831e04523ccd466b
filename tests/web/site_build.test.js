// The built site's stamp and budget. Stamping (tools/web/assemble_site.py
// --stamp) gives a version that follows every file and the page, writes it
// into the page and the service worker with each file's hash, and gives the
// same bytes for the same files. The budget table (scripts/size-web.sh)
// measures what it says, counts the right files as fetched before the first
// frame, and says when a total is over its target while exiting 0.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, it } = require('node:test');

const { SITE } = require('../../tools/web/browser.js');

const ROOT = path.resolve(__dirname, '..', '..');
const PYTHON = fs.existsSync('/usr/bin/python3') ? '/usr/bin/python3' : 'python3';

function run(command, args) {
  const result = spawnSync(command, args, { encoding: 'utf8', maxBuffer: 16 << 20 });
  if (result.error) throw result.error;
  return result;
}

function copySite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-stamp-'));
  fs.cpSync(SITE, dir, { recursive: true, filter: (file) => !/\.(gz|br)$/.test(file) });
  return dir;
}

function stamp(site) {
  const result = run(PYTHON, [path.join(ROOT, 'tools', 'web', 'assemble_site.py'), '--stamp', site]);
  assert.equal(result.status, 0, result.stderr);
  const page = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
  const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
  const facts = JSON.parse(/window\.kuisSite = (\{.*\});/.exec(page)[1]);
  const build = JSON.parse(/const BUILD = (\{.*\});/.exec(worker)[1]);
  return { page, worker, facts, build };
}

function integrity(file) {
  return 'sha256-' + crypto.createHash('sha256').update(fs.readFileSync(file)).digest('base64');
}

describe('stamping a site', () => {
  it('writes one version into the page and the worker, with every file\'s hash, the page\'s too', () => {
    const site = copySite();
    try {
      const { facts, build } = stamp(site);
      assert.match(facts.version, /^[0-9a-f]{16}$/);
      assert.equal(build.version, facts.version);
      const kept = build.files.map(([file]) => file).sort();
      const onDisk = fs.readdirSync(site, { recursive: true })
        .map((f) => f.split(path.sep).join('/'))
        .filter((f) => fs.statSync(path.join(site, f)).isFile() && !/\.(gz|br)$/.test(f) && f !== 'sw.js')
        .sort();
      assert.deepEqual(kept, onDisk);
      for (const [file, hash] of build.files) assert.equal(hash, integrity(path.join(site, file)), file);
      for (const file of onDisk) {
        assert.ok(fs.existsSync(path.join(site, file + '.gz')) && fs.existsSync(path.join(site, file + '.br')), file);
      }
    } finally {
      fs.rmSync(site, { recursive: true, force: true });
    }
  });

  it('gives the same bytes for the same files, and a new version for a change to any one of them', () => {
    const site = copySite();
    try {
      const first = stamp(site);
      const again = stamp(site);
      assert.equal(again.page, first.page);
      assert.equal(again.worker, first.worker);
      const seen = new Set([first.facts.version]);
      for (const file of ['kuis-core.wasm', 'icon-512.png', 'manifest.webmanifest']) {
        const full = path.join(site, file);
        const bytes = fs.readFileSync(full);
        bytes[bytes.length >> 1] ^= 1;
        fs.writeFileSync(full, bytes);
        const changed = stamp(site);
        assert.ok(!seen.has(changed.facts.version), file + ': a new version');
        seen.add(changed.facts.version);
        assert.notEqual(changed.worker, first.worker, file + ': the worker changes');
      }
    } finally {
      fs.rmSync(site, { recursive: true, force: true });
    }
  });

  it('refuses a folder that is no site', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-empty-'));
    try {
      const result = run(PYTHON, [path.join(ROOT, 'tools', 'web', 'assemble_site.py'), '--stamp', dir]);
      assert.notEqual(result.status, 0);
      assert.match(result.stderr, /no kuis\.json, not a site folder/);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe('the budget table', () => {
  const sizeWeb = path.join(ROOT, 'scripts', 'size-web.sh');

  it('counts the page, its scripts, its preloads, the module and the movie as what the game needs before it draws, and measures gzip -9 as gzip does', () => {
    const result = run(sizeWeb, [SITE, '--json']);
    assert.equal(result.status, 0, result.stderr);
    const figures = JSON.parse(result.stdout);
    const early = figures.files.filter((f) => f.beforeGame).map((f) => f.file).sort();
    assert.deepEqual(early, ['index.html', 'kuis-core.js', 'kuis-core.wasm', 'kuis-sans-bold.woff2',
                             'kuis-sans.woff2', 'kuis.js', 'kuis.json']);
    assert.deepEqual(figures.page.files, 1);
    assert.equal(figures.page.gzip, figures.files.find((f) => f.file === 'index.html').gzip);
    assert.equal(figures.whole.files, figures.files.length);
    assert.ok(figures.files.every((f) => !/\.(gz|br)$/.test(f.file)), 'no precompressed copy counted');
    for (const key of ['raw', 'gzip', 'brotli']) {
      assert.equal(figures.whole[key], figures.files.reduce((sum, f) => sum + f[key], 0), key);
    }
    const wasm = figures.files.find((f) => f.file === 'kuis-core.wasm');
    const gzip = spawnSync('gzip', ['-9', '-n', '-c', path.join(SITE, 'kuis-core.wasm')]);
    assert.equal(wasm.gzip, gzip.stdout.length);
    assert.equal(wasm.raw, fs.statSync(path.join(SITE, 'kuis-core.wasm')).size);
    assert.deepEqual([figures.page.target, figures.beforeGame.target, figures.whole.target], [14000, null, 300000]);
  });

  it('says plainly when a total is over its target, and exits 0', () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-budget-'));
    try {
      // A page past the first round trip: 20 KB that gzip cannot shrink.
      fs.writeFileSync(path.join(dir, 'index.html'),
                       '<script src="big.js"></script><!--' + crypto.randomBytes(15000).toString('base64') + '-->');
      fs.writeFileSync(path.join(dir, 'big.js'), crypto.randomBytes(160000));
      fs.writeFileSync(path.join(dir, 'later.bin'), crypto.randomBytes(160000));
      const result = run(sizeWeb, [dir]);
      assert.equal(result.status, 0, result.stderr);
      assert.match(result.stdout, /the page, first round trip \(1\).*OVER TARGET by/);
      assert.match(result.stdout, /before the game draws \(2\)/);
      assert.match(result.stdout, /whole site \(3\).*OVER TARGET by/);
      assert.match(result.stdout, /OVER BUDGET: the page, whole site/);
      fs.rmSync(path.join(dir, 'later.bin'));
      fs.writeFileSync(path.join(dir, 'index.html'), '<script src="big.js"></script>');
      fs.writeFileSync(path.join(dir, 'big.js'), 'x'.repeat(1000));
      const within = run(sizeWeb, [dir]);
      assert.match(within.stdout, /Within budget/);
      assert.doesNotMatch(within.stdout, /OVER/);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});
