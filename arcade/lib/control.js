'use strict';
// Test and demo controls under "/__control/", answered only to loopback
// peers. Bodies are JSON objects; answers are JSON.
const { HttpError, parseJsonObject } = require('./http');
const { DAY_MS, dayKey, own } = require('./util');
const { catalogueFillControl } = require('./catalogue-fill');
const { bonusControl } = require('./bonus-control');

const PREFIX = '/__control';
const LOOPBACK = new Set(['127.0.0.1', '::1', '::ffff:127.0.0.1']);
const { STORE_OUTCOMES, STORE_GRANTS, setShelf, setServices } = require('./store');
const { setOfferwall } = require('./offerwall');
const VERSION_MODES = new Set(['none', 'optional', 'force']);

function isLoopback(req) {
  return LOOPBACK.has(req.socket.remoteAddress);
}

function bad(message) {
  return new HttpError(400, 'BAD_CONTROL', message);
}

function publicAccount(state, a) {
  return {
    id: a.id, name: a.name, uuid: a.uuid, app_key: a.app_key, login_type: a.login_type, status: a.status,
    lang: a.lang, mail: a.mail, points: a.points, birthday: a.birthday, ticket_auto_use: a.ticket_auto_use,
    sms_check: a.sms_check, subscription: a.subscription, first_delivery: a.first_delivery,
    tickets: state.validTickets(a).map((t) => ({ id: t.id, kind: t.kind, limitDate: state.formatDate(t.expiresAt) })),
    spent_this_month: state.spentThisMonth(a), offerwall_pending: [...a.offerwall_pending],
  };
}

function clockView(state) {
  return { now: new Date(state.now()).toISOString(), offset_ms: state.clockOffsetMs, day: dayKey(state.now()) };
}

const msField = (v) => Number.isInteger(v) && v >= 0 && v <= 24 * 3600 * 1000;

// Even, as 4:2:0 video needs; 0 means the arcade's default.
const videoSide = (v) => Number.isInteger(v) && v % 2 === 0 && (v === 0 || (v >= 16 && v <= 1920));

const BOOTH_FIELDS = {
  booth_play_status: (v) => typeof v === 'string' && v.length <= 16,
  is_limited_booth: (v) => typeof v === 'boolean',
  limited_user_id: Number.isInteger,
  is_assist_booth: (v) => typeof v === 'boolean',
  assisted_user_id: Number.isInteger,
  is_payment_limited_booth: (v) => typeof v === 'boolean',
  hide_top_button: (v) => typeof v === 'boolean',
  continue_limit: Number.isInteger,
  play_point: Number.isInteger,
  play_ticket: Number.isInteger,
  reserve_count: Number.isInteger,
  side_button: (v) => typeof v === 'string' && v.length <= 16,
  play_payments: (v) => Array.isArray(v) && v.every((x) => typeof x === 'string'),
  cameras: (v) => Array.isArray(v) && v.every((c) => c && Number.isInteger(c.cameraNo) && typeof c.status === 'boolean'),
  stock: Number.isInteger,
  win_chance: (v) => typeof v === 'number' && v >= 0 && v <= 1,
  game_mode: (v) => typeof v === 'string' && v.length <= 16,
  assist_points: (v) => Number.isInteger(v) && v >= 0,
  starting_time_ms: msField,
  play_time_ms: msField,
  move_time_ms: msField,
  drop_ms: msField,
  refill_ms: msField,
  continue_time_ms: msField,
  keep_time_ms: msField,
  video_width: videoSide,
  video_height: videoSide,
};

const ACCOUNT_FIELDS = {
  points: Number.isInteger,
  status: (v) => v === 'active' || v === 'quit',
  login_type: (v) => ['guest', 'normal', 'sns'].includes(v),
  birthday: (v) => v === null || (typeof v === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(v)),
  sms_check: (v) => typeof v === 'boolean',
  subscription: (v) => typeof v === 'boolean',
  first_delivery: (v) => typeof v === 'boolean',
  ticket_auto_use: (v) => typeof v === 'boolean',
  // Yen spent before the arcade's own purchase records (the lifetime purchase amount).
  earlier_spent_yen: (v) => Number.isInteger(v) && v >= 0 && v <= 100000000,
};

function applyFields(target, body, fields) {
  for (const [key, value] of Object.entries(body)) {
    const check = own(fields, key);
    if (!check) throw bad(`unknown field "${key}"`);
    if (!check(value)) throw bad(`bad value for "${key}"`);
  }
  for (const [key, value] of Object.entries(body)) target[key] = value;
}

function needAccount(state, id) {
  const account = state.account(id);
  if (!account) throw new HttpError(404, 'NOT_FOUND', `no account ${id}`);
  return account;
}

// Returns the JSON answer for a control request.
function control(arcade, method, p, query, body) {
  const { state, log, faults } = arcade;
  const route = `${method} ${p}`;
  let m;
  if (route === `GET ${PREFIX}`) {
    return {
      knobs: ['POST reset', 'GET|DELETE requests', 'GET|POST|DELETE faults', 'GET|POST clock', 'GET|POST version',
        'GET booths', 'POST booths/:id', 'GET accounts', 'GET|POST accounts/:id', 'POST tokens', 'POST offerwall',
        'GET store', 'POST store/next', 'POST store/shelf', 'POST store/services', 'POST offerwall/sandbox', 'POST store/tokens/:token', 'POST sales', 'POST tutorial', 'POST uuids/stale', 'GET|POST bonuses',
        'GET play/clients', 'POST play/drop', 'POST play/emit', 'GET streams', 'POST streams/emit', 'GET booths/:id/machine',
        'POST booths/:id/maintenance', 'POST booths/:id/sold_out', 'POST booths/:id/refill', 'POST booths/:id/result',
        'POST booths/:id/assist', 'POST booths/:id/cameras/:n'],
    };
  }
  if (route === `POST ${PREFIX}/reset`) {
    // The seed is laid out relative to the clock, so a reset may also name
    // the moment it happens at.
    if (typeof body.now === 'string') {
      if (Number.isNaN(Date.parse(body.now))) throw bad('now must be a date');
      state.clockOffsetMs = Date.parse(body.now) - Date.now();
    } else {
      state.clockOffsetMs = 0;
    }
    state.reset();
    log.clear();
    faults.clear();
    if (arcade.timers) arcade.timers.clear();
    if (arcade.play) arcade.play.reset();
    if (arcade.video) arcade.video.reset();
    if (arcade.pictureDelays) arcade.pictureDelays.clear();
    if (arcade.signin) arcade.signin.reset();
    return { result: true, clock: clockView(state) };
  }
  if (p === `${PREFIX}/signin` && arcade.signin) return arcade.signin.control(method, body);
  if (route === `GET ${PREFIX}/requests`) {
    return { requests: log.list({ contains: query.get('contains'), since: Number(query.get('since')) || 0 }) };
  }
  if (route === `DELETE ${PREFIX}/requests`) {
    log.clear();
    return { result: true };
  }
  if (route === `GET ${PREFIX}/faults`) return { faults: faults.rules };
  if (route === `DELETE ${PREFIX}/faults`) {
    faults.clear();
    return { result: true };
  }
  if (route === `POST ${PREFIX}/faults`) {
    try {
      return { fault: faults.add(body) };
    } catch (e) {
      throw bad(e.message);
    }
  }
  if (route === `GET ${PREFIX}/clock`) return clockView(state);
  if (route === `POST ${PREFIX}/clock`) {
    if (Number.isFinite(body.offset_ms)) state.clockOffsetMs = body.offset_ms;
    else if (Number.isFinite(body.advance_ms)) state.clockOffsetMs += body.advance_ms;
    else if (Number.isFinite(body.advance_days)) state.clockOffsetMs += body.advance_days * DAY_MS;
    else if (typeof body.now === 'string' && !Number.isNaN(Date.parse(body.now))) {
      state.clockOffsetMs = Date.parse(body.now) - Date.now();
    } else throw bad('give offset_ms, advance_ms, advance_days or now');
    if (arcade.timers) arcade.timers.poke();
    return clockView(state);
  }
  if (route === `GET ${PREFIX}/version`) return state.version;
  if (route === `POST ${PREFIX}/version`) {
    if (!VERSION_MODES.has(body.mode)) throw bad('mode must be none, optional or force');
    state.version.mode = body.mode;
    if (typeof body.notForceVersion === 'string') state.version.notForceVersion = body.notForceVersion;
    if (typeof body.storeUrl === 'string') state.version.storeUrl = body.storeUrl;
    return state.version;
  }
  if (route === `GET ${PREFIX}/booths`) return { booths: [...state.booths.values()] };
  if (method === 'POST' && (m = /^\/__control\/booths\/(\d{1,9})$/.exec(p))) {
    const booth = state.booths.get(Number(m[1])); // digits only: the pattern is strict
    if (!booth) throw new HttpError(404, 'NOT_FOUND', `no booth ${m[1]}`);
    applyFields(booth, body, BOOTH_FIELDS);
    if (arcade.play) arcade.play.boothChanged(booth);
    return { booth };
  }
  if (route === `GET ${PREFIX}/accounts`) {
    return { accounts: [...state.accounts.values()].map((a) => publicAccount(state, a)) };
  }
  if ((m = /^\/__control\/accounts\/(\d{1,9})$/.exec(p))) {
    const account = needAccount(state, m[1]);
    if (method === 'POST') applyFields(account, body, ACCOUNT_FIELDS);
    else if (method !== 'GET') throw new HttpError(405, 'METHOD_NOT_ALLOWED', 'GET or POST');
    return { account: publicAccount(state, account) };
  }
  if (route === `POST ${PREFIX}/tokens`) {
    const account = needAccount(state, body.account);
    const token = state.issueToken(account);
    if (Number.isFinite(body.expires_in_hours)) {
      state.tokens.get(token).expiresAt = state.now() + body.expires_in_hours * 3600 * 1000;
    }
    return { token };
  }
  if (route === `POST ${PREFIX}/offerwall`) {
    const account = needAccount(state, body.account);
    if (!Array.isArray(body.points) || !body.points.every((n) => Number.isInteger(n) && n >= 0)) {
      throw bad('points must be a list of whole numbers');
    }
    account.offerwall_pending.push(...body.points);
    account.points += body.points.reduce((s, n) => s + n, 0);
    return { account: publicAccount(state, account) };
  }
  if (route === `GET ${PREFIX}/store`) {
    return { next: [...state.storeNextOutcomes], ledger: [...state.storeLedger.values()] };
  }
  if (route === `POST ${PREFIX}/store/shelf`) return setShelf(state, body);
  if (route === `POST ${PREFIX}/store/services`) return setServices(state, body);
  if (route === `POST ${PREFIX}/offerwall/sandbox`) return setOfferwall(state, body);
  if (route === `POST ${PREFIX}/store/next`) {
    if (!STORE_OUTCOMES.has(body.outcome)) throw bad(`outcome must be one of ${[...STORE_OUTCOMES].join(', ')}`);
    state.storeNextOutcomes.push(body.outcome);
    return { next: [...state.storeNextOutcomes] };
  }
  if (method === 'POST' && (m = /^\/__control\/store\/tokens\/([A-Za-z0-9._-]{1,100})$/.exec(p))) {
    const entry = state.storeLedger.get(m[1]);
    if (!entry) throw new HttpError(404, 'NOT_FOUND', 'no such purchase token');
    if (!STORE_GRANTS.has(body.outcome)) throw bad('outcome must be purchased, pending, cancelled or PU');
    entry.outcome = body.outcome;
    return { entry };
  }
  if (route === `POST ${PREFIX}/sales`) {
    const hhmm = /^\d{1,2}:\d{2}$/;
    if (!hhmm.test(body.start || '') || !hhmm.test(body.end || '')) throw bad('start and end are "HH:MM"');
    state.catalogue.sales_hours = { start: body.start, end: body.end };
    return state.catalogue.sales_hours;
  }
  if (route === `POST ${PREFIX}/tutorial`) {
    if (typeof body.enabled !== 'boolean') throw bad('enabled must be true or false');
    state.tutorial = body.enabled;
    return { enabled: state.tutorial };
  }
  if (route === `POST ${PREFIX}/uuids/stale`) {
    if (typeof body.uuid !== 'string') throw bad('uuid must be a string');
    state.staleUuids.add(body.uuid.toLowerCase());
    return { stale: [...state.staleUuids] };
  }
  if (route === `POST ${PREFIX}/catalogue/fill`) return catalogueFillControl(state, body);
  const bonusAnswer = bonusControl(state, method, p, body);
  if (bonusAnswer) return bonusAnswer;
  const channelAnswer = boothControl(arcade, method, p, body);
  if (channelAnswer) return channelAnswer;
  if (arcade.pictureDelays && p.startsWith(`${PREFIX}/images`)) {
    const answer = arcade.pictureDelays.control(method, p.slice(PREFIX.length), body);
    if (answer) return answer;
  }
  throw new HttpError(404, 'NOT_FOUND', `no control ${route}`);
}

const MAX_EMITS = 10000;

// {event, data?, base64?} or {events: [...]}: `data` goes as JSON, `base64` as binary bytes.
function emitList(body) {
  const list = body.events === undefined ? [body] : body.events;
  if (!Array.isArray(list) || list.length === 0 || list.length > MAX_EMITS) throw bad(`events must be a list of 1..${MAX_EMITS}`);
  return list.map((e) => {
    if (e === null || typeof e !== 'object') throw bad('each event must be an object');
    if (typeof e.event !== 'string' || e.event === '' || e.event.length > 64) throw bad('event must be a name');
    if (e.base64 !== undefined) {
      if (typeof e.base64 !== 'string') throw bad('base64 must be a string');
      return { event: e.event, args: [Buffer.from(e.base64, 'base64')] };
    }
    return { event: e.event, args: e.data === undefined ? [] : [e.data] };
  });
}

// Controls of the play and video channels: the machine behind each booth.
function boothControl(arcade, method, p, body) {
  const { play, video } = arcade;
  if (!play) return null;
  let m;
  if (method === 'GET' && p === `${PREFIX}/play/clients`) return { clients: play.clients() };
  if (method === 'POST' && p === `${PREFIX}/play/drop`) {
    const dropped = [];
    for (const s of play.io.sockets.sockets.values()) {
      if ((body.client && s.id === body.client) || (Number.isInteger(body.account) && s.data.accountId === body.account)) {
        dropped.push(s.id);
        s.disconnect(true);
      }
    }
    return { dropped };
  }
  if (method === 'POST' && p === `${PREFIX}/play/emit`) {
    // Any event (or a list of them), to one client, one booth's room or everyone.
    const events = emitList(body);
    let to;
    if (typeof body.client === 'string') {
      to = play.io.sockets.sockets.get(body.client);
      if (!to) throw new HttpError(404, 'NOT_FOUND', 'no such client');
    } else if (Number.isInteger(body.booth)) {
      const machine = play.machineById(body.booth);
      if (!machine) throw new HttpError(404, 'NOT_FOUND', `no booth ${body.booth}`);
      to = play.io.to(machine.room);
    } else {
      to = play.io;
    }
    for (const e of events) to.emit(e.event, ...e.args);
    return { result: true, sent: events.length };
  }
  if (method === 'GET' && p === `${PREFIX}/streams`) return { streams: video ? video.view() : [] };
  if (method === 'POST' && p === `${PREFIX}/streams/emit`) {
    // Any event (or a list) to the viewers of one station, or of every station.
    if (!video) throw new HttpError(404, 'NOT_FOUND', 'no video channel');
    if (body.station !== undefined && !Number.isInteger(body.station)) throw bad('station must be a whole number');
    const events = emitList(body);
    let viewers = 0;
    for (const station of video.stations.values()) {
      if (body.station !== undefined && station.stationNo !== body.station) continue;
      for (const viewer of station.viewers) {
        viewers += 1;
        for (const e of events) viewer.socket.emit(e.event, ...e.args);
      }
    }
    return { result: true, sent: events.length, viewers };
  }
  if (!(m = /^\/__control\/booths\/(\d{1,9})\/([a-z_]+)(?:\/(\d{1,2}))?$/.exec(p))) return null;
  const machine = play.machineById(m[1]);
  if (!machine) throw new HttpError(404, 'NOT_FOUND', `no booth ${m[1]}`);
  const booth = machine.booth;
  const action = `${method} ${m[2]}`;
  if (action === 'GET machine') return { machine: machine.view() };
  if (action === 'POST maintenance') {
    if (typeof body.on !== 'boolean') throw bad('on must be true or false');
    machine.setStatus(body.on ? (body.sys ? 'sys_maintenance' : 'maintenance') : 'ready');
    return { machine: machine.view() };
  }
  if (action === 'POST sold_out') {
    booth.stock = 0;
    machine.toRoom('count', machine.stockPayload());
    machine.setStatus('sold_out');
    return { machine: machine.view() };
  }
  if (action === 'POST refill') {
    const stock = body.stock === undefined ? 5 : body.stock;
    if (!Number.isInteger(stock) || stock < 0) throw bad('stock must be a whole number');
    machine.refill(stock, body.done === true);
    return { machine: machine.view() };
  }
  if (action === 'POST result') {
    if (body.result !== 'win' && body.result !== 'lose') throw bad('result must be win or lose');
    const count = body.count === undefined ? 1 : body.count;
    if (!Number.isInteger(count) || count < 1 || count > 100) throw bad('count must be 1..100');
    for (let i = 0; i < count; i++) machine.forced.push(body.result);
    return { machine: machine.view() };
  }
  if (action === 'POST assist') {
    if (body.end === true) {
      machine.endAssist();
    } else {
      if (!Number.isInteger(body.account) || !Number.isFinite(body.ratio)) throw bad('give account and ratio');
      machine.assistSpent.set(body.account, Math.ceil((body.ratio * booth.assist_points) / 100));
    }
    return { machine: machine.view() };
  }
  if (action === 'POST cameras' && m[3]) {
    const camera = booth.cameras.find((c) => c.cameraNo === Number(m[3]));
    if (!camera) throw new HttpError(404, 'NOT_FOUND', `no camera ${m[3]}`);
    if (typeof body.status !== 'boolean') throw bad('status must be true or false');
    camera.status = body.status;
    machine.cameraChanged(camera.cameraNo, camera.status);
    return { cameras: booth.cameras };
  }
  return null;
}

const JSON_TYPE = /^application\/json\s*(;|$)/i;

// A loopback peer may still be a browser driven by a web page: a cross-site request carries an
// Origin, a DNS-rebound one a foreign Host, a form post a form content type. Tests send none.
// A body, if any, must say it is JSON.
function refusal(arcade, req, body) {
  if (!isLoopback(req)) return 'control is for loopback peers only';
  if (req.headers.origin !== undefined) return 'control refuses requests from web pages (Origin)';
  if (req.headers.host !== `127.0.0.1:${arcade.port}`) return `control answers only Host 127.0.0.1:${arcade.port}`;
  const type = req.headers['content-type'];
  if ((type !== undefined || body.length > 0) && !JSON_TYPE.test(type || '')) {
    return 'control takes Content-Type application/json';
  }
  return null;
}

function handleControl(arcade, ctx) {
  const refused = refusal(arcade, ctx.req, ctx.bodyBuffer);
  if (refused) throw new HttpError(403, 'FORBIDDEN', refused);
  const text = ctx.bodyBuffer.toString('utf8');
  const body = ctx.req.method === 'POST' ? (text.trim() === '' ? {} : parseJsonObject(text)) : {};
  return control(arcade, ctx.req.method, ctx.target.path, ctx.target.query, body);
}

module.exports = { PREFIX, handleControl, isLoopback };
