// The baseline: the official node socket.io-client 2.x against the same server, doing what
// bench_socketio does. Prints one JSON line of figures.
//   node node_client.js <url> <ca.pem> <npm dir> <events> <round trips>
'use strict';
const fs = require('fs');
const path = require('path');
const [url, caFile, npmDir, eventsArg, tripsArg] = process.argv.slice(2);
const io = require(path.join(npmDir, 'node_modules', 'socketio-client2'));
const events = Number(eventsArg);
const trips = Number(tripsArg);

const socket = io(url, { path: '/socketio', transports: ['websocket'], ca: fs.readFileSync(caFile), reconnection: false });

function flood(kind, size, name) {
  return new Promise((resolve) => {
    let got = 0;
    const t0 = process.hrtime.bigint();
    socket.on(name, () => {
      if (++got === events) {
        socket.off(name);
        resolve(events / (Number(process.hrtime.bigint() - t0) / 1e9));
      }
    });
    socket.emit('flood', { n: events, kind, size });
  });
}

function roundTrips() {
  return new Promise((resolve) => {
    const samples = [];
    let i = 0;
    let t0 = 0n;
    socket.on('echo', () => {
      samples.push(Number(process.hrtime.bigint() - t0) / 1e3);
      if (++i === trips) { socket.off('echo'); resolve(samples); } else next();
    });
    const next = () => { t0 = process.hrtime.bigint(); socket.emit('echo', { i, pad: 'p'.repeat(64) }); };
    next();
  });
}

socket.on('connect', async () => {
  // The ceiling: the best of five floods after an untimed one, as for every client.
  const ceiling = async (kind, size, name) => {
    await flood(kind, size, name);
    let best = 0;
    for (let k = 0; k < 5; k++) best = Math.max(best, await flood(kind, size, name));
    return best;
  };
  const json = await ceiling('json', 100, 'fj');
  const bin = await ceiling('bin', 4096, 'fb');
  const rt = (await roundTrips()).sort((a, b) => a - b);
  const q = (p) => rt[Math.min(rt.length - 1, Math.floor(p * rt.length))];
  process.stdout.write(JSON.stringify({ json, bin, median: q(0.5), p99: q(0.99) }) + '\n');
  socket.close();
  process.exit(0);
});
socket.on('connect_error', (e) => { process.stderr.write(String(e) + '\n'); process.exit(1); });
setTimeout(() => { process.stderr.write('node client timed out\n'); process.exit(1); }, 120000);
