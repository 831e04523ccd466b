// Which target answers each question rightly, and where a game over asks for
// an interstitial, read from the game's own catalogue
// (src/content/question_catalogue.cpp), so that the browser tests follow the
// questions wherever the random next-question rules lead.
'use strict';

const fs = require('node:fs');
const path = require('node:path');

const SOURCE = path.resolve(__dirname, '..', '..', '..', 'src', 'content', 'question_catalogue.cpp');
const QUESTIONS = 81;

let rows = null;

// Question number's row: {side: 'Y' or 'N', adOnWrongAnswer, adOnTimeOut}.
function row(number) {
  if (rows === null) {
    const text = fs.readFileSync(SOURCE, 'utf8');
    const table = /kRows\[[^\]]*\]\s*=\s*\{([\s\S]*?)\n\};/.exec(text);
    if (!table) throw new Error(SOURCE + ': no kRows table found');
    const body = table[1].replace(/\/\/.*$/gm, '');
    rows = [...body.matchAll(/\{\s*([YN])\s*,\s*(true|false)\s*,\s*(true|false)\s*\}/g)].map((m) => ({
      side: m[1], adOnWrongAnswer: m[2] === 'true', adOnTimeOut: m[3] === 'true',
    }));
    if (rows.length !== QUESTIONS) {
      throw new Error(SOURCE + ': kRows has ' + rows.length + ' rows, not ' + QUESTIONS);
    }
  }
  if (!Number.isInteger(number) || number < 1 || number > QUESTIONS) {
    throw new Error('no question ' + number);
  }
  return rows[number - 1];
}

// 'mc_yes' or 'mc_no' for question number 1 to 81.
function rightTarget(number) {
  return row(number).side === 'Y' ? 'mc_yes' : 'mc_no';
}

// Whether a wrong answer to the question asks for an interstitial, which
// comes up over the whole screen a moment later.
function adOnWrongAnswer(number) {
  return row(number).adOnWrongAnswer;
}

function wrongTarget(number) {
  return rightTarget(number) === 'mc_yes' ? 'mc_no' : 'mc_yes';
}

// The question number of a question's label ("12a"), or null.
function questionOf(label) {
  const match = /^(\d+)a$/.exec(label || '');
  return match ? Number(match[1]) : null;
}

module.exports = { rightTarget, wrongTarget, adOnWrongAnswer, questionOf };
