'use strict';
// Token rules, logins, guest registration, mail handover, sandbox sign-ins.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

const NEW_UUID = 'abcdefab-cdef-4abc-8def-abcdefabcdef';
const ua = (uuid) => `catchova/1.0.0 Mozilla/5.0 UUID:${uuid}`;

test('accounts and tokens', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  await t.test('token refusals carry result false, error_code and error_message', async () => {
    const cases = [
      { token: 'tok-alice', ok: true },
      { token: '', code: '401' },
      { token: 'no-such-token', code: '401' },
      { token: 'tok-dave-expired', code: '440' },
      { token: 'tok-carol', code: '403', status: 'quit' },
    ];
    for (const c of cases) {
      const check = await arcade.get(`/1.0/auth/checkToken/?token=${c.token}&User-Agent:%20${encodeURIComponent(ua(NEW_UUID))}`);
      const valid = await arcade.get(`/1.0/auth/isValidToken/?token=${c.token}`);
      const points = await arcade.get(`/1.0/points/index/?token=${c.token}`);
      const prizes = await arcade.get(`/1.0/prizes/?token=${c.token}`);
      for (const res of [check, valid, points, prizes]) assert.equal(res.status, 200, `${c.token}: HTTP status`);
      assert.equal(valid.json.result, !!c.ok, `${c.token}: isValidToken`);
      if (c.ok) {
        assert.equal(check.json.result, true);
        assert.equal(check.json.login_type, 'guest');
        continue;
      }
      for (const res of [check, points, prizes]) {
        assert.equal(res.json.result, false, c.token);
        assert.equal(res.json.error_code, c.code, c.token);
        assert.ok(res.json.error_message.length > 0, c.token);
      }
      for (const res of [points, prizes]) assert.equal(res.json.status, c.status, `${c.token}: status`);
      assert.equal(check.json.status, c.status ?? '');
      assert.ok(prizes.json.errors && typeof prizes.json.errors.token === 'string', 'prize refusal carries errors');
    }
  });

  await t.test('a token expires when the clock passes its lifetime', async () => {
    const before = await arcade.get('/1.0/auth/isValidToken/?token=tok-alice');
    assert.equal(before.json.result, true);
    await arcade.control('POST', '/clock', { advance_days: 31 });
    const after = await arcade.get('/1.0/auth/checkToken/?token=tok-alice');
    assert.equal(after.json.result, false);
    assert.equal(after.json.error_code, '440');
  });

  await t.test('logout revokes the token', async () => {
    assert.equal((await arcade.get('/1.0/auth/logout/?token=tok-alice')).json.result, true);
    assert.equal((await arcade.get('/1.0/auth/isValidToken/?token=tok-alice')).json.result, false);
  });

  await t.test('guest: users/add issues an app key, login takes uuid-appkey and sets the cookie', async () => {
    const add = await arcade.post('/1.0/users/add', 'language=ja', { 'User-Agent': ua(NEW_UUID) });
    assert.equal(add.json.result, true);
    const appKey = add.json.app_key;
    assert.match(appKey, /^[0-9a-f]{32}$/);
    const login = await arcade.post('/1.0/auth/login', `app_key=${NEW_UUID}-${appKey}&language=ja`, { 'User-Agent': ua(NEW_UUID) });
    assert.equal(login.json.result, true);
    const cookie = login.headers['set-cookie'][0];
    assert.match(cookie, /^catchova_session=[0-9a-f]+;/);
    const check = await arcade.get(`/1.0/auth/checkToken/?token=${login.json.data}`);
    assert.deepEqual(check.json, { result: true, status: '', login_type: 'guest', error_code: '', error_message: '' });
    // Another device with the same account key is refused.
    const other = await arcade.post('/1.0/auth/login', `app_key=${'1'.repeat(8)}-1111-4111-8111-${'1'.repeat(12)}-${appKey}`);
    assert.equal(other.json.result, false);
    // The new account got its registration tickets.
    const tickets = await arcade.get(`/1.0/users/loginTickets/?token=${login.json.data}`);
    assert.equal(tickets.json.loginTickets[0].num, 3);
  });

  await t.test('login refusals', async () => {
    const cases = [
      ['wrong key', `app_key=11111111-1111-4111-8111-111111111111-nope&language=ja`, 'INVALID_APP_KEY'],
      ['wrong device', `app_key=22222222-2222-4222-8222-222222222222-alicekey0001&language=ja`, 'INVALID_APP_KEY'],
      ['no uuid', `app_key=alicekey0001&language=ja`, 'INVALID_APP_KEY'],
      ['closed account', `app_key=33333333-3333-4333-8333-333333333333-carolkey0003`, '403'],
    ];
    for (const [what, body, code] of cases) {
      const res = await arcade.post('/1.0/auth/login', body);
      assert.equal(res.json.result, false, what);
      assert.equal(res.json.error_code, code, what);
      assert.equal(res.json.data, '', what);
      assert.equal(res.headers['set-cookie'], undefined, what);
    }
    const missing = await arcade.post('/1.0/auth/login', 'language=ja');
    assert.equal(missing.status, 400);
    assert.equal(missing.json.error_code, 'MISSING_FIELD');
  });

  await t.test('mail handover: encoded password, new key, old key dead, stale uuid', async () => {
    const body = `language=ja&mailaddress=${encodeURIComponent('bob@example.com')}&password=${encodeURIComponent('pass&word=1 +%')}`;
    const res = await arcade.post('/1.0/users/old_app_handover', body, { 'User-Agent': ua(NEW_UUID) });
    assert.equal(res.json.result, true, res.text);
    assert.notEqual(res.json.app_key, 'bobkey0002');
    const login = await arcade.post('/1.0/auth/login', `app_key=${NEW_UUID}-${res.json.app_key}&language=ja`);
    assert.equal(login.json.result, true);
    const oldKey = await arcade.post('/1.0/auth/login', 'app_key=22222222-2222-4222-8222-222222222222-bobkey0002');
    assert.equal(oldKey.json.result, false);
    const check = await arcade.get(`/1.0/auth/checkToken/?token=${login.json.data}`);
    assert.equal(check.json.login_type, 'normal');

    const refusals = [
      ['wrong password', 'bob@example.com', 'pass&word=1', ua(NEW_UUID), 'LOGIN_FAILED'],
      ['unknown mail', 'nobody@example.com', 'x', ua(NEW_UUID), 'LOGIN_FAILED'],
      ['closed account', 'carol@example.com', 'carol-pass', ua(NEW_UUID), '403'],
      ['stale device', 'dave@example.com', 'dave-pass', ua('99999999-9999-4999-8999-999999999999'), 'UNMATCHED_UUID'],
    ];
    for (const [what, mail, pw, agent, code] of refusals) {
      const r = await arcade.post('/1.0/users/old_app_handover',
        `language=ja&mailaddress=${encodeURIComponent(mail)}&password=${encodeURIComponent(pw)}`, { 'User-Agent': agent });
      assert.equal(r.json.result, false, what);
      assert.equal(r.json.error_code, code, what);
      assert.ok(r.json.error_message, what);
    }
  });

  await t.test('sandbox sign-ins', async () => {
    const cases = [
      ['line, known', '/auth/login/line', 'access_token=sandbox-line-dave&id_token=x&language=ja', true, 1004],
      ['facebook, known', '/auth/login/facebook', 'access_token=sandbox-facebook-dave&language=ja', true, 1004],
      ['apple, known', '/auth/login/apple', 'authorization_code=sandbox-apple-dave&language=ja', true, 1004],
      ['line, new user', '/auth/login/line', 'access_token=sandbox-line-erin&id_token=x&language=ja', true, null],
      ['line without id token', '/auth/login/line', 'access_token=sandbox-line-dave&language=ja', false],
      ['token of another provider', '/auth/login/facebook', 'access_token=sandbox-line-dave&language=ja', false],
      ['not a sandbox token', '/auth/login/facebook', 'access_token=EAAB123&language=ja', false],
      ['unknown provider', '/auth/login/twitter', 'access_token=sandbox-twitter-dave&language=ja', false],
    ];
    for (const [what, url, body, ok, accountId] of cases) {
      const res = await arcade.post(`/1.0${url}`, body);
      assert.equal(res.json.result, ok, what);
      if (!ok) continue;
      const hash = await arcade.get(`/1.0/auth/user_id_hash/?token=${res.json.data}`);
      assert.equal(hash.json.result, true);
      if (accountId) {
        const dave = await arcade.get('/1.0/auth/user_id_hash/?token=tok-dave');
        assert.equal(hash.json.data, dave.json.data, what);
      }
    }
  });
});
