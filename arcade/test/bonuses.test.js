'use strict';
// Daily bonuses are granted once per Japanese calendar day; the day is
// moved with the arcade's clock, never by waiting.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

test('daily bonuses', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());

  // Starts each case at 10:00 Japanese time of a fixed day.
  t.beforeEach(async () => {
    await arcade.control('POST', '/reset', { now: '2030-06-15T01:00:00Z' });
  });

  const get = async (p) => (await arcade.get(`/1.0${p}/?token=tok-alice`)).json;

  await t.test('login points once a day, again the next day', async () => {
    const steps = [
      { move: 0, point: 10, balance: 510 },
      { move: 0, point: 0, balance: 510 },
      { move: 13.5 * 3600 * 1000, point: 0, balance: 510 }, // 23:30 the same day
      { move: 1 * 3600 * 1000, point: 10, balance: 520 }, // 00:30 the next day
      { move: 1000, point: 0, balance: 520 },
    ];
    for (const [i, s] of steps.entries()) {
      if (s.move) await arcade.control('POST', '/clock', { advance_ms: s.move });
      assert.equal((await get('/points/login')).point, s.point, `step ${i}`);
      assert.equal((await get('/points/index')).data, s.balance, `step ${i}`);
    }
  });

  await t.test('login and event tickets once a day, with expiry dates', async () => {
    const first = await get('/users/loginTickets');
    assert.deepEqual(first.loginTickets, [{ num: 1, limitDate: '2030/06/22 10:00' }]);
    assert.deepEqual(first.eventTickets, [{ num: 2, limitDate: '2030/06/18 10:00' }]);
    const again = await get('/users/loginTickets');
    assert.deepEqual([again.loginTickets, again.eventTickets], [[], []]);
    assert.deepEqual((await get('/users/bonusTicketsEvent')).data, []);
    assert.equal((await get('/tickets/index')).total, 5 + 3);

    await arcade.control('POST', '/clock', { advance_days: 1 });
    assert.equal((await get('/users/bonusTicketsEvent')).data[0].num, 2);
    const nextDay = await get('/users/loginTickets');
    assert.equal(nextDay.loginTickets.length, 1);
    assert.deepEqual(nextDay.eventTickets, [], 'event tickets were taken today through bonusTicketsEvent');
  });

  await t.test('tickets expire with the clock and leave the payment check', async () => {
    const ids = (await get('/booths/checkPlayPayment')).listData.map((t) => [t.id, t.kind]);
    // Soonest expiry first; the seeded expired ticket never shows.
    assert.deepEqual(ids, [[5002, 'event'], [5001, 'login'], [5004, 'hoten'], [5005, 'subscription'], [5003, 'new']]);
    await arcade.control('POST', '/clock', { advance_days: 8 });
    const later = (await get('/booths/checkPlayPayment')).listData.map((t) => t.id);
    assert.deepEqual(later, [5004, 5005, 5003]);
    assert.equal((await get('/tickets/index')).total, 3);
  });

  await t.test('ticket auto-use flag round-trips through the payment check', async () => {
    assert.equal((await get('/booths/checkPlayPayment')).ticketPrimary, false);
    for (const [flag, want] of [['1', true], ['0', false]]) {
      const res = await arcade.post('/1.0/users/changeTicketAutoUse/?token=tok-alice', `flag=${flag}`);
      assert.equal(res.json.result, true);
      assert.equal((await get('/booths/checkPlayPayment')).ticketPrimary, want);
    }
    const bad = await arcade.post('/1.0/users/changeTicketAutoUse/?token=tok-alice', 'flag=yes');
    assert.equal(bad.json.result, false);
  });

  await t.test('sales hours follow the Japanese clock', async () => {
    // The booths play around the clock, and so do the seeded hours.
    for (const now of ['2030-06-15T01:00:00Z', '2030-06-15T17:30:00Z']) {
      await arcade.control('POST', '/clock', { now });
      const s = await get('/prizes/salesTime');
      assert.equal(s.is_sales_time, true, now);
      assert.deepEqual([s.sales_start_datetime, s.sales_end_datetime], ['00:00', '24:00']);
    }
    await arcade.control('POST', '/sales', { start: '10:00', end: '23:00' });
    const cases = [['2030-06-15T01:00:00Z', true], ['2030-06-15T00:59:00Z', false], ['2030-06-15T14:30:00Z', false]];
    for (const [now, open] of cases) {
      await arcade.control('POST', '/clock', { now });
      const s = await get('/prizes/salesTime');
      assert.equal(s.is_sales_time, open, now);
      assert.deepEqual([s.sales_start_datetime, s.sales_end_datetime], ['10:00', '23:00']);
    }
  });

  await t.test('offerwall history is reported once', async () => {
    assert.equal((await get('/points/tapjoyHistory')).pointHistory, '30,0');
    assert.equal((await get('/points/tapjoyHistory')).pointHistory, '');
    await arcade.control('POST', '/offerwall', { account: 1001, points: [25, 5] });
    assert.equal((await get('/points/tapjoyHistory')).pointHistory, '25,5');
    assert.equal((await get('/points/index')).data, 530);
  });

  await t.test('the bonus control sets the day and queues grants in order', async () => {
    await arcade.control('POST', '/bonuses', {
      login_tickets: { num: 0 }, event_tickets: { active: false }, login_points: 0,
      account: 1001, grants: [{ num: 2, kind: 'login', valid_days: 1 }, { num: 0 }, { num: 3, kind: 'event' }],
    });
    const got = await get('/users/loginTickets');
    assert.deepEqual(got.loginTickets.map((g) => g.num), [2, 0, 3]);
    assert.equal(got.loginTickets[0].limitDate, '2030/06/16 10:00');
    assert.deepEqual(got.eventTickets, []);
    assert.equal((await get('/points/login')).point, 0);
    assert.deepEqual((await get('/users/loginTickets')).loginTickets, [], 'queued grants are answered once');
    for (const body of [{ login_points: -1 }, { grants: [{ num: 1 }] }, { account: 1001, grants: [{ kind: 'gold' }] }]) {
      await assert.rejects(arcade.control('POST', '/bonuses', body), /400|BAD_CONTROL/, JSON.stringify(body));
    }
  });

});
