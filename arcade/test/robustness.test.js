'use strict';
// Garbage in never crashes the arcade: bad bodies get 400 with a JSON
// error, bad paths 404, and nothing reaches files outside what it serves.
const test = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const tls = require('node:tls');
const { startArcade } = require('./support');
const { routes } = require('../lib/api');

const GARBAGE = [
  '', '%', '%zz=1', 'a=%E0%A4%A', '{"', '[]', 'null', '{"productId":{"$ne":1}}', '=&=&&==',
  'app_key=&language=', 'flag=1&flag=0', '\u0000\u0001\u0002', 'x'.repeat(5000),
  JSON.stringify({ paymentId: 'DROP TABLE', outToken: ['a'], 'receipt-data': 7 }),
];

function samplePath(route) {
  return route.path.replace(/:[a-z]+/g, (m, i) => (i % 2 ? '1' : 'abc%20def'));
}

test('robustness', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  const seed = crypto.createHash('sha256').update('arcade').digest();

  await t.test('every endpoint survives garbage bodies and parameters', async () => {
    for (const route of routes) {
      const bodies = [...GARBAGE, seed.toString('latin1')];
      for (const [i, body] of bodies.entries()) {
        const target = `/1.0${samplePath(route)}/?token=${i % 2 ? 'tok-alice' : '%ZZ'}`;
        const res = route.methods.includes('POST')
          ? await arcade.post(target, body)
          : await arcade.request('GET', `${target}&x=${encodeURIComponent(body.slice(0, 50))}`);
        assert.ok([200, 400, 404, 405].includes(res.status), `${route.name} #${i}: ${res.status} ${res.text}`);
        assert.ok(res.json && typeof res.json === 'object', `${route.name} #${i}: answer is JSON`);
        if (res.status !== 200) {
          assert.equal(res.json.result, false);
          assert.equal(typeof res.json.error_code, 'string');
        }
      }
    }
  });

  await t.test('malformed bodies are 400 with a JSON error', async () => {
    const cases = [
      ['/1.0/payments/purchase/google/?token=tok-alice', 'not json', 'MALFORMED_JSON'],
      ['/1.0/payments/result/google/?token=tok-alice', '[1,2]', 'MALFORMED_JSON'],
      ['/1.0/users/changeLangTheme/?token=tok-alice', 'code=%E3%81', 'MALFORMED_FORM'],
      ['/1.0/users/setBirthday/?token=tok-alice', 'nothing=here', 'MISSING_FIELD'],
      ['/1.0/auth/login', 'language=ja', 'MISSING_FIELD'],
    ];
    for (const [target, body, code] of cases) {
      const res = await arcade.post(target, body);
      assert.equal(res.status, 400, target);
      assert.equal(res.json.error_code, code, target);
    }
    const big = await arcade.post('/1.0/users/add', `language=${'x'.repeat(300 * 1024)}`).catch((e) => e);
    assert.ok(big instanceof Error || big.status === 413, 'oversized bodies are refused');
  });

  await t.test('paths outside what the arcade serves are 404', async () => {
    const targets = ['/../seed/accounts.json', '/static/../lib/state.js', '/static/%2e%2e/main.js',
      '/images/../seed/accounts.json', '/images/prizes/..%2f..%2fseed.png', '/images/prizes/999.png',
      '/1.0', '/1.0/nope', '/2.0/prizes', '/seed/accounts.json', '/lib/state.js'];
    for (const target of targets) {
      const res = await arcade.get(target);
      assert.equal(res.status, 404, target);
      assert.doesNotMatch(res.text, /alicekey|password|require\(/, target);
    }
    assert.equal((await arcade.request('DELETE', '/1.0/prizes/?token=tok-alice')).status, 405);
  });

  await t.test('broken HTTP on the wire gets 400 and the server keeps serving', async () => {
    const reply = await new Promise((resolve, reject) => {
      const socket = tls.connect({ host: '127.0.0.1', port: Number(arcade.base.port), ca: arcade.ca }, () => {
        socket.write('GET /a b c\r\nHost: x\r\n\r\n');
      });
      let data = '';
      socket.on('data', (d) => { data += d; });
      socket.on('end', () => resolve(data));
      socket.on('error', reject);
    });
    assert.match(reply, /^HTTP\/1\.1 400/);
    assert.equal((await arcade.get('/configuration.json')).status, 200);
    assert.doesNotMatch(arcade.stderr(), /arcade: /, 'no handler failed');
  });
});
