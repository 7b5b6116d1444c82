'use strict';
// The generated catalogue: its size, spread over every filter, pictures and badges that the
// arcade serves, the same catalogue for the same count, and a fill that outlives resets.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');

test('catalogue fill', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  await arcade.control('POST', '/reset');
  const list = async (p) => (await arcade.get(`/1.0${p}/?token=tok-alice`)).json.data;

  await t.test('fills every list', async () => {
    const answer = await arcade.control('POST', '/catalogue/fill', { count: 1000 });
    assert.equal(answer.count, 1000);
    const all = await list('/prizes');
    assert.equal(all.length, 1000);
    assert.equal(new Set(all.map((p) => p.prize_id)).size, 1000);
    for (const p of ['/prizes/categoryprizes/1', '/prizes/playtypeprizes/2', '/prizes/eventPrizes/1',
      '/prizes/popularPrizes/1', `/prizes/keywordSearch/${encodeURIComponent('bear')}`]) {
      const got = await list(p);
      assert.ok(got.length > 0 && got.length < 1000, `${p}: ${got.length}`);
    }
    // Id 0 is every category and every play type.
    assert.equal((await list('/prizes/categoryprizes/0')).length, 1000);
    assert.equal((await list('/prizes/playtypeprizes/0')).length, 1000);
    const badges = all.filter((p) => p.prize_badge);
    assert.ok(badges.length > 20 && badges.every((p) => /\/images\/badges\/(new|hot|sale)\.gif$/.test(p.prize_badge)));
    assert.ok(all.some((p) => p.booth_play_status === 'get') && all.some((p) => p.booth_play_status === 'mente'));
    assert.ok(all.some((p) => p.branch_num !== ''));
  });

  await t.test('pictures and badges are served', async () => {
    const all = await list('/prizes');
    const picture = await arcade.get(new URL(all[5].prize_image_path).pathname);
    assert.equal(picture.status, 200);
    assert.equal(picture.headers['content-type'], 'image/png');
    const badge = await arcade.get(new URL(all.find((p) => p.prize_badge).prize_badge).pathname);
    assert.equal(badge.status, 200);
    assert.equal(badge.headers['content-type'], 'image/gif');
  });

  await t.test('same count, same catalogue; reset brings the seed back unless kept', async () => {
    const first = (await list('/prizes')).map((p) => p.prize_name);
    await arcade.control('POST', '/catalogue/fill', { count: 1000 });
    assert.deepEqual((await list('/prizes')).map((p) => p.prize_name), first);
    await arcade.control('POST', '/reset');
    assert.equal((await list('/prizes')).length, 13);
    await arcade.control('POST', '/catalogue/fill', { count: 300, keep: true });
    await arcade.control('POST', '/reset');
    assert.equal((await list('/prizes')).length, 300);
    await arcade.control('POST', '/catalogue/fill', { count: 0 });
    assert.equal((await list('/prizes')).length, 13);
  });

  await t.test('refuses bad counts', async () => {
    for (const body of [{ count: -1 }, { count: 20001 }, { count: 'x' }, {}, { count: 5, keep: 'yes' }]) {
      await assert.rejects(arcade.control('POST', '/catalogue/fill', body), / 400 /, JSON.stringify(body));
    }
  });
});
