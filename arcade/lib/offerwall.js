'use strict';
// The sandbox offerwall the client's offerwall binding talks to in place of the Tapjoy SDK:
// connect, the user id (the account's user id hash), a placement's content, and offers that,
// once completed, the arcade credits to the account (and reports in the offerwall history).
const { HttpError, parseJsonObject } = require('./http');

const PLACEMENTS = new Set(['offerwall', 'AtcTest']);
const OFFERS = [
  { id: 'survey', title: 'Answer a short survey', points: 30 },
  { id: 'install', title: 'Try a partner game', points: 120 },
];
// The offers' titles in the app's languages (English for any other).
const TITLES = {
  ja: { survey: 'かんたんなアンケートに答える', install: '提携ゲームを遊んでみる' },
  zh: { survey: '回答一份简短问卷', install: '试玩合作游戏' },
  'zh-TW': { survey: '回答一份簡短問卷', install: '試玩合作遊戲' },
};

function offersIn(lang) {
  const titles = Object.prototype.hasOwnProperty.call(TITLES, lang) ? TITLES[lang] : null;
  return OFFERS.map((o) => ({ ...o, title: titles ? titles[o.id] : o.title }));
}

function settings(state) {
  if (!state.offerwall) state.offerwall = { connect: true, available: true, refuseUsers: 0 };
  return state.offerwall;
}

// Test control: whether connecting works, whether placements have content, and how many
// user ids in a row are refused.
function setOfferwall(state, body) {
  const s = settings(state);
  if ('connect' in body && typeof body.connect !== 'boolean') throw new HttpError(400, 'BAD_CONTROL', 'connect is true or false');
  if ('available' in body && typeof body.available !== 'boolean') throw new HttpError(400, 'BAD_CONTROL', 'available is true or false');
  if ('refuse_users' in body && !(Number.isInteger(body.refuse_users) && body.refuse_users >= 0 && body.refuse_users <= 100)) {
    throw new HttpError(400, 'BAD_CONTROL', 'refuse_users is 0-100');
  }
  if ('connect' in body) s.connect = body.connect;
  if ('available' in body) s.available = body.available;
  if ('refuse_users' in body) s.refuseUsers = body.refuse_users;
  return { connect: s.connect, available: s.available, refuse_users: s.refuseUsers };
}

function accountOf(state, user) {
  // The user id is the account's user id hash as the API hands it out (its decimal text).
  if (typeof user !== 'string' || user.length === 0 || user.length > 64) return null;
  for (const account of state.accounts.values()) {
    if (state.userIdHash(account) === user) return account;
  }
  return null;
}

function placementOf(body) {
  if (!PLACEMENTS.has(body.placement)) throw new HttpError(400, 'BAD_PLACEMENT', 'placement is offerwall or AtcTest');
  return body.placement;
}

// Answers /sandbox/offerwall/*; null for other paths.
function handleOfferwall(state, ctx) {
  const { req, target } = ctx;
  if (!target.path.startsWith('/sandbox/offerwall/')) return null;
  if (req.method !== 'POST') throw new HttpError(405, 'METHOD_NOT_ALLOWED', 'POST');
  const body = parseJsonObject(ctx.bodyBuffer.toString('utf8'));
  const s = settings(state);
  switch (target.path) {
    case '/sandbox/offerwall/connect':
      return { result: s.connect };
    case '/sandbox/offerwall/user': {
      if (s.refuseUsers > 0) {
        s.refuseUsers -= 1;
        return { result: false, error: 'user id refused' };
      }
      return accountOf(state, body.user) ? { result: true } : { result: false, error: 'unknown user' };
    }
    case '/sandbox/offerwall/content': {
      placementOf(body);
      if (!accountOf(state, body.user)) return { result: false, error: 'unknown user' };
      return { result: true, available: s.available, offers: s.available ? offersIn(body.lang) : [] };
    }
    case '/sandbox/offerwall/complete': {
      placementOf(body);
      const account = accountOf(state, body.user);
      const offer = OFFERS.find((o) => o.id === body.offer);
      if (!account || !offer || !s.available) return { result: false, earned: 0 };
      account.points += offer.points;
      account.offerwall_pending.push(offer.points);
      return { result: true, earned: offer.points, currency: 'MP' };
    }
    default:
      throw new HttpError(404, 'NOT_FOUND', `no offerwall endpoint ${target.path}`);
  }
}

module.exports = { handleOfferwall, setOfferwall, OFFERS };
