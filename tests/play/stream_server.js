// A scripted booth stream server: real socket.io 2.x over TLS, one path per station
// ("/stream/<n>"). The test drives it with JSON lines on stdin and reads what it saw as
// JSON lines on stdout; the first line is {"port":N}.
//   node stream_server.js <cert.pem> <key.pem> <npm dir> <station,station,...>
'use strict';
const https = require('https');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const [certFile, keyFile, npmDir, stationList] = process.argv.slice(2);
const sio = require(path.join(npmDir, 'node_modules', 'socketio2'));
const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });

const say = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const stations = {};
for (const st of stationList.split(',').map(Number)) {
  const io = sio(server, { path: '/stream/' + st, transports: ['websocket'], destroyUpgrade: false });
  stations[st] = io;
  io.on('connection', (socket) => {
    say({ ev: 'connection', st, url: socket.request.url.split('?')[0] });
    socket.on('streaming', (arg) => say({ ev: 'streaming', st, arg }));
    socket.on('disconnect', (reason) => say({ ev: 'disconnect', st, reason }));
  });
}

// Access units of an Annex B stream, each starting at its access unit delimiter.
function accessUnits(buf) {
  const starts = [];
  for (let i = 0; i + 3 < buf.length; i++) {
    if (buf[i] === 0 && buf[i + 1] === 0 && buf[i + 2] === 1 && (buf[i + 3] & 0x1f) === 9)
      starts.push(i > 0 && buf[i - 1] === 0 ? i - 1 : i);
  }
  if (starts.length === 0 || starts[0] !== 0) starts.unshift(0);
  return starts.map((s, k) => buf.subarray(s, k + 1 < starts.length ? starts[k + 1] : buf.length));
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const m = JSON.parse(line);
  const io = stations[m.st];
  if (!io) return say({ ev: 'error', what: 'no such station', st: m.st });
  if (m.cmd === 'init') {
    io.emit('stream-init', { width: m.width, height: m.height });
    say({ ev: 'done', id: m.id });
  } else if (m.cmd === 'send') {
    const units = accessUnits(fs.readFileSync(m.file));
    for (const u of units) io.emit('stream-data', u);
    say({ ev: 'done', id: m.id, n: units.length });
  } else if (m.cmd === 'kick') {
    for (const s of Object.values(io.sockets.sockets)) s.disconnect(true);
    say({ ev: 'done', id: m.id });
  }
}).on('close', () => process.exit(0));

server.listen(0, '127.0.0.1', () => say({ port: server.address().port }));
