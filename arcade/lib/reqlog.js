'use strict';
// What the client sent, kept in memory for tests to read through the
// control API. Password fields are masked; nothing here is ever printed.
const MAX_ENTRIES = 2000;
const MASKED_FIELDS = /(^|&)(password)=([^&]*)/gi;

class RequestLog {
  constructor() {
    this.entries = [];
    this.seq = 0;
  }

  add(req, body, at) {
    const text = body.toString('utf8');
    const entry = {
      seq: ++this.seq,
      time: new Date(at).toISOString(),
      method: req.method,
      url: req.url,
      headers: { ...req.headers },
      body: text.replace(MASKED_FIELDS, (all, lead, name) => `${lead}${name}=***`),
    };
    this.entries.push(entry);
    if (this.entries.length > MAX_ENTRIES) this.entries.shift();
    return entry;
  }

  list({ contains, since } = {}) {
    return this.entries.filter((e) => (!contains || e.url.includes(contains)) && (!since || e.seq > since));
  }

  clear() {
    this.entries = [];
  }
}

module.exports = { RequestLog };
