'use strict';
// The control API: request log, injected faults, booth states, version
// switch, and its refusal of anything but loopback peers.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');
const { isLoopback } = require('../lib/control');

const UA = 'catchova/1.0.0 Mozilla/5.0 (Linux; Android 14) UUID:11111111-1111-4111-8111-111111111111';

test('control API', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));

  await t.test('the request log keeps method, full URL, headers and body', async () => {
    const target = `/1.0/auth/checkToken/?token=tok-alice&User-Agent:%20${encodeURIComponent(UA)}`;
    await arcade.get(target, { headers: { 'User-Agent': UA, 'Accept-Language': 'ja' } });
    await arcade.post('/1.0/users/changeLangTheme/?token=tok-alice', 'code=en', { 'User-Agent': UA });
    await arcade.post('/1.0/users/old_app_handover', 'language=ja&mailaddress=bob%40example.com&password=secret%26x&x=1');
    const { requests } = await arcade.control('GET', '/requests');
    assert.equal(requests.length, 3, 'control calls are not logged');
    const [check, lang, handover] = requests;
    // The token in the URL is masked; the rest of the URL is as sent.
    assert.deepEqual([check.method, check.url], ['GET', target.replace('token=tok-alice', 'token=***')]);
    assert.equal(check.headers['user-agent'], UA);
    assert.equal(check.headers['accept-language'], 'ja');
    assert.deepEqual([lang.method, lang.body], ['POST', 'code=en']);
    assert.equal(lang.headers['content-type'], 'application/x-www-form-urlencoded');
    assert.equal(handover.body, 'language=ja&mailaddress=bob%40example.com&password=***&x=1', 'passwords are masked');
    const filtered = await arcade.control('GET', '/requests?contains=changeLangTheme');
    assert.deepEqual(filtered.requests.map((r) => r.seq), [lang.seq]);
    await arcade.control('DELETE', '/requests');
    assert.deepEqual((await arcade.control('GET', '/requests')).requests, []);
  });

  await t.test('the next N requests to a path answer a status, then normal service resumes', async () => {
    await arcade.control('POST', '/faults', { path: '/1.0/points/index', count: 2, mode: 'status', status: 503 });
    const statuses = [];
    for (let i = 0; i < 3; i++) statuses.push((await arcade.get('/1.0/points/index/?token=tok-alice')).status);
    assert.deepEqual(statuses, [503, 503, 200]);
    // Other paths are untouched, and a prefix rule matches below it.
    await arcade.control('POST', '/faults', { path: '/1.0/prizes*', count: 1, status: 404 });
    assert.equal((await arcade.get('/1.0/tickets/index/?token=tok-alice')).status, 200);
    assert.equal((await arcade.get('/1.0/prizes/category/?token=tok-alice')).status, 404);
    assert.equal((await arcade.get('/1.0/prizes/category/?token=tok-alice')).status, 200);
  });

  await t.test('drop closes the connection; hang never answers', async () => {
    await arcade.control('POST', '/faults', { path: '/configuration.json', mode: 'drop' });
    await assert.rejects(arcade.get('/configuration.json'), (e) => e.code === 'ECONNRESET' || /socket hang up/.test(e.message));
    await arcade.control('POST', '/faults', { path: '/configuration.json', mode: 'hang' });
    await assert.rejects(arcade.get('/configuration.json', { timeout: 300 }), (e) => e.code === 'TIMEOUT');
    assert.equal((await arcade.get('/configuration.json')).status, 200);
    // Faulted requests are logged too.
    const { requests } = await arcade.control('GET', '/requests?contains=configuration');
    assert.equal(requests.length, 3);
  });

  await t.test('fault rules are checked', async () => {
    const bad = [{ path: 'nope' }, { path: '/x', mode: 'explode' }, { path: '/x', count: 0 }, { path: '/x', status: 99 }];
    for (const body of bad) {
      const res = await arcade.request('POST', '/__control/faults', { body });
      assert.equal(res.status, 400, JSON.stringify(body));
    }
  });

  await t.test('booth states show in the booth record and the catalogue', async () => {
    await arcade.control('POST', '/booths/101', {
      booth_play_status: 'mente', cameras: [{ cameraNo: 1, status: true }, { cameraNo: 2, status: false }],
      is_assist_booth: true, assisted_user_id: 1001,
    });
    const booth = (await arcade.get('/1.0/booths/index/101/201/?token=tok-alice')).json.data;
    assert.equal(booth.booth_play_status, 'mente');
    assert.equal(booth.is_assist_user, true);
    const prizes = (await arcade.get('/1.0/prizes/?token=tok-alice')).json.data;
    assert.equal(prizes.find((p) => p.booth_id === 101).booth_play_status, 'mente');
    const cams = (await arcade.get('/1.0/booths/getCameraStatus/101/?token=tok-alice')).json;
    assert.deepEqual(cams, { data: [{ cameraNo: 1, status: true }, { cameraNo: 2, status: false }] });
    const bad = await arcade.request('POST', '/__control/booths/101', { body: { wss: 'evil.example' } });
    assert.equal(bad.status, 400);
    assert.equal((await arcade.request('POST', '/__control/booths/999', { body: {} })).status, 404);
  });

  await t.test('version check: none, optional, force', async () => {
    const cases = [['none', false, false], ['optional', true, false], ['force', true, true]];
    for (const [mode, show, force] of cases) {
      await arcade.control('POST', '/version', { mode, notForceVersion: '2.0.0' });
      const v = (await arcade.get(`/1.0/version/?User-Agent=${encodeURIComponent(UA)}`)).json.data;
      assert.deepEqual([v.show, v.forceUpdate], [show, force], mode);
      if (show) assert.equal(v.notForceVersion, '2.0.0');
    }
  });

  await t.test('only loopback peers may use the control API', () => {
    const peer = (remoteAddress) => ({ socket: { remoteAddress } });
    const cases = [['127.0.0.1', true], ['::1', true], ['::ffff:127.0.0.1', true], ['10.0.0.5', false],
      ['192.168.1.2', false], ['::ffff:10.0.0.5', false], [undefined, false]];
    for (const [address, ok] of cases) assert.equal(isLoopback(peer(address)), ok, String(address));
  });
});
