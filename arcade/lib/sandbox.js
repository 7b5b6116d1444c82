'use strict';
// The sandbox in-app store the client's store binding talks to in place of
// Google Play or the App Store. A "purchase" here puts a token in the
// arcade's ledger; only receipts naming such a token are accepted by
// "/1.0/payments/result". The outcome of each purchase (granted, on hold,
// cancelled, nothing to grant) is chosen through the control API.
const { HttpError } = require('./http');
const { handleStore, shelf } = require('./store');
const { handleOfferwall } = require('./offerwall');

function receiptFor(state, entry) {
  if (entry.platform === 'apple') {
    const payload = Buffer.from(JSON.stringify({
      purchaseToken: entry.purchaseToken, productId: entry.productId, transactionId: entry.orderId,
    })).toString('base64');
    return JSON.stringify({ Store: 'AppleAppStore', TransactionID: entry.orderId, Payload: payload });
  }
  const purchase = {
    orderId: entry.orderId, packageName: state.paymentsConfig.apple_bundle_id, productId: entry.productId,
    purchaseTime: entry.purchaseTime, purchaseState: 0, purchaseToken: entry.purchaseToken,
  };
  return JSON.stringify({
    Store: 'GooglePlay', TransactionID: entry.orderId,
    Payload: JSON.stringify({ json: JSON.stringify(purchase), signature: 'sandbox' }),
  });
}

function handleSandbox(state, ctx) {
  const { req, target } = ctx;
  if (target.path === '/sandbox/store/products' && req.method === 'GET') {
    const cfg = state.paymentsConfig;
    return {
      google: shelf(state, cfg.normal.map((p) => ({ productId: `point_n_${p.id}`, price: p.price, currency: 'JPY' }))),
      apple: shelf(state, cfg.normal.map((p) => ({ productId: `${cfg.apple_bundle_id}_${p.point}`, price: p.price, currency: 'JPY' }))),
    };
  }
  const answer = handleStore(state, ctx, receiptFor) || handleOfferwall(state, ctx);
  if (answer) return answer;
  throw new HttpError(404, 'NOT_FOUND', `no sandbox endpoint ${target.path}`);
}

module.exports = { handleSandbox };
