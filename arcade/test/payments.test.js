'use strict';
// Store purchases against the sandbox ledger, idempotent crediting, the
// store outcomes, and the age and monthly limit for minors.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

test('payments', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  const points = async (token) => (await arcade.get(`/1.0/points/index/?token=${token}`)).json.data;

  async function openAndBuy(token, productId, platform = 'google') {
    const opened = await arcade.post(`/1.0/payments/purchase/${platform}/?token=${token}`, JSON.stringify({ productId }));
    assert.equal(opened.json.result, true, opened.text);
    const bought = await arcade.request('POST', '/sandbox/store/purchase', { body: { platform, productId } });
    assert.equal(bought.status, 200, bought.text);
    return { paymentId: opened.json.data.paymentId, purchase: bought.json.data };
  }

  function googleReceipt(paymentId, purchase) {
    // What the client builds from the store receipt text.
    const inner = JSON.parse(JSON.parse(JSON.parse(purchase.receipt).Payload).json);
    return JSON.stringify({
      paymentId, productId: inner.productId, orderId: inner.orderId, responseCode: 0,
      outToken: inner.purchaseToken, purchaseTime: String(inner.purchaseTime),
    });
  }

  const register = (token, body, platform = 'google') =>
    arcade.post(`/1.0/payments/result/${platform}/?token=${token}`, body);

  await t.test('a google purchase is credited once, however often it is registered', async () => {
    const { paymentId, purchase } = await openAndBuy('tok-alice', 'point_n_3');
    const body = googleReceipt(paymentId, purchase);
    for (let i = 0; i < 3; i++) {
      const res = await register('tok-alice', body);
      assert.deepEqual(res.json, { result: true, data: { payment: true, status: '', point: 1050, firstPurchase: true } }, `try ${i}`);
      assert.equal(await points('tok-alice'), 500 + 1050, `try ${i}`);
    }
    // The same store purchase on a second payment grants nothing.
    const second = await arcade.post('/1.0/payments/purchase/google/?token=tok-alice', '{"productId":"point_n_3"}');
    const again = await register('tok-alice', googleReceipt(second.json.data.paymentId, purchase));
    assert.deepEqual(again.json.data, { payment: false, status: 'PU', point: 0, firstPurchase: false });
    assert.equal(await points('tok-alice'), 1550);
    // A later purchase is no longer the first one.
    const next = await openAndBuy('tok-alice', 'point_n_1');
    assert.equal((await register('tok-alice', googleReceipt(next.paymentId, next.purchase))).json.data.firstPurchase, false);
    assert.equal((await arcade.get('/1.0/payments/checkPaymentAmount/?token=tok-alice')).json.paymentAmount, 1320);
  });

  await t.test('yen spent before the records count in the purchase amount', async () => {
    await arcade.control('POST', '/accounts/1001', { earlier_spent_yen: 9999 });
    assert.equal((await arcade.get('/1.0/payments/checkPaymentAmount/?token=tok-alice')).json.paymentAmount, 9999);
    await assert.rejects(arcade.control('POST', '/accounts/1001', { earlier_spent_yen: -1 }), /400/);
  });

  await t.test('an apple receipt is credited once', async () => {
    const productId = 'jp.co.tinderloft.catchova_500';
    const { purchase } = await openAndBuy('tok-alice', productId, 'apple');
    const body = JSON.stringify({ 'receipt-data': JSON.parse(purchase.receipt).Payload });
    for (let i = 0; i < 2; i++) {
      const res = await register('tok-alice', body, 'apple');
      assert.equal(res.json.data.payment, true);
      assert.equal(res.json.data.point, 500);
    }
    assert.equal(await points('tok-alice'), 1000);
  });

  await t.test('store outcomes HO, CL and PU', async () => {
    const cases = [['pending', 'HO'], ['cancelled', 'CL'], ['PU', 'PU']];
    for (const [outcome, status] of cases) {
      await arcade.control('POST', '/store/next', { outcome });
      const { paymentId, purchase } = await openAndBuy('tok-alice', 'point_n_2');
      assert.equal(purchase.outcome, outcome);
      const res = await register('tok-alice', googleReceipt(paymentId, purchase));
      assert.deepEqual(res.json, { result: true, data: { payment: false, status, point: 0, firstPurchase: false } }, outcome);
    }
    assert.equal(await points('tok-alice'), 500);
  });

  await t.test('a purchase on hold is credited once the store completes it', async () => {
    await arcade.control('POST', '/store/next', { outcome: 'pending' });
    const { paymentId, purchase } = await openAndBuy('tok-alice', 'point_n_1');
    const body = googleReceipt(paymentId, purchase);
    assert.equal((await register('tok-alice', body)).json.data.status, 'HO');
    await arcade.control('POST', `/store/tokens/${purchase.purchaseToken}`, { outcome: 'purchased' });
    assert.equal((await register('tok-alice', body)).json.data.payment, true);
    assert.equal(await points('tok-alice'), 600);
  });

  await t.test('receipts the arcade did not issue are refused', async () => {
    const { paymentId, purchase } = await openAndBuy('tok-alice', 'point_n_1');
    const good = JSON.parse(googleReceipt(paymentId, purchase));
    const cases = [
      ['made-up token', { ...good, outToken: 'forged' }, 'RECEIPT_INVALID'],
      ['other product', { ...good, productId: 'point_n_5' }, 'RECEIPT_INVALID'],
      ['other order', { ...good, orderId: 'GPA.0' }, 'RECEIPT_INVALID'],
      ['unknown payment', { ...good, paymentId: 99999 }, 'PAYMENT_NOT_FOUND'],
      ['empty object', {}, 'RECEIPT_INVALID'],
    ];
    for (const [what, body, code] of cases) {
      const res = await register('tok-alice', JSON.stringify(body));
      assert.equal(res.json.result, false, what);
      assert.equal(res.json.error_code, code, what);
    }
    // Another user's payment number is not usable either.
    const bob = await register('tok-bob', JSON.stringify(good));
    assert.equal(bob.json.error_code, 'PAYMENT_NOT_FOUND');
    assert.equal(await points('tok-alice'), 500);
  });

  await t.test('age registration and the monthly limit for minors', async () => {
    await arcade.control('POST', '/reset', { now: '2030-06-20T03:00:00Z' });
    const limit = async (token, productId) =>
      (await arcade.post(`/1.0/payments/checkPaymentLimit/?token=${token}`, `productId=${productId}`)).json;
    // Bob is 15 and has spent 9,000 yen this month.
    assert.deepEqual(await limit('tok-bob', 'point_n_1'), { result: true, is_limit: false, payment_amount: 9000 });
    assert.deepEqual(await limit('tok-bob', 'point_n_3'), { result: true, is_limit: true, payment_amount: 9000 });
    const refused = await arcade.post('/1.0/payments/purchase/google/?token=tok-bob', '{"productId":"point_n_3"}');
    assert.equal(refused.json.result, false);
    // Dave is an adult: no limit.
    assert.equal((await limit('tok-dave', 'point_n_5')).is_limit, false);
    // Alice has no birthday yet.
    assert.equal((await arcade.get('/1.0/users/checkAge/?token=tok-alice')).json.result, false);
    assert.equal((await limit('tok-alice', 'point_n_1')).result, false);
    const births = [['2099-01-01', false], ['2001-02-30', false], ['1990/01/01', false], ['2016-03-01', true]];
    for (const [birthday, ok] of births) {
      const res = await arcade.post('/1.0/users/setBirthday/?token=tok-alice', `birthday=${birthday}`);
      assert.equal(res.json.result, ok, birthday);
    }
    assert.equal((await arcade.get('/1.0/users/checkAge/?token=tok-alice')).json.result, true);
    assert.equal((await limit('tok-alice', 'point_n_5')).is_limit, true);
    assert.equal((await limit('tok-alice', 'point_n_4')).is_limit, false);
    // The next month the spending starts again.
    await arcade.control('POST', '/clock', { advance_days: 15 });
    assert.deepEqual(await limit('tok-bob', 'point_n_3'), { result: true, is_limit: false, payment_amount: 0 });
  });

  await t.test('point packs per platform', async () => {
    const google = await arcade.get('/1.0/payments/points/google/?token=tok-alice');
    assert.deepEqual(google.json.data.normal.map((p) => p.id), [1, 2, 3, 4, 5]);
    assert.equal(google.json.data.normal[0].bonus, 0);
    const other = await arcade.get('/1.0/payments/points/amazon/?token=tok-alice');
    assert.equal(other.json.result, false);
  });
});
