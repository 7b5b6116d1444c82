'use strict';
// Reading requests the way the client writes them, and writing answers.
const { safeDecode } = require('./util');

const MAX_BODY = 256 * 1024;

class HttpError extends Error {
  constructor(status, code, message) {
    super(message);
    this.status = status;
    this.code = code;
  }
}

function normalisePath(rawPath) {
  let p = rawPath.replace(/\/{2,}/g, '/');
  if (p.length > 1) p = p.replace(/\/+$/, '');
  return p || '/';
}

// Splits a request target such as
//   /1.0/auth/checkToken/?token=abc&User-Agent: catchova/1.0 Mozilla/5.0 UUID:...
// The client appends the user agent as a literal "&User-Agent: " tail rather
// than a query field, so everything after it belongs to the user agent.
function parseTarget(rawUrl) {
  const q = rawUrl.indexOf('?');
  const rawPath = q < 0 ? rawUrl : rawUrl.slice(0, q);
  const rawQuery = q < 0 ? '' : rawUrl.slice(q + 1);
  const query = new Map();
  let uaTail = null;
  let malformed = false;
  const parts = rawQuery === '' ? [] : rawQuery.split('&');
  for (let i = 0; i < parts.length; i++) {
    const part = parts[i];
    const decoded = safeDecode(part, false);
    if (decoded !== null && /^User-Agent:/i.test(decoded)) {
      const rest = parts.slice(i).join('&');
      const text = safeDecode(rest, false) ?? rest;
      uaTail = text.replace(/^User-Agent:\s?/i, '');
      break;
    }
    if (part === '') continue;
    const eq = part.indexOf('=');
    const name = safeDecode(eq < 0 ? part : part.slice(0, eq), true);
    const value = safeDecode(eq < 0 ? '' : part.slice(eq + 1), true);
    if (name === null || value === null) {
      malformed = true;
      continue;
    }
    if (!query.has(name)) query.set(name, value);
  }
  return { rawPath, path: normalisePath(rawPath), rawQuery, query, uaTail, malformed };
}

// The client went away before its body ended: nothing to answer, nothing wrong here.
class ClientGone extends Error {}

// Over the limit the rest of the body is read and thrown away, so the 413 reaches a client
// that is still sending; the answer then closes the connection.
function readBody(req, limit = MAX_BODY) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    let over = false;
    req.on('data', (c) => {
      size += c.length;
      if (over) return;
      if (size > limit) {
        over = true;
        chunks.length = 0;
        const err = new HttpError(413, 'BODY_TOO_LARGE', 'request body too large');
        err.closeConnection = true;
        reject(err);
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('aborted', () => reject(new ClientGone('client went away before its body ended')));
    req.on('error', (e) => reject(req.aborted || e.code === 'ECONNRESET' ? new ClientGone(e.message) : e));
  });
}

// Form bodies: name=value pairs joined by "&", percent-encoded.
function parseForm(text) {
  const fields = new Map();
  if (text.trim() === '') return fields;
  for (const part of text.split('&')) {
    if (part === '') continue;
    const eq = part.indexOf('=');
    const name = safeDecode(eq < 0 ? part : part.slice(0, eq), true);
    const value = safeDecode(eq < 0 ? '' : part.slice(eq + 1), true);
    if (name === null || value === null) {
      throw new HttpError(400, 'MALFORMED_FORM', 'form body has a bad percent escape');
    }
    if (!fields.has(name)) fields.set(name, value);
  }
  return fields;
}

function parseJsonObject(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    throw new HttpError(400, 'MALFORMED_JSON', 'body is not valid JSON');
  }
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw new HttpError(400, 'MALFORMED_JSON', 'body must be a JSON object');
  }
  return value;
}

function parseCookies(header) {
  const cookies = new Map();
  for (const part of String(header || '').split(';')) {
    const eq = part.indexOf('=');
    if (eq < 0) continue;
    const name = part.slice(0, eq).trim();
    if (name && !cookies.has(name)) cookies.set(name, part.slice(eq + 1).trim());
  }
  return cookies;
}

const BASE_HEADERS = {
  'Cache-Control': 'no-store',
  'X-Content-Type-Options': 'nosniff',
};

function send(res, status, body, type, headers = {}) {
  if (res.headersSent || res.destroyed) return;
  const buf = Buffer.isBuffer(body) ? body : Buffer.from(String(body), 'utf8');
  res.writeHead(status, { ...BASE_HEADERS, 'Content-Type': type, 'Content-Length': buf.length, ...headers });
  res.end(buf);
}

function sendJson(res, status, value, headers) {
  send(res, status, JSON.stringify(value), 'application/json; charset=utf-8', headers);
}

function sendError(res, status, code, message, headers) {
  sendJson(res, status, { result: false, error_code: code, error_message: message }, headers);
}

module.exports = {
  HttpError, ClientGone, MAX_BODY, parseTarget, normalisePath, readBody, parseForm, parseJsonObject,
  parseCookies, send, sendJson, sendError,
};
