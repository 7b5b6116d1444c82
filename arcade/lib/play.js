'use strict';
// The booth play channel: Socket.IO on "/socketio" (Engine.IO 3 clients
// allowed), one machine per booth shared by every client watching it.
// Every time-out of a play runs on the arcade clock (lib/timers.js).
const { Server } = require('socket.io');
const EngineServer = require('engine.io').Server;
const { modelFor, homeClaw, clawAt } = require('./machines');
const { strictInt } = require('./util');

const PATH = '/socketio';
const MAX_QUEUE = 50;
const AUTH_WAIT_MS = 15000; // real time: a connection that never names itself

const TEXT = {
  auth: 'ログインの有効期限が切れました。再度ログインしてください。',
  booth: 'このブースには接続できません。',
  pay: 'ポイントまたはチケットが不足しています。',
  continue: 'コンティニューの受付時間を過ぎました。',
};

function isObject(v) {
  return v !== null && typeof v === 'object' && !Array.isArray(v);
}

// Ids and buttons from the wire: plain whole numbers only ("101abc" is no booth 101); 0 otherwise.
function intOf(v) {
  return strictInt(v) ?? 0;
}

function boothStatusWord(booth) {
  if (booth.booth_play_status === 'mente') return 'maintenance';
  if (booth.booth_play_status === 'sys_mente') return 'sys_maintenance';
  if (booth.booth_play_status === 'get') return 'replenish';
  if (booth.booth_play_status === 'sold_out' || booth.stock <= 0) return 'sold_out';
  return 'ready';
}

const RECORD_STATUS = { ready: '', maintenance: 'mente', sys_maintenance: 'sys_mente', replenish: 'get', sold_out: 'sold_out' };

class BoothMachine {
  constructor(channel, booth) {
    this.channel = channel;
    this.booth = booth;
    this.model = modelFor(booth.machine_id);
    this.room = `booth:${booth.booth_id}`;
    this.queue = [];
    this.phase = 'idle'; // idle, starting, playing, dropping, continue, keep, refill
    this.play = null;
    this.run = null;
    this.status = boothStatusWord(booth);
    this.forced = [];
    this.assistSpent = new Map();
    this.claw = homeClaw(booth);
    this.moving = null;
    this.timers = new Set();
    this.playSeq = 0;
    this.camera = 1;
  }

  get state() { return this.channel.state; }

  get now() { return this.channel.timers.now(); }

  after(ms, fn) {
    const t = this.channel.timers.after(ms, () => {
      this.timers.delete(t);
      fn();
    });
    this.timers.add(t);
    return t;
  }

  cancel(t) {
    if (!t) return;
    this.timers.delete(t);
    this.channel.timers.cancel(t);
  }

  stopTimers() {
    for (const t of this.timers) this.channel.timers.cancel(t);
    this.timers.clear();
  }

  // --- what the clients see ------------------------------------------------
  toRoom(event, data) { this.channel.io.to(this.room).emit(event, data); }

  toPlayer(event, data) { if (this.play && this.play.socket.connected) this.play.socket.emit(event, data); }

  audience() { return this.channel.io.sockets.adapter.rooms.get(this.room)?.size || 0; }

  stockPayload() {
    return { branch_prize: { [this.channel.wireBranch(this.booth)]: { prize_stock: Math.max(0, this.booth.stock) } } };
  }

  vipPayload() {
    const b = this.booth;
    return {
      vip_booth_status: !!b.is_limited_booth,
      assist_booth_status: !!b.is_assist_booth && b.assisted_user_id !== 0,
      vip_user_id: b.is_limited_booth && b.limited_user_id ? [b.limited_user_id] : [],
    };
  }

  statusPayload() { return { status: this.status, data: '', cameraNo: 0 }; }

  greet(socket) {
    socket.emit('data_info', { continue_limit: this.booth.continue_limit });
    socket.emit('entries', this.queue.length);
    socket.emit('count', this.stockPayload());
    socket.emit('booth_status', { maintenance: this.status === 'maintenance' || this.status === 'sys_maintenance' });
    socket.emit('status', this.statusPayload());
    socket.emit('changed_status', this.vipPayload());
    for (const c of this.booth.cameras) {
      if (!c.status) socket.emit('status', { status: 'error', data: 'camera', cameraNo: c.cameraNo });
    }
    this.toRoom('audience', this.audience());
  }

  sendEntries() { this.toRoom('entries', this.queue.length); }

  // --- booth state ---------------------------------------------------------
  setStatus(word) {
    this.status = word;
    this.booth.booth_play_status = RECORD_STATUS[word];
    if (word !== 'ready') {
      // Waiting users lose their place; the client drops its reservation too.
      this.queue = [];
    }
    this.toRoom('booth_status', { maintenance: word === 'maintenance' || word === 'sys_maintenance' });
    this.toRoom('status', this.statusPayload());
    this.sendEntries();
    if (word === 'ready') this.next();
  }

  refill(stock, done) {
    this.setStatus('replenish');
    const finish = () => {
      this.booth.stock = stock;
      this.toRoom('count', this.stockPayload());
      this.setStatus('ready');
    };
    if (done) finish();
    else this.after(this.booth.refill_ms, finish);
  }

  cameraChanged(cameraNo, ok) {
    this.toRoom('status', { status: ok ? 'success' : 'error', data: 'camera', cameraNo });
  }

  // --- paying ----------------------------------------------------------------
  // Checks (and with `take` pays) one play for the account. Tickets are ids
  // the client chose; they must be this account's and still valid.
  pay(accountId, tickets, take) {
    const account = this.state.account(accountId);
    const b = this.booth;
    if (!account || account.status === 'quit') return null;
    // A ticket list that is not a list is refused rather than paid with points.
    if (tickets !== undefined && tickets !== null && !Array.isArray(tickets)) return null;
    if (Array.isArray(tickets) && tickets.length > 0) {
      if (!b.play_payments.includes('ticket') || b.play_ticket <= 0) return null;
      const valid = new Map(this.state.validTickets(account).map((t) => [t.id, t]));
      const ids = [...new Set(tickets.map(intOf))].filter((id) => valid.has(id)).slice(0, b.play_ticket);
      if (ids.length < b.play_ticket) return null;
      if (take) for (const id of ids) valid.get(id).used = true;
      return { account, kind: 'ticket', tickets: ids.map((id) => valid.get(id)) };
    }
    if (!b.play_payments.includes('point') || account.points < b.play_point) return null;
    if (take) account.points -= b.play_point;
    return { account, kind: 'point', points: b.play_point };
  }

  refund(payment) {
    if (!payment) return;
    if (payment.kind === 'point') payment.account.points += payment.points;
    else for (const t of payment.tickets) t.used = false;
  }

  assistRatio(accountId) {
    const spent = this.assistSpent.get(accountId) || 0;
    return this.booth.assist_points > 0 ? Math.floor((spent * 100) / this.booth.assist_points) : 0;
  }

  // --- the queue ---------------------------------------------------------------
  reserve(socket, msg, keepReserve) {
    const who = socket.data.accountId;
    const b = this.booth;
    const refuse = () => socket.emit('play', { event: 'reserve', result: false });
    if (keepReserve) {
      const ok = this.phase === 'keep' && this.play && this.play.socket === socket &&
        String(msg.firstId ?? '') === this.run.firstPlayId;
      if (!ok) return refuse();
      socket.emit('play', { event: 'reserve', result: true });
      this.cancel(this.windowTimer);
      this.startTurn({ socket, accountId: who, tickets: msg.tickets });
      return undefined;
    }
    const queued = this.queue.some((e) => e.accountId === who) || (this.play && this.play.accountId === who);
    const vipOnly = b.is_limited_booth && b.limited_user_id !== who;
    const account = this.state.account(who);
    const paymentLimited = b.is_payment_limited_booth && account && this.state.spentTotal(account) <= 0;
    if (this.status !== 'ready' || queued || vipOnly || paymentLimited || this.queue.length >= MAX_QUEUE ||
        !this.pay(who, msg.tickets, false)) {
      return refuse();
    }
    this.queue.push({ socket, accountId: who, tickets: Array.isArray(msg.tickets) ? msg.tickets : [] });
    socket.emit('play', { event: 'reserve', result: true });
    this.sendEntries();
    this.next();
    return undefined;
  }

  next() {
    if (this.phase !== 'idle' || this.status !== 'ready') return;
    while (this.queue.length > 0) {
      const entry = this.queue.shift();
      if (!entry.socket.connected) continue;
      this.run = null;
      this.startTurn(entry);
      break;
    }
    this.sendEntries();
  }

  // Starts a play for `entry` (a queued user, a continue or a kept booth).
  startTurn(entry) {
    const payment = this.pay(entry.accountId, entry.tickets, true);
    if (!payment) {
      if (entry.socket.connected) entry.socket.emit('alert', TEXT.pay);
      this.release();
      return;
    }
    this.playSeq += 1;
    const id = `${this.booth.booth_id}-${this.state.now()}-${this.playSeq}`;
    if (!this.run || this.run.accountId !== entry.accountId) this.run = { accountId: entry.accountId, plays: 0, firstPlayId: id };
    this.assistSpent.set(entry.accountId, (this.assistSpent.get(entry.accountId) || 0) + this.booth.play_point);
    this.play = {
      id, socket: entry.socket, accountId: entry.accountId, payment, step: 0, sweet: 'scoop', busy: false, catching: false,
    };
    this.claw = homeClaw(this.booth);
    this.moving = null;
    this.phase = 'starting';
    const start = { event: 'start', result: true };
    if (this.model.kind === 'sweet') start.mode = this.booth.game_mode;
    entry.socket.emit('play', start);
    entry.socket.emit('point', { point: payment.account.points });
    this.startTimer = this.after(this.booth.starting_time_ms, () => {
      // The client never confirmed: give the play back and move on.
      this.refund(payment);
      this.toPlayer('play', { event: 'starting_error', result: false });
      this.release();
    });
  }

  starting(socket) {
    if (this.phase !== 'starting' || this.play.socket !== socket) return;
    this.cancel(this.startTimer);
    this.phase = 'playing';
    this.play.deadline = this.now + this.booth.play_time_ms;
    socket.emit('play', { event: 'starting', result: true });
    this.tick();
  }

  tick() {
    if (this.phase !== 'playing' && !(this.phase === 'dropping' && this.model.kind === 'sweet')) return;
    const left = Math.max(0, Math.ceil((this.play.deadline - this.now) / 1000));
    this.toPlayer('play', { event: 'time', value: left });
    if (left <= 0) {
      this.playTimeOut();
      return;
    }
    this.tickTimer = this.after(Math.min(1000, this.play.deadline - this.now), () => this.tick());
  }

  playTimeOut() {
    const kind = this.model.kind;
    if (kind === 'sweet') {
      this.finish();
      return;
    }
    if (this.moving) this.settle();
    if (kind === 'lever') {
      this.toPlayer('play', { event: 'move_timeout', button: 'catch', result: true });
    } else {
      this.toPlayer('play', { event: 'play_timeout', result: true });
    }
    this.beginDrop();
  }

  settle() {
    this.claw = clawAt(this.claw, this.moving, this.now);
    this.moving = null;
  }

  // --- buttons ------------------------------------------------------------------
  button(socket, event, msg) {
    if (!this.play || this.play.socket !== socket || this.phase !== 'playing') {
      socket.emit('play', { event, button: msg.button, result: false });
      return;
    }
    const kind = this.model.kind;
    if (kind === 'lever') this.leverButton(event, msg.button);
    else if (kind === 'sweet') this.sweetButton(event, intOf(msg.button));
    else this.stepButton(event, intOf(msg.button));
  }

  // Normal and triple models: one press per step, in button order.
  stepButton(event, n) {
    const echo = (result) => this.toPlayer('play', { event, button: n, result });
    const p = this.play;
    if (event === 'move') {
      if (this.moving || n !== this.model.buttons[p.step]) return echo(false);
      this.moving = { button: n, axis: this.model.axes[n], since: this.now };
      this.moveTimer = this.after(this.booth.move_time_ms, () => {
        this.toPlayer('play', { event: 'move_timeout', button: n, result: true });
        this.endStep();
      });
      return echo(true);
    }
    if (!this.moving || this.moving.button !== n) return echo(false);
    this.cancel(this.moveTimer);
    echo(true);
    this.endStep();
    return undefined;
  }

  endStep() {
    this.settle();
    this.play.step += 1;
    if (this.play.step >= this.model.buttons.length) this.beginDrop();
  }

  leverButton(event, button) {
    const p = this.play;
    const b = button === 'catch' ? 'catch' : intOf(button);
    const echo = (result) => this.toPlayer('play', { event, button: b, result });
    if (b === 'catch') {
      if (event === 'move') {
        if (p.catching) return echo(false);
        p.catching = true;
        if (this.moving) this.settle();
        echo(true);
        this.beginDrop();
        return undefined;
      }
      // A second press on the arm button stops the descent where it is.
      if (!p.catching || this.phase !== 'dropping') return echo(false);
      this.cancel(this.dropTimer);
      this.finish();
      return undefined;
    }
    if (![1, 3, 5, 7].includes(b) || p.catching) return echo(false);
    if (event === 'move') {
      if (this.moving) this.settle();
      this.moving = { button: b, axis: this.model.axes[b], since: this.now };
      return echo(true);
    }
    if (!this.moving || this.moving.button !== b) return echo(false);
    this.settle();
    return echo(true);
  }

  sweetButton(event, n) {
    const p = this.play;
    const echo = (ev, result) => this.toPlayer('play', { event: ev, button: n, result });
    if (event !== 'move' || p.busy || (n === 1 ? p.sweet !== 'scoop' : p.sweet !== 'drop') || (n !== 1 && n !== 2)) {
      echo(event, false);
      return;
    }
    p.busy = true;
    echo('move', true);
    this.moving = { button: n, axis: n === 1 ? 'drop' : 'x', since: this.now };
    this.after(this.booth.drop_ms, () => {
      if (this.play !== p) return;
      p.busy = false;
      this.settle();
      echo('stop', true);
      if (n === 1) {
        p.sweet = 'drop';
      } else if (this.booth.game_mode === 'free' && this.phase === 'playing') {
        p.sweet = 'scoop';
      } else {
        this.finish();
      }
    });
  }

  beginDrop() {
    if (this.phase !== 'playing') return;
    this.phase = 'dropping';
    this.cancel(this.tickTimer);
    this.cancel(this.moveTimer);
    this.moving = { button: 0, axis: 'drop', since: this.now };
    this.dropTimer = this.after(this.booth.drop_ms, () => this.finish());
  }

  // --- the result ------------------------------------------------------------
  finish() {
    if (!this.play || (this.phase !== 'playing' && this.phase !== 'dropping')) return;
    this.stopTimers();
    const p = this.play;
    if (this.model.kind === 'lever') this.toPlayer('play', { event: 'stop', button: 'catch', result: true });
    this.moving = null;
    const forced = this.forced.shift();
    const win = this.booth.stock > 0 && (forced ? forced === 'win' : Math.random() < this.booth.win_chance);
    this.run.plays += 1;
    if (win) {
      this.booth.stock -= 1;
      const account = this.state.account(p.accountId);
      if (account) (account.wins ||= []).push({ booth: this.booth.booth_id, prize: this.booth.prize_id, at: this.now });
      this.assistSpent.delete(p.accountId);
      this.toRoom('play', { event: 'success', result: true });
      this.toRoom('play', { event: 'end', result: true });
      this.toRoom('count', this.stockPayload());
      this.play = null;
      this.run = null;
      if (this.booth.assisted_user_id === p.accountId) this.endAssist();
      if (this.booth.stock <= 0) {
        this.phase = 'idle';
        this.setStatus('sold_out');
      } else {
        // The machine is set up again before the next user's turn.
        this.phase = 'refill';
        this.after(this.booth.refill_ms, () => {
          this.phase = 'idle';
          this.claw = homeClaw(this.booth);
          this.toRoom('status', this.statusPayload());
          this.next();
        });
      }
      return;
    }
    this.toRoom('play', { event: 'end', result: true });
    this.claw = homeClaw(this.booth);
    const limit = this.booth.continue_limit;
    if ((limit > 0 && this.run.plays >= limit) || !p.socket.connected) {
      this.release();
      return;
    }
    this.phase = 'continue';
    this.windowTimer = this.after(this.booth.continue_time_ms, () => this.release());
  }

  continuePlay(socket, msg) {
    if (this.phase !== 'continue' || !this.play || this.play.socket !== socket) {
      // The window has closed (or was never this user's): the client drops its wait.
      socket.emit('alert', TEXT.continue);
      return;
    }
    this.cancel(this.windowTimer);
    this.startTurn({ socket, accountId: this.play.accountId, tickets: msg.tickets });
  }

  keep(socket) {
    if (!this.play || this.play.socket !== socket || this.phase !== 'continue') {
      socket.emit('play', { event: 'keep', result: false, firstPlayId: '' });
      return;
    }
    this.cancel(this.windowTimer);
    this.phase = 'keep';
    socket.emit('play', { event: 'keep', result: true, firstPlayId: this.run.firstPlayId });
    this.windowTimer = this.after(this.booth.keep_time_ms, () => this.release());
  }

  cancelWindow(socket, phase) {
    if (this.play && this.play.socket === socket && this.phase === phase) this.release();
  }

  release() {
    this.stopTimers();
    this.play = null;
    this.run = null;
    this.moving = null;
    this.phase = 'idle';
    this.next();
  }

  gameAssist(socket) {
    const who = socket.data.accountId;
    const ok = this.booth.is_assist_booth && this.assistRatio(who) >= 100 &&
      (this.booth.assisted_user_id === 0 || this.booth.assisted_user_id === who);
    if (ok) {
      this.booth.assisted_user_id = who;
      this.booth.is_limited_booth = true;
      this.booth.limited_user_id = who;
      this.assistSpent.delete(who);
      this.toRoom('changed_status', this.vipPayload());
    }
    socket.emit('play', { event: 'game_assist', result: ok });
  }

  endAssist() {
    if (this.booth.assisted_user_id === this.booth.limited_user_id) {
      this.booth.is_limited_booth = false;
      this.booth.limited_user_id = 0;
    }
    this.booth.assisted_user_id = 0;
    this.toRoom('changed_status', this.vipPayload());
  }

  leave(socket) {
    const before = this.queue.length;
    this.queue = this.queue.filter((e) => e.socket !== socket);
    if (this.queue.length !== before) this.sendEntries();
    if (this.play && this.play.socket === socket) {
      // A running play ends by its own time-outs; open windows close now.
      if (this.phase === 'continue' || this.phase === 'keep') this.release();
    }
    this.toRoom('audience', this.audience());
  }

  view() {
    return {
      booth_id: this.booth.booth_id, model: this.model.name, kind: this.model.kind, phase: this.phase,
      status: this.status, stock: this.booth.stock, queue: this.queue.map((e) => e.accountId),
      player: this.play ? this.play.accountId : null, play_id: this.play ? this.play.id : null,
      run: this.run ? { ...this.run } : null, step: this.play ? this.play.step : null,
      forced: [...this.forced], claw: this.clawNow(), camera: this.camera,
    };
  }

  clawNow() {
    return clawAt(this.claw, this.moving, this.now);
  }
}

class PlayChannel {
  constructor(arcade) {
    this.arcade = arcade;
    this.machines = new Map();
    this.engine = new EngineServer({ allowEIO3: true, transports: ['websocket'], maxHttpBufferSize: 64 * 1024 });
    this.io = new Server({ path: PATH, allowEIO3: true, serveClient: false, transports: ['websocket'] });
    this.io.bind(this.engine);
    this.io.on('connection', (socket) => this.connected(socket));
  }

  get state() { return this.arcade.state; }

  get timers() { return this.arcade.timers; }

  matches(pathname) { return pathname === PATH || pathname === `${PATH}/`; }

  handleUpgrade(req, socket, head) { this.engine.handleUpgrade(req, socket, head); }

  wireBranch(booth) { return booth.data_prize !== 0 ? booth.data_branch : booth.branch_num; }

  // The booth a client names on the wire (its data_booth when it has one).
  boothByWireId(id) {
    for (const b of this.state.booths.values()) {
      if (b.data_prize !== 0 ? b.data_booth === id : b.booth_id === id) return b;
    }
    return this.state.booths.get(id) || null;
  }

  machine(booth) {
    let m = this.machines.get(booth.booth_id);
    if (!m || m.booth !== booth) {
      m = new BoothMachine(this, booth);
      this.machines.set(booth.booth_id, m);
    }
    return m;
  }

  machineById(id) {
    const booth = this.state.booths.get(Number(id));
    return booth ? this.machine(booth) : null;
  }

  connected(socket) {
    const authTimer = setTimeout(() => socket.disconnect(true), AUTH_WAIT_MS);
    authTimer.unref();
    socket.on('user_token', (token) => {
      if (socket.data.accountId) return;
      const who = this.authenticate(typeof token === 'string' ? token : '');
      if (!who) {
        socket.emit('alert', TEXT.auth);
        socket.disconnect(true);
        return;
      }
      clearTimeout(authTimer);
      socket.data.accountId = who.accountId;
      socket.data.tokenBooth = who.boothId;
      socket.emit('get_init', {});
    });
    socket.on('get_init', (msg) => this.init(socket, msg));
    socket.on('data_info', (what) => this.dataInfo(socket, what));
    socket.on('play', (msg) => this.playEvent(socket, msg));
    socket.on('disconnect', () => {
      clearTimeout(authTimer);
      const m = socket.data.machine;
      if (m) m.leave(socket);
    });
  }

  // Accepts the booth access token of a booth record or an API token.
  authenticate(token) {
    const boothToken = this.state.boothTokens.get(token);
    const accountId = boothToken ? boothToken.accountId : this.state.tokens.get(token)?.accountId;
    if (!accountId) return null;
    if (boothToken) {
      const account = this.state.account(accountId);
      if (!account || account.status === 'quit') return null;
    } else if (!this.state.authenticate(token).ok) {
      return null;
    }
    return { accountId, boothId: boothToken ? boothToken.boothId : 0 };
  }

  init(socket, msg) {
    if (!socket.data.accountId || socket.data.machine || !isObject(msg)) return;
    const booth = this.boothByWireId(intOf(msg.boothId));
    if (!booth || (socket.data.tokenBooth && socket.data.tokenBooth !== booth.booth_id)) {
      socket.emit('alert', TEXT.booth);
      socket.disconnect(true);
      return;
    }
    const m = this.machine(booth);
    socket.data.machine = m;
    socket.data.language = typeof msg.languages === 'string' ? msg.languages : '';
    socket.join(m.room);
    m.greet(socket);
  }

  dataInfo(socket, what) {
    const m = socket.data.machine;
    if (!m) return;
    const b = m.booth;
    if (what === 'point') {
      const account = this.state.account(socket.data.accountId);
      socket.emit('point', { point: account ? account.points : 0 });
    } else if (what === 'assist_ratio') {
      socket.emit('data_info', { assist_ratio: { ratio: m.assistRatio(socket.data.accountId) } });
    } else if (what === 'continue_time') {
      socket.emit('data_info', { continue_time: b.continue_time_ms });
    } else if (what === 'keep_time') {
      socket.emit('data_info', { keep_time: b.keep_time_ms });
    } else if (what === 'continue_limit') {
      socket.emit('data_info', { continue_limit: b.continue_limit });
    }
  }

  playEvent(socket, msg) {
    const m = socket.data.machine;
    if (!m || !isObject(msg) || typeof msg.event !== 'string') return;
    switch (msg.event) {
      case 'reserve': m.reserve(socket, msg, false); break;
      case 'keep_reserve': m.reserve(socket, msg, true); break;
      case 'starting': m.starting(socket); break;
      case 'move': case 'stop': m.button(socket, msg.event, msg); break;
      case 'continue': m.continuePlay(socket, msg); break;
      case 'continue_cancel': m.cancelWindow(socket, 'continue'); break;
      case 'keep': m.keep(socket); break;
      case 'keep_cancel': m.cancelWindow(socket, 'keep'); break;
      case 'game_assist': m.gameAssist(socket); break;
      default: break;
    }
  }

  clients() {
    return [...this.io.sockets.sockets.values()].map((s) => ({
      id: s.id, account: s.data.accountId || null, booth: s.data.machine ? s.data.machine.booth.booth_id : null,
    }));
  }

  // After a reset the booths are new objects: old machines and clients go.
  reset() {
    for (const m of this.machines.values()) m.stopTimers();
    this.machines.clear();
    for (const s of this.io.sockets.sockets.values()) s.disconnect(true);
  }

  boothChanged(booth) {
    const m = this.machine(booth);
    m.toRoom('changed_status', m.vipPayload());
    m.toRoom('count', m.stockPayload());
    m.toRoom('data_info', { continue_limit: booth.continue_limit });
  }

  async close() {
    for (const m of this.machines.values()) m.stopTimers();
    await new Promise((resolve) => this.io.close(() => resolve()));
  }
}

module.exports = { PlayChannel, BoothMachine, PATH };
