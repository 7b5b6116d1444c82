'use strict';
// The picture route: the drawn PNGs of images.js, animated GIF badges, numbered
// tile pictures for load tests, and per-path delays set through the control
// API ("a slow picture").
const { imageFor } = require('./images');
const { encodeGif, Canvas } = require('./gif');
const { HttpError } = require('./http');

const BADGES = {
  new: ['#ff215d', '#ffb400'],
  hot: ['#e67e22', '#c0392b'],
  sale: ['#2a9df4', '#3cb371'],
};
const BADGE_FRAMES = 4;
const MAX_DELAY_MS = 60 * 1000;
const cache = new Map();

function once(key, make) {
  if (!cache.has(key)) cache.set(key, make());
  return cache.get(key);
}

function badgeFrames(name) {
  const [a, b] = BADGES[name];
  const frames = [];
  for (let f = 0; f < BADGE_FRAMES; f++) {
    const c = new Canvas(96, 40, f % 2 ? a : b);
    c.rect(4, 4, 88, 32, '#ffffff');
    // A dot runs along the badge; the letters are blocks, one per character.
    c.circle(14 + f * 22, 20, 8, f % 2 ? b : a);
    for (let i = 0; i < name.length; i++) c.rect(22 + i * 18, 14, 12, 12, '#333333');
    frames.push(c);
  }
  return frames;
}

function badgeGif(name) {
  return encodeGif(badgeFrames(name), 25);
}

function tilePicture(n) {
  const c = new Canvas(128, 128, '#fff7f0');
  const colours = ['#ff215d', '#2a9df4', '#3cb371', '#ffb400', '#8e44ad'];
  c.circle(64, 60, 40, colours[n % colours.length]);
  for (let i = 0; i < 7; i++) c.rect(8 + i * 16, 112, 10, (n >> i) & 1 ? 10 : 4, '#333333');
  return c.toPng();
}

// { body, type } for a picture path, or null.
function pictureFor(state, p) {
  let m;
  if ((m = /^\/images\/badges\/([a-z]{1,8})\.gif$/.exec(p)) && Object.hasOwn(BADGES, m[1])) {
    const name = m[1];
    return { body: once(`badge:${name}`, () => badgeGif(name)), type: 'image/gif' };
  }
  if ((m = /^\/images\/tiles\/(\d{1,4})\.png$/.exec(p))) {
    const n = Number(m[1]);
    return { body: once(`tile:${n}`, () => tilePicture(n)), type: 'image/png' };
  }
  const png = imageFor(state, p);
  return png ? { body: png, type: 'image/png' } : null;
}

class PictureDelays {
  constructor() {
    this.byPath = new Map();
  }

  clear() {
    this.byPath.clear();
  }

  delayFor(p) {
    return this.byPath.get(p) || 0;
  }

  // Resolves after the path's delay (at once without one); never keeps the process alive.
  wait(p) {
    const ms = this.delayFor(p);
    if (!ms) return Promise.resolve();
    return new Promise((resolve) => setTimeout(resolve, ms).unref());
  }

  // POST /__control/images/delay {path, ms}: ms 0 removes the delay.
  control(method, p, body) {
    if (method === 'GET' && p === '/images') return { delays: Object.fromEntries(this.byPath) };
    if (method === 'DELETE' && p === '/images/delay') {
      this.clear();
      return { delays: {} };
    }
    if (method === 'POST' && p === '/images/delay') {
      if (typeof body.path !== 'string' || !body.path.startsWith('/images/') || body.path.length > 200) {
        throw new HttpError(400, 'BAD_CONTROL', 'path must be a picture path under /images/');
      }
      if (!Number.isInteger(body.ms) || body.ms < 0 || body.ms > MAX_DELAY_MS) {
        throw new HttpError(400, 'BAD_CONTROL', `ms must be an integer from 0 to ${MAX_DELAY_MS}`);
      }
      if (body.ms === 0) this.byPath.delete(body.path);
      else this.byPath.set(body.path, body.ms);
      return { delays: Object.fromEntries(this.byPath) };
    }
    return null;
  }
}

module.exports = { pictureFor, PictureDelays, BADGES, badgeFrames };
