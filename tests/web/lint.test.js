// ESLint (eslint.config.js) over every JS file of the repository, as part of
// the browser tests: no file is left out, none has a problem, and each kind
// of file is held to the globals of where it runs, so that a browser name in
// a Node tool or a Node name in the page's host is caught.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { describe, it } = require('node:test');
const { ESLint } = require('eslint');

const ROOT = path.resolve(__dirname, '..', '..');

// Every JS file git knows or would add, build output and npm's aside.
function repositoryScripts() {
  const listed = spawnSync('git', ['ls-files', '--cached', '--others', '--exclude-standard', '--', '*.js', '*.mjs',
                                   '*.cjs'], { cwd: ROOT, encoding: 'utf8' });
  if (listed.status !== 0) throw new Error('git ls-files: ' + listed.stderr);
  // A file deleted but not yet committed is gone from the tree.
  return listed.stdout.split('\n').filter((file) => file && fs.existsSync(path.join(ROOT, file)));
}

describe('ESLint', () => {
  it('checks every JS file of the repository and finds no problem', async () => {
    const results = await new ESLint({ cwd: ROOT }).lintFiles(['.']);
    const linted = new Set(results.map((r) => path.relative(ROOT, r.filePath)));
    const scripts = repositoryScripts();
    assert.ok(scripts.length > 30, 'found ' + scripts.length + ' files');
    assert.deepEqual(scripts.filter((file) => !linted.has(file)), [], 'files ESLint did not check');
    const problems = results.flatMap((r) => r.messages.map((m) =>
      path.relative(ROOT, r.filePath) + ':' + m.line + ':' + m.column + ' ' + (m.ruleId || 'parse') + ': ' + m.message));
    assert.deepEqual(problems, []);
  });

  // What each kind of file may name, shown on a line of code that would
  // fail where that file runs.
  const cases = [
    { name: 'a Node name in the page\'s host', file: 'src/platform/web/host/page/probe.js',
      code: 'export const file = require("fs");\n', rule: 'no-undef' },
    { name: 'the page in the service worker', file: 'src/platform/web/host/sw.js',
      code: '\'use strict\';\ndocument.title = "x";\n', rule: 'no-undef' },
    { name: 'a misspelt heap in the Emscripten library', file: 'src/platform/web/host/host_library.js',
      code: 'mergeInto(LibraryManager.library, { f: function (p) { return HEAPF32[p >> 2]; } });\n', rule: 'no-undef' },
    { name: 'loose equality in a test', file: 'tests/web/probe.test.js',
      code: '\'use strict\';\nmodule.exports = (a) => a == 1;\n', rule: 'eqeqeq' },
    { name: 'an unused binding in a tool', file: 'tools/web/probe.js',
      code: '\'use strict\';\nconst fs = require("fs");\n', rule: 'no-unused-vars' },
  ];
  for (const { name, file, code, rule } of cases) {
    it('catches ' + name, async () => {
      const [result] = await new ESLint({ cwd: ROOT }).lintText(code, { filePath: path.join(ROOT, file) });
      assert.deepEqual(result.messages.map((m) => m.ruleId), [rule], JSON.stringify(result.messages));
    });
  }

  it('lets each kind of file name what it runs with', async () => {
    const fine = [
      ['src/platform/web/host/page/probe.js', 'export const at = () => [performance.now(), document.hidden];\n'],
      ['src/platform/web/host/sw.js', '\'use strict\';\nself.addEventListener("fetch", () => caches.keys());\n'],
      ['src/platform/web/host/host_library.js',
       'mergeInto(LibraryManager.library, { f: function (p) { return Module.host.g(UTF8ToString(p)); } });\n'],
      ['tests/web/probe.test.js',
       '\'use strict\';\nmodule.exports = async (page) => [process.pid, await page.evaluate(() => window.innerWidth)];\n'],
    ];
    for (const [file, code] of fine) {
      const [result] = await new ESLint({ cwd: ROOT }).lintText(code, { filePath: path.join(ROOT, file) });
      assert.deepEqual(result.messages, [], file);
    }
  });
});
