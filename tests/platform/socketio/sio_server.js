// A real Socket.IO server (npm socket.io 2.x or 4.x) behind a loopback TCP relay that tests
// can freeze (a silent server) or cut (a lost network). Prints {"port":N} once listening.
//   node sio_server.js <2|4> <eio3|native> <cert.pem> <key.pem> <pingInterval> <pingTimeout> <npm dir>
'use strict';
const https = require('https');
const net = require('net');
const fs = require('fs');
const path = require('path');

const [major, mode, certFile, keyFile, pingInterval, pingTimeout, npmDir] = process.argv.slice(2);
const lib = require(path.join(npmDir, 'node_modules', major === '2' ? 'socketio2' : 'socketio4'));

const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });
const opts = { path: '/socketio', pingInterval: Number(pingInterval), pingTimeout: Number(pingTimeout),
  transports: ['websocket'] };
if (major === '4' && mode === 'eio3') opts.allowEIO3 = true;
const io = major === '2' ? lib(server, opts) : new lib.Server(server, opts);

const links = new Set();
const relay = net.createServer((down) => {
  const up = net.connect(server.address().port, '127.0.0.1');
  const link = { down, up };
  links.add(link);
  down.setNoDelay(true);
  up.setNoDelay(true);
  down.pipe(up);
  up.pipe(down);
  const end = () => { links.delete(link); down.destroy(); up.destroy(); };
  down.on('close', end); up.on('close', end);
  down.on('error', end); up.on('error', end);
});

function freezeAll() {
  for (const { down, up } of links) {
    down.unpipe(up); up.unpipe(down);
    down.pause(); up.pause();
  }
}
function cutAll() {
  for (const { down, up } of links) { down.destroy(); up.destroy(); }
}

io.on('connection', (socket) => {
  const seq = {};
  socket.emit('welcome', { token: socket.handshake.query.token || '' });
  socket.on('echo', (...args) => socket.emit('echo', ...args));
  socket.on('bin_request', (n) => {
    const a = Buffer.alloc(n);
    for (let i = 0; i < n; i++) a[i] = i & 0xff;
    socket.emit('bin', { nested: { data: a } }, 'tail', Buffer.from([9, 8, 7]));
  });
  socket.on('big', (n) => { socket.emit('big', 'x'.repeat(n)); });
  socket.on('kick', () => socket.disconnect(true));
  socket.on('freeze', () => setImmediate(freezeAll));
  socket.on('cut', () => setImmediate(cutAll));
  socket.on('seq', (m) => { (seq[m.t] = seq[m.t] || []).push(m.i); });
  socket.on('seq_report', () => socket.emit('seq_report', seq));
  socket.on('ackme', (arg, ack) => { if (typeof ack === 'function') ack('got', arg); });
  socket.on('ask_client', () => socket.emit('question', 'q?', (answer) => socket.emit('answer', answer)));
  // Benchmark helpers.
  socket.on('flood', (m) => {
    const payload = m.kind === 'bin' ? Buffer.alloc(m.size, 7) : { seq: 0, text: 'y'.repeat(Math.max(0, m.size - 30)) };
    let i = 0;
    const burst = () => {
      const end = Math.min(m.n, i + 500);
      for (; i < end; i++) {
        if (m.kind === 'bin') socket.emit('fb', payload); else { payload.seq = i; socket.emit('fj', payload); }
      }
      if (i < m.n) setImmediate(burst);
    };
    burst();
  });
});

server.listen(0, '127.0.0.1', () => {
  relay.listen(0, '127.0.0.1', () => {
    process.stdout.write(JSON.stringify({ port: relay.address().port }) + '\n');
  });
});
// The test owns this process: end with its pipe.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
