'use strict';
// What the sandbox store has beyond a bare purchase, as the phone stores have it: refusals
// with their reasons, purchases that stay unconfirmed (and are handed out again) until the app
// confirms them, per store user (the install's own store account).
const { HttpError, parseJsonObject } = require('./http');

// The store's refusals: the purchase is not made and nothing enters the ledger.
const STORE_FAILURES = new Set([
  'unavailable', 'product_unavailable', 'user_cancelled', 'declined', 'duplicate', 'existing_pending',
  'bad_signature', 'unknown',
]);
// What a purchase the store did make comes to on the server.
const STORE_GRANTS = new Set(['purchased', 'pending', 'cancelled', 'PU']);
const STORE_OUTCOMES = new Set([...STORE_GRANTS, ...STORE_FAILURES]);

const STORE_USER = /^[A-Za-z0-9._-]{1,64}$/;

function storeUserOf(body) {
  const user = body.storeUser;
  if (user === undefined) return '';
  if (typeof user !== 'string' || !STORE_USER.test(user)) throw new HttpError(400, 'BAD_STORE_USER', 'storeUser is 1-64 of A-Z a-z 0-9 . _ -');
  return user;
}

// Takes the next injected refusal, if the next outcome is one; a grant outcome stays queued
// for the purchase itself.
function nextFailure(state) {
  const next = state.storeNextOutcomes[0];
  if (!STORE_FAILURES.has(next)) return null;
  state.storeNextOutcomes.shift();
  return next;
}

function publicEntry(entry, receiptFor, state) {
  return {
    platform: entry.platform, productId: entry.productId, orderId: entry.orderId, purchaseToken: entry.purchaseToken,
    purchaseTime: entry.purchaseTime, outcome: entry.outcome, receipt: receiptFor(state, entry),
  };
}

// Answers the store's own endpoints; null when the path is not one of them.
function handleStore(state, ctx, receiptFor) {
  const { req, target } = ctx;
  if (target.path === '/sandbox/store/purchase' && req.method === 'POST') {
    const body = parseJsonObject(ctx.bodyBuffer.toString('utf8'));
    const storeUser = storeUserOf(body);
    const platform = body.platform === 'apple' ? 'apple' : 'google';
    const failure = nextFailure(state);
    if (failure) return { result: false, reason: failure };
    if (typeof body.productId !== 'string' || !state.packForProduct(platform, body.productId)) {
      return { result: false, reason: 'product_unavailable' };
    }
    const entry = state.issueStorePurchase(platform, body.productId);
    entry.storeUser = storeUser;
    entry.confirmed = false;
    return { result: true, data: publicEntry(entry, receiptFor, state) };
  }
  // The purchases of this store user still waiting for a confirmation, and which of the
  // tokens the app asks about were confirmed already.
  if (target.path === '/sandbox/store/pending' && req.method === 'POST') {
    const body = parseJsonObject(ctx.bodyBuffer.toString('utf8'));
    const storeUser = storeUserOf(body);
    const platform = body.platform === 'apple' ? 'apple' : 'google';
    const asked = Array.isArray(body.tokens) ? body.tokens.filter((t) => typeof t === 'string').slice(0, 1000) : [];
    const pending = [...state.storeLedger.values()]
      .filter((e) => e.storeUser === storeUser && e.platform === platform && e.confirmed === false)
      .map((e) => publicEntry(e, receiptFor, state));
    const confirmed = asked.filter((t) => {
      const e = state.storeLedger.get(t);
      return e && e.storeUser === storeUser && e.confirmed === true;
    });
    return { result: true, pending, confirmed };
  }
  if (target.path === '/sandbox/store/confirm' && req.method === 'POST') {
    const body = parseJsonObject(ctx.bodyBuffer.toString('utf8'));
    const storeUser = storeUserOf(body);
    const entry = state.storeLedger.get(String(body.purchaseToken ?? ''));
    if (!entry || entry.storeUser !== storeUser) throw new HttpError(404, 'NOT_FOUND', 'no such purchase');
    entry.confirmed = true;
    entry.confirmedAt = state.now();
    return { result: true };
  }
  return null;
}

module.exports = { handleStore, STORE_OUTCOMES, STORE_FAILURES, STORE_GRANTS };
