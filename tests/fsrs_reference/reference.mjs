// Prints what ts-fsrs 5.4.2, the published FSRS-6 scheduler, makes of review sequences, with fuzz off
// and short-term stability on: one line per review, tab-separated: the sequence's name, the desired
// retention, the review time and the grade, then the card's due time, stability, difficulty, state
// (0 new, 1 learning, 2 review, 3 relearning), learning step and scheduled days. Times are seconds
// since 1970 UTC. The program's scheduler is held against these lines (tests/fsrs_reference_test.cpp).
import { createEmptyCard, fsrs } from 'ts-fsrs';

const MINUTE = 60;
const DAY = 86400;
const start = Date.UTC(2026, 2, 10, 9, 0, 0) / 1000; // 2026-03-10T09:00:00Z

// Hand-made sequences: [name, retention, [[seconds after the review before, grade], ...]].
const handMade = [
  ['first-again', 0.9, [[0, 1]]],
  ['first-hard', 0.9, [[0, 2]]],
  ['first-good', 0.9, [[0, 3]]],
  ['first-easy', 0.9, [[0, 4]]],
  ['steps-then-review', 0.9, [[0, 3], [10 * MINUTE, 3], [3 * DAY, 3], [8 * DAY, 3], [20 * DAY, 3]]],
  ['again-in-steps', 0.9, [[0, 3], [10 * MINUTE, 1], [MINUTE, 2], [6 * MINUTE, 3], [10 * MINUTE, 3]]],
  ['lapse-and-relearning', 0.9, [[0, 4], [8 * DAY, 3], [20 * DAY, 1], [10 * MINUTE, 2], [15 * MINUTE, 1],
    [10 * MINUTE, 3], [2 * DAY, 3]]],
  ['same-day-reviews', 0.9, [[0, 4], [8 * DAY, 3], [2 * 3600, 1], [2 * 3600, 3], [3600, 2], [3600, 4]]],
  ['hard-factor', 0.9, [[0, 4], [8 * DAY, 2], [10 * DAY, 2], [12 * DAY, 2]]],
  ['easy-factor', 0.9, [[0, 4], [8 * DAY, 4], [30 * DAY, 4], [100 * DAY, 4]]],
  ['late-learning-step', 0.9, [[0, 2], [2 * DAY, 3], [DAY, 1], [3 * DAY, 3]]],
  ['retention-0.70', 0.7, [[0, 3], [10 * MINUTE, 3], [5 * DAY, 3], [12 * DAY, 2], [30 * DAY, 4]]],
  ['retention-0.99', 0.99, [[0, 3], [10 * MINUTE, 3], [DAY, 3], [DAY, 2], [2 * DAY, 4]]],
  ['to-the-longest-interval', 0.7, Array.from({ length: 12 }, (_, i) => [i === 0 ? 0 : 36500 * DAY, 4])],
  ['one-day-floor', 0.99, [[0, 1], [MINUTE, 1], [MINUTE, 4], [DAY, 1], [10 * MINUTE, 4], [DAY, 2]]],
  ['across-utc-midnight', 0.9, [[14 * 3600 + 59 * MINUTE, 3], [10 * MINUTE, 3], [3 * DAY - 2 * MINUTE, 3]]],
];

// mulberry32: the same sequences on every run.
function random(seed) {
  return () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pick(next, choices) {
  return choices[Math.floor(next() * choices.length)];
}

// Grades mostly Good, and gaps that meet the due time, fall short of it or overshoot it, sometimes
// by minutes within the same day. Each gap depends on the due time before it, so the sequence is
// made as it runs: told how far off the card's due time is, it gives the next gap and grade.
function randomSequence(next, length) {
  let left = length;
  return (dueIn) => {
    if (left-- === 0) return null;
    const gap = left === length - 1 ? Math.floor(next() * 400 * DAY)
      : pick(next, [dueIn, dueIn, Math.round(dueIn * 0.5), Math.round(dueIn * 1.5), Math.round(dueIn * 3),
        dueIn + Math.floor(next() * 3 * 3600), Math.floor(next() * 40 * MINUTE) + 1, DAY + Math.floor(next() * DAY)]);
    return [gap, pick(next, [1, 2, 2, 3, 3, 3, 3, 4])];
  };
}

function fromList(reviews) {
  let i = 0;
  return () => (i < reviews.length ? reviews[i++] : null);
}

function run(name, retention, nextReview) {
  const scheduler = fsrs({ request_retention: retention, enable_fuzz: false, enable_short_term: true });
  let time = start;
  let card = createEmptyCard(new Date(time * 1000));
  for (let review = nextReview(0); review; review = nextReview(card.due.getTime() / 1000 - time)) {
    const [gap, grade] = review;
    time += gap;
    card = scheduler.next(card, new Date(time * 1000), grade).card;
    console.log([name, retention, time, grade, card.due.getTime() / 1000, card.stability, card.difficulty,
      card.state, card.learning_steps, card.scheduled_days].join('\t'));
  }
}

for (const [name, retention, reviews] of handMade) run(name, retention, fromList(reviews));
const next = random(20260310);
for (let n = 0; n < 400; ++n)
  run(`random-${n}`, pick(next, [0.7, 0.8, 0.9, 0.9, 0.95, 0.99]), randomSequence(next, 30));
