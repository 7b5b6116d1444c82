'use strict';
// Timers on the arcade clock: a clock move runs everything that became due,
// in order, including timers that those set.
const test = require('node:test');
const assert = require('node:assert/strict');
const { ArcadeTimers } = require('../lib/timers');

test('arcade-clock timers', () => {
  let now = 1000000;
  const timers = new ArcadeTimers({ now: () => now });
  const ran = [];
  const tick = (n) => {
    ran.push([n, timers.now()]);
    if (n < 5) timers.after(1000, () => tick(n + 1));
  };
  timers.after(1000, () => tick(1));
  const late = timers.after(2500, () => ran.push(['late', timers.now()]));
  const cancelled = timers.after(1500, () => ran.push(['cancelled']));
  timers.cancel(cancelled);
  now += 999;
  timers.poke();
  assert.deepEqual(ran, [], 'nothing before its moment');
  now += 10000;
  timers.poke();
  assert.deepEqual(ran, [
    [1, 1001000], [2, 1002000], ['late', 1002500], [3, 1003000], [4, 1004000], [5, 1005000],
  ]);
  assert.equal(timers.timers.has(late), false);
  assert.equal(timers.now(), now, 'outside a callback the clock itself');
  timers.after(5, () => ran.push('x'));
  timers.clear();
  now += 100;
  timers.poke();
  assert.equal(ran.includes('x'), false);
});
