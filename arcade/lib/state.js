'use strict';
// The arcade's whole world: accounts, tokens, tickets, catalogue, booths,
// payments and the sandbox store ledger. Everything is rebuilt from the
// fixtures in seed/ on reset, relative to the arcade's own clock so that
// expiry dates and "once a day" stay coherent when the clock is moved.
const fs = require('node:fs');
const path = require('node:path');
const crypto = require('node:crypto');
const { DAY_MS, randomHex, dayKey, monthKey, formatJst, deepCopy, own } = require('./util');

const GUEST_ACCOUNT_LIMIT = 1000;

const SEED_DIR = path.join(__dirname, '..', 'seed');
const HOUR_MS = 3600 * 1000;

function loadSeed(dir) {
  const read = (name) => JSON.parse(fs.readFileSync(path.join(dir, name), 'utf8'));
  return {
    accounts: read('accounts.json'),
    bonuses: read('bonuses.json'),
    catalogue: read('catalogue.json'),
    booths: read('booths.json'),
    payments: read('payments.json'),
    app: read('app.json'),
  };
}

const BOOTH_DEFAULTS = {
  branch_num: '', continue_limit: 0, limit_success: false, machine_name: '', booth_type_name: '',
  play_point: 0, play_ticket: 0, side_button: '', play_payments: ['point'], hide_top_button: false,
  is_limited_booth: false, limited_user_id: 0, is_payment_limited_booth: false,
  is_assist_booth: false, assisted_user_id: 0, booth_play_status: '', reserve_count: 0,
  data_booth: 0, data_prize: 0, data_branch: '', data_service: '',
  cameras: [{ cameraNo: 1, status: true }, { cameraNo: 2, status: true }, { cameraNo: 3, status: true }],
  // The machine behind the booth (play channel); times are arcade-clock ms.
  stock: 5, win_chance: 0.2, game_mode: 'normal', assist_points: 1000,
  starting_time_ms: 10000, play_time_ms: 30000, move_time_ms: 5000, drop_ms: 3000, refill_ms: 5000,
  continue_time_ms: 20000, keep_time_ms: 180000,
  // Picture size of the booth's video; 0 is the arcade's default (640 × 480).
  video_width: 0, video_height: 0,
};

class ArcadeState {
  constructor({ seedDir = SEED_DIR } = {}) {
    this.seedDir = seedDir;
    this.seed = loadSeed(seedDir);
    this.clockOffsetMs = 0;
    this.origin = 'https://127.0.0.1:18443';
    this.reset();
  }

  now() {
    return Date.now() + this.clockOffsetMs;
  }

  // Host and port of this arcade, without scheme (the form `wss`, `stream`
  // and the configuration's `web` use).
  get host() {
    return this.origin.replace(/^https:\/\//, '');
  }

  url(p) {
    return this.origin + p;
  }

  reset() {
    const seed = deepCopy(this.seed);
    const now = this.now();
    this.nextAccountId = seed.accounts.next_account_id;
    this.nextTicketId = seed.accounts.next_ticket_id;
    this.nextPaymentId = 1;
    this.nextBoothTokenSeq = 1;
    this.tokenLifetimeMs = seed.accounts.token_lifetime_hours * HOUR_MS;
    this.staleUuids = new Set(seed.accounts.stale_uuids);
    this.accounts = new Map();
    for (const a of seed.accounts.accounts) this.accounts.set(a.id, this.buildAccount(a, now));
    this.tokens = new Map();
    for (const t of seed.accounts.tokens) {
      this.tokens.set(t.token, { accountId: t.account, expiresAt: now + t.expires_in_hours * HOUR_MS });
    }
    this.sessions = new Map();
    this.guestMade = [];
    this.bonuses = seed.bonuses;
    this.catalogue = seed.catalogue;
    this.events = seed.catalogue.events.map((e) => ({
      ...e, startsAt: now + e.starts_in_days * DAY_MS, endsAt: now + e.ends_in_days * DAY_MS,
    }));
    this.booths = new Map();
    for (const b of seed.booths.booths) {
      this.booths.set(b.booth_id, { ...deepCopy(BOOTH_DEFAULTS), ...b });
    }
    this.paymentsConfig = seed.payments;
    this.discountPacks = seed.payments.discount.map((d) => ({
      ...d, startsAt: now + d.starts_in_days * DAY_MS, endsAt: now + d.ends_in_days * DAY_MS,
    }));
    this.payments = new Map();
    this.storeLedger = new Map();
    this.storeNextOutcomes = [];
    this.storeShelf = null;
    this.offerwall = null;
    this.boothTokens = new Map();
    this.version = { ...seed.app.version };
    this.tutorial = seed.app.tutorial;
    this.strings = seed.app.strings;
    // A catalogue filled for good (start option, or a fill with keep) outlives resets.
    this.seedPrizes = null;
    if (this.catalogueFill) require('./catalogue-fill').fillCatalogue(this, this.catalogueFill);
  }

  buildAccount(a, now) {
    let birthday = a.birthday ?? null;
    if (a.birthday_years_ago != null) {
      const d = new Date(now);
      birthday = `${d.getUTCFullYear() - a.birthday_years_ago}-${String(d.getUTCMonth() + 1).padStart(2, '0')}-01`;
    }
    const account = {
      id: a.id, name: a.name || `User ${a.id}`, uuid: a.uuid || '', app_key: a.app_key || '',
      login_type: a.login_type || 'guest', status: a.status || 'active', lang: a.lang || 'ja',
      points: a.points || 0, mail: a.mail || '', password: a.password || '', birthday,
      ticket_auto_use: !!a.ticket_auto_use, sms_check: !!a.sms_check, subscription: !!a.subscription,
      first_delivery: !!a.first_delivery,
      tickets: (a.tickets || []).map((t) => ({
        id: t.id, kind: t.kind, expiresAt: now + t.expires_in_days * DAY_MS, used: false,
      })),
      offerwall_pending: [...(a.offerwall_pending || [])],
      purchases: [],
      pending_grants: [],
      days: {},
      social: a.social || [],
    };
    if (a.spent_this_month) {
      account.purchases.push({ at: now, yen: a.spent_this_month, points: 0, via: 'seed' });
    }
    return account;
  }

  // --- text ---------------------------------------------------------------
  text(lang, key) {
    const table = own(this.strings, lang) || own(this.strings, String(lang || '').split('-')[0]) || this.strings.ja;
    return own(table, key) || own(this.strings.ja, key) || key;
  }

  // --- accounts and tokens ------------------------------------------------
  account(id) {
    return this.accounts.get(Number(id)) || null;
  }

  // Tells a usable token from a missing, unknown, expired or closed one.
  authenticate(token) {
    if (!token) return { ok: false, reason: 'missing' };
    const entry = this.tokens.get(token);
    if (!entry) return { ok: false, reason: 'invalid' };
    const account = this.account(entry.accountId);
    if (!account) return { ok: false, reason: 'invalid' };
    if (account.status === 'quit') return { ok: false, reason: 'quit', account };
    if (entry.expiresAt <= this.now()) return { ok: false, reason: 'expired', account };
    return { ok: true, account };
  }

  issueToken(account) {
    const token = randomHex(24);
    this.tokens.set(token, { accountId: account.id, expiresAt: this.now() + this.tokenLifetimeMs });
    return token;
  }

  revokeToken(token) {
    this.tokens.delete(token);
  }

  issueSession(account) {
    const sid = randomHex(24);
    this.sessions.set(sid, account.id);
    return sid;
  }

  sessionAccount(sid) {
    if (!sid) return null;
    const account = this.account(this.sessions.get(sid));
    return account && account.status !== 'quit' ? account : null;
  }

  endSession(sid) {
    this.sessions.delete(sid);
  }

  createAccount({ uuid = '', login_type = 'guest', lang = 'ja', mail = '', password = '' } = {}) {
    const id = this.nextAccountId++;
    const account = this.buildAccount({
      id, uuid, app_key: this.nextAppKey(), login_type, lang, mail, password,
    }, this.now());
    this.accounts.set(id, account);
    const g = this.bonuses.new_registration_tickets;
    if (g && g.num > 0) account.pending_grants.push(this.grantTickets(account, g));
    return account;
  }

  // Anyone may register (USERS_ADD takes no credential): the accounts made that way are capped,
  // the oldest dropped with its tokens and sessions, so a flood of registrations cannot grow
  // the arcade without end. Seeded accounts are never dropped.
  createGuestAccount(options) {
    const account = this.createAccount(options);
    this.guestMade.push(account.id);
    while (this.guestMade.length > GUEST_ACCOUNT_LIMIT) this.dropAccount(this.guestMade.shift());
    return account;
  }

  dropAccount(id) {
    this.accounts.delete(id);
    for (const [token, t] of this.tokens) if (t.accountId === id) this.tokens.delete(token);
    for (const [sid, accountId] of this.sessions) if (accountId === id) this.sessions.delete(sid);
  }

  nextAppKey() {
    return randomHex(16);
  }

  findByAppKey(appKey) {
    for (const a of this.accounts.values()) if (a.app_key && a.app_key === appKey) return a;
    return null;
  }

  findByMail(mail) {
    const wanted = String(mail).trim().toLowerCase();
    for (const a of this.accounts.values()) {
      if (a.mail && a.mail.toLowerCase() === wanted) return a;
    }
    return null;
  }

  findBySocial(provider, subject) {
    for (const a of this.accounts.values()) {
      if (a.social.some((s) => s.provider === provider && s.subject === subject)) return a;
    }
    return null;
  }

  // Compares in constant time so the test server does not teach bad habits.
  passwordMatches(account, password) {
    const a = Buffer.from(String(account.password));
    const b = Buffer.from(String(password));
    return a.length > 0 && a.length === b.length && crypto.timingSafeEqual(a, b);
  }

  // The offerwall user id: the app reads it as the account's number (the play checks and the
  // VIP lists name users by it), so it is the id's decimal text.
  userIdHash(account) {
    return String(account.id);
  }

  // --- tickets and daily bonuses ------------------------------------------
  grantTickets(account, { num, kind, valid_days }) {
    const expiresAt = this.now() + valid_days * DAY_MS;
    for (let i = 0; i < num; i++) {
      account.tickets.push({ id: this.nextTicketId++, kind, expiresAt, used: false });
    }
    return { num, limitDate: formatJst(expiresAt) };
  }

  validTickets(account) {
    const now = this.now();
    return account.tickets
      .filter((t) => !t.used && t.expiresAt > now)
      .sort((x, y) => x.expiresAt - y.expiresAt || x.id - y.id);
  }

  // True the first time a given bonus is asked for on the current day.
  takeDaily(account, what) {
    const today = dayKey(this.now());
    if (account.days[what] === today) return false;
    account.days[what] = today;
    return true;
  }

  loginTicketGrants(account) {
    const grants = account.pending_grants.splice(0);
    if (this.takeDaily(account, 'login_tickets')) {
      const g = this.bonuses.login_tickets;
      if (g.num > 0) grants.push(this.grantTickets(account, g));
    }
    return grants;
  }

  eventTicketGrants(account) {
    const g = this.bonuses.event_tickets;
    if (!g.active || !this.takeDaily(account, 'event_tickets')) return [];
    return g.num > 0 ? [this.grantTickets(account, g)] : [];
  }

  loginPoints(account) {
    if (!this.takeDaily(account, 'login_points')) return 0;
    account.points += this.bonuses.login_points;
    return this.bonuses.login_points;
  }

  // --- ages and limits ----------------------------------------------------
  ageOf(account) {
    if (!account.birthday) return null;
    const [y, m, d] = account.birthday.split('-').map(Number);
    const now = new Date(this.now());
    let age = now.getUTCFullYear() - y;
    const beforeBirthday = now.getUTCMonth() + 1 < m || (now.getUTCMonth() + 1 === m && now.getUTCDate() < d);
    if (beforeBirthday) age -= 1;
    return age;
  }

  spentThisMonth(account) {
    const month = monthKey(this.now());
    return account.purchases.filter((p) => monthKey(p.at) === month).reduce((s, p) => s + p.yen, 0);
  }

  spentTotal(account) {
    return account.purchases.reduce((s, p) => s + p.yen, account.earlier_spent_yen || 0);
  }

  // --- catalogue ----------------------------------------------------------
  activeEvents() {
    const now = this.now();
    return this.events.filter((e) => e.startsAt <= now && now < e.endsAt);
  }

  prizeEntry(prize) {
    const booth = this.booths.get(prize.booth_id) || { ...BOOTH_DEFAULTS };
    return {
      booth_prize_id: prize.booth_id * 1000 + prize.prize_id,
      booth_type_name: booth.booth_type_name,
      prize_name: prize.prize_name,
      is_new: !!prize.is_new,
      booth_id: prize.booth_id,
      branch_num: prize.branch_num ?? booth.branch_num,
      booth_notice: '',
      booth_play_status: prize.status ?? booth.booth_play_status,
      machine_id: booth.machine_id,
      machine_name: booth.machine_name,
      booth_type_id: booth.machine_id,
      prize_id: prize.prize_id,
      prize_play_point: booth.play_point,
      prize_play_ticket: booth.play_payments.includes('ticket') && booth.play_ticket > 0 ? booth.play_ticket : 0,
      prize_image_path: this.url(prize.image || `/images/prizes/${prize.prize_id}.png`),
      reserve_count: booth.reserve_count,
      side_button: booth.side_button,
      prize_badge: prize.badge ? this.url(prize.badge) : '',
    };
  }

  prize(id) {
    return this.catalogue.prizes.find((p) => p.prize_id === Number(id)) || null;
  }

  // --- payments -----------------------------------------------------------
  // Maps a store-specific product id back to its pack.
  packForProduct(platform, productId) {
    const cfg = this.paymentsConfig;
    for (const pack of cfg.normal) {
      const ids = platform === 'apple'
        ? [`${cfg.apple_bundle_id}_${pack.point}`]
        : [`point_n_${pack.id}`];
      if (ids.includes(productId)) return pack;
    }
    return null;
  }

  openPayment(account, platform, productId, pack) {
    const payment = {
      id: this.nextPaymentId++, accountId: account.id, platform, productId, pack,
      credited: false, outToken: null, openedAt: this.now(),
    };
    this.payments.set(payment.id, payment);
    return payment;
  }

  // The sandbox store: a purchase the store "made", identified by a token
  // only this arcade issues.
  issueStorePurchase(platform, productId) {
    const outcome = this.storeNextOutcomes.shift() || 'purchased';
    const entry = {
      platform, productId, outcome,
      orderId: `GPA.${randomHex(4)}-${randomHex(4)}`,
      purchaseToken: `sandbox.${randomHex(20)}`,
      purchaseTime: this.now(),
      creditedPaymentId: null,
    };
    this.storeLedger.set(entry.purchaseToken, entry);
    return entry;
  }

  creditPurchase(account, payment, entry, via) {
    const firstPurchase = !account.purchases.some((p) => p.via !== 'seed');
    const points = payment.pack.point + Math.max(0, payment.pack.bonus);
    account.points += points;
    account.purchases.push({ at: this.now(), yen: payment.pack.price, points, via });
    payment.credited = true;
    payment.firstPurchase = firstPurchase;
    payment.outToken = entry ? entry.purchaseToken : null;
    if (entry) entry.creditedPaymentId = payment.id;
    return { points, firstPurchase };
  }

  formatDate(ms) {
    return formatJst(ms);
  }

  // --- booths -------------------------------------------------------------
  // Access token a booth record hands out; the play channel checks it.
  issueBoothToken(account, booth) {
    const token = `booth.${randomHex(16)}`;
    this.boothTokens.set(token, { accountId: account.id, boothId: booth.booth_id, issuedAt: this.now() });
    return token;
  }
}

module.exports = { GUEST_ACCOUNT_LIMIT, ArcadeState, loadSeed, SEED_DIR };
