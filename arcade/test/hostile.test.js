'use strict';
// Hostile input to the arcade itself: cross-site control requests, prototype names, oversized
// and abandoned bodies, secrets on their way into the request log, floods, sloppy ids.
const test = require('node:test');
const assert = require('node:assert/strict');
const https = require('node:https');
const tls = require('node:tls');
const { startArcade } = require('./support');
const { boothClient } = require('./sio');
const { RequestLog, MAX_BYTES, MAX_BODY_KEPT } = require('../lib/reqlog');
const { ArcadeState, GUEST_ACCOUNT_LIMIT } = require('../lib/state');
const { strictInt } = require('../lib/util');

test('hostile input', async (t) => {
  const arcade = await startArcade();
  const clients = [];
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));
  t.afterEach(() => { for (const c of clients.splice(0)) c.close(); });
  const host = `127.0.0.1:${arcade.base.port}`;
  const points = async () => (await arcade.control('GET', '/accounts/1001')).account.points;

  await t.test('control refuses what a web page could send', async () => {
    await arcade.control('POST', '/accounts/1001', { points: 7 });
    const json = { 'Content-Type': 'application/json' };
    const cases = [
      ['an Origin', { ...json, Origin: 'https://evil.example' }, '{}'],
      ['a null Origin', { ...json, Origin: 'null' }, '{}'],
      ['a foreign Host', { ...json, Host: 'evil.example' }, '{}'],
      ['localhost as Host', { ...json, Host: `localhost:${arcade.base.port}` }, '{}'],
      ['another port', { ...json, Host: '127.0.0.1:1' }, '{}'],
      ['a text/plain body', { 'Content-Type': 'text/plain' }, '{}'],
      ['a form body', { 'Content-Type': 'application/x-www-form-urlencoded' }, 'now=x'],
      ['a multipart body', { 'Content-Type': 'multipart/form-data; boundary=x' }, '--x--'],
    ];
    for (const [what, headers, body] of cases) {
      const res = await arcade.request('POST', '/__control/reset', { body, headers });
      assert.equal(res.status, 403, what);
      assert.equal(res.json.error_code, 'FORBIDDEN', what);
      assert.equal(await points(), 7, `${what}: nothing was reset`);
    }
    // A body with no content type at all.
    const untyped = await new Promise((resolve, reject) => {
      const req = https.request({
        host: '127.0.0.1', port: arcade.base.port, method: 'POST', path: '/__control/reset', ca: arcade.ca, agent: false,
        headers: { 'Content-Length': 2 },
      }, (res) => { res.resume(); res.on('end', () => resolve(res.statusCode)); });
      req.on('error', reject);
      req.end('{}');
    });
    assert.equal(untyped, 403, 'a body without a type');
    assert.equal(await points(), 7);
    // What the tests send still works: JSON (with a charset too), Host as Node writes it.
    const ok = await arcade.request('POST', '/__control/reset', {
      body: '{}', headers: { 'Content-Type': 'application/json; charset=utf-8', Host: host },
    });
    assert.equal(ok.status, 200);
    assert.equal(await points(), 500);
    assert.equal((await arcade.request('GET', '/__control/booths')).status, 200, 'a GET without a body');
  });

  await t.test('client-named fields are looked up as own properties only', async () => {
    for (const [target, name] of [['/__control/booths/101', 'booth'], ['/__control/accounts/1001', 'account']]) {
      for (const body of ['{"__proto__":1}', '{"__proto__":{"stock":0}}', '{"toString":"x"}', '{"constructor":1}',
        '{"hasOwnProperty":null}', '{"valueOf":"x"}']) {
        const res = await arcade.request('POST', target, { body, headers: { 'Content-Type': 'application/json' } });
        assert.equal(res.status, 400, `${name} ${body}`);
        assert.equal(res.json.error_code, 'BAD_CONTROL', `${name} ${body}`);
      }
    }
    const { booths } = await arcade.control('GET', '/booths');
    const b101 = booths.find((b) => b.booth_id === 101);
    assert.ok(!Object.hasOwn(b101, 'toString') && !Object.hasOwn(b101, 'valueOf'), 'nothing stored in the booth');
    assert.equal(b101.stock, 5);
    assert.doesNotMatch(arcade.stderr(), /TypeError/);
  });

  await t.test('a body over the limit gets the documented 413 before the connection closes', async () => {
    for (const size of [257 * 1024, 2 * 1024 * 1024]) {
      const res = await arcade.post('/1.0/users/add', `language=${'x'.repeat(size)}`);
      assert.equal(res.status, 413, `${size} bytes`);
      assert.equal(res.json.error_code, 'BODY_TOO_LARGE');
      assert.equal(res.headers.connection, 'close');
    }
    assert.equal((await arcade.get('/configuration.json')).status, 200, 'still serving');
  });

  await t.test('a client that leaves mid-body is one log line, not an arcade fault', async () => {
    const before = arcade.stderr().length;
    await new Promise((resolve, reject) => {
      const socket = tls.connect({ host: '127.0.0.1', port: Number(arcade.base.port), ca: arcade.ca, servername: 'localhost' }, () => {
        socket.write(`POST /1.0/users/add HTTP/1.1\r\nHost: ${host}\r\nContent-Type: application/x-www-form-urlencoded\r\n` +
          'Content-Length: 1000\r\n\r\nlanguage=ja');
        setTimeout(() => { socket.destroy(); resolve(); }, 100);
      });
      socket.on('error', reject);
    });
    // A round trip later the arcade has noticed.
    await new Promise((r) => setTimeout(r, 200));
    assert.equal((await arcade.get('/configuration.json')).status, 200);
    const lines = arcade.stderr().slice(before).split('\n').filter((l) => l !== '');
    assert.equal(lines.length, 1, lines.join('\n'));
    assert.match(lines[0], /^arcade: POST \/1\.0\/users\/add: /);
    assert.doesNotMatch(lines[0], /Error|    at /);
  });

  await t.test('secrets are masked before the request log keeps them, in every encoding', async () => {
    const form = { 'Content-Type': 'application/x-www-form-urlencoded' };
    const sends = [
      () => arcade.get('/1.0/auth/checkToken/?token=SECRET-01&x=1'),
      () => arcade.get('/1.0/auth/checkToken/?%74oken=SECRET-02'),
      () => arcade.get('/1.0/auth/checkToken/?TOKEN=SECRET-03&User-Agent:%20catchova/1.0%20UUID:1'),
      () => arcade.post('/1.0/users/old_app_handover', 'mailaddress=bob%40example.com&password=SECRET-04'),
      () => arcade.post('/1.0/users/old_app_handover', 'pass%77ord=SECRET-05&pass%2577ord=SECRET-06'),
      () => arcade.post('/1.0/auth/login', 'app_key=SECRET-07&language=ja'),
      () => arcade.post('/1.0/auth/login/line', 'access_token=SECRET-08&id_token=SECRET-09'),
      () => arcade.post('/1.0/auth/login/apple', 'authorization_code=SECRET-10'),
      () => arcade.request('POST', '/1.0/payments/purchase/google/?token=SECRET-11', {
        body: '{"password":"SECRET-12","inner":{"access_token":"SECRET-13"},"list":[{"app_key":"SECRET-14"}],"productId":"p1"}',
        headers: { 'Content-Type': 'application/json' },
      }),
      () => arcade.get('/users', { headers: { Cookie: 'catchova_session=SECRET-15; theme=SECRET-16' } }),
      () => arcade.get('/1.0/prizes', { headers: { Authorization: 'Bearer SECRET-17', 'X-Api-Token': 'SECRET-18' } }),
      () => arcade.request('POST', '/inquiry', { body: 'card=SECRET-19&cvc=SECRET-20&name=Bob', headers: form }),
    ];
    for (const send of sends) await send();
    const { requests } = await arcade.control('GET', '/requests');
    assert.equal(requests.length, sends.length);
    const text = JSON.stringify(requests);
    assert.doesNotMatch(text, /SECRET-\d+/, text.match(/.{40}SECRET-\d+.{10}/g)?.join('\n'));
    // What tests compare is still there, with the secrets as ***.
    assert.equal(requests[0].url, '/1.0/auth/checkToken/?token=***&x=1');
    assert.equal(requests[2].url, '/1.0/auth/checkToken/?TOKEN=***&User-Agent:%20catchova/1.0%20UUID:1');
    assert.equal(requests[3].body, 'mailaddress=bob%40example.com&password=***');
    assert.equal(requests[5].body, 'app_key=***&language=ja');
    assert.equal(JSON.parse(requests[8].body).productId, 'p1');
    assert.equal(requests[9].headers.cookie, 'catchova_session=***; theme=***');
    assert.equal(requests[11].body, 'card=***&cvc=***&name=Bob');
  });

  await t.test('the request log is bounded by bytes, whatever the bodies', () => {
    const log = new RequestLog();
    const big = Buffer.alloc(256 * 1024, 'a');
    const req = { method: 'POST', url: '/1.0/users/add', headers: { 'content-type': 'text/plain' } };
    for (let i = 0; i < 3000; i++) log.add(req, big, 0);
    assert.ok(log.bytes <= MAX_BYTES, `${log.bytes} bytes`);
    assert.ok(log.entries.length <= 2000);
    assert.equal(log.entries.at(-1).body.length, MAX_BODY_KEPT);
    assert.equal(log.entries.at(-1).body_length, big.length);
    const sum = log.entries.reduce((s, e) => s + e.size, 0);
    assert.equal(sum, log.bytes);
  });

  await t.test('accounts made by registration are capped; seeded ones stay', () => {
    const state = new ArcadeState();
    const seeded = state.accounts.size;
    const first = state.createGuestAccount({ uuid: 'u0' });
    const token = state.issueToken(first);
    for (let i = 1; i < GUEST_ACCOUNT_LIMIT + 200; i++) state.createGuestAccount({ uuid: `u${i}` });
    assert.equal(state.accounts.size, seeded + GUEST_ACCOUNT_LIMIT);
    assert.equal(state.account(first.id), null);
    assert.equal(state.tokens.has(token), false, 'its token went with it');
    assert.ok(state.account(1001), 'seeded accounts are never dropped');
  });

  await t.test('ids are parsed strictly', async () => {
    const table = [['101', 101], [101, 101], ['-3', -3], ['101abc', null], ['1e2', null], [' 7', null], ['0x10', null],
      ['', null], [1.5, null], [null, null], [{}, null], ['9'.repeat(16), null]];
    for (const [input, want] of table) assert.equal(strictInt(input), want, JSON.stringify(input));
    // A booth named "101abc" on the play channel is no booth 101.
    const c = await boothClient(arcade, { token: 'tok-alice', booth: '101abc', prize: 201 });
    clients.push(c);
    assert.match(await c.waitFor('alert'), /.+/);
    await c.waitFor('disconnect');
    assert.equal(c.count('status'), 0);
    const good = await boothClient(arcade, { token: 'tok-alice', booth: '101', prize: 201 });
    clients.push(good);
    await good.waitFor('status');
  });

  await t.test('control sends batches of raw events to the play channel and to video viewers', async () => {
    const c = await boothClient(arcade, { token: 'tok-alice', booth: 101, prize: 201 });
    clients.push(c);
    await c.waitFor('status');
    const events = [{ event: 'point', data: 'x' }, { event: 'point', data: { point: 1e300 } }, { event: 'point' },
      { event: 'count', base64: Buffer.from([1, 2, 3]).toString('base64') }];
    assert.equal((await arcade.control('POST', '/play/emit', { booth: 101, events })).sent, 4);
    await c.waitFor('point', (d) => d === 'x');
    await c.waitFor('count', (d) => Buffer.isBuffer(d) && d.length === 3);
    const bad = await arcade.request('POST', '/__control/play/emit', { body: { events: [{ data: 1 }] } });
    assert.equal(bad.status, 400);
    const none = await arcade.control('POST', '/streams/emit', { station: 999, event: 'stream-data', base64: 'AAAA' });
    assert.deepEqual([none.sent, none.viewers], [1, 0]);
  });
});
