'use strict';
// Pictures the arcade draws for itself: prizes, banners, the tutorial and
// the empty-list picture. Each is made once and kept.
const { Canvas } = require('./png');

const PALETTE = ['#ff215d', '#2a9df4', '#3cb371', '#ffb400', '#8e44ad', '#e67e22', '#16a085', '#c0392b'];
const cache = new Map();

function colourFor(n) {
  return PALETTE[Math.abs(n) % PALETTE.length];
}

// Each prize kind its own picture, in the prize's colour, on a shelf.
const KINDS = ['plush', 'rabbit', 'cushion', 'figure', 'box', 'sweets', 'badge', 'mug', 'pillow', 'keyholder'];

function face(c, cx, cy, s) {
  c.circle(cx - 22 * s, cy, 8 * s, '#222222');
  c.circle(cx + 22 * s, cy, 8 * s, '#222222');
  c.circle(cx - 36 * s, cy + 18 * s, 8 * s, '#ff9ab4');
  c.circle(cx + 36 * s, cy + 18 * s, 8 * s, '#ff9ab4');
  c.ellipse(cx, cy + 16 * s, 10 * s, 6 * s, '#222222');
}

const DRAW = {
  rabbit(c, colour, id) {
    DRAW.plush(c, colour, id, true);
  },
  plush(c, colour, id, rabbit = false) {
    if (rabbit) {
      c.ellipse(100, 52, 16, 44, colour);
      c.ellipse(156, 52, 16, 44, colour);
      c.ellipse(100, 56, 7, 30, '#ffd6e1');
      c.ellipse(156, 56, 7, 30, '#ffd6e1');
    } else {
      c.circle(80, 70, 26, colour);
      c.circle(176, 70, 26, colour);
      c.circle(80, 70, 12, '#ffe3c4');
      c.circle(176, 70, 12, '#ffe3c4');
    }
    c.ellipse(128, 170, 58, 40, colour);   // body
    c.circle(128, 114, 58, colour);        // head
    c.ellipse(128, 134, 24, 16, '#ffe3c4'); // muzzle
    face(c, 128, 112, 1);
    c.circle(84, 196, 16, colour);
    c.circle(172, 196, 16, colour);
  },
  cushion(c, colour) {
    c.roundRect(44, 60, 168, 138, 40, colour);
    c.polygon([[58, 70], [44, 40], [90, 62]], colour); // cat ears
    c.polygon([[198, 70], [212, 40], [166, 62]], colour);
    c.roundRect(60, 76, 136, 106, 30, '#ffffff');
    face(c, 128, 124, 0.9);
  },
  figure(c, colour) {
    c.roundRect(70, 196, 116, 20, 8, '#8a6b74'); // pedestal
    c.roundRect(96, 120, 64, 76, 10, colour);    // body
    c.roundRect(88, 56, 80, 66, 14, colour);     // head
    c.rect(104, 74, 48, 26, '#1d1030');          // visor
    c.circle(116, 86, 6, '#7ee8ff');
    c.circle(140, 86, 6, '#7ee8ff');
    c.line(128, 56, 128, 34, 6, '#555555');
    c.circle(128, 30, 8, '#ffb400');
    c.line(96, 134, 70, 164, 14, colour);
    c.line(160, 134, 186, 164, 14, colour);
    c.circle(128, 150, 10, '#ffb400');
  },
  box(c, colour) {
    c.rect(58, 104, 140, 102, colour);
    c.rect(50, 84, 156, 28, colour);
    c.rect(118, 84, 20, 122, '#ffd24a');
    c.rect(50, 92, 156, 12, '#ffd24a');
    c.ellipse(104, 72, 26, 14, '#ffd24a');
    c.ellipse(152, 72, 26, 14, '#ffd24a');
    c.circle(128, 80, 10, '#ffb400');
  },
  sweets(c, colour) {
    c.polygon([[70, 120], [36, 92], [36, 148]], colour);   // wrapped candy ends
    c.polygon([[186, 120], [220, 92], [220, 148]], colour);
    c.ellipse(128, 120, 62, 44, colour);
    for (let i = 0; i < 3; i++) c.line(92 + i * 28, 84, 112 + i * 28, 156, 8, '#ffffff');
    c.circle(70, 186, 16, '#ff9ab4');
    c.circle(104, 192, 14, '#7ed957');
    c.circle(150, 190, 16, '#ffd24a');
    c.circle(186, 184, 13, '#7ee8ff');
  },
  badge(c, colour) {
    c.circle(128, 120, 78, '#dddddd');
    c.circle(128, 120, 70, colour);
    c.circle(128, 120, 44, '#ffffff');
    c.polygon([[128, 86], [138, 110], [164, 112], [144, 128], [150, 154], [128, 140], [106, 154], [112, 128], [92, 112], [118, 110]], colour);
  },
  mug(c, colour) {
    c.roundRect(64, 80, 104, 120, 14, colour);
    c.circle(184, 138, 30, colour);
    c.circle(184, 138, 16, '#fff7f0');
    c.rect(64, 80, 104, 14, '#ffffff');
    c.ellipse(116, 140, 30, 16, '#ffffff'); // a flying saucer on the side
    c.ellipse(116, 130, 14, 10, '#7ee8ff');
    c.line(100, 56, 96, 30, 6, '#dddddd');
    c.line(128, 56, 132, 28, 6, '#dddddd');
  },
  pillow(c, colour) {
    c.roundRect(24, 90, 208, 76, 38, colour);
    c.roundRect(36, 100, 184, 56, 28, '#ffffff');
    face(c, 128, 122, 0.7);
    c.circle(40, 96, 14, colour);
    c.circle(216, 96, 14, colour);
  },
  keyholder(c, colour) {
    c.circle(128, 40, 18, '#bbbbbb');
    c.circle(128, 40, 10, '#fff7f0');
    c.line(128, 58, 128, 84, 6, '#bbbbbb');
    c.ellipse(128, 144, 52, 62, '#222222'); // a penguin
    c.ellipse(128, 154, 36, 48, '#ffffff');
    c.circle(112, 120, 6, '#222222');
    c.circle(144, 120, 6, '#222222');
    c.polygon([[118, 132], [138, 132], [128, 146]], '#ffb400');
    c.ellipse(104, 206, 16, 8, '#ffb400');
    c.ellipse(152, 206, 16, 8, '#ffb400');
    c.ellipse(80, 150, 10, 30, colour);
    c.ellipse(176, 150, 10, 30, colour);
  },
};

function prizePicture(id, kind) {
  const c = new Canvas(256, 256, '#fff7f0');
  const colour = colourFor(id);
  c.rect(0, 214, 256, 42, '#f0e0d0');
  const draw = DRAW[kind] || DRAW[KINDS[Math.abs(id) % KINDS.length]];
  draw(c, colour, id);
  return c.toPng();
}

// A 5 x 7 block font for banner titles (capitals, digits, space, "!").
const GLYPHS = {
  A: '01110100011000111111100011000110001', B: '11110100011000111110100011000111110', C: '01110100011000010000100001000101110',
  D: '11110100011000110001100011000111110', E: '11111100001000011110100001000011111', F: '11111100001000011110100001000010000',
  G: '01110100011000010111100011000101111', H: '10001100011000111111100011000110001', I: '01110001000010000100001000010001110',
  K: '10001100101010011000101001001010001', L: '10000100001000010000100001000011111', M: '10001110111010110101100011000110001',
  N: '10001110011010110011100011000110001', O: '01110100011000110001100011000101110', P: '11110100011000111110100001000010000',
  R: '11110100011000111110101001001010001', S: '01111100001000001110000010000111110', T: '11111001000010000100001000010000100',
  U: '10001100011000110001100011000101110', V: '10001100011000110001100010101000100', W: '10001100011000110101101011101110001',
  Y: '10001100010101000100001000010000100', ' ': '00000000000000000000000000000000000', '!': '00100001000010000100001000000000100',
};

function title(c, text, x, y, size, colour) {
  let cx = x;
  for (const ch of text) {
    const g = GLYPHS[ch] || GLYPHS[' '];
    for (let i = 0; i < 35; i++) if (g[i] === '1') c.rect(cx + (i % 5) * size, y + Math.floor(i / 5) * size, size, size, colour);
    cx += 6 * size;
  }
}

const BANNER_TITLES = { 1: 'SPRING TICKETS', 2: 'RANKING NOW', 3: 'NEW BOOTHS', 4: 'ENDED' };

// A banner: its title on a plate, and a scene of a claw over a pile of prizes.
function bannerPicture(id, colour) {
  const back = colour || colourFor(id);
  const c = new Canvas(750, 250, back);
  for (let x = -250; x < 750; x += 80) c.line(x, 250, x + 250, 0, 14, '#ffffff');
  c.roundRect(24, 40, 430, 170, 28, '#ffffff');
  const text = BANNER_TITLES[id] || `EVENT ${id}`;
  const words = text.split(' ');
  words.forEach((w, i) => title(c, w, 52, 64 + i * 70 - (words.length === 1 ? -35 : 0), 8, back));
  // The scene: a rail, a cable, a claw, and prizes in the machine's bin.
  c.roundRect(480, 20, 250, 210, 24, '#fff7f0');
  c.rect(490, 40, 230, 10, '#555555');
  c.rect(600, 50, 8, 60, '#777777');
  c.line(604, 110, 576, 146, 8, '#555555');
  c.line(604, 110, 632, 146, 8, '#555555');
  c.circle(604, 110, 10, '#ffb400');
  c.rect(490, 196, 230, 24, '#f0e0d0');
  c.circle(530, 180, 24, '#2a9df4');
  c.circle(516, 158, 9, '#2a9df4');
  c.circle(544, 158, 9, '#2a9df4');
  c.roundRect(566, 160, 48, 40, 10, '#3cb371');
  c.circle(650, 176, 26, back);
  c.polygon([[686, 198], [700, 150], [714, 198]], '#ffb400');
  return c.toPng();
}

function tutorialPicture() {
  const c = new Canvas(375, 667, '#fdf2f6');
  c.rect(20, 20, 335, 90, '#ff215d');
  // A crane over a prize: rail, cable, claw.
  c.rect(40, 170, 295, 14, '#555555');
  c.rect(183, 184, 8, 150, '#777777');
  c.line(187, 334, 150, 390, 10, '#555555');
  c.line(187, 334, 224, 390, 10, '#555555');
  c.circle(187, 470, 55, '#2a9df4');
  for (let i = 0; i < 3; i++) c.circle(127 + i * 60, 600, 22, i === 0 ? '#ff215d' : '#cccccc');
  return c.toPng();
}

function emptyListPicture() {
  const c = new Canvas(512, 512, '#f4f4f4');
  c.circle(256, 256, 160, '#dddddd');
  c.circle(256, 256, 130, '#f4f4f4');
  c.line(170, 170, 342, 342, 30, '#bbbbbb');
  return c.toPng();
}

function once(key, make) {
  if (!cache.has(key)) cache.set(key, make());
  return cache.get(key);
}

// Answers the PNG for an image path, or null when there is none.
function imageFor(state, p) {
  let m;
  if ((m = /^\/images\/prizes\/(\d{1,6})\.png$/.exec(p))) {
    const id = Number(m[1]);
    const prize = state.prize(id);
    return prize ? once(`prize:${id}`, () => prizePicture(id, prize.picture)) : null;
  }
  if ((m = /^\/images\/banners\/(\d{1,6})\.png$/.exec(p))) {
    const ev = state.events.find((e) => e.id === Number(m[1]));
    return ev ? once(`banner:${ev.id}`, () => bannerPicture(ev.id, ev.color)) : null;
  }
  if (p === '/images/tutorial.png') return once('tutorial', tutorialPicture);
  if (p === '/images/not_prize.png') return once('empty', emptyListPicture);
  return null;
}

module.exports = { imageFor };
