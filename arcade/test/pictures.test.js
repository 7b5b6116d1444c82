'use strict';
// Animated badges, tile pictures and the per-picture delay control.
const test = require('node:test');
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const { startArcade } = require('./support');
const { badgeFrames, BADGES } = require('../lib/pictures');

const JSON_HEADERS = { 'Content-Type': 'application/json' };

function control(arcade, method, p, body) {
  return arcade.request(method, `/__control${p}`, body === undefined ? {} : { body, headers: JSON_HEADERS });
}

// Every frame as raw RGB, decoded by ffmpeg.
function decodeFrames(gif) {
  const r = spawnSync('ffmpeg', ['-hide_banner', '-loglevel', 'error', '-f', 'gif', '-i', 'pipe:0',
    '-f', 'rawvideo', '-pix_fmt', 'rgb24', 'pipe:1'], { input: gif, maxBuffer: 1 << 24 });
  if (r.status !== 0) throw new Error(`ffmpeg: ${r.stderr}`);
  return r.stdout;
}

test('pictures', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());

  await t.test('badges are animated GIFs that decode to the drawn frames', async () => {
    for (const name of Object.keys(BADGES)) {
      const res = await arcade.get(`/images/badges/${name}.gif`);
      assert.strictEqual(res.status, 200);
      assert.match(res.headers['content-type'], /^image\/gif/);
      assert.strictEqual(res.buf.subarray(0, 6).toString('ascii'), 'GIF89a');
      const frames = badgeFrames(name);
      assert.strictEqual(res.buf.readUInt16LE(6), frames[0].width);
      assert.strictEqual(res.buf.readUInt16LE(8), frames[0].height);
      const raw = decodeFrames(res.buf);
      assert.ok(raw.equals(Buffer.concat(frames.map((f) => f.pixels))), `${name}: decoded frames differ`);
    }
  });

  await t.test('unknown badges and tiles out of range are 404', async () => {
    for (const p of ['/images/badges/nope.gif', '/images/badges/constructor.gif', '/images/tiles/12345.png', '/images/tiles/x.png']) {
      assert.strictEqual((await arcade.get(p)).status, 404, p);
    }
  });

  await t.test('tiles are distinct PNGs', async () => {
    const a = await arcade.get('/images/tiles/12.png');
    const b = await arcade.get('/images/tiles/13.png');
    assert.strictEqual(a.status, 200);
    assert.match(a.headers['content-type'], /^image\/png/);
    assert.strictEqual(a.buf.subarray(1, 4).toString('ascii'), 'PNG');
    assert.ok(!a.buf.equals(b.buf));
  });

  await t.test('a delayed picture does not hold up the others', async () => {
    const set = await control(arcade, 'POST', '/images/delay', { path: '/images/tiles/1.png', ms: 600 });
    assert.strictEqual(set.status, 200, set.text);
    assert.deepStrictEqual(set.json.delays, { '/images/tiles/1.png': 600 });
    const started = Date.now();
    const order = [];
    const slow = arcade.get('/images/tiles/1.png').then((r) => { order.push('slow'); return [r, Date.now() - started]; });
    const fast = arcade.get('/images/tiles/2.png').then((r) => { order.push('fast'); return r; });
    const [[slowRes, slowMs], fastRes] = await Promise.all([slow, fast]);
    assert.strictEqual(slowRes.status, 200);
    assert.strictEqual(fastRes.status, 200);
    assert.deepStrictEqual(order, ['fast', 'slow']);
    assert.ok(slowMs >= 550, `took ${slowMs} ms`);

    assert.strictEqual((await control(arcade, 'POST', '/images/delay', { path: '/images/tiles/1.png', ms: 0 })).json.delays['/images/tiles/1.png'], undefined);
    await control(arcade, 'POST', '/images/delay', { path: '/images/tiles/3.png', ms: 500 });
    assert.strictEqual((await control(arcade, 'POST', '/reset', {})).status, 200);
    assert.deepStrictEqual((await control(arcade, 'GET', '/images')).json.delays, {});
  });

  await t.test('bad delay requests are refused', async () => {
    for (const body of [{ path: '/1.0/prizes', ms: 100 }, { path: '/images/a.png', ms: -1 }, { path: '/images/a.png', ms: 1.5 },
      { path: '/images/a.png', ms: 10 * 60 * 1000 }, { ms: 100 }]) {
      const res = await control(arcade, 'POST', '/images/delay', body);
      assert.strictEqual(res.status, 400, JSON.stringify(body));
    }
    assert.strictEqual((await control(arcade, 'DELETE', '/images/delay')).status, 200);
  });
});
