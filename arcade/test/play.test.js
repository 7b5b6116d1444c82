'use strict';
// Whole games over the booth play channel with the official socket.io-client
// 2.x. Time-outs and windows are reached by moving the arcade clock.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');
const { boothClient } = require('./sio');

const B101 = { booth: 101, prize: 201 };

test('booth play channel', async (t) => {
  const arcade = await startArcade();
  const clients = [];
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));
  t.afterEach(() => { for (const c of clients.splice(0)) c.close(); });
  const open = async (token, where = B101) => {
    const c = await boothClient(arcade, { token, ...where });
    clients.push(c);
    await c.waitFor('status');
    return c;
  };
  const advance = (ms) => arcade.control('POST', '/clock', { advance_ms: ms });
  const machine = async (id = 101) => (await arcade.control('GET', `/booths/${id}/machine`)).machine;
  const points = async (id) => (await arcade.control('GET', `/accounts/${id}`)).account.points;
  // From reserve to the first button of a play.
  const startPlay = async (c, extra = {}) => {
    c.play('reserve', { prizeId: 201, branch: '', ...extra });
    assert.equal((await c.playEvent('reserve')).result, true);
    await c.playEvent('start');
    c.play('starting');
    assert.equal((await c.playEvent('starting')).result, true);
  };
  const press = async (c, button) => {
    c.play('move', { button });
    assert.equal((await c.playEvent('move', (d) => d.button === button)).result, true, `move ${button}`);
    c.play('stop', { button });
    assert.equal((await c.playEvent('stop', (d) => d.button === button)).result, true, `stop ${button}`);
  };

  await t.test('connect, user_token, get_init: the booth state arrives', async () => {
    const c = await open('tok-alice');
    assert.deepEqual(await c.waitFor('point'), { point: 500 });
    assert.equal(await c.waitFor('entries'), 0);
    assert.equal(await c.waitFor('audience'), 1);
    assert.deepEqual(await c.waitFor('count'), { branch_prize: { '': { prize_stock: 5 } } });
    assert.deepEqual(await c.waitFor('booth_status'), { maintenance: false });
    assert.deepEqual(await c.waitFor('changed_status'), { vip_booth_status: false, assist_booth_status: false, vip_user_id: [] });
    assert.deepEqual(await c.waitFor('data_info'), { continue_limit: 0 });
    c.socket.emit('data_info', 'continue_time');
    c.socket.emit('data_info', 'keep_time');
    assert.deepEqual(await c.waitFor('data_info', (d) => 'continue_time' in d), { continue_time: 20000 });
    assert.deepEqual(await c.waitFor('data_info', (d) => 'keep_time' in d), { keep_time: 180000 });
  });

  await t.test('a token that is unknown, expired or of a closed account gets an alert and is dropped', async () => {
    for (const token of ['nope', 'tok-dave-expired', 'tok-carol']) {
      const c = await boothClient(arcade, { token, ...B101 });
      clients.push(c);
      assert.match(await c.waitFor('alert'), /ログイン/);
      await c.waitFor('disconnect');
      assert.equal(c.count('get_init'), 0);
    }
  });

  await t.test('the booth record token signs in; the play is paid from the HTTP account', async () => {
    const rec = await arcade.get('/1.0/booths/index/101/201/?token=tok-alice');
    const c = await open(rec.json.data.token);
    await startPlay(c);
    assert.deepEqual(await c.waitFor('point', (d) => d.point !== 500), { point: 400 });
    const balance = await arcade.get('/1.0/points/index/?token=tok-alice');
    assert.equal(JSON.stringify(balance.json).includes('400'), true);
    // A booth token names its booth: another booth refuses it.
    const other = await boothClient(arcade, { token: rec.json.data.token, booth: 102, prize: 202, branch: '1' });
    clients.push(other);
    await other.waitFor('alert');
    await other.waitFor('disconnect');
  });

  await t.test('a won game: move/stop echoes in button order, success, end, stock and refill', async () => {
    const c = await open('tok-alice');
    const watcher = await open('tok-bob');
    await arcade.control('POST', '/booths/101/result', { result: 'win' });
    await startPlay(c);
    await c.playEvent('time', (d) => d.value === 30);
    c.play('move', { button: 2 });
    assert.equal((await c.playEvent('move', (d) => d.button === 2)).result, false, 'button 2 before button 1');
    c.play('stop', { button: 1 });
    assert.equal((await c.playEvent('stop', (d) => d.button === 1)).result, false, 'stop without a move');
    await press(c, 1);
    await press(c, 2);
    assert.equal((await machine()).phase, 'dropping');
    await advance(3000);
    await c.playEvent('success');
    await c.playEvent('end');
    await watcher.playEvent('success');
    await watcher.playEvent('end');
    assert.deepEqual(await watcher.waitFor('count', (d) => d.branch_prize[''].prize_stock === 4), { branch_prize: { '': { prize_stock: 4 } } });
    assert.equal(await points(1001), 400);
    assert.equal((await machine()).phase, 'refill');
    await advance(5000);
    await watcher.waitFor('status', (d) => d.status === 'ready');
    assert.equal((await machine()).phase, 'idle');
  });

  await t.test('a lost game opens the continue window; continue plays again, the window runs out', async () => {
    const c = await open('tok-alice');
    await arcade.control('POST', '/booths/101/result', { result: 'lose', count: 2 });
    await startPlay(c);
    await press(c, 1);
    await press(c, 2);
    await advance(3000);
    await c.playEvent('end');
    assert.equal(c.count('play', (d) => d.event === 'success'), 0);
    assert.equal((await machine()).phase, 'continue');
    c.play('continue');
    await c.playEvent('start');
    c.play('starting');
    await c.playEvent('starting');
    assert.equal(await points(1001), 300, 'the continue is paid too');
    const m = await machine();
    assert.equal(m.run.plays, 1);
    await press(c, 1);
    await press(c, 2);
    await advance(3000);
    await c.playEvent('end');
    await advance(19000);
    assert.equal((await machine()).phase, 'continue');
    await advance(1000);
    assert.equal((await machine()).phase, 'idle');
    c.play('continue');
    assert.match(await c.waitFor('alert'), /コンティニュー/);
  });

  await t.test('continue_cancel ends the run; the continue limit closes the window', async () => {
    await arcade.control('POST', '/booths/101', { continue_limit: 2 });
    const c = await open('tok-alice');
    await arcade.control('POST', '/booths/101/result', { result: 'lose', count: 3 });
    await startPlay(c);
    await advance(30000); // the play time runs out: the claw drops by itself
    await c.playEvent('play_timeout');
    await advance(3000);
    await c.playEvent('end');
    c.play('continue');
    await c.playEvent('start');
    c.play('starting');
    await c.playEvent('starting');
    await advance(30000);
    await advance(3000);
    await c.playEvent('end');
    assert.equal((await machine()).phase, 'idle', 'second play of a limit of 2: no window');
    await startPlay(c);
    await advance(33000);
    await c.playEvent('end', () => c.count('play', (d) => d.event === 'end') >= 3);
    c.play('continue_cancel');
    assert.equal((await machine()).phase, 'idle');
  });

  await t.test('keep: the booth is held, keep_reserve with the first play id plays again; keep runs out', async () => {
    const c = await open('tok-alice');
    await arcade.control('POST', '/booths/101/result', { result: 'lose', count: 3 });
    await startPlay(c);
    const firstId = (await machine()).play_id;
    await advance(33000);
    await c.playEvent('end');
    c.play('keep');
    const keep = await c.playEvent('keep');
    assert.deepEqual(keep, { event: 'keep', result: true, firstPlayId: firstId });
    c.play('keep_reserve', { prizeId: 201, branch: '', firstId: 'other' });
    assert.equal((await c.playEvent('reserve')).result, false);
    await advance(179000);
    c.play('keep_reserve', { prizeId: 201, branch: '', firstId });
    assert.equal((await c.playEvent('reserve')).result, true);
    await c.playEvent('start');
    c.play('starting');
    await c.playEvent('starting');
    await advance(33000);
    await c.playEvent('end');
    c.play('keep');
    assert.equal((await c.playEvent('keep')).result, true);
    await advance(180000);
    assert.equal((await machine()).phase, 'idle');
    c.play('keep_reserve', { prizeId: 201, branch: '', firstId });
    assert.equal((await c.playEvent('reserve')).result, false);
    c.play('keep');
    assert.equal((await c.playEvent('keep')).result, false, 'no keep outside a lost play');
  });

  await t.test('assist: the gauge, a refusal below 100, then the booth becomes the user\'s VIP booth', async () => {
    const where = { booth: 102, prize: 202, branch: '1' };
    const alice = await open('tok-alice', where);
    const bob = await open('tok-bob', where);
    alice.socket.emit('data_info', 'assist_ratio');
    assert.deepEqual(await alice.waitFor('data_info', (d) => 'assist_ratio' in d), { assist_ratio: { ratio: 0 } });
    alice.play('game_assist');
    assert.equal((await alice.playEvent('game_assist')).result, false);
    await arcade.control('POST', '/booths/102/assist', { account: 1001, ratio: 100 });
    alice.socket.emit('data_info', 'assist_ratio');
    assert.deepEqual(await alice.waitFor('data_info', (d) => 'assist_ratio' in d), { assist_ratio: { ratio: 100 } });
    alice.play('game_assist');
    assert.equal((await alice.playEvent('game_assist')).result, true);
    const vip = { vip_booth_status: true, assist_booth_status: true, vip_user_id: [1001] };
    assert.deepEqual(await bob.waitFor('changed_status', (d) => d.vip_booth_status), vip);
    bob.play('reserve', { prizeId: 202, branch: '1' });
    assert.equal((await bob.playEvent('reserve')).result, false, 'VIP booth of another user');
    // The assisted user's win ends the assistance.
    await arcade.control('POST', '/booths/102/result', { result: 'win' });
    alice.play('reserve', { prizeId: 202, branch: '1' });
    await alice.playEvent('start');
    alice.play('starting');
    await alice.playEvent('starting');
    await advance(33000);
    await alice.playEvent('success');
    assert.deepEqual(await bob.waitFor('changed_status', (d) => !d.vip_booth_status),
      { vip_booth_status: false, assist_booth_status: false, vip_user_id: [] });
  });

  await t.test('two clients queue on one booth; the second starts when the first run ends', async () => {
    const alice = await open('tok-alice');
    const bob = await open('tok-bob');
    await alice.waitFor('audience', (n) => n === 2);
    await arcade.control('POST', '/booths/101/result', { result: 'lose' });
    await startPlay(alice);
    bob.play('reserve', { prizeId: 201, branch: '' });
    assert.equal((await bob.playEvent('reserve')).result, true);
    assert.equal(await alice.waitFor('entries', (n) => n === 1), 1);
    bob.play('reserve', { prizeId: 201, branch: '' });
    assert.equal((await bob.playEvent('reserve')).result, false, 'one place per user');
    assert.deepEqual((await machine()).queue, [1002]);
    await advance(33000);
    await alice.playEvent('end');
    await bob.playEvent('end');
    assert.equal(bob.count('play', (d) => d.event === 'start'), 0, 'the loser holds the booth in the window');
    bob.play('move', { button: 1 });
    assert.equal((await bob.playEvent('move')).result, false, 'not his play');
    alice.play('continue_cancel');
    await bob.playEvent('start');
    bob.play('starting');
    await bob.playEvent('starting');
    assert.equal(await bob.waitFor('entries', (n) => n === 0), 0);
    assert.equal(await points(1002), 1100);
  });

  await t.test('maintenance during a queue drops the waiting places; play resumes after it', async () => {
    const alice = await open('tok-alice');
    const bob = await open('tok-bob');
    await arcade.control('POST', '/booths/101/result', { result: 'lose', count: 2 });
    await startPlay(alice);
    bob.play('reserve', { prizeId: 201, branch: '' });
    await bob.playEvent('reserve');
    await arcade.control('POST', '/booths/101/maintenance', { on: true });
    assert.deepEqual(await bob.waitFor('status', (d) => d.status === 'maintenance'), { status: 'maintenance', data: '', cameraNo: 0 });
    assert.deepEqual(await bob.waitFor('booth_status', (d) => d.maintenance), { maintenance: true });
    await bob.waitFor('entries', (n) => n === 0);
    assert.deepEqual((await machine()).queue, []);
    const record = await arcade.get('/1.0/booths/index/101/201/?token=tok-bob');
    assert.equal(record.json.data.booth_play_status, 'mente');
    bob.play('reserve', { prizeId: 201, branch: '' });
    assert.equal((await bob.playEvent('reserve')).result, false);
    // The running play still ends normally.
    await advance(33000);
    await alice.playEvent('end');
    alice.play('continue_cancel');
    await arcade.control('POST', '/booths/101/maintenance', { on: false });
    await bob.waitFor('status', (d) => d.status === 'ready');
    await bob.waitFor('booth_status', (d) => !d.maintenance);
    bob.play('reserve', { prizeId: 201, branch: '' });
    assert.equal((await bob.playEvent('reserve')).result, true);
    await bob.playEvent('start');
  });

  await t.test('sold out and refill', async () => {
    const c = await open('tok-alice');
    await arcade.control('POST', '/booths/101/sold_out');
    await c.waitFor('status', (d) => d.status === 'sold_out');
    await c.waitFor('count', (d) => d.branch_prize[''].prize_stock === 0);
    c.play('reserve', { prizeId: 201, branch: '' });
    assert.equal((await c.playEvent('reserve')).result, false);
    await arcade.control('POST', '/booths/101/refill', { stock: 3 });
    await c.waitFor('status', (d) => d.status === 'replenish');
    await advance(5000);
    await c.waitFor('count', (d) => d.branch_prize[''].prize_stock === 3);
    await c.waitFor('status', (d) => d.status === 'ready');
    // Winning the last prize sells the booth out.
    await arcade.control('POST', '/booths/101', { stock: 1 });
    await arcade.control('POST', '/booths/101/result', { result: 'win' });
    await startPlay(c);
    await advance(33000);
    await c.playEvent('success');
    await c.waitFor('status', (d) => d.status === 'sold_out');
  });

  await t.test('tickets pay for a play; a ticket of another account or a used one does not', async () => {
    const c = await open('tok-alice');
    const { account } = await arcade.control('GET', '/accounts/1001');
    const ticket = account.tickets[0].id;
    const bobTicket = (await arcade.control('GET', '/accounts/1002')).account.tickets[0].id;
    c.play('reserve', { tickets: [bobTicket], prizeId: 201, branch: '' });
    assert.equal((await c.playEvent('reserve')).result, false);
    await startPlay(c, { tickets: [ticket] });
    assert.equal(await points(1001), 500, 'no points taken');
    const after = (await arcade.control('GET', '/accounts/1001')).account.tickets.map((x) => x.id);
    assert.equal(after.includes(ticket), false);
  });

  await t.test('a start the client never confirms ends in starting_error and gives the points back', async () => {
    const c = await open('tok-alice');
    c.play('reserve', { prizeId: 201, branch: '' });
    await c.playEvent('start');
    assert.equal(await points(1001), 400);
    await advance(10000);
    await c.playEvent('starting_error');
    assert.equal(await points(1001), 500);
    assert.equal((await machine()).phase, 'idle');
  });

  await t.test('a held button times out with move_timeout and the step moves on', async () => {
    const c = await open('tok-alice');
    await startPlay(c);
    c.play('move', { button: 1 });
    await c.playEvent('move');
    const before = (await machine()).claw.x;
    await advance(5000);
    assert.deepEqual(await c.playEvent('move_timeout'), { event: 'move_timeout', button: 1, result: true });
    const m = await machine();
    assert.equal(m.step, 1);
    assert.ok(m.claw.x > before + 0.5, 'the claw moved across while held');
    await press(c, 2);
    assert.equal((await machine()).phase, 'dropping');
  });

  await t.test('ClenaWide: three buttons in order', async () => {
    const c = await open('tok-alice', { booth: 104, prize: 204 });
    c.play('reserve', { prizeId: 204, branch: '' });
    await c.playEvent('start');
    c.play('starting');
    await c.playEvent('starting');
    await press(c, 1);
    c.play('move', { button: 3 });
    assert.equal((await c.playEvent('move', (d) => d.button === 3)).result, false);
    await press(c, 2);
    await press(c, 3);
    assert.equal((await machine(104)).phase, 'dropping');
  });

  await t.test('lever models: directions, then catch; the arm comes back with stop "catch"', async () => {
    const c = await open('tok-alice', { booth: 105, prize: 205 });
    await arcade.control('POST', '/booths/105/result', { result: 'lose' });
    c.play('reserve', { prizeId: 205, branch: '' });
    await c.playEvent('start');
    c.play('starting');
    await c.playEvent('starting');
    await press(c, 3);
    await press(c, 1);
    c.play('move', { button: 'catch' });
    assert.deepEqual(await c.playEvent('move', (d) => d.button === 'catch'), { event: 'move', button: 'catch', result: true });
    c.play('move', { button: 7 });
    assert.equal((await c.playEvent('move', (d) => d.button === 7)).result, false, 'no lever while the arm is down');
    await advance(3000);
    assert.deepEqual(await c.playEvent('stop', (d) => d.button === 'catch'), { event: 'stop', button: 'catch', result: true });
    await c.playEvent('end');
    // The time running out is a move_timeout on lever models.
    c.play('continue_cancel');
    c.play('reserve', { prizeId: 205, branch: '' });
    await c.playEvent('start', () => c.count('play', (d) => d.event === 'start') >= 2);
    c.play('starting');
    await c.playEvent('starting');
    await advance(30000);
    await c.playEvent('move_timeout');
  });

  await t.test('SweetLand: the start names the mode; scoop and drop are answered with stops', async () => {
    await arcade.control('POST', '/booths/108', { game_mode: 'free' });
    const c = await open('tok-alice', { booth: 8, prize: 308, branch: 'A' });
    assert.deepEqual(await c.waitFor('count'), { branch_prize: { A: { prize_stock: 5 } } });
    await arcade.control('POST', '/booths/108/result', { result: 'lose' });
    c.play('reserve', { prizeId: 308, branch: 'A' });
    assert.equal((await c.playEvent('start')).mode, 'free');
    c.play('starting');
    await c.playEvent('starting');
    for (let round = 0; round < 2; round++) {
      c.play('move', { button: 2 });
      assert.equal((await c.playEvent('move', (d) => d.button === 2)).result, false, 'drop before scoop');
      c.play('move', { button: 1 });
      await c.playEvent('move', (d) => d.button === 1 && d.result);
      await advance(3000);
      await c.playEvent('stop', (d) => d.button === 1);
      c.play('move', { button: 2 });
      await c.playEvent('move', (d) => d.button === 2 && d.result);
      await advance(3000);
      await c.playEvent('stop', (d) => d.button === 2);
    }
    assert.equal(c.count('play', (d) => d.event === 'end'), 0, 'free mode plays on until the time is up');
    await advance(30000);
    await c.playEvent('end');
  });

  await t.test('payloads of the wrong shape are ignored and the booth keeps working', async () => {
    const early = await boothClient(arcade, { token: 'tok-alice', ...B101 });
    clients.push(early);
    // Before signing in nothing is answered.
    early.socket.emit('play', { event: 'reserve', prizeId: 201, branch: '' });
    const c = await open('tok-alice');
    for (const bad of [null, 'reserve', 42, [], { event: 7 }, { event: '' }, { event: 'move', button: { x: 1 } },
      { event: 'reserve', tickets: 'all' }, { event: 'reserve', tickets: [null, -1, 'x', 1e300] }]) {
      c.socket.emit('play', bad);
    }
    c.socket.emit('data_info', { point: true });
    c.socket.emit('get_init', 'again');
    c.socket.emit('user_token', 'tok-bob');
    // Events of one socket are handled in order: this answer comes after all of them.
    await c.waitFor('point');
    c.socket.emit('data_info', 'point');
    await c.waitFor('point');
    const { clients: list } = await arcade.control('GET', '/play/clients');
    assert.equal(list.find((x) => x.id === c.socket.id).account, 1001, 'a second user_token changes nothing');
    assert.equal(c.count('play', (d) => d.event === 'reserve' && d.result === false), 2, 'bad ticket lists are refused');
    await c.playEvent('reserve');
    await c.playEvent('reserve');
    assert.equal(c.count('play', (d) => d.event === 'start'), 0);
    await startPlay(c);
    assert.equal((await machine()).player, 1001);
    assert.equal(early.count('play'), 0);
  });

  await t.test('the control API injects any event and drops a client', async () => {
    const alice = await open('tok-alice');
    const bob = await open('tok-bob');
    await arcade.control('POST', '/play/emit', { booth: 101, event: 'alert', data: 'お知らせ' });
    assert.equal(await alice.waitFor('alert'), 'お知らせ');
    assert.equal(await bob.waitFor('alert'), 'お知らせ');
    const { clients: list } = await arcade.control('GET', '/play/clients');
    const bobId = list.find((x) => x.account === 1002).id;
    await arcade.control('POST', '/play/emit', { client: bobId, event: 'play', data: { event: 'game_assist', result: true } });
    await bob.playEvent('game_assist');
    await arcade.control('POST', '/play/drop', { account: 1002 });
    await bob.waitFor('disconnect');
    assert.equal(await alice.waitFor('audience', (n) => n === 1), 1);
    await arcade.control('POST', '/booths/101/cameras/2', { status: false });
    assert.deepEqual(await alice.waitFor('status', (d) => d.data === 'camera'), { status: 'error', data: 'camera', cameraNo: 2 });
  });
});
