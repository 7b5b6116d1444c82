// A real WebSocket server (npm ws) over TLS on loopback for the link tests, plus upgrade
// answers ws would never give. Prints {"port":N} once listening, then {"type":"closed",
// "id":I,"code":C} when the link opened with ?id=I ends, and {"type":"replies",...} after a burst.
//   node ws_server.js <cert.pem> <key.pem> <npm dir>
// Paths: /ws (the server), /refuse (HTTP 400), /badaccept (101 with a wrong accept),
// /extension (101 choosing an extension nobody offered), /drop (hangs up), /slow (a right 101
// answer, one byte a second).
// On /ws a binary message and a text message that is not a command come back as they are;
// commands are JSON texts {"cmd":...}:
//   fragments {parts:[hex...]}  one text message in these pieces, a ping between each two
//   burst {n}                   n texts "m<i>" in one turn; the client answers each "r<i>"
//   close {code}                the server closes with this code
//   badutf8                     a text frame that is not UTF-8
//   big {n}                     a text of n bytes
//   ping {data}                 a ping; the pong's body comes back as "pong:<body>"
//   flood {n}                   the text "ab" as "a", n empty continuation frames and "b", in one write
'use strict';
const https = require('https');
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const [certFile, keyFile, npmDir] = process.argv.slice(2);
const { WebSocketServer } = require(path.join(npmDir, 'node_modules', 'ws'));
const report = (o) => process.stdout.write(JSON.stringify(o) + '\n');

const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) });
const wss = new WebSocketServer({ noServer: true, perMessageDeflate: false, maxPayload: 1 << 24 });

const accept = (key) => crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');

server.on('upgrade', (req, socket, head) => {
  const key = req.headers['sec-websocket-key'] || '';
  const p = req.url.split('?')[0];
  if (p === '/refuse') {
    socket.end('HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
  } else if (p === '/badaccept') {
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${accept(key + 'x')}\r\n\r\n`);
  } else if (p === '/extension') {
    socket.write('HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${accept(key)}\r\nSec-WebSocket-Extensions: permessage-deflate\r\n\r\n`);
  } else if (p === '/drop') {
    socket.destroy();
  } else if (p === '/slow') {
    const answer = 'HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n' +
      `Sec-WebSocket-Accept: ${accept(key)}\r\n\r\n`;
    let at = 0;
    const drip = setInterval(() => {
      if (socket.destroyed || at >= answer.length) { clearInterval(drip); return; }
      socket.write(answer[at++]);
    }, 1000);
    socket.on('close', () => clearInterval(drip));
    socket.on('error', () => clearInterval(drip));
  } else {
    const id = new URL(req.url, 'https://x').searchParams.get('id');
    wss.handleUpgrade(req, socket, head, (ws) => serve(ws, id));
  }
});

function serve(ws, id) {
  let burst = null;
  ws.on('close', (code) => report({ type: 'closed', id, code }));
  ws.on('pong', (data) => ws.send('pong:' + data.toString()));
  ws.on('message', (data, isBinary) => {
    if (isBinary) { ws.send(data, { binary: true }); return; }
    const text = data.toString();
    if (burst && text[0] === 'r') {
      if (text !== 'r' + burst.got) burst.inOrder = false;
      if (++burst.got === burst.n) { report({ type: 'replies', n: burst.got, inOrder: burst.inOrder }); burst = null; }
      return;
    }
    let m = null;
    if (text[0] === '{') { try { m = JSON.parse(text); } catch (e) { m = null; } }
    if (!m || !m.cmd) { ws.send(text); return; }
    if (m.cmd === 'fragments') {
      m.parts.forEach((hex, i) => {
        if (i > 0) ws.ping(Buffer.from('p' + i));
        ws.send(Buffer.from(hex, 'hex'), { binary: false, fin: i === m.parts.length - 1 });
      });
    } else if (m.cmd === 'burst') {
      burst = { n: m.n, got: 0, inOrder: true };
      for (let i = 0; i < m.n; i++) ws.send('m' + i);
    } else if (m.cmd === 'close') {
      ws.close(m.code, 'bye');
    } else if (m.cmd === 'badutf8') {
      ws.send(Buffer.from([0x7b, 0xc0, 0x80, 0x7d]), { binary: false });
    } else if (m.cmd === 'big') {
      ws.send('x'.repeat(m.n));
    } else if (m.cmd === 'flood') {
      const frames = Buffer.alloc(3 + 2 * m.n + 3);
      frames.set([0x01, 0x01, 0x61]);
      frames.set([0x80, 0x01, 0x62], 3 + 2 * m.n);
      ws._socket.write(frames);
    } else if (m.cmd === 'ping') {
      ws.ping(Buffer.from(m.data));
    }
  });
}

server.listen(0, '127.0.0.1', () => report({ port: server.address().port }));
// The test owns this process: end with its pipe.
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
