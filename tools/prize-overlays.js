#!/usr/bin/env node
'use strict';
// Draws the tiles' booth-state ribbons (assets/Catchova/Images/Common/prize_ol_<state>.gif):
// diagonal stripes that move along, one colour pair per state. Run again after a change.
const fs = require('node:fs');
const path = require('node:path');
const { encodeGif } = require('../arcade/lib/gif');
const { Canvas } = require('../arcade/lib/png');

const STATES = {
  get: ['#ff215d', '#ff7a9c'],
  mente: ['#333333', '#ffb400'],
};
const W = 480;
const H = 64;
const FRAMES = 6;
const STRIPE = 32;

function frames([a, b]) {
  const out = [];
  for (let f = 0; f < FRAMES; f++) {
    const c = new Canvas(W, H, a);
    const shift = Math.round((f * STRIPE * 2) / FRAMES);
    for (let y = 0; y < H; y++) {
      for (let x = 0; x < W; x++) {
        if (Math.floor((x + y + shift) / STRIPE) % 2 === 0) c.set(x, y, hex(b));
      }
    }
    out.push(c);
  }
  return out;
}

function hex(h) {
  return [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
}

const dir = path.join(__dirname, '..', 'assets', 'Catchova', 'Images', 'Common');
fs.mkdirSync(dir, { recursive: true });
for (const [state, colours] of Object.entries(STATES)) {
  fs.writeFileSync(path.join(dir, `prize_ol_${state}.gif`), encodeGif(frames(colours), 12));
}
