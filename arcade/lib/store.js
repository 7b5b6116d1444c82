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

// What the store sells can differ from the server's packs, as a store console can: products
// hidden, prices changed, products the server does not know added. Null: the server's packs.
function setShelf(state, body) {
  const okId = (v) => typeof v === 'string' && /^[A-Za-z0-9._-]{1,100}$/.test(v);
  const okPrice = (v) => Number.isInteger(v) && v >= 0 && v <= 1000000;
  const hide = body.hide ?? [];
  const prices = body.prices ?? {};
  const extra = body.extra ?? [];
  if (!Array.isArray(hide) || !hide.every(okId)) throw new HttpError(400, 'BAD_CONTROL', 'hide is a list of product ids');
  if (typeof prices !== 'object' || Array.isArray(prices) || !Object.entries(prices).every(([k, v]) => okId(k) && okPrice(v))) {
    throw new HttpError(400, 'BAD_CONTROL', 'prices maps product ids to whole yen');
  }
  if (!Array.isArray(extra) || !extra.every((e) => e && okId(e.productId) && okPrice(e.price))) {
    throw new HttpError(400, 'BAD_CONTROL', 'extra is a list of {productId, price}');
  }
  state.storeShelf = { hide: new Set(hide), prices: { ...prices }, extra: extra.map((e) => ({ productId: e.productId, price: e.price })) };
  return { hide, prices, extra };
}

function shelf(state, products) {
  const s = state.storeShelf;
  if (!s) return products;
  return [...products.filter((p) => !s.hide.has(p.productId)), ...s.extra.map((e) => ({ ...e, currency: 'JPY' }))]
    .map((p) => (p.productId in s.prices ? { ...p, price: s.prices[p.productId] } : p));
}

// The charge ways the server offers ("sbps", "google", "apple", "tapjoy", or names the app
// does not know), in order.
function setServices(state, body) {
  const ok = Array.isArray(body.services) && body.services.length <= 10 &&
    body.services.every((v) => typeof v === 'string' && /^[a-z0-9_]{1,20}$/.test(v));
  if (!ok) throw new HttpError(400, 'BAD_CONTROL', 'services is a list of up to 10 short names');
  state.paymentsConfig = { ...state.paymentsConfig, services: [...body.services] };
  return { services: state.paymentsConfig.services };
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
    const onShelf = !state.storeShelf || !state.storeShelf.hide.has(body.productId);
    if (typeof body.productId !== 'string' || !state.packForProduct(platform, body.productId) || !onShelf) {
      return { result: false, reason: 'product_unavailable' };
    }
    const entry = state.issueStorePurchase(platform, body.productId);
    entry.storeUser = storeUser;
    entry.confirmed = false;
    return { result: true, data: publicEntry(entry, receiptFor, state) };
  }
  // The purchases of this store user still waiting for a confirmation, and which of the
  // tokens the app asks about were confirmed already or are not this user's purchases at all.
  if (target.path === '/sandbox/store/pending' && req.method === 'POST') {
    const body = parseJsonObject(ctx.bodyBuffer.toString('utf8'));
    const storeUser = storeUserOf(body);
    const platform = body.platform === 'apple' ? 'apple' : 'google';
    const asked = Array.isArray(body.tokens) ? body.tokens.filter((t) => typeof t === 'string').slice(0, 1000) : [];
    const pending = [...state.storeLedger.values()]
      .filter((e) => e.storeUser === storeUser && e.platform === platform && e.confirmed === false)
      .map((e) => publicEntry(e, receiptFor, state));
    const mine = (t) => {
      const e = state.storeLedger.get(t);
      return e && e.storeUser === storeUser ? e : null;
    };
    const confirmed = asked.filter((t) => mine(t)?.confirmed === true);
    const unknown = asked.filter((t) => !mine(t));
    return { result: true, pending, confirmed, unknown };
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

module.exports = { handleStore, setShelf, setServices, shelf, STORE_OUTCOMES, STORE_FAILURES, STORE_GRANTS };
