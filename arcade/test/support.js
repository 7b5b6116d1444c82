'use strict';
// Runs the arcade as its own process on a free port in a temp data folder
// and talks to it over HTTPS, verifying against the arcade's own CA.
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const https = require('node:https');

const MAIN = path.join(__dirname, '..', 'main.js');

// Data folders are shared per test process so certificates are made once.
let sharedDataDir = null;

async function startArcade() {
  if (!sharedDataDir) {
    sharedDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'arcade-test-'));
    const dir = sharedDataDir;
    process.on('exit', () => fs.rmSync(dir, { recursive: true, force: true }));
  }
  const proc = spawn(process.execPath, [MAIN, '--data', sharedDataDir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stderr = '';
  proc.stderr.on('data', (d) => { stderr += d; });
  await new Promise((resolve, reject) => {
    let out = '';
    const onData = (d) => {
      out += d;
      if (out.split('\n').includes('ready')) {
        proc.stdout.off('data', onData);
        resolve();
      }
    };
    proc.stdout.on('data', onData);
    proc.once('exit', (code) => reject(new Error(`arcade exited with ${code}: ${stderr}`)));
  });
  const settings = JSON.parse(fs.readFileSync(path.join(sharedDataDir, 'settings.json'), 'utf8'));
  const ca = fs.readFileSync(settings.ca_file);
  const base = new URL(settings.m_UrlApi);
  return new ArcadeClient(proc, settings, ca, base, () => stderr);
}

class ArcadeClient {
  constructor(proc, settings, ca, base, stderr) {
    this.proc = proc;
    this.settings = settings;
    this.ca = ca;
    this.base = base;
    this.stderr = stderr;
  }

  // Sends `target` (path and query, written as the client writes it).
  request(method, target, { body, headers = {}, timeout = 5000 } = {}) {
    return new Promise((resolve, reject) => {
      const payload = body === undefined ? null : Buffer.from(typeof body === 'string' ? body : JSON.stringify(body));
      // The control API takes JSON only; Node sends Host 127.0.0.1:<port> itself.
      const typed = Object.keys(headers).some((k) => k.toLowerCase() === 'content-type');
      const json = payload && !typed && target.startsWith('/__control') ? { 'Content-Type': 'application/json' } : {};
      const req = https.request({
        host: this.base.hostname, port: this.base.port, method, path: target, ca: this.ca, agent: false,
        // A test that sends its own Host still checks the certificate, by its other name.
        ...(Object.keys(headers).some((k) => k.toLowerCase() === 'host') ? { servername: 'localhost' } : {}),
        headers: { ...(payload ? { 'Content-Length': payload.length } : {}), ...json, ...headers },
      }, (res) => {
        const chunks = [];
        res.on('data', (c) => chunks.push(c));
        res.on('end', () => {
          const buf = Buffer.concat(chunks);
          const text = buf.toString('utf8');
          let json = null;
          try { json = JSON.parse(text); } catch { json = null; }
          resolve({ status: res.statusCode, headers: res.headers, text, json, buf });
        });
      });
      req.setTimeout(timeout, () => req.destroy(Object.assign(new Error('timeout'), { code: 'TIMEOUT' })));
      req.on('error', reject);
      if (payload) req.write(payload);
      req.end();
    });
  }

  get(target, options) {
    return this.request('GET', target, options);
  }

  // A form POST the way the client sends it.
  post(target, form, headers = {}) {
    return this.request('POST', target, {
      body: form, headers: { 'Content-Type': 'application/x-www-form-urlencoded', ...headers },
    });
  }

  async api(method, apiPath, token, body) {
    const target = `/1.0${apiPath}${token === undefined ? '' : `/?token=${token}`}`;
    const res = method === 'GET' ? await this.get(target) : await this.post(target, body ?? '');
    return res;
  }

  async control(method, p, body) {
    const res = await this.request(method, `/__control${p}`, body === undefined ? {} : { body });
    if (res.status !== 200) throw new Error(`control ${method} ${p}: ${res.status} ${res.text}`);
    return res.json;
  }

  async stop() {
    if (this.proc.exitCode !== null) return;
    const exited = new Promise((resolve) => this.proc.once('exit', resolve));
    this.proc.kill('SIGTERM');
    await exited;
  }
}

module.exports = { startArcade };
