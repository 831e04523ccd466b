// Which target answers each question rightly, read from the game's own
// catalogue (src/content/question_catalogue.cpp), so that the browser tests
// follow the questions wherever the random next-question rules lead.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const SOURCE = path.resolve(__dirname, '..', '..', '..', 'src', 'content', 'question_catalogue.cpp');
const QUESTIONS = 81;

let sides = null;

// 'mc_yes' or 'mc_no' for question number 1 to 81.
function rightTarget(number) {
  if (sides === null) {
    const text = fs.readFileSync(SOURCE, 'utf8');
    const table = /kRows\[[^\]]*\]\s*=\s*\{([\s\S]*?)\n\};/.exec(text);
    if (!table) throw new Error(SOURCE + ': no kRows table found');
    sides = [...table[1].replace(/\/\/.*$/gm, '').matchAll(/\{\s*([YN])\s*,/g)].map((m) => m[1]);
    if (sides.length !== QUESTIONS) {
      throw new Error(SOURCE + ': kRows has ' + sides.length + ' rows, not ' + QUESTIONS);
    }
  }
  if (!Number.isInteger(number) || number < 1 || number > QUESTIONS) {
    throw new Error('no question ' + number);
  }
  return sides[number - 1] === 'Y' ? 'mc_yes' : 'mc_no';
}

function wrongTarget(number) {
  return rightTarget(number) === 'mc_yes' ? 'mc_no' : 'mc_yes';
}

// The question number of a question's label ("12a"), or null.
function questionOf(label) {
  const match = /^(\d+)a$/.exec(label || '');
  return match ? Number(match[1]) : null;
}

module.exports = { rightTarget, wrongTarget, questionOf };
