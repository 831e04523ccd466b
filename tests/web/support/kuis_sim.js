// The game's own answers for the browser tests, from the wasm kuis-sim
// (build/web/kuis-sim.js --queries, tools/sim/queries.h): each question's
// right target and interstitials from the game's catalogue, and the ball's
// way round the obstacles from the path finder the simulator plays with.
// One kuis-sim per test process, started at the first question and kept
// while questions are pending; it ends with the process.
//
//   startKuisSim();                              // ahead of time: it takes a moment to start
//   const answer = await askKuisSim({ question: 12 });
'use strict';

const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');

const SIM = path.resolve(__dirname, '..', '..', '..', 'build', 'web', 'kuis-sim.js');

let sim = null;

function start() {
  const child = spawn(process.execPath, [SIM, '--queries'], { stdio: ['pipe', 'pipe', 'pipe'] });
  const pending = [];  // answered in the order asked
  let stderr = '';
  const fail = (error) => {
    for (const { reject } of pending.splice(0)) reject(error);
    sim = null;
  };
  child.stderr.on('data', (chunk) => { stderr = (stderr + chunk).slice(-2000); });
  child.on('error', (error) => fail(new Error(SIM + ': ' + error.message + ' (run `make web` first)')));
  child.on('exit', (code) => fail(new Error(SIM + ' --queries ended (' + code + '): ' + stderr)));
  readline.createInterface({ input: child.stdout }).on('line', (line) => {
    const asked = pending.shift();
    if (pending.length === 0) idle(child);
    if (asked) asked.resolve(JSON.parse(line));
  });
  idle(child);
  return { child, pending };
}

// An idle kuis-sim does not keep the test process alive.
function idle(child) {
  child.unref();
  for (const stream of [child.stdin, child.stdout, child.stderr]) stream.unref();
}
function busy(child) {
  child.ref();
  for (const stream of [child.stdin, child.stdout, child.stderr]) stream.ref();
}

function startKuisSim() {
  if (sim === null) sim = start();
}

// The answer to one query, or an Error with kuis-sim's reason.
function askKuisSim(query) {
  startKuisSim();
  const { child, pending } = sim;
  return new Promise((resolve, reject) => {
    busy(child);
    pending.push({
      resolve: (answer) => (answer.error ? reject(new Error('kuis-sim: ' + answer.error)) : resolve(answer)),
      reject,
    });
    child.stdin.write(JSON.stringify(query) + '\n');
  });
}

module.exports = { askKuisSim, startKuisSim };
