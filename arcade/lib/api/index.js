'use strict';
const { translate } = require('../translate');
// The API under "/1.0": a table of routes, each naming its ApiTypes entry,
// verbs, path pattern, whether it needs the session token and how its body
// is read. Dispatch turns token problems into refusal records (HTTP 200, as
// the client expects application errors inside records) and bad bodies into
// HTTP 400 with a JSON error.
const { HttpError, parseForm, parseJsonObject, readBody } = require('../http');

const API_PREFIX = '/1.0';

const routes = [
  ...require('./auth'),
  ...require('./users'),
  ...require('./catalogue'),
  ...require('./booths'),
  ...require('./payments'),
  ...require('./points'),
  ...require('./app'),
];

function compile(route) {
  const names = [];
  const source = route.path.split('/').map((seg) => {
    if (seg.startsWith(':')) {
      names.push(seg.slice(1));
      return '([^/]+)';
    }
    return seg.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  }).join('/');
  return { ...route, regex: new RegExp(`^${source}$`), names };
}

const compiled = routes.map(compile);

function match(apiPath) {
  for (const route of compiled) {
    const m = route.regex.exec(apiPath);
    if (m) {
      const params = {};
      route.names.forEach((n, i) => { params[n] = m[i + 1]; });
      return { route, params };
    }
  }
  return null;
}

const REFUSALS = {
  missing: { code: '401', text: 'token_missing' },
  invalid: { code: '401', text: 'token_invalid' },
  expired: { code: '440', text: 'token_expired' },
  quit: { code: '403', text: 'account_quit' },
};

function tokenRefusal(state, route, auth, lang) {
  const r = REFUSALS[auth.reason];
  const record = { result: false, error_code: r.code, error_message: state.text(lang, r.text) };
  if (auth.reason === 'quit') record.status = 'quit';
  if (route.refusal) Object.assign(record, route.refusal(auth.reason), auth.reason === 'quit' ? { status: 'quit' } : {});
  return record;
}

function languageOf(req, account) {
  const header = String(req.headers['accept-language'] || '').split(',')[0].trim();
  return header || (account && account.lang) || 'ja';
}

function uuidOf(...agents) {
  for (const ua of agents) {
    const m = /UUID:([0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12})/.exec(ua || '');
    if (m) return m[1].toLowerCase();
  }
  return '';
}

// Handles one API request; `target` is the parsed request target.
async function handleApi(ctx) {
  const { req, target, state } = ctx;
  const apiPath = target.path.slice(API_PREFIX.length) || '/';
  const found = match(apiPath);
  if (!found) throw new HttpError(404, 'NOT_FOUND', `no endpoint ${apiPath}`);
  const { route, params } = found;
  if (!route.methods.includes(req.method)) {
    throw new HttpError(405, 'METHOD_NOT_ALLOWED', `${req.method} is not allowed on ${apiPath}`);
  }
  if (target.malformed) throw new HttpError(400, 'MALFORMED_QUERY', 'query has a bad percent escape');
  const text = ctx.bodyBuffer.toString('utf8');
  ctx.route = route;
  ctx.params = params;
  ctx.query = target.query;
  ctx.token = target.query.get('token') || '';
  ctx.userAgent = target.uaTail ?? (req.headers['user-agent'] || '');
  ctx.uuid = uuidOf(req.headers['user-agent'], target.uaTail, target.query.get('User-Agent'));
  if (route.body === 'form' && req.method === 'POST') ctx.form = parseForm(text);
  if (route.body === 'json' && req.method === 'POST') ctx.json = parseJsonObject(text);
  for (const field of route.required || []) {
    if (!ctx.form || !ctx.form.has(field)) {
      throw new HttpError(400, 'MISSING_FIELD', `form field "${field}" is required`);
    }
  }
  if (route.auth) {
    const auth = state.authenticate(ctx.token);
    if (!auth.ok) {
      return { status: 200, body: tokenRefusal(state, route, auth, languageOf(req, auth.account)) };
    }
    ctx.account = auth.account;
  }
  ctx.lang = (ctx.form && ctx.form.get('language')) || target.query.get('language') ||
    languageOf(req, ctx.account);
  const body = translate(await route.handle(ctx), ctx.lang);
  return { status: 200, body, headers: ctx.responseHeaders };
}

module.exports = { API_PREFIX, routes: compiled, handleApi, match, readBody };
