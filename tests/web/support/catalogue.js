// Which target answers each question rightly, and where a wrong answer asks
// for an interstitial, as the game's catalogue has it (asked of kuis-sim),
// so that the browser tests follow the questions wherever the random
// next-question rules lead.
'use strict';

const { askKuisSim } = require('./kuis_sim.js');

const questions = new Map();
function question(number) {
  if (!questions.has(number)) questions.set(number, askKuisSim({ question: number }));
  return questions.get(number);
}

// 'mc_yes' or 'mc_no' for question number 1 to 81.
async function rightTarget(number) {
  return (await question(number)).right;
}

async function wrongTarget(number) {
  return (await rightTarget(number)) === 'mc_yes' ? 'mc_no' : 'mc_yes';
}

// Whether a wrong answer to the question asks for an interstitial, which
// comes up over the whole screen a moment later.
async function adOnWrongAnswer(number) {
  return (await question(number)).adOnWrongAnswer;
}

// The question number of a question's label ("12a"), or null.
function questionOf(label) {
  const match = /^(\d+)a$/.exec(label || '');
  return match ? Number(match[1]) : null;
}

module.exports = { rightTarget, wrongTarget, adOnWrongAnswer, questionOf };
