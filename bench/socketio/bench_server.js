// The benchmark's server: the npm socket.io 2.x (Engine.IO 3) over TLS on loopback, with no
// relay, so every client in the run goes through exactly the same server.
//   node bench_server.js <cert.pem> <key.pem> <npm dir>
// Client-driven (each client asks for itself):
//   "echo" ...args          answered with "echo" ...args
//   "flood" {n,kind,size}   n events "fj" (~size B JSON) or "fb" (size B binary), 500 a turn
//   "serve_me" {n}          n server-timed round trips ("audience" i -> any "data_info"), then
//                           "served" {median, p99} in microseconds
//   "burst_me" {n}          n "audience" events at once; "burst_done" {ms} once a "data_info"
//                           came back after the last
// Driven over stdin for a client that cannot ask (the app's play channel), one JSON a line:
//   {"op":"serve","n":N} / {"op":"burst","n":N}   the same for the latest client that sent
//                                                 "user_token"; results as {"type":..., ...}
// stdout: {"port":N} once listening; {"type":"token","token":T} per "user_token".
'use strict';
const https = require('https');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const [certFile, keyFile, npmDir] = process.argv.slice(2);
const io = require(path.join(npmDir, 'node_modules', 'socketio2'));
const report = (o) => process.stdout.write(JSON.stringify(o) + '\n');

const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });
const sio = io(server, { path: '/socketio', transports: ['websocket'], pingInterval: 25000, pingTimeout: 20000 });
let latest = null;

const nowUs = () => Number(process.hrtime.bigint()) / 1e3;
function quantiles(samples) {
  const v = samples.slice().sort((a, b) => a - b);
  const q = (p) => v[Math.min(v.length - 1, Math.floor(p * v.length))];
  return { median: q(0.5), p99: q(0.99), n: v.length };
}

// Round trips timed here: the event goes out, the client's answer comes back.
function serve(socket, n) {
  return new Promise((resolve) => {
    const samples = [];
    let i = 0;
    let t0 = 0;
    const next = () => { t0 = nowUs(); socket.emit('audience', 900000 + i); };
    const onReply = () => {
      samples.push(nowUs() - t0);
      if (++i === n) { socket.removeListener('data_info', onReply); resolve(quantiles(samples)); } else next();
    };
    socket.on('data_info', onReply);
    next();
  });
}

// n events at once; done when the answer to the last one is back.
function burst(socket, n) {
  return new Promise((resolve) => {
    const t0 = nowUs();
    socket.once('data_info', () => resolve({ ms: (nowUs() - t0) / 1e3, n }));
    for (let i = 1; i <= n; i++) socket.emit('audience', i);
  });
}

sio.on('connection', (socket) => {
  // The app's play channel names itself with its token once connected.
  socket.on('user_token', (token) => { latest = socket; report({ type: 'token', token }); });
  socket.on('echo', (...args) => socket.emit('echo', ...args));
  socket.on('flood', (m) => {
    const payload = m.kind === 'bin' ? Buffer.alloc(m.size, 7) : { seq: 0, text: 'y'.repeat(Math.max(0, m.size - 30)) };
    let i = 0;
    const turn = () => {
      const end = Math.min(m.n, i + 500);
      for (; i < end; i++) {
        if (m.kind === 'bin') socket.emit('fb', payload); else { payload.seq = i; socket.emit('fj', payload); }
      }
      if (i < m.n) setImmediate(turn);
    };
    turn();
  });
  socket.on('serve_me', async (m) => socket.emit('served', await serve(socket, m.n)));
  socket.on('burst_me', async (m) => socket.emit('burst_done', await burst(socket, m.n)));
});

readline.createInterface({ input: process.stdin }).on('line', async (line) => {
  let cmd;
  try { cmd = JSON.parse(line); } catch (e) { return; }
  if (!latest) return;
  if (cmd.op === 'serve') report({ type: 'served', ...(await serve(latest, cmd.n)) });
  else if (cmd.op === 'burst') report({ type: 'burst_done', ...(await burst(latest, cmd.n)) });
}).on('close', () => process.exit(0));

server.listen(0, '127.0.0.1', () => report({ port: server.address().port }));
