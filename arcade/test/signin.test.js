'use strict';
// Sandbox identity pages: authorize (consent, cancel, auto-approve), the PKCE token
// exchange, each provider's token checks, and the login those credentials open.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { startArcade } = require('./support');

const CLIENTS = { line: 'catchova-sandbox-line', facebook: 'catchova-sandbox-facebook', apple: 'catchova-sandbox-apple' };
const REDIRECT = 'http://127.0.0.1:41234/callback';

function pkce() {
  const verifier = crypto.randomBytes(32).toString('base64url');
  const challenge = crypto.createHash('sha256').update(verifier).digest('base64url');
  return { verifier, challenge };
}

function authorizeUrl(provider, { challenge, state = 'st-1', redirect = REDIRECT, client = CLIENTS[provider], extra = {} }) {
  const q = new URLSearchParams({
    response_type: 'code', client_id: client, redirect_uri: redirect, state,
    code_challenge: challenge, code_challenge_method: 'S256', ...extra,
  });
  return `/signin/${provider}/authorize?${q}`;
}

function form(fields) {
  return new URLSearchParams(fields).toString();
}

const location = (res) => new URL(res.headers.location);

test('sandbox sign-in', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  async function codeFor(provider, p, state = 'st-1') {
    await arcade.control('POST', '/signin', { auto_approve: true });
    const res = await arcade.get(authorizeUrl(provider, { challenge: p.challenge, state }));
    assert.equal(res.status, 302);
    const back = location(res);
    assert.equal(`${back.origin}${back.pathname}`, REDIRECT);
    assert.equal(back.searchParams.get('state'), state);
    return back.searchParams.get('code');
  }

  function exchange(provider, fields) {
    return arcade.post(`/signin/${provider}/token`, form({
      grant_type: 'authorization_code', redirect_uri: REDIRECT, client_id: CLIENTS[provider], ...fields,
    }));
  }

  await t.test('consent page: escaped, strict CSP, no inline script; consent and cancel redirect back', async () => {
    const p = pkce();
    const res = await arcade.get(authorizeUrl('line', { challenge: p.challenge, state: 'a"<b>', extra: { scope: '<script>x</script>' } }));
    assert.equal(res.status, 200);
    const csp = res.headers['content-security-policy'];
    assert.match(csp, /script-src 'self'/);
    assert.match(csp, /frame-ancestors 'none'/);
    assert.doesNotMatch(res.text, /<script/);
    assert.match(res.text, /&lt;script&gt;x&lt;\/script&gt;/);
    assert.match(res.text, /id="consent"/);
    assert.match(res.text, /id="cancel"/);
    const requestId = /name="request" value="([0-9a-f]+)"/.exec(res.text)[1];

    const consent = await arcade.post('/signin/line/authorize', form({ request: requestId, subject: 'dave', decision: 'consent' }));
    assert.equal(consent.status, 303);
    assert.ok(location(consent).searchParams.get('code'));
    assert.equal(location(consent).searchParams.get('state'), 'a"<b>');
    // The page's request is single-use.
    const again = await arcade.post('/signin/line/authorize', form({ request: requestId, subject: 'dave', decision: 'consent' }));
    assert.equal(again.status, 400);

    const page2 = await arcade.get(authorizeUrl('line', { challenge: p.challenge }));
    const id2 = /name="request" value="([0-9a-f]+)"/.exec(page2.text)[1];
    const cross = await arcade.post('/signin/line/authorize', form({ request: id2, decision: 'consent' }), { Origin: 'https://evil.example' });
    assert.equal(cross.status, 403);
    const cancel = await arcade.post('/signin/line/authorize', form({ request: id2, decision: 'cancel' }));
    assert.equal(cancel.status, 303);
    assert.equal(location(cancel).searchParams.get('error'), 'access_denied');
    assert.equal(location(cancel).searchParams.get('code'), null);
  });

  await t.test('authorize refuses what it cannot vouch for', async () => {
    const p = pkce();
    const cases = [
      ['remote redirect', { redirect: 'https://evil.example/cb' }, 400],
      ['localhost name', { redirect: 'http://localhost:4000/cb' }, 400],
      ['https loopback', { redirect: 'https://127.0.0.1:4000/cb' }, 400],
      ['redirect with query', { redirect: 'http://127.0.0.1:4000/cb?x=1' }, 400],
      ['unknown client', { client: 'someone-else' }, 400],
    ];
    for (const [name, opts, status] of cases) {
      const res = await arcade.get(authorizeUrl('facebook', { challenge: p.challenge, ...opts }));
      assert.equal(res.status, status, name);
      assert.equal(res.headers.location, undefined, name);
    }
    const plain = await arcade.get(authorizeUrl('facebook', { challenge: p.challenge, extra: { code_challenge_method: 'plain' } }));
    assert.equal(plain.status, 302);
    assert.equal(location(plain).searchParams.get('error'), 'invalid_request');
  });

  await t.test('next outcome: cancel and error come back once', async () => {
    const p = pkce();
    await arcade.control('POST', '/signin', { auto_approve: true, next: 'cancel' });
    let res = await arcade.get(authorizeUrl('apple', { challenge: p.challenge }));
    assert.equal(location(res).searchParams.get('error'), 'access_denied');
    await arcade.control('POST', '/signin', { next: 'error' });
    res = await arcade.get(authorizeUrl('apple', { challenge: p.challenge }));
    assert.equal(location(res).searchParams.get('error'), 'server_error');
    res = await arcade.get(authorizeUrl('apple', { challenge: p.challenge }));
    assert.ok(location(res).searchParams.get('code'));
    const bad = await arcade.request('POST', '/__control/signin', { body: { next: 'maybe' } });
    assert.equal(bad.status, 400);
    const unknown = await arcade.request('POST', '/__control/signin', { body: { colour: 'red' } });
    assert.equal(unknown.status, 400);
  });

  await t.test('token endpoint checks code, redirect, verifier and client; codes are single-use and short-lived', async () => {
    const p = pkce();
    const cases = [
      ['wrong verifier', { code_verifier: pkce().verifier }, 400, 'invalid_grant'],
      ['short verifier', { code_verifier: 'abc' }, 400, 'invalid_grant'],
      ['wrong redirect', { code_verifier: p.verifier, redirect_uri: 'http://127.0.0.1:41235/callback' }, 400, 'invalid_grant'],
      ['wrong client', { code_verifier: p.verifier, client_id: CLIENTS.line }, 401, 'invalid_client'],
      ['wrong grant type', { code_verifier: p.verifier, grant_type: 'password' }, 400, 'unsupported_grant_type'],
    ];
    for (const [name, fields, status, error] of cases) {
      const code = await codeFor('facebook', p);
      const res = await exchange('facebook', { code, ...fields });
      assert.equal(res.status, status, name);
      assert.equal(res.json.error, error, name);
      assert.equal(res.json.access_token, undefined, name);
    }
    // A code refused once stays refused even with the right verifier.
    const used = await codeFor('facebook', p);
    await exchange('facebook', { code: used, code_verifier: 'x'.repeat(43) });
    assert.equal((await exchange('facebook', { code: used, code_verifier: p.verifier })).json.error, 'invalid_grant');

    const code = await codeFor('facebook', p);
    const ok = await exchange('facebook', { code, code_verifier: p.verifier });
    assert.equal(ok.status, 200);
    assert.equal(ok.headers['cache-control'], 'no-store');
    assert.match(ok.json.access_token, /^facebook-at-/);
    assert.equal((await exchange('facebook', { code, code_verifier: p.verifier })).json.error, 'invalid_grant');

    const late = await codeFor('facebook', p);
    await arcade.control('POST', '/clock', { advance_ms: 61000 });
    assert.equal((await exchange('facebook', { code: late, code_verifier: p.verifier })).json.error, 'invalid_grant');
    // A code of one provider is no good at another's endpoint.
    const lineCode = await codeFor('line', p);
    assert.equal((await exchange('apple', { code: lineCode, code_verifier: p.verifier })).json.error, 'invalid_grant');
  });

  await t.test('RFC 7636 appendix B: the S256 challenge the token endpoint expects', async () => {
    const { challengeOf } = require('../lib/signin');
    assert.equal(challengeOf('dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk'), 'E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM');
  });

  await t.test('issued credentials sign Dave in, and the checks follow them', async () => {
    const p = pkce();
    // LINE: access token with its own ID token.
    let res = await exchange('line', { code: await codeFor('line', p), code_verifier: p.verifier });
    const line = res.json;
    assert.equal(line.id_token.split('.').length, 3);
    const claims = JSON.parse(Buffer.from(line.id_token.split('.')[1], 'base64url').toString());
    assert.equal(claims.sub, 'dave');
    assert.equal(claims.aud, CLIENTS.line);
    res = await arcade.post('/1.0/auth/login/line', form({ access_token: line.access_token, id_token: line.id_token, language: 'en' }));
    assert.equal(res.json.result, true);
    const hashOf = async (token) => (await arcade.get(`/1.0/auth/user_id_hash/?token=${token}`)).json.data;
    const dave = await hashOf('tok-dave');
    assert.equal(await hashOf(res.json.data), dave, 'LINE signs Dave in');
    res = await arcade.post('/1.0/auth/login/line', form({ access_token: line.access_token, id_token: 'other', language: 'en' }));
    assert.equal(res.json.result, false);
    res = await arcade.get(`/signin/line/verify?access_token=${line.access_token}`);
    assert.equal(res.status, 200);
    assert.equal(res.json.client_id, CLIENTS.line);
    await arcade.post('/signin/line/revoke', form({ access_token: line.access_token, client_id: CLIENTS.line }));
    res = await arcade.get(`/signin/line/verify?access_token=${line.access_token}`);
    assert.equal(res.status, 400);
    res = await arcade.post('/1.0/auth/login/line', form({ access_token: line.access_token, id_token: line.id_token, language: 'en' }));
    assert.equal(res.json.result, false);

    // Facebook: the access token, checked by debug_token.
    const fb = (await exchange('facebook', { code: await codeFor('facebook', p), code_verifier: p.verifier })).json;
    res = await arcade.post('/1.0/auth/login/facebook', form({ access_token: fb.access_token, language: 'en' }));
    assert.equal(await hashOf(res.json.data), dave, 'Facebook signs Dave in');
    res = await arcade.get(`/signin/facebook/debug_token?input_token=${fb.access_token}`);
    assert.deepEqual([res.json.data.is_valid, res.json.data.user_id], [true, 'dave']);
    res = await arcade.post('/1.0/auth/login/line', form({ access_token: fb.access_token, id_token: 'x', language: 'en' }));
    assert.equal(res.json.result, false, 'a Facebook token is no LINE token');
    await arcade.control('POST', '/signin', { expire_tokens: true });
    res = await arcade.get(`/signin/facebook/debug_token?input_token=${fb.access_token}`);
    assert.equal(res.json.data.is_valid, false);

    // Apple: the credential's one-time server code, and the credential state.
    const apple = (await exchange('apple', { code: await codeFor('apple', p), code_verifier: p.verifier })).json;
    assert.equal(apple.user, 'sandbox.dave');
    res = await arcade.post('/1.0/auth/login/apple', form({ authorization_code: apple.server_code, language: 'en' }));
    assert.equal(await hashOf(res.json.data), dave, 'Apple signs Dave in');
    res = await arcade.post('/1.0/auth/login/apple', form({ authorization_code: apple.server_code, language: 'en' }));
    assert.equal(res.json.result, false, 'server code is single-use');
    const state = async (user) => (await arcade.get(`/signin/apple/credential_state?user=${user}&client_id=${CLIENTS.apple}`)).json.state;
    assert.equal(await state('sandbox.dave'), 'authorized');
    assert.equal(await state('sandbox.nobody'), 'not_found');
    await arcade.control('POST', '/signin', { revoke_apple: 'dave' });
    assert.equal(await state('sandbox.dave'), 'revoked');
  });

  await t.test('reset forgets issued credentials and the control settings', async () => {
    const p = pkce();
    const fb = (await exchange('facebook', { code: await codeFor('facebook', p), code_verifier: p.verifier })).json;
    await arcade.control('POST', '/reset');
    const view = await arcade.control('GET', '/signin');
    assert.deepEqual([view.auto_approve, view.tokens, view.codes], [false, 0, 0]);
    const res = await arcade.post('/1.0/auth/login/facebook', form({ access_token: fb.access_token, language: 'en' }));
    assert.equal(res.json.result, false);
  });
});
