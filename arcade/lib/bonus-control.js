'use strict';
// Controls of the daily bonuses: what each day's login tickets, event
// tickets and login points are, and extra ticket grants waiting for one
// account's next login-ticket answer (several entries in a row, empty ones).
const { HttpError } = require('./http');

const PREFIX = '/__control';
const KINDS = new Set(['new', 'login', 'event', 'subscription', 'hoten']);

function bad(message) {
  return new HttpError(400, 'BAD_CONTROL', message);
}

function count(value, name, max) {
  if (!Number.isInteger(value) || value < 0 || value > max) throw bad(`${name} must be an integer 0..${max}`);
  return value;
}

function grant(g, name, defaults) {
  if (g === null || typeof g !== 'object') throw bad(`${name} must be an object`);
  const out = { ...defaults };
  if (g.num !== undefined) out.num = count(g.num, `${name}.num`, 100);
  if (g.valid_days !== undefined) out.valid_days = count(g.valid_days, `${name}.valid_days`, 365);
  if (g.active !== undefined) {
    if (typeof g.active !== 'boolean') throw bad(`${name}.active must be true or false`);
    out.active = g.active;
  }
  return out;
}

// POST /__control/bonuses {login_tickets?, event_tickets?, login_points?,
//   account?, grants?: [{num, kind?, valid_days?}]}
function bonusControl(state, method, p, body) {
  if (method === 'GET' && p === `${PREFIX}/bonuses`) return { bonuses: state.bonuses };
  if (method !== 'POST' || p !== `${PREFIX}/bonuses`) return null;
  const next = { ...state.bonuses };
  if (body.login_tickets !== undefined) next.login_tickets = grant(body.login_tickets, 'login_tickets', state.bonuses.login_tickets);
  if (body.event_tickets !== undefined) next.event_tickets = grant(body.event_tickets, 'event_tickets', state.bonuses.event_tickets);
  if (body.login_points !== undefined) next.login_points = count(body.login_points, 'login_points', 100000);
  let pending = null;
  if (body.grants !== undefined) {
    if (!Array.isArray(body.grants) || body.grants.length > 20) throw bad('grants must be a list of at most 20');
    const account = state.account(body.account);
    if (!account) throw bad('account must name an account');
    const grants = body.grants.map((g, i) => {
      const kind = g && g.kind !== undefined ? g.kind : 'login';
      if (!KINDS.has(kind)) throw bad(`grants[${i}].kind is not a ticket kind`);
      return { ...grant(g, `grants[${i}]`, { num: 1, valid_days: 7 }), kind };
    });
    // Checked whole before anything changes.
    pending = [account, grants];
  }
  state.bonuses = next;
  if (pending) {
    const [account, grants] = pending;
    for (const g of grants) account.pending_grants.push(state.grantTickets(account, g));
  }
  return { bonuses: state.bonuses, pending: pending ? pending[0].pending_grants : undefined };
}

module.exports = { bonusControl };
