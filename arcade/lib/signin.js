'use strict';
// Sandbox identity pages for LINE, Facebook and Sign in with Apple: an OAuth 2.0
// authorization-code flow with PKCE (S256) for public clients that redirect to a
// loopback port, plus each provider's token checks. The credentials issued here are
// the ones "/1.0/auth/login/{line,facebook,apple}" accepts: LINE and Facebook access
// tokens stand for the provider's user until they expire or are revoked; Apple's
// credential carries a one-time code for the app's server. Subjects are the seeded
// accounts' social subjects (Dave is "dave").
const crypto = require('node:crypto');
const { HttpError, parseForm, send, sendJson } = require('./http');
const { escapeHtml: h, randomHex } = require('./util');

const PREFIX = '/signin';
const PROVIDERS = {
  line: { title: 'LINE', clientId: 'catchova-sandbox-line', scope: 'profile openid email' },
  facebook: { title: 'Facebook', clientId: 'catchova-sandbox-facebook', scope: 'public_profile email' },
  apple: { title: 'Apple', clientId: 'catchova-sandbox-apple', scope: 'name email' },
};
const CSP = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; " +
  "form-action 'self' http://127.0.0.1:*; base-uri 'none'; frame-ancestors 'none'";
const SUBJECT = /^[A-Za-z0-9_.-]{1,64}$/;
// RFC 7636: 43 to 128 unreserved characters; an S256 challenge is 43 base64url characters.
const VERIFIER = /^[A-Za-z0-9._~-]{43,128}$/;
const CHALLENGE = /^[A-Za-z0-9_-]{43}$/;
const STATE = /^[\x21-\x7e]{1,256}$/;
const DEFAULTS = { codeTtlMs: 60 * 1000, tokenTtlMs: 30 * 24 * 3600 * 1000, pendingTtlMs: 10 * 60 * 1000 };
const NEXT_OUTCOMES = new Set(['none', 'cancel', 'error']);

const base64url = (buf) => Buffer.from(buf).toString('base64url');

function challengeOf(verifier) {
  return base64url(crypto.createHash('sha256').update(verifier, 'ascii').digest());
}

// Only loopback redirects (RFC 8252 §7.3): the app's one-shot listener.
function loopbackRedirect(text) {
  if (typeof text !== 'string' || text.length > 512) return null;
  let url;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if (url.protocol !== 'http:' || url.hostname !== '127.0.0.1' || !url.port || url.username || url.password ||
      url.search || url.hash) return null;
  return url.href === text ? url : null;
}

class SignInSandbox {
  constructor(state) {
    this.state = state;
    this.secret = crypto.randomBytes(32);
    this.reset();
  }

  reset() {
    this.autoApprove = false;
    this.subject = 'dave';
    this.next = 'none';
    this.codeTtlMs = DEFAULTS.codeTtlMs;
    this.pending = new Map();   // consent page request id -> authorize request
    this.codes = new Map();     // authorization code -> grant
    this.tokens = new Map();    // access token -> { provider, subject, clientId, idToken, expiresAt, revoked }
    this.serverCodes = new Map(); // Apple's one-time code for the app's server -> { subject, expiresAt }
    this.revokedApple = new Set();
    this.tokenRequests = 0;
  }

  now() {
    return this.state.now();
  }

  appleUser(subject) {
    return `sandbox.${subject}`;
  }

  idToken(provider, subject, clientId, nonce) {
    const iat = Math.floor(this.now() / 1000);
    const header = base64url(JSON.stringify({ alg: 'HS256', typ: 'JWT' }));
    const claims = { iss: this.state.origin || 'arcade', sub: provider === 'apple' ? this.appleUser(subject) : subject,
      aud: clientId, iat, exp: iat + 3600, email: `${subject}@sandbox.invalid` };
    if (nonce) claims.nonce = nonce;
    const payload = base64url(JSON.stringify(claims));
    const sig = base64url(crypto.createHmac('sha256', this.secret).update(`${header}.${payload}`).digest());
    return `${header}.${payload}.${sig}`;
  }

  // --- what the API's social login asks ---------------------------------------

  // The subject a credential issued here stands for, or null. Apple's server codes are
  // used up by the question; LINE's access token only counts with its own ID token.
  subjectFor(provider, credential, idToken) {
    if (typeof credential !== 'string' || credential === '') return null;
    if (provider === 'apple') {
      const grant = this.serverCodes.get(credential);
      if (!grant) return null;
      this.serverCodes.delete(credential);
      return grant.expiresAt > this.now() ? grant.subject : null;
    }
    const token = this.liveToken(provider, credential);
    if (!token) return null;
    if (provider === 'line' && idToken !== token.idToken) return null;
    return token.subject;
  }

  liveToken(provider, accessToken) {
    const token = this.tokens.get(accessToken || '');
    if (!token || token.provider !== provider || token.revoked || token.expiresAt <= this.now()) return null;
    return token;
  }

  // --- control -------------------------------------------------------------------

  view() {
    return {
      auto_approve: this.autoApprove, subject: this.subject, next: this.next, code_ttl_ms: this.codeTtlMs,
      pending: this.pending.size, codes: this.codes.size, tokens: this.tokens.size, token_requests: this.tokenRequests,
      revoked_apple: [...this.revokedApple],
      clients: Object.fromEntries(Object.entries(PROVIDERS).map(([p, v]) => [p, v.clientId])),
    };
  }

  control(method, body) {
    if (method === 'GET') return this.view();
    if (method !== 'POST') throw new HttpError(405, 'METHOD_NOT_ALLOWED', 'GET or POST');
    const checks = {
      auto_approve: (v) => typeof v === 'boolean',
      subject: (v) => typeof v === 'string' && SUBJECT.test(v),
      next: (v) => NEXT_OUTCOMES.has(v),
      code_ttl_ms: (v) => Number.isInteger(v) && v > 0 && v <= 3600 * 1000,
      revoke_apple: (v) => typeof v === 'string' && SUBJECT.test(v),
      restore_apple: (v) => typeof v === 'string' && SUBJECT.test(v),
      expire_tokens: (v) => v === true,
    };
    for (const [key, value] of Object.entries(body)) {
      if (!checks[key]) throw new HttpError(400, 'BAD_CONTROL', `unknown field "${key}"`);
      if (!checks[key](value)) throw new HttpError(400, 'BAD_CONTROL', `bad value for "${key}"`);
    }
    if ('auto_approve' in body) this.autoApprove = body.auto_approve;
    if ('subject' in body) this.subject = body.subject;
    if ('next' in body) this.next = body.next;
    if ('code_ttl_ms' in body) this.codeTtlMs = body.code_ttl_ms;
    if ('revoke_apple' in body) this.revokedApple.add(body.revoke_apple);
    if ('restore_apple' in body) this.revokedApple.delete(body.restore_apple);
    if (body.expire_tokens) for (const t of this.tokens.values()) t.expiresAt = this.now();
    return this.view();
  }

  // --- pages and endpoints ---------------------------------------------------------

  async handle(ctx) {
    const { req, res, target } = ctx;
    const m = /^\/signin\/(line|facebook|apple)\/([a-z_]+)$/.exec(target.path);
    if (!m) throw new HttpError(404, 'NOT_FOUND', 'no such sign-in endpoint');
    const [, provider, action] = m;
    const route = `${req.method} ${action}`;
    const form = () => parseForm(ctx.bodyBuffer.toString('utf8'));
    if (route === 'GET authorize') return this.authorize(res, provider, target.query);
    if (route === 'POST authorize') {
      const origin = req.headers.origin;
      if (origin && origin !== this.state.origin) throw new HttpError(403, 'FORBIDDEN', 'cross-site form');
      return this.decide(res, provider, form());
    }
    if (route === 'POST token') return sendJson(res, ...this.token(provider, form()));
    if (provider === 'line' && action === 'verify' && (req.method === 'GET' || req.method === 'POST')) {
      const fields = req.method === 'POST' ? form() : target.query;
      return sendJson(res, ...this.lineVerify(fields.get('access_token')));
    }
    if (provider === 'line' && route === 'POST revoke') {
      const fields = form();
      const token = this.tokens.get(fields.get('access_token') || '');
      if (token && token.provider === 'line' && token.clientId === fields.get('client_id')) token.revoked = true;
      return sendJson(res, 200, {});
    }
    if (provider === 'facebook' && action === 'debug_token' && (req.method === 'GET' || req.method === 'POST')) {
      const fields = req.method === 'POST' ? form() : target.query;
      return sendJson(res, 200, this.facebookCheck(fields.get('input_token')));
    }
    if (provider === 'apple' && action === 'credential_state' && (req.method === 'GET' || req.method === 'POST')) {
      const fields = req.method === 'POST' ? form() : target.query;
      return sendJson(res, 200, { state: this.appleState(fields.get('user'), fields.get('client_id')) });
    }
    throw new HttpError(405, 'METHOD_NOT_ALLOWED', `${req.method} is not allowed here`);
  }

  authorize(res, provider, query) {
    const p = PROVIDERS[provider];
    const redirect = loopbackRedirect(query.get('redirect_uri'));
    // Never send anyone to a redirect we can't vouch for: answer here instead.
    if (!redirect || query.get('client_id') !== p.clientId) {
      return this.page(res, 400, p, `<p class="error">${h('このアプリからのログイン要求を受け付けできません。')}</p>`);
    }
    const state = query.get('state') || '';
    const request = { provider, redirect: redirect.href, state, challenge: query.get('code_challenge') || '',
      nonce: (query.get('nonce') || '').slice(0, 128), expiresAt: this.now() + DEFAULTS.pendingTtlMs };
    if (!STATE.test(state)) return this.redirect(res, request, { error: 'invalid_request' });
    if (query.get('response_type') !== 'code' || query.get('code_challenge_method') !== 'S256' ||
        !CHALLENGE.test(request.challenge)) {
      return this.redirect(res, request, { error: 'invalid_request', error_description: 'PKCE S256 is required' });
    }
    if (this.next !== 'none') {
      const outcome = this.next;
      this.next = 'none';
      return this.redirect(res, request, outcome === 'cancel' ? { error: 'access_denied' } : { error: 'server_error' });
    }
    if (this.autoApprove) return this.redirect(res, request, { code: this.issueCode(request, this.subject) });
    this.dropStale(this.pending);
    const id = randomHex(16);
    this.pending.set(id, request);
    const body = `<section><h2>${h(p.title)} でログイン</h2>
<p>${h('Catchova があなたのアカウントの情報を利用します。')}</p>
<p>${h('利用する情報')}: ${h(query.get('scope') || p.scope)}</p>
<form method="post" action="${h(`${PREFIX}/${provider}/authorize`)}">
<input type="hidden" name="request" value="${h(id)}">
<label for="subject">${h('サンドボックスのユーザー')}</label>
<input id="subject" name="subject" type="text" value="${h(this.subject)}" autocomplete="off">
<button type="submit" name="decision" value="consent" id="consent">${h('許可する')}</button>
<button type="submit" name="decision" value="cancel" id="cancel">${h('キャンセル')}</button>
</form></section>`;
    return this.page(res, 200, p, body);
  }

  decide(res, provider, form) {
    const id = form.get('request') || '';
    const request = this.pending.get(id);
    this.pending.delete(id);
    if (!request || request.provider !== provider || request.expiresAt <= this.now()) {
      return this.page(res, 400, PROVIDERS[provider], `<p class="error">${h('この画面の有効期限が切れました。アプリからやり直してください。')}</p>`);
    }
    if (form.get('decision') !== 'consent') return this.redirect(res, request, { error: 'access_denied' }, 303);
    const subject = form.get('subject') || '';
    if (!SUBJECT.test(subject)) return this.redirect(res, request, { error: 'access_denied' }, 303);
    return this.redirect(res, request, { code: this.issueCode(request, subject) }, 303);
  }

  issueCode(request, subject) {
    this.dropStale(this.codes);
    const code = randomHex(24);
    this.codes.set(code, { ...request, subject, expiresAt: this.now() + this.codeTtlMs });
    return code;
  }

  token(provider, form) {
    this.tokenRequests += 1;
    const p = PROVIDERS[provider];
    const fail = (status, error) => [status, { error }];
    if (form.get('grant_type') !== 'authorization_code') return fail(400, 'unsupported_grant_type');
    if (form.get('client_id') !== p.clientId) return fail(401, 'invalid_client');
    const code = form.get('code') || '';
    const grant = this.codes.get(code);
    // Single use: a code is gone after its first exchange, whatever the outcome.
    this.codes.delete(code);
    if (!grant || grant.provider !== provider || grant.expiresAt <= this.now()) return fail(400, 'invalid_grant');
    if (form.get('redirect_uri') !== grant.redirect) return fail(400, 'invalid_grant');
    const verifier = form.get('code_verifier') || '';
    if (!VERIFIER.test(verifier) || challengeOf(verifier) !== grant.challenge) return fail(400, 'invalid_grant');

    const accessToken = `${provider}-at-${randomHex(24)}`;
    const expiresIn = Math.floor(DEFAULTS.tokenTtlMs / 1000);
    const idToken = provider === 'facebook' ? '' : this.idToken(provider, grant.subject, p.clientId, grant.nonce);
    this.tokens.set(accessToken, { provider, subject: grant.subject, clientId: p.clientId, idToken,
      expiresAt: this.now() + DEFAULTS.tokenTtlMs, revoked: false });
    const answer = { access_token: accessToken, token_type: 'Bearer', expires_in: expiresIn, scope: p.scope };
    if (idToken) answer.id_token = idToken;
    if (provider === 'apple') {
      const serverCode = `apple-code-${randomHex(24)}`;
      this.serverCodes.set(serverCode, { subject: grant.subject, expiresAt: this.now() + 5 * 60 * 1000 });
      this.revokedApple.delete(grant.subject);
      answer.user = this.appleUser(grant.subject);
      answer.server_code = serverCode;
    }
    return [200, answer];
  }

  lineVerify(accessToken) {
    const token = this.liveToken('line', accessToken);
    if (!token) return [400, { error: 'invalid_request', error_description: 'access token expired or unknown' }];
    return [200, { scope: PROVIDERS.line.scope, client_id: token.clientId,
      expires_in: Math.max(0, Math.floor((token.expiresAt - this.now()) / 1000)) }];
  }

  facebookCheck(inputToken) {
    const token = this.liveToken('facebook', inputToken);
    if (!token) return { data: { is_valid: false, error: { code: 190, message: 'invalid or expired token' } } };
    return { data: { is_valid: true, app_id: token.clientId, user_id: token.subject,
      expires_at: Math.floor(token.expiresAt / 1000), scopes: PROVIDERS.facebook.scope.split(' ') } };
  }

  appleState(user, clientId) {
    if (clientId !== PROVIDERS.apple.clientId || typeof user !== 'string') return 'not_found';
    const m = /^sandbox\.([A-Za-z0-9_.-]{1,64})$/.exec(user);
    if (!m || !this.state.findBySocial('apple', m[1])) return 'not_found';
    return this.revokedApple.has(m[1]) ? 'revoked' : 'authorized';
  }

  dropStale(map) {
    const now = this.now();
    for (const [key, value] of map) if (value.expiresAt <= now) map.delete(key);
  }

  redirect(res, request, fields, status = 302) {
    const url = new URL(request.redirect);
    for (const [k, v] of Object.entries(fields)) url.searchParams.set(k, v);
    url.searchParams.set('state', request.state);
    send(res, status, '', 'text/plain; charset=utf-8', { Location: url.href, 'Referrer-Policy': 'no-referrer' });
  }

  page(res, status, provider, body) {
    const html = `<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${h(provider.title)} | Sandbox sign-in</title>
<link rel="stylesheet" href="/static/arcade.css">
</head><body>
<header>${h(provider.title)} (sandbox)</header>
<main>
${body}
</main>
</body></html>`;
    send(res, status, html, 'text/html; charset=utf-8', { 'Content-Security-Policy': CSP, 'Referrer-Policy': 'no-referrer', 'X-Frame-Options': 'DENY' });
  }
}

function isSigninPath(p) {
  return p.startsWith(`${PREFIX}/`);
}

module.exports = { SignInSandbox, isSigninPath, challengeOf, PROVIDERS };
