'use strict';
// Point packs, opening a payment, registering store receipts (checked
// against the sandbox store ledger), and the monthly limit for minors.
const { refuse } = require('./common');

const PLATFORMS = new Set(['google', 'apple']);

function purchaseOutcome(payment, points, firstPurchase) {
  return { result: true, data: { payment, status: '', point: points, firstPurchase } };
}

function notGranted(status) {
  return { result: true, data: { payment: false, status, point: 0, firstPurchase: false } };
}

function minorLimit(state, account, pack) {
  const age = state.ageOf(account);
  const spent = state.spentThisMonth(account);
  const cfg = state.paymentsConfig;
  const isMinor = age !== null && age < cfg.minor_age;
  return { spent, isLimit: isMinor && spent + pack.price > cfg.minor_monthly_limit_yen };
}

// Reads the ledger entry a receipt body names, for either platform.
function ledgerEntryFor(state, platform, body) {
  if (platform === 'google') {
    const entry = state.storeLedger.get(String(body.outToken ?? ''));
    if (!entry || entry.platform !== 'google') return null;
    if (entry.productId !== body.productId || entry.orderId !== body.orderId) return null;
    return entry;
  }
  const payload = typeof body['receipt-data'] === 'string' ? body['receipt-data'] : '';
  let receipt;
  try {
    receipt = JSON.parse(Buffer.from(payload, 'base64').toString('utf8'));
  } catch {
    return null;
  }
  const entry = receipt && state.storeLedger.get(String(receipt.purchaseToken ?? ''));
  return entry && entry.platform === 'apple' ? entry : null;
}

function paymentFor(state, account, platform, body, entry) {
  if (platform === 'google') {
    const payment = state.payments.get(Number(body.paymentId));
    return payment && payment.accountId === account.id && payment.platform === platform ? payment : null;
  }
  // Apple receipts carry no payment number: take the payment already
  // credited with this purchase, else the newest open one for its product.
  const mine = [...state.payments.values()].filter((p) => p.accountId === account.id && p.platform === 'apple' &&
    p.productId === entry.productId);
  const credited = mine.find((p) => p.outToken === entry.purchaseToken);
  if (credited) return credited;
  const open = mine.filter((p) => !p.credited).pop();
  if (open) return open;
  const pack = state.packForProduct('apple', entry.productId);
  return pack ? state.openPayment(account, 'apple', entry.productId, pack) : null;
}

module.exports = [
  {
    name: 'PAYMENTS_SERVICES', type: 16, methods: ['GET'], path: '/payments/services', auth: true,
    handle: (ctx) => ({ result: true, data: [...ctx.state.paymentsConfig.services] }),
  },
  {
    name: 'PAYMENTS_POINTS_PLATFORM_FORMAT', type: 17, methods: ['GET'], path: '/payments/points/:platform', auth: true,
    handle(ctx) {
      if (!PLATFORMS.has(ctx.params.platform)) return { result: false, data: { normal: [], discount: [] } };
      const now = ctx.state.now();
      return {
        result: true,
        data: {
          normal: ctx.state.paymentsConfig.normal.map(({ id, point, price, tax, bonus }) => ({ id, point, price, tax, bonus })),
          discount: ctx.state.discountPacks.filter((d) => d.startsAt <= now && now < d.endsAt).map((d) => ({
            id: d.id, point: d.point, price: d.price, tax: d.tax, limit: d.limit, bonus: d.bonus,
            start_datetime: ctx.state.formatDate(d.startsAt), end_datetime: ctx.state.formatDate(d.endsAt),
          })),
        },
      };
    },
  },
  {
    name: 'PAYMENTS_PURCHASE_PLATFORM_FORMAT', type: 18, methods: ['POST'], path: '/payments/purchase/:platform',
    auth: true, body: 'json',
    handle(ctx) {
      const platform = ctx.params.platform;
      const productId = typeof ctx.json.productId === 'string' ? ctx.json.productId : '';
      const pack = PLATFORMS.has(platform) ? ctx.state.packForProduct(platform, productId) : null;
      if (!pack) return refuse(ctx, '404', 'not_found', { data: { paymentId: -1 } });
      if (minorLimit(ctx.state, ctx.account, pack).isLimit) {
        return refuse(ctx, 'LIMIT_PAYMENT', 'bad_value', { data: { paymentId: -1 } });
      }
      const payment = ctx.state.openPayment(ctx.account, platform, productId, pack);
      return { result: true, data: { paymentId: payment.id } };
    },
  },
  {
    name: 'PAYMENTS_RESULT_PLATFORM_FORMAT', type: 19, methods: ['POST'], path: '/payments/result/:platform',
    auth: true, body: 'json',
    handle(ctx) {
      const { state, account } = ctx;
      const platform = ctx.params.platform;
      if (!PLATFORMS.has(platform)) return refuse(ctx, '404', 'not_found');
      const entry = ledgerEntryFor(state, platform, ctx.json);
      if (!entry) return refuse(ctx, 'RECEIPT_INVALID', 'receipt_invalid');
      const payment = paymentFor(state, account, platform, ctx.json, entry);
      if (!payment || payment.productId !== entry.productId) return refuse(ctx, 'PAYMENT_NOT_FOUND', 'not_found');
      if (entry.outcome === 'pending') return notGranted('HO');
      if (entry.outcome === 'cancelled') return notGranted('CL');
      if (entry.outcome === 'PU') return notGranted('PU');
      // Crediting is idempotent: the same purchase on the same payment
      // answers the same grant again; anywhere else it grants nothing.
      if (entry.creditedPaymentId === payment.id) {
        return purchaseOutcome(true, payment.pack.point + Math.max(0, payment.pack.bonus), payment.firstPurchase);
      }
      if (entry.creditedPaymentId !== null || payment.credited) return notGranted('PU');
      const { points, firstPurchase } = state.creditPurchase(account, payment, entry, `store:${platform}`);
      return purchaseOutcome(true, points, firstPurchase);
    },
  },
  {
    name: 'CHECK_LIMIT_PAYMENT', type: 43, methods: ['POST'], path: '/payments/checkPaymentLimit', auth: true,
    body: 'form', required: ['productId'],
    handle(ctx) {
      const productId = ctx.form.get('productId');
      const pack = ctx.state.packForProduct('google', productId) || ctx.state.packForProduct('apple', productId);
      if (!pack) return refuse(ctx, '404', 'not_found', { is_limit: false, payment_amount: 0 });
      if (!ctx.account.birthday) return refuse(ctx, 'AGE_REQUIRED', 'age_required', { is_limit: false, payment_amount: 0 });
      const { spent, isLimit } = minorLimit(ctx.state, ctx.account, pack);
      return { result: true, is_limit: isLimit, payment_amount: spent };
    },
  },
  {
    name: 'CHECK_PURCAHSE_AMOUNT', type: 50, methods: ['GET'], path: '/payments/checkPaymentAmount', auth: true,
    handle: (ctx) => ({ result: true, paymentAmount: ctx.state.spentTotal(ctx.account) }),
  },
];
