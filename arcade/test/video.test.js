'use strict';
// The stations' live video: real H.264 from the ffmpeg CLI, one access unit
// per "stream-data", checked by decoding with ffprobe and ffmpeg.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { startArcade } = require('./support');
const { connect, Recorder, boothClient, until } = require('./sio');
const { audOffsets } = require('../lib/video');

const W = 640;
const H = 480;

function probe(h264) {
  const out = spawnSync('ffprobe', ['-v', 'error', '-f', 'h264', '-count_frames', '-show_entries',
    'stream=width,height,profile,has_b_frames,nb_read_frames', '-of', 'json', '-i', 'pipe:0'], { input: h264 });
  assert.equal(out.status, 0, String(out.stderr));
  return JSON.parse(String(out.stdout)).streams[0];
}

// Decoded luma planes, one Buffer per frame.
function decodeGray(h264) {
  const out = spawnSync('ffmpeg', ['-v', 'error', '-f', 'h264', '-i', 'pipe:0', '-f', 'rawvideo', '-pix_fmt', 'gray', 'pipe:1'],
    { input: h264, maxBuffer: 256 << 20 });
  assert.equal(out.status, 0, String(out.stderr));
  const frames = [];
  for (let i = 0; i + W * H <= out.stdout.length; i += W * H) frames.push(out.stdout.subarray(i, i + W * H));
  return frames;
}

function meanDiff(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

function pidAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

class Viewer {
  constructor(arcade, station) {
    this.socket = connect(arcade, `/stream/${station}`);
    this.rec = new Recorder(this.socket);
    this.units = [];
    this.socket.on('stream-data', (b) => this.units.push(Buffer.from(b)));
  }

  async collect(n) {
    const want = this.units.length + n;
    await until(() => this.units.length >= want, 15000);
  }
}

test('station video', async (t) => {
  const arcade = await startArcade();
  const viewers = [];
  t.after(() => arcade.stop());
  t.beforeEach(() => arcade.control('POST', '/reset'));
  t.afterEach(() => { for (const v of viewers.splice(0)) v.socket.close(); });
  const watch = (station) => {
    const v = new Viewer(arcade, station);
    viewers.push(v);
    return v;
  };
  const streams = async () => (await arcade.control('GET', '/streams')).streams;

  await t.test('stream-init, then access units that decode to frames of the announced size', async () => {
    const v = watch(101);
    assert.deepEqual(await v.rec.waitFor('stream-init'), { width: W, height: H });
    v.socket.emit('streaming', { cameraNo: 1, stNo: 101 });
    await v.collect(12);
    const units = v.units.slice();
    for (const [i, au] of units.entries()) {
      assert.deepEqual(audOffsets(au, 0), [0], `unit ${i} begins with its one delimiter`);
    }
    const info = probe(Buffer.concat(units));
    assert.equal(info.width, W);
    assert.equal(info.height, H);
    assert.equal(info.has_b_frames, 0);
    assert.equal(info.profile, 'Constrained Baseline');
    assert.equal(Number(info.nb_read_frames), units.length, 'one picture per unit');
  });

  await t.test('a booth with its own picture size announces and sends that size', async () => {
    await arcade.control('POST', '/booths/103', { video_width: 320, video_height: 240 });
    const v = watch(103);
    assert.deepEqual(await v.rec.waitFor('stream-init'), { width: 320, height: 240 });
    await v.collect(4);
    const info = probe(Buffer.concat(v.units));
    assert.deepEqual([info.width, info.height], [320, 240]);
    await assert.rejects(arcade.control('POST', '/booths/103', { video_width: 321 }), /400/);
  });

  await t.test('a camera switch changes the picture; a faulty camera shows no signal', async () => {
    const v = watch(101);
    await v.rec.waitFor('stream-init');
    v.socket.emit('streaming', { cameraNo: 1, stNo: 101 });
    await v.collect(10);
    const front = v.units.length;
    v.socket.emit('streaming', { cameraNo: 2, stNo: 101 });
    await v.collect(10);
    const side = v.units.length;
    await arcade.control('POST', '/booths/101/cameras/2', { status: false });
    await v.collect(10);
    const frames = decodeGray(Buffer.concat(v.units));
    assert.equal(frames.length, v.units.length);
    assert.ok(meanDiff(frames[2], frames[front - 1]) < 2, 'a still front picture stays the same');
    assert.ok(meanDiff(frames[front - 1], frames[side - 1]) > 8, 'the side view is another picture');
    assert.ok(meanDiff(frames[side - 1], frames[frames.length - 1]) > 8, 'the faulty camera shows its pattern');
    assert.equal((await streams())[0].camera, 2);
  });

  await t.test('the claw drawn follows the moves of the play', async () => {
    const v = watch(101);
    await v.rec.waitFor('stream-init');
    await v.collect(5);
    const c = await boothClient(arcade, { token: 'tok-alice', booth: 101, prize: 201 });
    try {
      await c.waitFor('status');
      c.play('reserve', { prizeId: 201, branch: '' });
      await c.playEvent('start');
      c.play('starting');
      await c.playEvent('starting');
      c.play('move', { button: 1 });
      await c.playEvent('move');
      const before = v.units.length;
      await arcade.control('POST', '/clock', { advance_ms: 2500 });
      c.play('stop', { button: 1 });
      await c.playEvent('stop');
      await v.collect(5);
      const frames = decodeGray(Buffer.concat(v.units));
      assert.ok(meanDiff(frames[before - 1], frames[frames.length - 1]) > 0.5, 'the picture changed with the claw');
    } finally {
      c.close();
    }
  });

  await t.test('one encoder per watched station, started by the first viewer and killed after the last', async () => {
    const a = watch(101);
    const b = watch(101);
    const other = watch(105);
    await a.collect(2);
    await b.collect(2);
    await other.collect(2);
    const running = await streams();
    assert.deepEqual(running.map((s) => [s.station, s.viewers]).sort(), [[101, 2], [105, 1]]);
    const pids = running.map((s) => s.pid);
    assert.ok(pids.every(pidAlive));
    a.socket.close();
    await until(async () => (await streams()).find((s) => s.station === 101).viewers === 1);
    assert.ok(pidAlive(pids[0]) || pidAlive(pids[1]));
    b.socket.close();
    other.socket.close();
    await until(async () => (await streams()).length === 0);
    await until(() => pids.every((p) => !pidAlive(p)));
    // A station that does not exist is refused.
    const none = watch(999);
    await none.rec.waitFor('disconnect');
  });

  await t.test('stopping the arcade kills its encoders', async () => {
    const second = await startArcade();
    try {
      const v = new Viewer(second, 102);
      await v.collect(2);
      const [{ pid }] = (await second.control('GET', '/streams')).streams;
      assert.ok(pidAlive(pid));
      await second.stop();
      await until(() => !pidAlive(pid));
      v.socket.close();
    } finally {
      await second.stop();
    }
  });
});
