'use strict';
// Pictures the arcade draws for itself: prizes, banners, the tutorial and
// the empty-list picture. Each is made once and kept.
const { Canvas } = require('./png');

const PALETTE = ['#ff215d', '#2a9df4', '#3cb371', '#ffb400', '#8e44ad', '#e67e22', '#16a085', '#c0392b'];
const cache = new Map();

function colourFor(n) {
  return PALETTE[Math.abs(n) % PALETTE.length];
}

function prizePicture(id) {
  const c = new Canvas(256, 256, '#fff7f0');
  const colour = colourFor(id);
  c.rect(0, 200, 256, 56, '#f0e0d0');
  c.circle(128, 120, 70, colour);           // body
  c.circle(78, 62, 24, colour);              // ears
  c.circle(178, 62, 24, colour);
  c.circle(104, 108, 9, '#222222');          // eyes
  c.circle(152, 108, 9, '#222222');
  c.rect(108, 146, 40, 8, '#222222');        // mouth
  for (let i = 0; i < (id % 5) + 1; i++) c.circle(30 + i * 22, 228, 7, '#ffffff'); // id dots
  return c.toPng();
}

function bannerPicture(id, colour) {
  const c = new Canvas(750, 250, colour || colourFor(id));
  for (let x = -250; x < 750; x += 80) c.line(x, 250, x + 250, 0, 18, '#ffffff');
  c.rect(40, 70, 670, 110, '#ffffff');
  c.circle(120, 125, 40, colour || colourFor(id));
  for (let i = 0; i < id; i++) c.rect(200 + i * 60, 105, 40, 40, '#333333');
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
    return state.prize(id) ? once(`prize:${id}`, () => prizePicture(id)) : null;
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
