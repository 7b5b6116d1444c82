// A scripted booth server for the GameSocket tests: the real npm socket.io 2.x over TLS on
// loopback, driven line by line over stdin, reporting over stdout (one JSON object a line).
//   node booth_server.js <cert.pem> <key.pem> <npm dir>
// stdin:  {"op":"emit","event":E,"arg":A}   emit E with the one argument A to every client
//         {"op":"burst","events":[[E,A],…]} emit them all at once, in order, to every client
//         {"op":"kick"}                     the server ends every client's connection
// stdout: {"port":N}                        once listening
//         {"type":"connection","n":N,"url":U}
//         {"type":"in","text":T}            every Socket.IO packet received, as its raw text
//         {"type":"disconnect","reason":R}
'use strict';
const https = require('https');
const fs = require('fs');
const path = require('path');
const readline = require('readline');

const [certFile, keyFile, npmDir] = process.argv.slice(2);
const io = require(path.join(npmDir, 'node_modules', 'socketio2'));

const report = (o) => process.stdout.write(JSON.stringify(o) + '\n');
const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });
const sio = io(server, { path: '/socketio', transports: ['websocket'] });

let connections = 0;
sio.engine.on('connection', (conn) => {
  // Raw text of each message packet, so tests can check the exact bytes (key order too).
  conn.on('packet', (p) => { if (p.type === 'message') report({ type: 'in', text: String(p.data) }); });
});
const sockets = new Set();
sio.on('connection', (socket) => {
  connections += 1;
  sockets.add(socket);
  report({ type: 'connection', n: connections, url: socket.conn.request.url });
  socket.on('disconnect', (reason) => { sockets.delete(socket); report({ type: 'disconnect', reason }); });
});

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  let cmd;
  try { cmd = JSON.parse(line); } catch (e) { return; }
  if (cmd.op === 'emit') for (const s of sockets) s.emit(cmd.event, cmd.arg);
  else if (cmd.op === 'burst') for (const s of sockets) for (const [e, a] of cmd.events) s.emit(e, a);
  else if (cmd.op === 'kick') for (const s of sockets) s.disconnect(true);
}).on('close', () => process.exit(0));

server.listen(0, '127.0.0.1', () => report({ port: server.address().port }));
