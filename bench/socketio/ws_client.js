// The floor: a raw WebSocket client (npm ws) speaking Engine.IO 3 / Socket.IO 2 text by hand
// against the same server, doing what bench_socketio does with nothing in between. Prints one
// JSON line of figures.
//   node ws_client.js <port> <ca.pem> <npm dir> <events> <round trips> <bursts>
'use strict';
const fs = require('fs');
const path = require('path');
const [port, caFile, npmDir, eventsArg, tripsArg, burstsArg] = process.argv.slice(2);
const WebSocket = require(path.join(npmDir, 'node_modules', 'ws'));
const events = Number(eventsArg);
const trips = Number(tripsArg);
const bursts = Number(burstsArg || 1);

const ws = new WebSocket(`wss://127.0.0.1:${port}/socketio/?EIO=3&transport=websocket`,
  { ca: fs.readFileSync(caFile), perMessageDeflate: false });
const emit = (name, arg) => ws.send('42' + JSON.stringify([name, arg]));

// One handler for the text packets of the step in progress: (name, args) of each event.
let onEvent = () => {};
let onBinary = () => {};
ws.on('message', (data, isBinary) => {
  if (isBinary) { onBinary(data); return; }
  const text = data.toString();
  if (text === '40') { start(); return; } // the namespace joined
  if (text[0] !== '4') return; // open, pong
  if (text[1] === '2') { const a = JSON.parse(text.slice(2)); onEvent(a[0], a); return; }
  if (text[1] === '5') { // binary event: header, then its attachment frames
    const a = JSON.parse(text.slice(text.indexOf('[')));
    onEvent(a[0], a);
  }
});
ws.on('error', (e) => { process.stderr.write(String(e) + '\n'); process.exit(1); });
const ping = setInterval(() => ws.send('2'), 20000);

const hr = () => process.hrtime.bigint();
const after = (name) => new Promise((resolve) => { onEvent = (n, a) => { if (n === name) resolve(a[1]); }; });

function flood(kind, size, name) {
  return new Promise((resolve) => {
    let got = 0;
    const t0 = hr();
    const done = () => { if (++got === events) resolve(events / (Number(hr() - t0) / 1e9)); };
    if (kind === 'bin') { onEvent = () => {}; onBinary = done; } else onEvent = (n) => { if (n === name) done(); };
    emit('flood', { n: events, kind, size });
  });
}

// The ceiling: the best of five floods after an untimed one (as for every client).
async function ceiling(kind, size, name) {
  await flood(kind, size, name);
  let best = 0;
  for (let k = 0; k < 5; k++) best = Math.max(best, await flood(kind, size, name));
  return best;
}

function roundTrips() {
  return new Promise((resolve) => {
    const samples = [];
    let i = 0;
    let t0 = 0n;
    const next = () => { t0 = hr(); emit('echo', { i, pad: 'p'.repeat(64) }); };
    onEvent = (n) => {
      if (n !== 'echo') return;
      samples.push(Number(hr() - t0) / 1e3);
      if (++i === trips) resolve(samples); else next();
    };
    next();
  });
}

// The server times these: each "audience" answered at once (serve), or after the n-th (burst).
function served(n) {
  const result = after('served');
  const inner = onEvent;
  onEvent = (name, a) => { if (name === 'audience') emit('data_info', 'assist_ratio'); else inner(name, a); };
  emit('serve_me', { n });
  return result;
}
function burst(n) {
  const result = after('burst_done');
  const inner = onEvent;
  let got = 0;
  onEvent = (name, a) => { if (name === 'audience') { if (++got === n) emit('data_info', 'assist_ratio'); } else inner(name, a); };
  emit('burst_me', { n });
  return result;
}

let started = false;
async function start() {
  if (started) return;
  started = true;
  const json = await ceiling('json', 100, 'fj');
  const bin = await ceiling('bin', 4096, 'fb');
  onBinary = () => {};
  const rt = (await roundTrips()).sort((a, b) => a - b);
  const q = (p) => rt[Math.min(rt.length - 1, Math.floor(p * rt.length))];
  const wire = await served(trips);
  // One untimed burst, then the median of `bursts` (as for the app path).
  await burst(1000);
  const ms = [];
  for (let k = 0; k < bursts; k++) ms.push((await burst(1000)).ms);
  ms.sort((a, b) => a - b);
  const burstMs = ms[Math.floor(ms.length / 2)];
  process.stdout.write(JSON.stringify({ json, bin, median: q(0.5), p99: q(0.99), wire, burstMs, bursts: ms }) + '\n');
  clearInterval(ping);
  ws.close();
  process.exit(0);
}
setTimeout(() => { process.stderr.write('ws client timed out\n'); process.exit(1); }, 120000);
