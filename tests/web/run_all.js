// Runs the browser tests' files one after another with Node's own test
// runner, on every Node from Debian 12's 18 on (which has no
// --test-concurrency): they share this machine's browsers and cores, and a
// question's 3 points go only to an answer within its first second.
//
//   node tests/web/run_all.js [FILE...]      (default: every *.test.js here)
//
// The report is TAP, as `node --test` writes it when not on a terminal; the
// exit status is 1 when any test failed.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { run } = require('node:test');
const { tap } = require('node:test/reporters');

const named = process.argv.slice(2).map((file) => path.resolve(file));
const files = named.length > 0 ? named : fs.readdirSync(__dirname).filter((file) => file.endsWith('.test.js'))
  .sort().map((file) => path.join(__dirname, file));

const stream = run({ files, concurrency: 1 });
stream.on('test:fail', () => { process.exitCode = 1; });
stream.compose(tap).pipe(process.stdout);
