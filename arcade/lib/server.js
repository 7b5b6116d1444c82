'use strict';
// The arcade's HTTPS server: one listener on loopback for the API, the web
// pages, the pictures, the sandbox store, the control API, and (as WebSocket
// upgrades) the booth play channel and the stations' live video.
const fs = require('node:fs');
const path = require('node:path');
const https = require('node:https');
const { ensureCertificates } = require('./tls');
const { ArcadeState } = require('./state');
const { RequestLog } = require('./reqlog');
const { Faults } = require('./faults');
const { HttpError, ClientGone, parseTarget, readBody, send, sendJson, sendError } = require('./http');
const { API_PREFIX, handleApi } = require('./api');
const { PREFIX: CONTROL_PREFIX, handleControl } = require('./control');
const { handleSandbox } = require('./sandbox');
const { handlePage, isPagePath } = require('./pages');
const { handlePartner, isPartnerPath } = require('./partner');
const { pictureFor, PictureDelays } = require('./pictures');
const { SignInSandbox, isSigninPath } = require('./signin');
const { SESSION_KEY } = require('./api/common');
const { ArcadeTimers } = require('./timers');
const { PlayChannel } = require('./play');
const { VideoChannel } = require('./video');

const DEFAULT_PORT = 18443;
const HOST = '127.0.0.1';

function settingsFor(origin, host, caFile) {
  return {
    m_UrlApi: origin,
    m_BaseApiVersion: API_PREFIX.slice(1),
    m_UrlWs: origin.replace(/^https:/, 'wss:'),
    m_UrlWWW: origin,
    m_SessionDomain: HOST,
    m_SessionKey: SESSION_KEY,
    ca_file: caFile,
  };
}

function indexPage() {
  return '<!DOCTYPE html><html lang="ja"><head><meta charset="utf-8"><title>Catchova arcade</title>' +
    '<link rel="stylesheet" href="/static/arcade.css"></head><body><header>Catchova ローカルアーケード</header>' +
    '<main><section><ul><li><a href="/users">マイページ</a></li><li><a href="/prizes">景品</a></li>' +
    '<li><a href="/booths">ブース</a></li><li><a href="/notices">お知らせ</a></li>' +
    '<li><a href="/pages/about">遊び方</a></li><li><a href="/inquiry">お問い合わせ</a></li></ul></section></main></body></html>';
}

class Arcade {
  constructor({ dataDir, seedDir, fillCatalogue } = {}) {
    this.dataDir = path.resolve(dataDir);
    this.state = new ArcadeState(seedDir ? { seedDir } : {});
    if (fillCatalogue) {
      this.state.catalogueFill = fillCatalogue;
      this.state.reset();
    }
    this.log = new RequestLog();
    this.faults = new Faults();
    this.hung = new Set();
    this.timers = new ArcadeTimers(this.state);
    this.play = new PlayChannel(this);
    this.video = new VideoChannel(this);
    this.pictureDelays = new PictureDelays();
    this.signin = new SignInSandbox(this.state);
    this.state.signin = this.signin;
  }

  // WebSocket upgrades belong to the play channel or to a station's video.
  upgrade(req, socket, head) {
    let pathname = '';
    try {
      pathname = new URL(req.url || '/', 'https://127.0.0.1').pathname;
    } catch {
      pathname = '';
    }
    if (this.play.matches(pathname)) this.play.handleUpgrade(req, socket, head);
    else if (this.video.matches(pathname)) this.video.handleUpgrade(req, socket, head);
    else socket.destroy();
  }

  async route(req, res, target, bodyBuffer) {
    const ctx = { req, res, target, bodyBuffer, state: this.state };
    const p = target.path;
    if (p === '/configuration.json' && req.method === 'GET') {
      sendJson(res, 200, { api: this.state.origin, web: this.state.host });
    } else if (p === API_PREFIX || p.startsWith(`${API_PREFIX}/`)) {
      const answer = await handleApi(ctx);
      sendJson(res, answer.status, answer.body, answer.headers);
    } else if (p === CONTROL_PREFIX || p.startsWith(`${CONTROL_PREFIX}/`)) {
      sendJson(res, 200, handleControl(this, ctx));
    } else if (p.startsWith('/sandbox/')) {
      sendJson(res, 200, handleSandbox(this.state, ctx));
    } else if (isSigninPath(p)) {
      await this.signin.handle(ctx);
    } else if (p.startsWith('/images/')) {
      const picture = req.method === 'GET' || req.method === 'HEAD' ? pictureFor(this.state, p) : null;
      await this.pictureDelays.wait(p);
      if (res.destroyed) return;
      if (picture) send(res, 200, picture.body, picture.type, { 'Cache-Control': 'max-age=300' });
      else sendError(res, 404, 'NOT_FOUND', 'no such picture');
    } else if (isPagePath(p)) {
      await handlePage(ctx);
    } else if (isPartnerPath(p)) {
      handlePartner(ctx);
    } else if (p === '/' && req.method === 'GET') {
      send(res, 200, indexPage(), 'text/html; charset=utf-8');
    } else {
      throw new HttpError(404, 'NOT_FOUND', 'not found');
    }
  }

  // Faults apply to everything but the control API itself.
  applyFault(req, res, target) {
    if (target.path.startsWith(CONTROL_PREFIX)) return false;
    const rule = this.faults.take(target.path);
    if (!rule) return false;
    if (rule.mode === 'drop') {
      req.socket.destroy();
    } else if (rule.mode === 'hang') {
      this.hung.add(res);
      res.on('close', () => this.hung.delete(res));
    } else if (rule.body !== undefined) {
      send(res, rule.status, rule.body, 'application/json; charset=utf-8');
    } else {
      sendError(res, rule.status, 'INJECTED', `injected status ${rule.status}`);
    }
    return true;
  }

  async handle(req, res) {
    try {
      const target = parseTarget(req.url || '/');
      const body = await readBody(req);
      if (!target.path.startsWith(CONTROL_PREFIX)) this.log.add(req, body, this.state.now());
      if (this.applyFault(req, res, target)) return;
      await this.route(req, res, target, body);
    } catch (err) {
      if (err instanceof ClientGone) {
        process.stderr.write(`arcade: ${req.method} ${String(req.url).split('?')[0]}: ${err.message}\n`);
      } else if (err instanceof HttpError) {
        if (err.closeConnection) {
          // Whatever the client still sends is read and dropped until the answer is out.
          res.on('finish', () => setTimeout(() => req.socket.destroy(), 2000).unref());
          sendError(res, err.status, err.code, err.message, { Connection: 'close' });
        } else {
          sendError(res, err.status, err.code, err.message);
        }
      } else {
        // A fault of the arcade itself: answer 500, keep serving.
        process.stderr.write(`arcade: ${req.method} ${String(req.url).split('?')[0]}: ${err && err.stack}\n`);
        sendError(res, 500, 'INTERNAL', 'internal error');
      }
    }
  }

  async listen({ port = DEFAULT_PORT, limits = {} } = {}) {
    this.tls = ensureCertificates(this.dataDir);
    const l = { ...LIMITS, ...limits };
    this.server = https.createServer({
      key: this.tls.key,
      cert: this.tls.cert,
      handshakeTimeout: l.handshakeTimeoutMs,
      headersTimeout: l.headersTimeoutMs,
      requestTimeout: l.requestTimeoutMs,
      connectionsCheckingInterval: l.checkIntervalMs,
    }, (req, res) => {
      this.handle(req, res);
    });
    // Beyond this the listener drops new connections at once; WebSocket links count too.
    this.server.maxConnections = l.maxConnections;
    this.server.on('clientError', (err, socket) => {
      if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
      else socket.destroy();
    });
    this.server.on('tlsClientError', () => {});
    this.server.on('upgrade', (req, socket, head) => this.upgrade(req, socket, head));
    await new Promise((resolve, reject) => {
      this.server.once('error', reject);
      this.server.listen(port, HOST, () => {
        this.server.off('error', reject);
        resolve();
      });
    });
    this.port = this.server.address().port;
    this.origin = `https://${HOST}:${this.port}`;
    this.state.origin = this.origin;
    this.settings = settingsFor(this.origin, this.state.host, this.tls.caFile);
    fs.mkdirSync(this.dataDir, { recursive: true });
    const settingsFile = path.join(this.dataDir, 'settings.json');
    fs.writeFileSync(`${settingsFile}.tmp`, `${JSON.stringify(this.settings, null, 2)}\n`);
    fs.renameSync(`${settingsFile}.tmp`, settingsFile);
    return this;
  }

  async close() {
    if (!this.server) return;
    for (const res of this.hung) res.destroy();
    this.hung.clear();
    this.timers.clear();
    await this.video.close();
    await this.play.close();
    const closed = new Promise((resolve) => this.server.close(() => resolve()));
    if (this.server.closeAllConnections) this.server.closeAllConnections();
    await closed;
  }
}

// What one client may hold: the TLS handshake, a request's headers and its whole body must
// come within these times (a body at a byte a second is cut off with 408), and no more than so
// many connections are open at once.
const LIMITS = Object.freeze({
  handshakeTimeoutMs: 10000,
  headersTimeoutMs: 10000,
  requestTimeoutMs: 20000,
  checkIntervalMs: 1000,
  maxConnections: 512,
});

async function startArcade(options) {
  const arcade = new Arcade(options);
  await arcade.listen(options);
  return arcade;
}

module.exports = { Arcade, startArcade, DEFAULT_PORT, HOST, LIMITS, settingsFor };
