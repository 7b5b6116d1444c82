'use strict';
// The sandbox store as the app's store binding sees it: refusals with their reasons,
// purchases kept unconfirmed per store user until confirmed, and tokens asked about.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

test('sandbox store', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  const buy = (storeUser, productId = 'point_n_1', platform = 'google') =>
    arcade.request('POST', '/sandbox/store/purchase', { body: { platform, productId, storeUser } });
  const pending = (storeUser, tokens = [], platform = 'google') =>
    arcade.request('POST', '/sandbox/store/pending', { body: { platform, storeUser, tokens } });

  await t.test('each injected refusal refuses one purchase with its reason and leaves no ledger entry', async () => {
    const reasons = ['unavailable', 'product_unavailable', 'user_cancelled', 'declined', 'duplicate', 'existing_pending',
      'bad_signature', 'unknown'];
    for (const reason of reasons) {
      await arcade.control('POST', '/store/next', { outcome: reason });
      const res = await buy('dev-a');
      assert.deepEqual(res.json, { result: false, reason });
    }
    assert.equal((await buy('dev-a')).json.result, true);
    assert.equal((await arcade.control('GET', '/store')).ledger.length, 1);
  });

  await t.test('a product the store does not sell is refused as unavailable', async () => {
    assert.deepEqual((await buy('dev-a', 'point_n_99')).json, { result: false, reason: 'product_unavailable' });
  });

  await t.test('a grant outcome queued behind a refusal waits for the purchase after it', async () => {
    await arcade.control('POST', '/store/next', { outcome: 'declined' });
    await arcade.control('POST', '/store/next', { outcome: 'pending' });
    assert.equal((await buy('dev-a')).json.reason, 'declined');
    assert.equal((await buy('dev-a')).json.data.outcome, 'pending');
  });

  await t.test('purchases stay pending for their store user until confirmed', async () => {
    const a1 = (await buy('dev-a')).json.data;
    const a2 = (await buy('dev-a', 'point_n_2')).json.data;
    const b1 = (await buy('dev-b')).json.data;
    let list = (await pending('dev-a')).json;
    assert.deepEqual(list.pending.map((e) => e.purchaseToken).sort(), [a1.purchaseToken, a2.purchaseToken].sort());
    assert.equal(list.pending[0].receipt.length > 0, true);
    assert.deepEqual((await pending('dev-b')).json.pending.map((e) => e.purchaseToken), [b1.purchaseToken]);
    assert.deepEqual((await pending('dev-a', [], 'apple')).json.pending, []);

    const confirm = (storeUser, purchaseToken) =>
      arcade.request('POST', '/sandbox/store/confirm', { body: { storeUser, purchaseToken } });
    assert.equal((await confirm('dev-b', a1.purchaseToken)).status, 404, 'another store user cannot confirm it');
    assert.equal((await confirm('dev-a', a1.purchaseToken)).status, 200);
    assert.equal((await confirm('dev-a', a1.purchaseToken)).status, 200, 'confirming twice is harmless');
    list = (await pending('dev-a', [a1.purchaseToken, a2.purchaseToken, b1.purchaseToken, 'sandbox.nope'])).json;
    assert.deepEqual(list.pending.map((e) => e.purchaseToken), [a2.purchaseToken]);
    assert.deepEqual(list.confirmed, [a1.purchaseToken]);
    assert.deepEqual(list.unknown, [b1.purchaseToken, 'sandbox.nope']);
  });

  await t.test('the shelf hides, reprices and adds products; a hidden product cannot be bought', async () => {
    await arcade.control('POST', '/store/shelf', { hide: ['point_n_2'], prices: { point_n_1: 5000 }, extra: [{ productId: 'point_n_77', price: 1 }] });
    const google = (await arcade.request('GET', '/sandbox/store/products')).json.google;
    assert.deepEqual(google.map((p) => p.productId), ['point_n_1', 'point_n_3', 'point_n_4', 'point_n_5', 'point_n_77']);
    assert.equal(google[0].price, 5000);
    assert.equal((await buy('dev-a', 'point_n_2')).json.reason, 'product_unavailable');
    await arcade.control('POST', '/reset');
    assert.equal((await arcade.request('GET', '/sandbox/store/products')).json.google.length, 5);
  });

  await t.test('the offered charge ways can be set, and reset brings the seed back', async () => {
    await arcade.control('POST', '/store/services', { services: ['apple', 'sbps', 'other'] });
    assert.deepEqual((await arcade.get('/1.0/payments/services/?token=tok-dave')).json.data, ['apple', 'sbps', 'other']);
    assert.equal((await arcade.request('POST', '/__control/store/services', { body: { services: 'sbps' } })).status, 400);
    await arcade.control('POST', '/reset');
    assert.deepEqual((await arcade.get('/1.0/payments/services/?token=tok-dave')).json.data, ['sbps', 'google', 'apple', 'tapjoy']);
  });

  await t.test('a store user outside the allowed characters is refused', async () => {
    assert.equal((await buy('../x')).status, 400);
    assert.equal((await pending('a b')).status, 400);
  });

  await t.test('a ledger entry takes only grant outcomes', async () => {
    const entry = (await buy('dev-a')).json.data;
    const path = `/__control/store/tokens/${entry.purchaseToken}`;
    assert.equal((await arcade.request('POST', path, { body: { outcome: 'declined' } })).status, 400);
    assert.equal((await arcade.request('POST', path, { body: { outcome: 'pending' } })).status, 200);
  });
});
