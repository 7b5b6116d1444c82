'use strict';
// Live video of the stations on "/stream/<station>": Socket.IO (Engine.IO 3
// clients allowed), "stream-init" with the size, then one "stream-data"
// binary per H.264 access unit (Annex B, delimiter first). Frames are drawn
// by lib/scene.js and encoded by the ffmpeg CLI (baseline, zero latency, no
// B-frames, no lookahead). One encoder per watched station: started with
// its first viewer, killed after its last.
const { spawn } = require('node:child_process');
const { Server } = require('socket.io');
const EngineServer = require('engine.io').Server;
const { Canvas, drawScene, prizesFor } = require('./scene');
const { strictInt } = require('./util');

const STREAM_PATH = /^\/stream\/(\d{1,9})\/?$/;
const DEFAULTS = { width: 640, height: 480, fps: 15, ffmpeg: 'ffmpeg' };
const MAX_GOP_UNITS = 64;      // cached access units since the last key frame
const MAX_VIEWER_BACKLOG = 32; // engine packets queued for one viewer before it skips to a key frame
const MAX_PENDING = 4 << 20;   // encoder output bytes without a whole tag: something is wrong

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

const START = Buffer.from([0, 0, 0, 1]);

// Reads the encoder's FLV output: each video tag is one whole access unit,
// so it can go out the moment its last byte arrives (raw Annex B output
// only shows an access unit is complete when the next one begins). The
// units are turned back into Annex B, delimiter first, with the parameter
// sets in front of every key frame.
class FlvUnits {
  constructor(onUnit) {
    this.onUnit = onUnit;
    this.buf = Buffer.alloc(0);
    this.headerDone = false;
    this.params = null;
    this.lengthSize = 4;
  }

  push(data) {
    this.buf = this.buf.length ? Buffer.concat([this.buf, data]) : data;
    let off = 0;
    if (!this.headerDone) {
      if (this.buf.length < 13) return;
      if (this.buf.toString('latin1', 0, 3) !== 'FLV') throw new Error('encoder output is not FLV');
      off = this.buf.readUInt32BE(5) + 4;
      this.headerDone = true;
    }
    while (this.buf.length - off >= 11) {
      const size = this.buf.readUIntBE(off + 1, 3);
      if (this.buf.length - off < 11 + size + 4) break;
      if ((this.buf[off] & 0x1f) === 9) this.videoTag(this.buf.subarray(off + 11, off + 11 + size));
      off += 11 + size + 4;
    }
    this.buf = off ? Buffer.from(this.buf.subarray(off)) : this.buf;
  }

  videoTag(tag) {
    if (tag.length < 5 || (tag[0] & 0x0f) !== 7) return;
    const key = (tag[0] >> 4) === 1;
    const body = tag.subarray(5);
    if (tag[1] === 0) {
      this.params = FlvUnits.parameterSets(body);
      this.lengthSize = (body[4] & 3) + 1;
      return;
    }
    if (tag[1] !== 1) return;
    const nals = [];
    for (let i = 0; i + this.lengthSize <= body.length;) {
      const n = body.readUIntBE(i, this.lengthSize);
      i += this.lengthSize;
      nals.push(body.subarray(i, i + n));
      i += n;
    }
    const parts = [];
    let paramsDone = !key || !this.params;
    for (const nal of nals) {
      const type = nal[0] & 0x1f;
      if (!paramsDone && type !== 9) {
        parts.push(this.params);
        paramsDone = true;
      }
      if (type === 7 || type === 8) paramsDone = true;
      parts.push(START, nal);
    }
    this.onUnit(Buffer.concat(parts), key);
  }

  // SPS and PPS of an AVCDecoderConfigurationRecord, in Annex B.
  static parameterSets(avcc) {
    const parts = [];
    let i = 5;
    for (let round = 0; round < 2 && i < avcc.length; round++) {
      const count = round === 0 ? avcc[i] & 0x1f : avcc[i];
      i += 1;
      for (let k = 0; k < count && i + 2 <= avcc.length; k++) {
        const n = avcc.readUInt16BE(i);
        parts.push(START, avcc.subarray(i + 2, i + 2 + n));
        i += 2 + n;
      }
    }
    return Buffer.concat(parts);
  }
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
    '-bsf:v', 'h264_metadata=aud=insert', '-flush_packets', '1', '-f', 'flv', 'pipe:1',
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
    this.flv = null;
    this.gop = [];
    this.frame = 0;
    this.units = 0;
    this.restarts = 0;
    // A booth may name its own picture size; the station keeps it while it runs.
    this.width = booth.video_width || channel.options.width;
    this.height = booth.video_height || channel.options.height;
    this.canvas = new Canvas(this.width, this.height);
    this.prizes = prizesFor(booth.booth_id);
    this.inputBusy = false;
  }

  start() {
    const { options } = this.channel;
    const proc = spawn(options.ffmpeg, encoderArgs({ ...options, width: this.width, height: this.height }), { stdio: ['pipe', 'pipe', 'pipe'] });
    this.proc = proc;
    this.flv = new FlvUnits((au, key) => this.unit(au, key));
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

  output(data) {
    try {
      this.flv.push(data);
    } catch (err) {
      process.stderr.write(`arcade: station ${this.stationNo}: ${err.message}\n`);
      this.stop();
    }
    if (this.flv.buf.length > MAX_PENDING) this.stop();
  }

  unit(au, flagged) {
    const key = flagged || hasKeyFrame(au);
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
    socket.emit('stream-init', { width: station.width, height: station.height });
    station.join(viewer);
    socket.on('streaming', (msg) => {
      if (!msg || typeof msg !== 'object') return;
      const cameraNo = strictInt(msg.cameraNo);
      const stNo = msg.stNo == null ? null : strictInt(msg.stNo);
      if (msg.stNo != null && stNo === null) return;
      if (cameraNo >= 1 && cameraNo <= 3 && (stNo === null || stNo === stationNo)) station.camera = cameraNo;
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

module.exports = { VideoChannel, FlvUnits, audOffsets, hasKeyFrame, encoderArgs };
