'use strict';
// A small rasteriser for the booth cameras: a crane scene (back wall, floor,
// prize chute, prizes, the claw on its cable) drawn into an RGB24 frame from
// the front, the side or the top. Plain rectangles and thick lines only, so
// a frame costs a few milliseconds.

const CAMERA_FRONT = 1;
const CAMERA_SIDE = 2;
const CAMERA_TOP = 3;

const WALLS = { [CAMERA_FRONT]: [24, 34, 84], [CAMERA_SIDE]: [22, 70, 44], [CAMERA_TOP]: [66, 30, 74] };
const PRIZE_COLOURS = [[236, 88, 120], [250, 204, 64], [96, 200, 240], [150, 230, 120], [255, 150, 60]];

class Canvas {
  constructor(width, height) {
    this.width = width;
    this.height = height;
    this.pixels = Buffer.alloc(width * height * 3);
    this.pattern = Buffer.alloc(3);
  }

  rect(x0, y0, x1, y1, [r, g, b]) {
    const w = this.width;
    const xa = Math.max(0, Math.round(Math.min(x0, x1)));
    const xb = Math.min(w, Math.round(Math.max(x0, x1)));
    const ya = Math.max(0, Math.round(Math.min(y0, y1)));
    const yb = Math.min(this.height, Math.round(Math.max(y0, y1)));
    if (xa >= xb || ya >= yb) return;
    this.pattern[0] = r;
    this.pattern[1] = g;
    this.pattern[2] = b;
    for (let y = ya; y < yb; y++) this.pixels.fill(this.pattern, (y * w + xa) * 3, (y * w + xb) * 3);
  }

  line(x0, y0, x1, y1, thickness, colour) {
    const steps = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0) / Math.max(1, thickness / 2)));
    const h = thickness / 2;
    for (let i = 0; i <= steps; i++) {
      const x = x0 + ((x1 - x0) * i) / steps;
      const y = y0 + ((y1 - y0) * i) / steps;
      this.rect(x - h, y - h, x + h, y + h, colour);
    }
  }
}

// Four prizes per booth, placed the same way every time for a booth.
function prizesFor(boothId) {
  const out = [];
  let seed = boothId * 2654435761 % 4294967296;
  const rnd = () => {
    seed = (seed * 1664525 + 1013904223) % 4294967296;
    return seed / 4294967296;
  };
  for (let i = 0; i < 4; i++) {
    out.push({ x: 0.3 + 0.6 * rnd(), z: 0.2 + 0.7 * rnd(), size: 0.08 + 0.06 * rnd(), colour: PRIZE_COLOURS[(boothId + i) % 5] });
  }
  return out;
}

// Draws one frame. `scene`: { boothId, camera, claw: {x, z, drop, armL, armR}, faulty, prizes, frame }.
function drawScene(canvas, scene) {
  const { width: W, height: H } = canvas;
  if (scene.faulty) {
    // No signal: grey bars that crawl, so a stuck picture is visible too.
    const band = Math.max(4, Math.round(H / 12));
    for (let y = 0; y < H; y += band) {
      const v = ((y / band + (scene.frame || 0)) % 2) ? 90 : 140;
      canvas.rect(0, y, W, y + band, [v, v, v]);
    }
    return canvas.pixels;
  }
  const camera = scene.camera;
  const claw = scene.claw;
  canvas.rect(0, 0, W, H, WALLS[camera] || WALLS[CAMERA_FRONT]);
  const prizes = scene.prizes || prizesFor(scene.boothId);
  if (camera === CAMERA_TOP) {
    // Plan view: floor, chute in the front-left corner, prizes, claw cross.
    const m = W * 0.08;
    const px = (x) => m + x * (W - 2 * m);
    const py = (z) => H - m - z * (H - 2 * m);
    canvas.rect(m, m, W - m, H - m, [196, 176, 140]);
    canvas.rect(m, H - m - H * 0.2, m + W * 0.18, H - m, [20, 20, 20]);
    for (const p of prizes) {
      const s = p.size * W * 0.5;
      canvas.rect(px(p.x) - s, py(p.z) - s, px(p.x) + s, py(p.z) + s, p.colour);
    }
    const cx = px(claw.x);
    const cy = py(claw.z);
    const r = W * (0.03 + 0.03 * claw.armL);
    canvas.line(cx - r, cy, cx + r, cy, 6, [230, 230, 235]);
    canvas.line(cx, cy - r, cx, cy + r, 6, [230, 230, 235]);
    canvas.rect(cx - 5, cy - 5, cx + 5, cy + 5, [255, 60, 60]);
    return canvas.pixels;
  }
  // Front view uses x across, the side view uses depth (z) across.
  const across = (p) => (camera === CAMERA_SIDE ? p.z : p.x);
  const floorY = H * 0.78;
  const m = W * 0.06;
  const px = (v) => m + v * (W - 2 * m);
  canvas.rect(0, floorY, W, H, [196, 176, 140]);
  canvas.rect(0, H * 0.06, W, H * 0.085, [150, 150, 160]); // rail
  if (camera === CAMERA_FRONT) canvas.rect(0, floorY, W * 0.16, H, [20, 20, 20]); // chute
  else canvas.rect(W * 0.84, floorY - H * 0.12, W * 0.86, floorY, [200, 200, 210]); // back panel edge
  for (const p of prizes) {
    const s = p.size * W * 0.5;
    const x = px(across(p));
    canvas.rect(x - s, floorY - 2 * s, x + s, floorY, p.colour);
  }
  const cx = px(camera === CAMERA_SIDE ? claw.z : claw.x);
  const top = H * 0.085;
  const cy = top + H * 0.12 + claw.drop * (floorY - top - H * 0.22);
  canvas.line(cx, top, cx, cy, 3, [40, 40, 40]); // cable
  canvas.rect(cx - W * 0.03, cy, cx + W * 0.03, cy + H * 0.04, [220, 220, 228]); // claw head
  const armLen = H * 0.1;
  const spreadL = 0.3 + 0.9 * claw.armL;
  const spreadR = 0.3 + 0.9 * claw.armR;
  const ay = cy + H * 0.04;
  canvas.line(cx - W * 0.02, ay, cx - W * 0.02 - armLen * Math.sin(spreadL), ay + armLen * Math.cos(spreadL), 5, [235, 200, 70]);
  canvas.line(cx + W * 0.02, ay, cx + W * 0.02 + armLen * Math.sin(spreadR), ay + armLen * Math.cos(spreadR), 5, [235, 200, 70]);
  return canvas.pixels;
}

module.exports = { Canvas, drawScene, prizesFor, CAMERA_FRONT, CAMERA_SIDE, CAMERA_TOP };
