'use strict';
// Booth clients for tests: the official socket.io-client 2.x (Engine.IO 3,
// as the booth client speaks), TLS verified against the arcade's CA. Every
// event is recorded; waitFor takes the first one not yet taken that matches.
const io = require('socket.io-client');

const WAIT_MS = 5000;

class Recorder {
  constructor(socket) {
    this.socket = socket;
    this.events = [];
    this.waiters = [];
    this.closed = false;
    const onevent = socket.onevent;
    socket.onevent = (packet) => {
      const [name, data] = packet.data || [];
      this.push(name, data);
      onevent.call(socket, packet);
    };
    socket.on('disconnect', (reason) => {
      this.closed = true;
      this.push('disconnect', reason);
    });
  }

  push(name, data) {
    this.events.push({ name, data, taken: false });
    for (const w of [...this.waiters]) w.check();
  }

  waitFor(name, pred = () => true, timeout = WAIT_MS) {
    return new Promise((resolve, reject) => {
      const waiter = {
        check: () => {
          const e = this.events.find((x) => !x.taken && x.name === name && pred(x.data));
          if (!e) return false;
          e.taken = true;
          clearTimeout(waiter.timer);
          this.waiters.splice(this.waiters.indexOf(waiter), 1);
          resolve(e.data);
          return true;
        },
      };
      this.waiters.push(waiter);
      if (waiter.check()) return;
      waiter.timer = setTimeout(() => {
        this.waiters.splice(this.waiters.indexOf(waiter), 1);
        const seen = this.events.filter((x) => x.name === name).map((x) => JSON.stringify(x.data)).join(', ');
        reject(new Error(`no "${name}" matching within ${timeout} ms; seen: ${seen}`));
      }, timeout);
    });
  }

  // A play event of this kind, e.g. play('end').
  playEvent(event, pred = () => true) {
    return this.waitFor('play', (d) => d && d.event === event && pred(d));
  }

  // Nothing matching has arrived (checked after a round trip to the arcade).
  count(name, pred = () => true) {
    return this.events.filter((x) => x.name === name && pred(x.data)).length;
  }
}

function connect(arcade, path) {
  return io(arcade.settings.m_UrlApi, {
    path, transports: ['websocket'], ca: arcade.ca, rejectUnauthorized: true, reconnection: false, forceNew: true,
  });
}

// Opens the play channel as the client does: user_token, get_init, point.
async function boothClient(arcade, { token, booth, prize, branch = '' }) {
  const socket = connect(arcade, '/socketio');
  const rec = new Recorder(socket);
  socket.on('connect', () => socket.emit('user_token', token));
  socket.on('get_init', () => {
    socket.emit('get_init', { boothId: booth, languages: 'ja', stream: '', prizeId: prize, branch, fromService: '', platform: 2 });
    socket.emit('data_info', 'point');
  });
  rec.play = (event, extra = {}) => socket.emit('play', { event, ...extra });
  rec.close = () => socket.close();
  return rec;
}

async function until(pred, timeout = WAIT_MS) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await pred();
    if (value) return value;
    if (Date.now() > end) throw new Error('condition not met in time');
    await new Promise((r) => setTimeout(r, 20));
  }
}

module.exports = { boothClient, connect, Recorder, until };
