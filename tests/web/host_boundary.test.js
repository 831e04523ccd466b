// The boundary between the wasm module and the page's host. The codes both
// sides share reach the page as the C++ header says (boundary_constants.js
// reads each constant as C++ would, and refuses a line it cannot read rather
// than leave a constant out); the host, bundled, fetches nothing more than
// the one script; and every module function the host calls is one the
// module exports.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { describe, it } = require('node:test');

const { constantsModule } = require('../../tools/web/boundary_constants.js');
const { bundleHost } = require('../../tools/web/bundle_host.js');
const { SITE } = require('../../tools/web/browser.js');

const ROOT = path.resolve(__dirname, '..', '..');
const HEADER = path.join(ROOT, 'src', 'platform', 'web', 'web_boundary.h');

// The generated module's exports, as the page would see them.
async function exportsOf(header) {
  const source = constantsModule(header, 'test.h');
  return { ...(await import('data:text/javascript,' + encodeURIComponent(source))) };
}

const wrap = (lines) => ['#pragma once', '', '#include "platform/interfaces/lifecycle.h"', '',
                         'namespace kuis::web {', '', ...lines, '', '}  // namespace kuis::web', ''].join('\n');

describe('the shared codes, read from the header', () => {
  const read = [
    {
      name: 'integers, negative ones and texts',
      lines: ['inline constexpr int kUp = 2;', 'inline constexpr int kFailed = -1;',
              'inline constexpr char kPrefix[] = "kuis/";'],
      exports: { kUp: 2, kFailed: -1, kPrefix: 'kuis/' },
    },
    {
      name: 'a real number',
      lines: ['inline constexpr double kVolume = 1.5;'],
      exports: { kVolume: 1.5 },
    },
    {
      name: 'comments, a trailing comment and static_asserts beside the constants',
      lines: ['// The phases.', 'inline constexpr int kDown = 0;  // the finger lands',
              'static_assert(kDown == 0);'],
      exports: { kDown: 0 },
    },
  ];
  for (const { name, lines, exports } of read) {
    it('reads ' + name, async () => {
      assert.deepEqual(await exportsOf(wrap(lines)), exports);
    });
  }

  const refused = [
    { name: 'a macro', lines: ['#define KUIS_DOWN 0'], message: /test\.h:7: not a constant.*#define KUIS_DOWN 0/ },
    { name: 'a constant that is not inline', lines: ['constexpr int kDown = 0;'], message: /test\.h:7: not a constant/ },
    { name: 'an expression', lines: ['inline constexpr int kBoth = 1 | 2;'], message: /test\.h:7: not a constant/ },
    { name: 'a hexadecimal number', lines: ['inline constexpr int kMask = 0xff;'], message: /test\.h:7: not a constant/ },
    { name: 'a leading zero (octal in C++)', lines: ['inline constexpr int kMode = 010;'], message: /not a constant/ },
    { name: 'a text with an escape', lines: ['inline constexpr char kLine[] = "a\\n";'], message: /not a constant/ },
    { name: 'an enum', lines: ['enum class Phase { Down, Up };'], message: /not a constant/ },
    {
      name: 'a name defined twice',
      lines: ['inline constexpr int kDown = 0;', 'inline constexpr int kDown = 1;'],
      message: /test\.h:8: kDown is defined twice/,
    },
    { name: 'a header with no constants', lines: ['// nothing yet'], message: /test\.h: no constants/ },
  ];
  for (const { name, lines, message } of refused) {
    it('refuses ' + name, () => {
      assert.throws(() => constantsModule(wrap(lines), 'test.h'), message);
    });
  }

  it('reads the real header whole: every constant it defines reaches the page', async () => {
    const header = fs.readFileSync(HEADER, 'utf8');
    const defined = [...header.matchAll(/^inline constexpr \w+ (k\w+)/gm)].map((m) => m[1]);
    const exports = await exportsOf(header);
    assert.deepEqual(Object.keys(exports).sort(), defined.sort());
    assert.ok(defined.length > 10);
  });
});

describe('the host, bundled', () => {
  it('is one script with nothing left to import or fetch as a module', async () => {
    const bundle = await bundleHost();
    assert.doesNotMatch(bundle, /\bimport\s*[{("'*]|\bexport\s|\brequire\(/);
    assert.doesNotMatch(bundle, /web_boundary\.h/, 'the header\'s constants are inlined, not fetched');
    assert.equal(fs.readFileSync(path.join(SITE, 'kuis.js'), 'utf8'), bundle, 'the site holds the current bundle');
  });

  it('calls only functions the module exports', () => {
    const host = fs.readFileSync(path.join(SITE, 'kuis.js'), 'utf8');
    const glue = fs.readFileSync(path.join(SITE, 'kuis-core.js'), 'utf8');
    const called = new Set([...host.matchAll(/\._(kuis_\w+|malloc|free)\b/g)].map((m) => '_' + m[1]));
    const exported = new Set([...glue.matchAll(/Module\["(_\w+)"\]\s*=/g)].map((m) => m[1]));
    assert.ok(called.size > 15, 'found the calls: ' + [...called].join(' '));
    assert.deepEqual([...called].filter((name) => !exported.has(name)), []);
  });
});
