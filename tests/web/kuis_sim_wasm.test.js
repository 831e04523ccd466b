// kuis-sim compiled to wasm for Node plays as the native one does: for every
// scenario under tests/data, the same transcript byte for byte, the same exit
// status and messages; and the same bot summary, contract check and answers
// to the browser tests' queries.
'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const ROOT = path.resolve(__dirname, '..', '..');
const NATIVE = path.join(ROOT, 'build', 'default', 'tools', 'sim', 'kuis-sim');
const WASM = path.join(ROOT, 'build', 'web', 'kuis-sim.js');
const MOVIE = path.join(ROOT, 'artwork', 'kuis.json');

function scenarios(dir) {
  return fs.readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return scenarios(full);
    return entry.name.endsWith('.scenario') ? [full] : [];
  });
}

function run(command, args, input) {
  const result = spawnSync(command, args, { input, encoding: 'utf8', maxBuffer: 64 << 20 });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

function bothAgree(args, input) {
  // The same movie for both: the wasm build's own copy is the same file.
  const withMovie = ['--movie', MOVIE, ...args];
  const native = run(NATIVE, withMovie, input);
  const wasm = run('node', [WASM, ...withMovie], input);
  assert.equal(wasm.stdout, native.stdout, 'standard output');
  assert.equal(wasm.stderr, native.stderr, 'standard error');
  assert.equal(wasm.status, native.status, 'exit status');
  return native;
}

for (const file of [...scenarios(path.join(ROOT, 'tests', 'data')),
                    path.join(ROOT, 'scripts', 'demo.scenario')]) {
  test('scenario ' + path.relative(ROOT, file), () => {
    const native = bothAgree([file]);
    assert.ok(native.stdout.length > 0, 'a transcript');
  });
}

test('scenario from standard input', () => {
  const text = fs.readFileSync(path.join(ROOT, 'scripts', 'demo.scenario'), 'utf8');
  bothAgree(['-'], text);
});

test('narrated scenario', () => {
  const native = bothAgree(['--narrate', path.join(ROOT, 'scripts', 'demo.scenario')]);
  assert.match(native.stdout, /question 1: /);
});

test('bot summary', () => {
  const native = bothAgree(['--bot', '300', '--accuracy', '0.85', '--seed', '11']);
  assert.match(native.stdout, /^games 300$/m);
});

test('contract check', () => {
  bothAgree(['--check']);
});

test('a usage error', () => {
  const native = bothAgree(['--no-such-option']);
  assert.notEqual(native.status, 0);
});

test('finds the movie beside it without --movie', () => {
  const result = run('node', [WASM, path.join(ROOT, 'scripts', 'demo.scenario')]);
  assert.equal(result.status, 0, result.stderr);
  assert.equal(result.stdout, run(NATIVE, [path.join(ROOT, 'scripts', 'demo.scenario')]).stdout);
});

test('queries: every question and a few routes, answered alike', () => {
  const box = (x, y, width, height) => ({ x, y, width, height });
  const route = (obstacles, goal) => ({ route: { area: box(0, 0, 360, 740), ball: { dx: -20, dy: -20, width: 40, height: 40 },
                                                 start: { x: 180, y: 600 }, goal, obstacles, clearance: 3 } });
  const queries = [
    ...Array.from({ length: 81 }, (_, i) => ({ question: i + 1 })),
    route([], { x: 60, y: 100 }),
    route([box(40, 300, 200, 30), box(200, 420, 160, 30)], { x: 300, y: 100 }),
    route([box(0, 50, 360, 600)], { x: 180, y: 20 }),
    { question: 0 },
  ];
  const input = queries.map((q) => JSON.stringify(q)).join('\n') + '\nnot json\n';
  const native = run(NATIVE, ['--queries'], input);
  const wasm = run('node', [WASM, '--queries'], input);
  assert.equal(native.status, 0, native.stderr);
  assert.equal(wasm.stdout, native.stdout, 'standard output');
  assert.equal(wasm.status, native.status, 'exit status');
  const answers = native.stdout.trim().split('\n').map((line) => JSON.parse(line));
  assert.equal(answers.length, queries.length + 1);
  assert.ok(answers.slice(0, 81).every((a, i) => a.question === i + 1 && /^mc_(yes|no)$/.test(a.right)));
  assert.ok(answers[82].route.length > 1, 'round the obstacles');
  assert.equal(answers[83].route, null, 'walled off');
  assert.ok(answers[84].error && answers[85].error);
});
