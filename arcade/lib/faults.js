'use strict';
// Injected faults: the next N requests whose path matches answer a given
// status, hang (never answer) or drop the connection.
const { normalisePath } = require('./http');

const MODES = new Set(['status', 'hang', 'drop']);

class Faults {
  constructor() {
    this.rules = [];
    this.nextId = 1;
  }

  // `path` is matched against the request path without query and trailing
  // slash; a trailing "*" makes it a prefix.
  add({ path, count = 1, mode = 'status', status = 500, body }) {
    if (typeof path !== 'string' || !path.startsWith('/')) throw new Error('path must start with "/"');
    if (!MODES.has(mode)) throw new Error('mode must be status, hang or drop');
    if (!Number.isInteger(count) || count < 1 || count > 10000) throw new Error('count must be 1..10000');
    if (mode === 'status' && !(Number.isInteger(status) && status >= 100 && status <= 599)) {
      throw new Error('status must be 100..599');
    }
    const prefix = path.endsWith('*');
    const rule = {
      id: this.nextId++, path: prefix ? path.slice(0, -1) : normalisePath(path), prefix, remaining: count, mode, status,
      body: body === undefined ? undefined : String(body),
    };
    this.rules.push(rule);
    return rule;
  }

  take(reqPath) {
    const rule = this.rules.find((r) => (r.prefix ? reqPath.startsWith(r.path) : reqPath === r.path));
    if (!rule) return null;
    rule.remaining -= 1;
    if (rule.remaining <= 0) this.rules = this.rules.filter((r) => r !== rule);
    return rule;
  }

  clear() {
    this.rules = [];
  }
}

module.exports = { Faults };
