'use strict';
// What the client sent, kept in memory for tests to read through the
// control API. Secrets are masked before an entry is stored, wherever they
// travel: query string, form or JSON body (names percent-encoded or not),
// Cookie and Authorization headers. Nothing here is ever printed.
// The log is bounded by bytes as well as by entries, and long bodies are cut.
const { safeDecode } = require('./util');

const MAX_ENTRIES = 2000;
const MAX_BYTES = 8 * 1024 * 1024;
const MAX_BODY_KEPT = 16 * 1024;
const MASK = '***';

// Field names that carry a credential: tokens of every kind, passwords, the
// account key, provider codes, card data.
const SECRET_NAME = /^(.*[_-])?(token|password|passwd|pass|pwd|secret|app_?key|api_?key|session|sid|authorization_code|code_verifier|card|cvc|cvv|pin)$/i;
const SECRET_HEADER = /^(authorization|proxy-authorization|cookie|x-.*(token|key|secret|session).*)$/i;

function isSecretName(rawName) {
  const name = safeDecode(rawName, true) ?? rawName;
  // Decoding once more catches a name encoded twice ("pass%2577ord").
  const twice = safeDecode(name, true) ?? name;
  return SECRET_NAME.test(name.trim()) || SECRET_NAME.test(twice.trim());
}

// "a=1&password=x" keeps its shape: only the values of secret names change.
function maskPairs(text) {
  return text.split('&').map((part) => {
    const eq = part.indexOf('=');
    if (eq < 0) return part;
    return isSecretName(part.slice(0, eq)) ? `${part.slice(0, eq)}=${MASK}` : part;
  }).join('&');
}

// The client appends its user agent as a literal "&User-Agent: " tail after the query.
function maskUrl(url) {
  const q = url.indexOf('?');
  if (q < 0) return url;
  const query = url.slice(q + 1);
  const tail = /&?User-Agent(:|%3A)/i.exec(query);
  const fields = tail ? query.slice(0, tail.index) : query;
  const rest = tail ? query.slice(tail.index) : '';
  return `${url.slice(0, q + 1)}${maskPairs(fields)}${rest}`;
}

function maskJson(value, depth = 0) {
  if (depth > 32 || value === null || typeof value !== 'object') return value;
  if (Array.isArray(value)) return value.map((v) => maskJson(v, depth + 1));
  const out = {};
  for (const [k, v] of Object.entries(value)) {
    const masked = isSecretName(k) && (typeof v === 'string' || typeof v === 'number') ? MASK : maskJson(v, depth + 1);
    Object.defineProperty(out, k, { value: masked, enumerable: true, writable: true, configurable: true });
  }
  return out;
}

function maskBody(text) {
  const trimmed = text.trim();
  if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
    try {
      const parsed = JSON.parse(trimmed);
      const masked = JSON.stringify(maskJson(parsed));
      return masked === JSON.stringify(parsed) ? text : masked;
    } catch {
      // Not JSON after all; read it as pairs below.
    }
  }
  return maskPairs(text);
}

function maskCookies(header) {
  return String(header).split(';').map((part) => {
    const eq = part.indexOf('=');
    return eq < 0 ? part : `${part.slice(0, eq)}=${MASK}`;
  }).join(';');
}

function maskHeaders(headers) {
  const out = {};
  for (const [name, value] of Object.entries(headers)) {
    let masked = value;
    if (name === 'cookie') masked = maskCookies(value);
    else if (SECRET_HEADER.test(name)) masked = MASK;
    Object.defineProperty(out, name, { value: masked, enumerable: true, writable: true, configurable: true });
  }
  return out;
}

function sizeOf(entry) {
  let n = entry.url.length + entry.body.length + 64;
  for (const [k, v] of Object.entries(entry.headers)) n += k.length + String(v).length;
  return n;
}

class RequestLog {
  constructor({ maxEntries = MAX_ENTRIES, maxBytes = MAX_BYTES } = {}) {
    this.maxEntries = maxEntries;
    this.maxBytes = maxBytes;
    this.entries = [];
    this.bytes = 0;
    this.seq = 0;
  }

  add(req, body, at) {
    let text = body.toString('utf8');
    let cut = 0;
    if (text.length > MAX_BODY_KEPT) {
      cut = text.length;
      text = text.slice(0, MAX_BODY_KEPT);
    }
    const entry = {
      seq: ++this.seq,
      time: new Date(at).toISOString(),
      method: req.method,
      url: maskUrl(req.url),
      headers: maskHeaders(req.headers),
      body: maskBody(text),
    };
    if (cut) entry.body_length = cut; // what arrived; `body` holds its start
    entry.size = sizeOf(entry);
    this.entries.push(entry);
    this.bytes += entry.size;
    while (this.entries.length > this.maxEntries || (this.bytes > this.maxBytes && this.entries.length > 1)) {
      this.bytes -= this.entries.shift().size;
    }
    return entry;
  }

  list({ contains, since } = {}) {
    return this.entries.filter((e) => (!contains || e.url.includes(contains)) && (!since || e.seq > since));
  }

  clear() {
    this.entries = [];
    this.bytes = 0;
  }
}

module.exports = { RequestLog, MASK, maskUrl, maskBody, maskHeaders, MAX_BYTES, MAX_BODY_KEPT };
