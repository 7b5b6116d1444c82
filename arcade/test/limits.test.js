'use strict';
// What one client may hold of the arcade: a body or headers that trickle in are cut off, and
// connections past the cap are dropped while the arcade goes on serving.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const tls = require('node:tls');
const https = require('node:https');
const { startArcade } = require('../lib/server');

// Resolves with the milliseconds until the server ended the connection, or null when it was
// still open after `boundMs`.
function trickle(arcade, head, { everyMs = 200, boundMs = 8000, body = true } = {}) {
  return new Promise((resolve) => {
    const started = Date.now();
    const socket = tls.connect({ host: '127.0.0.1', port: arcade.port, ca: arcade.tls.ca, servername: 'localhost' });
    let timer = null;
    let done = false;
    const finish = (value) => {
      if (done) return;
      done = true;
      clearInterval(timer);
      clearTimeout(bound);
      socket.destroy();
      resolve(value);
    };
    const bound = setTimeout(() => finish(null), boundMs);
    socket.on('secureConnect', () => {
      let at = 0;
      if (body) socket.write(head);
      const drip = body ? 'x' : head;
      timer = setInterval(() => {
        if (socket.destroyed) return;
        socket.write(body ? 'x' : drip[at++ % drip.length]);
      }, everyMs);
    });
    socket.on('data', () => {});
    socket.on('close', () => finish(Date.now() - started));
    socket.on('error', () => {});
  });
}

test('limits on what one client holds', async (t) => {
  const dataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-limits-'));
  const arcade = await startArcade({
    dataDir, port: 0,
    limits: { headersTimeoutMs: 1000, requestTimeoutMs: 1500, checkIntervalMs: 200, handshakeTimeoutMs: 1000, maxConnections: 20 },
  });
  t.after(async () => {
    await arcade.close();
    fs.rmSync(dataDir, { recursive: true, force: true });
  });

  await t.test('a body at a few bytes a second is cut off', async () => {
    const head = `POST /api/1.0/auth/login HTTP/1.1\r\nHost: 127.0.0.1:${arcade.port}\r\n` +
      'Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\n';
    const ms = await trickle(arcade, head);
    assert.notEqual(ms, null, 'the connection was still open after 8 s');
    assert.ok(ms < 6000, `closed after ${ms} ms`);
  });

  await t.test('headers at a byte at a time are cut off', async () => {
    const ms = await trickle(arcade, `GET /configuration.json HTTP/1.1\r\nHost: 127.0.0.1:${arcade.port}\r\nX-Slow: `, { body: false });
    assert.notEqual(ms, null, 'the connection was still open after 8 s');
    assert.ok(ms < 6000, `closed after ${ms} ms`);
  });

  await t.test('connections past the cap are dropped, and the arcade still serves', async () => {
    // Counted where the cap is kept: how many the listener held at once and how many it dropped.
    // On a loaded machine a handshake can outlast its time-out, which frees a place for a later
    // connect, and a connect may not have reached the listener when the wait ends.
    let taken = 0;
    let held = 0;
    let mostHeld = 0;
    let dropped = 0;
    const onConnection = (socket) => {
      taken++;
      mostHeld = Math.max(mostHeld, ++held);
      socket.on('close', () => { held--; });
    };
    const onDrop = () => { dropped++; };
    arcade.server.on('connection', onConnection);
    arcade.server.on('drop', onDrop);
    const sockets = [];
    for (let i = 0; i < 40; i++) {
      const s = tls.connect({ host: '127.0.0.1', port: arcade.port, ca: arcade.tls.ca, servername: 'localhost' });
      s.on('error', () => {});
      sockets.push(s);
    }
    const deadline = Date.now() + 30000;
    while (taken + dropped < 40 && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    arcade.server.off('connection', onConnection);
    arcade.server.off('drop', onDrop);
    assert.ok(mostHeld <= 20, `${mostHeld} connections held at once (cap 20)`);
    assert.ok(taken + dropped >= 30, `only ${taken + dropped} of 40 reached the listener in 30 s`);
    assert.ok(dropped > 0, `none dropped of ${taken + dropped}`);
    for (const s of sockets) s.destroy();
    await new Promise((r) => setTimeout(r, 300));
    const status = await new Promise((resolve, reject) => {
      https.get({ host: '127.0.0.1', port: arcade.port, path: '/configuration.json', ca: arcade.tls.ca, servername: 'localhost' }, (res) => {
        res.resume();
        resolve(res.statusCode);
      }).on('error', reject);
    });
    assert.equal(status, 200);
  });
});
