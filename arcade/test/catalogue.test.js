'use strict';
// Catalogue filters, keyword search as the client encodes it, booths for
// every machine model, and the pictures the arcade draws.
const test = require('node:test');
const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { startArcade } = require('./support');

// The client's keyword encoding: ". / #" to full width, then percent-encoding.
const clientKeyword = (k) => encodeURIComponent(k.replace(/\./g, '．').replace(/\//g, '／').replace(/#/g, '＃'));

function pngSize(buf) {
  assert.deepEqual([...buf.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let off = 8;
  let width = 0;
  let height = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString('ascii', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') [width, height] = [data.readUInt32BE(0), data.readUInt32BE(4)];
    if (type === 'IDAT') idat.push(data);
    off += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  assert.equal(raw.length, (width * 3 + 1) * height, 'pixel data matches the header');
  return [width, height];
}

test('catalogue', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  await arcade.control('POST', '/reset');
  const ids = async (p) => (await arcade.get(`/1.0${p}/?token=tok-alice`)).json.data.map((x) => x.prize_id);

  await t.test('lists by filter', async () => {
    const cases = [
      ['/prizes', 13],
      ['/prizes/categoryprizes/3', [206, 207]],
      ['/prizes/playtypeprizes/3', [204, 205]],
      ['/prizes/eventPrizes/1', [201, 203]],
      ['/prizes/eventPrizes/4', []],
      ['/prizes/popularPrizes/2', [210, 212, 213]],
      ['/prizes/categoryprizes/99', []],
      [`/prizes/keywordSearch/${clientKeyword('くま')}`, [201]],
      [`/prizes/keywordSearch/${clientKeyword('No.1 #ベア/')}`, [203]],
      [`/prizes/keywordSearch/${clientKeyword('CAT')}`, [202]],
      [`/prizes/keywordSearch/${clientKeyword('ロボットフィギュア')}`, [204]],
      [`/prizes/keywordSearch/${clientKeyword('zzz')}`, []],
    ];
    for (const [p, want] of cases) {
      const got = await ids(p);
      if (typeof want === 'number') assert.equal(got.length, want, p);
      else assert.deepEqual(got, want, p);
    }
  });

  await t.test('events: only running ones, banners and links on the arcade', async () => {
    const events = (await arcade.get('/1.0/events/?token=tok-alice')).json.data;
    const origin = arcade.settings.m_UrlWWW;
    assert.deepEqual(events.map((e) => e.link), [`${origin}/subscription/index`, `${origin}/rankings`, '']);
    for (const e of events) assert.ok(e.image.startsWith(`${origin}/images/banners/`));
  });

  await t.test('a booth for every machine model, with the arcade as its channels', async () => {
    const prizes = (await arcade.get('/1.0/prizes/?token=tok-alice')).json.data;
    const models = new Set();
    for (const p of prizes) {
      const res = (await arcade.get(`/1.0/booths/index/${p.booth_id}/${p.prize_id}/?token=tok-alice`)).json;
      assert.equal(res.result, true);
      models.add(res.data.machine_id);
      assert.equal(res.data.wss, `127.0.0.1:${arcade.base.port}`);
      assert.equal(res.data.stream, `127.0.0.1:${arcade.base.port}`);
      assert.ok(res.data.token.length > 0);
    }
    assert.deepEqual([...models].sort((a, b) => a - b), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12]);
    const wrongPrize = (await arcade.get('/1.0/booths/index/101/202/?token=tok-alice')).json;
    assert.equal(wrongPrize.result, false);
  });

  await t.test('continue check by booth and user', async () => {
    const check = async (p, token = 'tok-alice') => (await arcade.get(`/1.0/plays/checkPlayPointTicket/${p}/?token=${token}`)).json;
    assert.deepEqual(await check('101/1001/201'),
      { result: true, is_enough_point: true, is_enough_ticket: true, play_method: 0, error: '' });
    const pointsOnly = await check('105/1001/205');
    assert.deepEqual([pointsOnly.is_enough_ticket, pointsOnly.play_method], [false, 1]);
    assert.equal((await check('101/1004/201', 'tok-dave')).is_enough_point, false);
    assert.equal((await check('101/1002/201')).result, false, 'another user id');
  });

  await t.test('pictures are PNGs the arcade draws', async () => {
    const prize = (await arcade.get('/1.0/prizes/?token=tok-alice')).json.data[0].prize_image_path;
    const urls = [
      prize,
      (await arcade.get('/1.0/events/?token=tok-alice')).json.data[0].image,
      (await arcade.get('/1.0/splashTutorials/index/?token=tok-alice')).json.data.image,
      (await arcade.get('/1.0/prizes/notPrize/?token=tok-alice')).json.data,
    ];
    for (const url of urls) {
      const res = await arcade.get(new URL(url).pathname);
      assert.equal(res.status, 200, url);
      assert.equal(res.headers['content-type'], 'image/png');
      const [w, h] = pngSize(res.buf);
      assert.ok(w > 50 && h > 50, url);
    }
  });
});
