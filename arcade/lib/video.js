'use strict';
// Live video of the stations on "/stream/<station>": Socket.IO (Engine.IO 3
// clients allowed), "stream-init" with the size, then one "stream-data"
// binary per H.264 access unit. Frames are drawn by lib/scene.js and
// encoded by the ffmpeg CLI (baseline, zero latency, no B-frames, no
// lookahead, an access unit delimiter before every picture). One encoder per
// watched station: started with its first viewer, killed after its last.
const { spawn } = require('node:child_process');
const { Server } = require('socket.io');
const EngineServer = require('engine.io').Server;
const { Canvas, drawScene, prizesFor } = require('./scene');

const STREAM_PATH = /^\/stream\/(\d{1,9})\/?$/;
const DEFAULTS = { width: 640, height: 480, fps: 15, ffmpeg: 'ffmpeg' };
const MAX_GOP_UNITS = 64;      // cached access units since the last key frame
const MAX_VIEWER_BACKLOG = 32; // engine packets queued for one viewer before it skips to a key frame
const MAX_PENDING = 4 << 20;   // encoder output bytes without a delimiter: something is wrong

// Offsets of Annex B start codes that begin an access unit delimiter (NAL type 9).
function audOffsets(buf, from) {
  const out = [];
  for (let i = from; i + 3 < buf.length; i++) {
    if (buf[i] === 0 && buf[i + 1] === 0) {
      if (buf[i + 2] === 1 && (buf[i + 3] & 0x1f) === 9) {
        out.push(i > 0 && buf[i - 1] === 0 ? i - 1 : i);
        i += 3;
      }
    }
  }
  return out;
}

function hasKeyFrame(au) {
  for (let i = 0; i + 3 < au.length; i++) {
    if (au[i] === 0 && au[i + 1] === 0 && au[i + 2] === 1) {
      const type = au[i + 3] & 0x1f;
      if (type === 5 || type === 7) return true;
    }
  }
  return false;
}

function encoderArgs({ width, height, fps }) {
  return [
    '-hide_banner', '-loglevel', 'error', '-nostdin',
    '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-s', `${width}x${height}`, '-r', String(fps), '-i', 'pipe:0',
    '-an', '-c:v', 'libx264', '-preset', 'ultrafast', '-tune', 'zerolatency', '-profile:v', 'baseline',
    '-pix_fmt', 'yuv420p', '-bf', '0', '-g', String(fps * 2), '-threads', '1',
    '-x264-params', 'rc-lookahead=0:sync-lookahead=0:slices=1',
    '-bsf:v', 'h264_metadata=aud=insert', '-flush_packets', '1', '-f', 'h264', 'pipe:1',
  ];
}

class Station {
  constructor(channel, stationNo, booth) {
    this.channel = channel;
    this.stationNo = stationNo;
    this.booth = booth;
    this.viewers = new Set();
    this.camera = 1;
    this.proc = null;
    this.pending = Buffer.alloc(0);
    this.gop = [];
    this.frame = 0;
    this.units = 0;
    this.restarts = 0;
    this.canvas = new Canvas(channel.options.width, channel.options.height);
    this.prizes = prizesFor(booth.booth_id);
    this.inputBusy = false;
  }

  start() {
    const { options } = this.channel;
    const proc = spawn(options.ffmpeg, encoderArgs(options), { stdio: ['pipe', 'pipe', 'pipe'] });
    this.proc = proc;
    this.pending = Buffer.alloc(0);
    this.gop = [];
    this.inputBusy = false;
    this.channel.children.add(proc);
    proc.stdout.on('data', (d) => this.output(d));
    proc.stderr.on('data', (d) => {
      this.stderr = `${this.stderr || ''}${d}`.slice(-2000);
    });
    proc.stdin.on('error', () => {});
    proc.stdin.on('drain', () => { this.inputBusy = false; });
    proc.on('error', (err) => {
      process.stderr.write(`arcade: ffmpeg for station ${this.stationNo}: ${err.message}\n`);
    });
    proc.on('exit', (code, signal) => {
      this.channel.children.delete(proc);
      if (this.proc !== proc) return;
      this.proc = null;
      clearInterval(this.timer);
      this.timer = null;
      if (this.viewers.size > 0 && this.restarts < 3) {
        process.stderr.write(`arcade: ffmpeg for station ${this.stationNo} ended (${code ?? signal}): ${this.stderr || ''}\n`);
        this.restarts += 1;
        this.start();
      }
    });
    this.timer = setInterval(() => this.drawFrame(), Math.round(1000 / options.fps));
    this.drawFrame();
  }

  stop() {
    clearInterval(this.timer);
    this.timer = null;
    const proc = this.proc;
    this.proc = null;
    if (proc) {
      proc.stdin.destroy();
      proc.kill('SIGKILL');
    }
  }

  drawFrame() {
    // A busy encoder skips frames instead of queueing them without bound.
    if (!this.proc || this.inputBusy) return;
    const machine = this.channel.arcade.play.machine(this.booth);
    machine.camera = this.camera;
    const camera = this.booth.cameras.find((c) => c.cameraNo === this.camera);
    const pixels = drawScene(this.canvas, {
      boothId: this.booth.booth_id, camera: this.camera, claw: machine.clawNow(), prizes: this.prizes,
      faulty: camera ? !camera.status : false, frame: this.frame,
    });
    this.frame += 1;
    // The canvas is drawn again next frame, so the encoder gets a copy.
    if (!this.proc.stdin.write(Buffer.from(pixels))) this.inputBusy = true;
  }

  // Splits the encoder's output at access unit delimiters. A unit is sent
  // once the next one's delimiter shows it is complete.
  output(data) {
    this.pending = this.pending.length ? Buffer.concat([this.pending, data]) : data;
    const cuts = audOffsets(this.pending, 0);
    if (cuts.length < 2) {
      if (this.pending.length > MAX_PENDING) this.pending = Buffer.alloc(0);
      return;
    }
    for (let i = 0; i + 1 < cuts.length; i++) this.unit(Buffer.from(this.pending.subarray(cuts[i], cuts[i + 1])));
    this.pending = Buffer.from(this.pending.subarray(cuts[cuts.length - 1]));
  }

  unit(au) {
    const key = hasKeyFrame(au);
    if (key) this.gop = [au];
    else if (this.gop.length > 0 && this.gop.length < MAX_GOP_UNITS) this.gop.push(au);
    this.units += 1;
    for (const viewer of this.viewers) this.sendTo(viewer, au, key);
  }

  sendTo(viewer, au, key) {
    const backlog = viewer.socket.conn.writeBuffer ? viewer.socket.conn.writeBuffer.length : 0;
    if (backlog > MAX_VIEWER_BACKLOG) viewer.needKey = true;
    if (viewer.needKey && !key) return;
    if (viewer.needKey && backlog > MAX_VIEWER_BACKLOG) return;
    viewer.needKey = false;
    viewer.socket.emit('stream-data', au);
  }

  join(viewer) {
    this.viewers.add(viewer);
    if (!this.proc) {
      this.restarts = 0;
      this.start();
    }
    // A viewer that joins mid-way gets the units since the last key frame.
    viewer.needKey = this.gop.length === 0;
    for (const au of this.gop) viewer.socket.emit('stream-data', au);
  }

  leave(viewer) {
    this.viewers.delete(viewer);
    if (this.viewers.size === 0) {
      this.stop();
      this.channel.stations.delete(this.stationNo);
    }
  }
}

class VideoChannel {
  constructor(arcade, options = {}) {
    this.arcade = arcade;
    this.options = { ...DEFAULTS, ...options };
    this.stations = new Map();
    this.children = new Set();
    this.engine = new EngineServer({ allowEIO3: true, transports: ['websocket'], maxHttpBufferSize: 16 * 1024 });
    this.io = new Server({ allowEIO3: true, serveClient: false, transports: ['websocket'] });
    this.io.bind(this.engine);
    this.io.on('connection', (socket) => this.connected(socket));
    // Encoders never outlive the arcade, however it ends.
    this.onExit = () => { for (const p of this.children) p.kill('SIGKILL'); };
    process.on('exit', this.onExit);
  }

  matches(pathname) { return STREAM_PATH.test(pathname); }

  handleUpgrade(req, socket, head) { this.engine.handleUpgrade(req, socket, head); }

  connected(socket) {
    let stationNo = 0;
    try {
      const m = STREAM_PATH.exec(new URL(socket.request.url, 'https://127.0.0.1').pathname);
      stationNo = m ? Number(m[1]) : 0;
    } catch {
      stationNo = 0;
    }
    const booth = stationNo ? this.arcade.play.boothByWireId(stationNo) : null;
    if (!booth) {
      socket.disconnect(true);
      return;
    }
    let station = this.stations.get(stationNo);
    if (!station || station.booth !== booth) {
      if (station) station.stop();
      station = new Station(this, stationNo, booth);
      this.stations.set(stationNo, station);
    }
    const viewer = { socket, needKey: true };
    socket.emit('stream-init', { width: this.options.width, height: this.options.height });
    station.join(viewer);
    socket.on('streaming', (msg) => {
      if (!msg || typeof msg !== 'object') return;
      const cameraNo = Number.parseInt(String(msg.cameraNo ?? ''), 10);
      const stNo = Number.parseInt(String(msg.stNo ?? ''), 10);
      if (cameraNo >= 1 && cameraNo <= 3 && (Number.isNaN(stNo) || stNo === stationNo)) station.camera = cameraNo;
    });
    socket.on('disconnect', () => station.leave(viewer));
  }

  view() {
    return [...this.stations.values()].map((s) => ({
      station: s.stationNo, booth: s.booth.booth_id, viewers: s.viewers.size, camera: s.camera,
      running: !!s.proc, pid: s.proc ? s.proc.pid : null, units: s.units,
    }));
  }

  reset() {
    for (const s of this.io.sockets.sockets.values()) s.disconnect(true);
    for (const s of this.stations.values()) s.stop();
    this.stations.clear();
  }

  async close() {
    const exits = [...this.children].map((p) => new Promise((resolve) => {
      if (p.exitCode !== null || p.signalCode !== null) resolve();
      else p.once('exit', resolve);
    }));
    for (const s of this.stations.values()) s.stop();
    this.stations.clear();
    await new Promise((resolve) => this.io.close(() => resolve()));
    await Promise.all(exits);
    process.off('exit', this.onExit);
  }
}

module.exports = { VideoChannel, audOffsets, hasKeyFrame, encoderArgs };
