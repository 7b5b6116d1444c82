'use strict';
// Small helpers shared by the arcade modules.
const crypto = require('node:crypto');

const JST_OFFSET_MS = 9 * 3600 * 1000;
const DAY_MS = 24 * 3600 * 1000;

function randomHex(bytes) {
  return crypto.randomBytes(bytes).toString('hex');
}

// The operator's business day is the Japanese calendar day.
function dayKey(ms) {
  return new Date(ms + JST_OFFSET_MS).toISOString().slice(0, 10);
}

function monthKey(ms) {
  return new Date(ms + JST_OFFSET_MS).toISOString().slice(0, 7);
}

function pad2(n) {
  return String(n).padStart(2, '0');
}

// "yyyy/MM/dd HH:mm" in Japanese time, the form the client shows as sent.
function formatJst(ms) {
  const d = new Date(ms + JST_OFFSET_MS);
  return `${d.getUTCFullYear()}/${pad2(d.getUTCMonth() + 1)}/${pad2(d.getUTCDate())} ` +
    `${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}`;
}

function jstMinutesOfDay(ms) {
  const d = new Date(ms + JST_OFFSET_MS);
  return d.getUTCHours() * 60 + d.getUTCMinutes();
}

function escapeHtml(value) {
  return String(value ?? '')
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&#39;');
}

// decodeURIComponent that answers null instead of throwing on bad escapes.
function safeDecode(text, plusIsSpace) {
  try {
    return decodeURIComponent(plusIsSpace ? text.replace(/\+/g, ' ') : text);
  } catch {
    return null;
  }
}

// A table entry the client names: own properties only, so "__proto__" or "toString" are
// unknown names rather than the prototype's.
function own(table, key) {
  return table !== null && table !== undefined && Object.hasOwn(table, key) ? table[key] : undefined;
}

// A whole number written plainly ("101", not "101abc", "1e2" or " 7"); null otherwise.
function strictInt(value) {
  if (Number.isInteger(value)) return Number.isSafeInteger(value) ? value : null;
  if (typeof value !== 'string' || !/^-?\d{1,15}$/.test(value)) return null;
  return Number(value);
}

function deepCopy(value) {
  return JSON.parse(JSON.stringify(value));
}

module.exports = {
  DAY_MS, JST_OFFSET_MS, randomHex, dayKey, monthKey, formatJst, jstMinutesOfDay,
  escapeHtml, safeDecode, deepCopy, own, strictInt,
};
