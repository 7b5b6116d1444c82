'use strict';
// A small GIF89a encoder for the arcade's animated badges: frames drawn on the
// RGB canvas of png.js, one shared palette, looping forever.
const { Canvas } = require('./png');

const MIN_CODE_SIZE = 8;

// LZW with variable code sizes, as GIF decoders expect it.
function lzw(indices) {
  const clear = 1 << MIN_CODE_SIZE;
  const eoi = clear + 1;
  let codeSize = MIN_CODE_SIZE + 1;
  let next = eoi + 1;
  let table = new Map();
  const out = [];
  let acc = 0;
  let bits = 0;
  const emit = (code) => {
    acc |= code << bits;
    bits += codeSize;
    while (bits >= 8) {
      out.push(acc & 0xff);
      acc >>>= 8;
      bits -= 8;
    }
  };
  emit(clear);
  let prefix = indices[0];
  for (let i = 1; i < indices.length; i++) {
    const k = indices[i];
    const key = prefix * 256 + k;
    const found = table.get(key);
    if (found !== undefined) {
      prefix = found;
      continue;
    }
    emit(prefix);
    if (next === 4096) {
      emit(clear);
      table = new Map();
      codeSize = MIN_CODE_SIZE + 1;
      next = eoi + 1;
    } else {
      // The decoder widens its codes one entry later than the table grows.
      if (next >= (1 << codeSize)) codeSize++;
      table.set(key, next++);
    }
    prefix = k;
  }
  emit(prefix);
  emit(eoi);
  if (bits > 0) out.push(acc & 0xff);
  return Buffer.from(out);
}

function subBlocks(data) {
  const parts = [];
  for (let i = 0; i < data.length; i += 255) {
    const piece = data.subarray(i, i + 255);
    parts.push(Buffer.from([piece.length]), piece);
  }
  parts.push(Buffer.from([0]));
  return Buffer.concat(parts);
}

function u16(v) {
  const b = Buffer.alloc(2);
  b.writeUInt16LE(v);
  return b;
}

// frames: Canvas objects of one size; delayCs: time per frame in 1/100 s.
function encodeGif(frames, delayCs = 20) {
  if (!frames.length) throw new Error('a GIF needs a frame');
  const { width, height } = frames[0];
  const palette = new Map();
  const indexed = frames.map((f) => {
    if (f.width !== width || f.height !== height) throw new Error('frames differ in size');
    const idx = Buffer.alloc(width * height);
    for (let p = 0; p < width * height; p++) {
      const rgb = (f.pixels[p * 3] << 16) | (f.pixels[p * 3 + 1] << 8) | f.pixels[p * 3 + 2];
      let i = palette.get(rgb);
      if (i === undefined) {
        if (palette.size === 256) throw new Error('more than 256 colours');
        i = palette.size;
        palette.set(rgb, i);
      }
      idx[p] = i;
    }
    return idx;
  });
  const table = Buffer.alloc(256 * 3);
  for (const [rgb, i] of palette) {
    table[i * 3] = rgb >> 16;
    table[i * 3 + 1] = (rgb >> 8) & 0xff;
    table[i * 3 + 2] = rgb & 0xff;
  }
  const parts = [
    Buffer.from('GIF89a', 'ascii'), u16(width), u16(height), Buffer.from([0xf7, 0, 0]), table,
    // Loop forever.
    Buffer.from([0x21, 0xff, 0x0b]), Buffer.from('NETSCAPE2.0', 'ascii'), Buffer.from([3, 1, 0, 0, 0]),
  ];
  for (const idx of indexed) {
    parts.push(Buffer.from([0x21, 0xf9, 4, 0x04]), u16(delayCs), Buffer.from([0, 0]));
    parts.push(Buffer.from([0x2c]), u16(0), u16(0), u16(width), u16(height), Buffer.from([0]));
    parts.push(Buffer.from([MIN_CODE_SIZE]), subBlocks(lzw(idx)));
  }
  parts.push(Buffer.from([0x3b]));
  return Buffer.concat(parts);
}

module.exports = { encodeGif, Canvas };
