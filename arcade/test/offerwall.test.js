'use strict';
// The sandbox offerwall: connect, user ids (the accounts' user id hashes), content per
// placement, and completed offers credited once to the account and its offerwall history.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

test('sandbox offerwall', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  const call = (what, body) => arcade.request('POST', `/sandbox/offerwall/${what}`, { body });
  const hashOf = async (token) => (await arcade.get(`/1.0/auth/user_id_hash/?token=${token}`)).json.data;

  await t.test('a completed offer is credited to the account and reported once in its history', async () => {
    const user = await hashOf('tok-dave');
    assert.deepEqual((await call('connect', {})).json, { result: true });
    assert.deepEqual((await call('user', { user })).json, { result: true });
    const content = (await call('content', { user, placement: 'AtcTest' })).json;
    assert.equal(content.available, true);
    assert.ok(content.offers.length > 0);
    const offer = content.offers[0];
    const done = (await call('complete', { user, placement: 'AtcTest', offer: offer.id })).json;
    assert.deepEqual(done, { result: true, earned: offer.points, currency: 'MP' });
    assert.equal((await arcade.get('/1.0/points/index/?token=tok-dave')).json.data, offer.points);
    assert.equal((await arcade.get('/1.0/points/tapjoyHistory/?token=tok-dave')).json.pointHistory, String(offer.points));
    assert.equal((await arcade.get('/1.0/points/tapjoyHistory/?token=tok-dave')).json.pointHistory, '');
  });

  await t.test('offers are worded in the language asked for, English otherwise', async () => {
    const user = await hashOf('tok-dave');
    const titles = async (lang) => (await call('content', { user, placement: 'AtcTest', lang })).json.offers.map((o) => o.title);
    assert.deepEqual(await titles('ja'), ['かんたんなアンケートに答える', '提携ゲームを遊んでみる']);
    assert.deepEqual(await titles('zh-TW'), ['回答一份簡短問卷', '試玩合作遊戲']);
    assert.deepEqual(await titles('en'), ['Answer a short survey', 'Try a partner game']);
    assert.deepEqual(await titles('__proto__'), ['Answer a short survey', 'Try a partner game']);
  });

  await t.test('unknown users, placements and offers are refused; no content credits nothing', async () => {
    const user = await hashOf('tok-dave');
    assert.equal((await call('user', { user: 'f'.repeat(64) })).json.result, false);
    assert.equal((await call('content', { user, placement: 'other' })).status, 400);
    assert.equal((await call('complete', { user, placement: 'offerwall', offer: 'nope' })).json.result, false);
    await arcade.control('POST', '/offerwall/sandbox', { available: false });
    assert.deepEqual((await call('content', { user, placement: 'offerwall' })).json, { result: true, available: false, offers: [] });
    assert.equal((await call('complete', { user, placement: 'offerwall', offer: 'survey' })).json.result, false);
    assert.equal((await arcade.get('/1.0/points/index/?token=tok-dave')).json.data, 0);
  });

  await t.test('connect failures and refused user ids as the control sets them', async () => {
    const user = await hashOf('tok-dave');
    await arcade.control('POST', '/offerwall/sandbox', { connect: false, refuse_users: 2 });
    assert.equal((await call('connect', {})).json.result, false);
    assert.equal((await call('user', { user })).json.result, false);
    assert.equal((await call('user', { user })).json.result, false);
    assert.equal((await call('user', { user })).json.result, true);
    assert.equal((await arcade.request('POST', '/__control/offerwall/sandbox', { body: { refuse_users: -1 } })).status, 400);
  });
});
