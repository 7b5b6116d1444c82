'use strict';
// Web pages: every web path answers, signed in by the login's session
// cookie, and completing something names the page message the app expects.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

const WEB_PATHS = ['/users/apply', '/users/remind', '/users', '/users#account', '/users#point', '/users#profile',
  '/users/delivery', '/users/digital_gifts', '/rankings', '/inquiry', '/inquiry/index', '/points/index', '/privacy',
  '/terms', '/notices', '/pages/about', '/settlement', '/booths/app/', '/tickets2', '/users/coupon_point',
  '/smsCheck', '/subscription/index', '/booths', '/prizes', '/points', '/users?', '/users/delivery?', '/inquiries',
  '/inquiry/index/102/1', '/inquiry/index/101/'];
const OPEN_PATHS = new Set(['/users/apply', '/users/remind', '/inquiry', '/inquiry/index', '/inquiry/index/102/1',
  '/inquiry/index/101/', '/rankings', '/privacy', '/terms', '/notices', '/pages/about', '/settlement', '/booths/app/',
  '/booths', '/prizes']);

function unescapeHtml(text) {
  return text.replace(/&quot;/g, '"').replace(/&#39;/g, "'").replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
}

function messagesOf(html) {
  const m = /data-messages="([^"]*)"/.exec(html);
  return m ? JSON.parse(unescapeHtml(m[1])) : [];
}

test('web pages', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  async function signIn(deviceKey) {
    const res = await arcade.post('/1.0/auth/login', `app_key=${deviceKey}&language=ja`);
    assert.equal(res.json.result, true);
    return { token: res.json.data, cookie: res.headers['set-cookie'][0].split(';')[0] };
  }
  const alice = () => signIn('11111111-1111-4111-8111-111111111111-alicekey0001');
  const page = (p, cookie) => arcade.get(p.split('#')[0], { headers: cookie ? { Cookie: cookie } : {} });
  const submit = (p, cookie, form, headers = {}) => arcade.post(p, form, { ...(cookie ? { Cookie: cookie } : {}), ...headers });

  await t.test('every web path answers signed in; closed ones ask for sign-in', async () => {
    const { cookie } = await alice();
    for (const p of WEB_PATHS) {
      const res = await page(p, cookie);
      assert.equal(res.status, 200, p);
      assert.match(res.headers['content-type'], /^text\/html/, p);
      assert.match(res.text, /<script src="\/static\/bridge\.js"><\/script>/, p);
      assert.match(res.headers['content-security-policy'], /script-src 'self'/, p);
      const out = await page(p);
      assert.equal(out.status, OPEN_PATHS.has(p.split('#')[0]) ? 200 : 401, `${p} signed out`);
    }
    const bridge = await arcade.get('/static/bridge.js');
    assert.match(bridge.text, /window\.catchova/);
  });

  await t.test('every page answers in the language the app asks for', async () => {
    // What a reader sees: the text outside tags, scripts and attributes.
    const visible = (html) => unescapeHtml(html.replace(/<script[\s\S]*?<\/script>/g, '').replace(/<[^>]*>/g, ' '));
    const cases = [
      ['en', 'en', /[\u3040-\u30ff\u3400-\u9fff]/u],
      ['zh', 'zh-Hans', /[\u3040-\u30ff]/u],
      ['zh-TW', 'zh-Hant', /[\u3040-\u30ff]/u],
    ];
    const { cookie } = await alice();
    for (const [code, htmlLang, foreign] of cases) {
      for (const p of WEB_PATHS) {
        for (const signedIn of [true, false]) {
          const headers = { 'Accept-Language': code, ...(signedIn ? { Cookie: cookie } : {}) };
          const res = await arcade.get(p.split('#')[0], { headers });
          assert.match(res.text, new RegExp(`<html lang="${htmlLang}">`), `${code} ${p}`);
          const stray = foreign.exec(visible(res.text));
          assert.equal(stray, null, `${code} ${p}${signedIn ? '' : ' signed out'}: "${stray && stray.input.slice(Math.max(0, stray.index - 30), stray.index + 30)}"`);
        }
      }
    }
    // Without a header the account's own language holds; Japanese otherwise.
    const ja = await arcade.get('/users', { headers: { Cookie: cookie } });
    assert.match(ja.text, /<html lang="ja">/);
    assert.match(ja.text, /マイページ/);
    const refused = await submit('/users/apply', null, 'mail=x&password=1', { 'Accept-Language': 'en' });
    assert.match(refused.text, /Please check the email address/);
  });

  await t.test('pages send their messages when something completes', async () => {
    const cases = [
      ['/points/index', 'pack=3&card=4242424242424242', ['onChargeCompleteCredit_1200', 'onFirstPayment']],
      ['/points/index', 'pack=1&card=4242424242424242', ['onChargeCompleteCredit_120']],
      ['/smsCheck', 'phone=09012345678&code=1234', ['onCompletePhoneNumberVerification']],
      ['/subscription/index', '', ['onCompleteSubscriptionPurchase']],
      ['/users/delivery', 'address=Tokyo', ['onFirstDeliveryRequest']],
      ['/users/delivery', 'address=Tokyo', []],
      ['/smsCheck', 'phone=09012345678&code=0000', []],
      ['/users/quit', 'confirm=1', ['onCompleteQuit']],
    ];
    const { token, cookie } = await alice();
    for (const [p, form, messages] of cases) {
      const res = await submit(p, cookie, form);
      assert.equal(res.status, 200, p);
      assert.deepEqual(messagesOf(res.text), messages, `${p} ${form}`);
    }
    const points = (await arcade.get(`/1.0/points/index/?token=${token}`)).json;
    assert.equal(points.result, false, 'the account is closed now');
    const check = (await arcade.get(`/1.0/auth/checkToken/?token=${token}`)).json;
    assert.deepEqual([check.result, check.status], [false, 'quit']);
    assert.equal((await page('/users', cookie)).status, 401, 'the session ended with the account');
  });

  await t.test('card charge credits points and keeps the minor limit', async () => {
    const { token, cookie } = await alice();
    await submit('/points/index', cookie, 'pack=3&card=4242424242424242');
    assert.equal((await arcade.get(`/1.0/points/index/?token=${token}`)).json.data, 500 + 1050);
    const bob = await signIn('22222222-2222-4222-8222-222222222222-bobkey0002');
    const refused = await submit('/points/index', bob.cookie, 'pack=3&card=4242424242424242');
    assert.deepEqual(messagesOf(refused.text), []);
    assert.equal((await arcade.get(`/1.0/points/index/?token=${bob.token}`)).json.data, 1200);
  });

  await t.test('phone verification grants tickets the app then collects', async () => {
    const { token, cookie } = await alice();
    await arcade.get(`/1.0/users/loginTickets/?token=${token}`);
    await submit('/smsCheck', cookie, 'phone=09012345678&code=1234');
    const again = (await arcade.get(`/1.0/users/loginTickets/?token=${token}`)).json;
    assert.equal(again.loginTickets.length, 1);
    assert.equal((await arcade.get(`/1.0/users/getUserProfiles/?token=${token}`)).json.is_sms_check, true);
  });

  await t.test('registration on the web, then mail handover in the app', async () => {
    const res = await submit('/users/apply', null, 'mail=erin%40example.com&password=erin%26pass%3D1');
    assert.equal(res.status, 200);
    const handover = await arcade.post('/1.0/users/old_app_handover',
      'language=ja&mailaddress=erin%40example.com&password=erin%26pass%3D1');
    assert.equal(handover.json.result, true);
    const dup = await submit('/users/apply', null, 'mail=erin%40example.com&password=12345678');
    assert.match(dup.text, /登録済み/);
  });

  await t.test('values are escaped and foreign posts refused', async () => {
    const res = await page('/inquiry/index/%3Cscript%3Ealert(1)%3C%2Fscript%3E/x');
    assert.equal(res.status, 200);
    assert.doesNotMatch(res.text, /<script>alert/);
    assert.match(res.text, /&lt;script&gt;alert/);
    const { cookie } = await alice();
    const foreign = await submit('/users/quit', cookie, 'confirm=1', { Origin: 'https://evil.example' });
    assert.equal(foreign.status, 403);
    assert.equal((await page('/users', cookie)).status, 200, 'the account is still open');
  });
});
