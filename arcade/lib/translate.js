'use strict';
// The arcade answers in the language the app asks for: every string of an answer that the
// translation table knows (names, captions, tags) is swapped for the asked language's.
const TABLE = require('../seed/translations.json');

// The table's code for an app language code ("en", "zh", "zh-TW"), or null for Japanese.
function tableCode(lang) {
  const code = String(lang || '').trim();
  if (/^zh[-_](tw|hk|hant)/i.test(code)) return 'zh-TW';
  if (/^zh/i.test(code)) return 'zh';
  if (/^en/i.test(code)) return 'en';
  return null;
}

function translate(value, lang) {
  const code = tableCode(lang);
  if (!code) return value;
  const walk = (v) => {
    if (typeof v === 'string') {
      const entry = Object.hasOwn(TABLE, v) && v !== '_' ? TABLE[v] : null;
      return entry && typeof entry[code] === 'string' ? entry[code] : v;
    }
    if (Array.isArray(v)) return v.map(walk);
    if (v && typeof v === 'object') {
      const out = {};
      for (const [k, x] of Object.entries(v)) out[k] = walk(x);
      return out;
    }
    return v;
  };
  return walk(value);
}

module.exports = { translate, tableCode };
