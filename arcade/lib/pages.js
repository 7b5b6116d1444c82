'use strict';
// The operator's web pages, one for every web path the app opens. Pages are
// signed in by the session cookie the login answer set; forms post back to
// the same path. Every value put into HTML goes through escapeHtml.
const fs = require('node:fs');
const path = require('node:path');
const { escapeHtml: h, formatJst, safeDecode, own } = require('./util');
const { parseCookies, parseForm, send } = require('./http');
const { SESSION_KEY } = require('./api/common');
const { pageText, pageLanguage, htmlLang } = require('./page-text');
const { translate } = require('./translate');

const STATIC_DIR = path.join(__dirname, '..', 'static');
const STATIC_FILES = {
  '/static/bridge.js': { file: 'bridge.js', type: 'text/javascript; charset=utf-8' },
  '/static/arcade.css': { file: 'arcade.css', type: 'text/css; charset=utf-8' },
};

const CSP = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; " +
  "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

const COUPONS = { ARCADE100: 100, WELCOME50: 50 };
const SMS_CODE = '1234';

function layout(lang, title, body, { messages = [] } = {}) {
  const pending = messages.length
    ? `<div id="catchova-messages" data-messages="${h(JSON.stringify(messages))}" hidden></div>` : '';
  return `<!DOCTYPE html>
<html lang="${htmlLang(lang)}"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${h(title)}</title>
<link rel="stylesheet" href="/static/arcade.css">
<script src="/static/bridge.js"></script>
</head><body>
<header><a href="/users">Catchova</a> ${pageText(lang, 'sep')} ${h(title)}</header>
<main>
${body}
<ul id="catchova-log" hidden></ul>
</main>
${pending}
</body></html>`;
}

function form(action, fields, submit) {
  return `<form method="post" action="${h(action)}">${fields}<button type="submit">${h(submit)}</button></form>`;
}

function input(name, label, type = 'text', value = '') {
  return `<label for="${h(name)}">${h(label)}</label>` +
    `<input id="${h(name)}" name="${h(name)}" type="${h(type)}" value="${h(value)}" autocomplete="off">`;
}

function signedOut(lang) {
  const t = (k) => pageText(lang, k);
  return { status: 401, html: layout(lang, t('signInTitle'), `<section><p>${h(t('signInBody'))}</p></section>`) };
}

function done(lang, title, text, messages) {
  return { html: layout(lang, title, `<section><p class="notice">${h(text)}</p></section>`, { messages }) };
}

function fail(lang, title, text, status = 200) {
  return { status, html: layout(lang, title, `<section><p class="error">${h(text)}</p></section>`) };
}

const texts = (lang) => (k, vars) => pageText(lang, k, vars);

// A ticket kind's name; a kind without one shows as stored.
function kindLabel(lang, kind) {
  const key = `kind_${kind}`;
  const label = pageText(lang, key);
  return label === key ? kind : label;
}

// --- page bodies -------------------------------------------------------------

function myPage({ state, account, lang }) {
  const t = texts(lang);
  const tickets = state.validTickets(account).length;
  return {
    html: layout(lang, t('myPage'), `
<section id="account"><h2>${h(t('account'))}</h2>
<table><tr><th>${h(t('memberNo'))}</th><td>${h(account.id)}</td></tr>
<tr><th>${h(t('name'))}</th><td>${h(account.name)}</td></tr>
<tr><th>${h(t('mail'))}</th><td>${h(account.mail || t('notRegistered'))}</td></tr>
<tr><th>${h(t('loginType'))}</th><td>${h(account.login_type)}</td></tr></table>
${form('/users/quit', `<label><input type="checkbox" name="confirm" value="1"> ${h(t('quitAgree'))}</label>`, t('quitButton'))}
</section>
<section id="point"><h2>${h(t('pointsTickets'))}</h2>
<p>${h(account.points)} MP ${t('sep')} ${h(t('ticketCount', { n: tickets }))}</p>
<p><a href="/points/index">${h(t('chargeByCard'))}</a> ${t('sep')} <a href="/tickets2">${h(t('ticketList'))}</a></p></section>
<section id="profile"><h2>${h(t('profile'))}</h2>
<table><tr><th>${h(t('birthMonth'))}</th><td>${h(account.birthday ? account.birthday.slice(0, 7) : t('notRegistered'))}</td></tr>
<tr><th>${h(t('phoneCheck'))}</th><td>${account.sms_check ? h(t('verified')) : `<a href="/smsCheck">${h(t('notVerified'))}</a>`}</td></tr>
<tr><th>${h(t('subscription'))}</th><td>${account.subscription ? h(t('subscribed')) : `<a href="/subscription/index">${h(t('notSubscribed'))}</a>`}</td></tr></table>
</section>`),
  };
}

function quit({ state, account, form: f, sid, lang }) {
  const t = texts(lang);
  if (f.get('confirm') !== '1') return fail(lang, t('quit'), t('quitConfirm'));
  account.status = 'quit';
  state.endSession(sid);
  return done(lang, t('quit'), t('quitDone'), ['onCompleteQuit']);
}

function chargePage({ state, account, lang }) {
  const t = texts(lang);
  const rows = state.paymentsConfig.normal.map((p) =>
    `<label><input type="radio" name="pack" value="${h(p.id)}"> ${h(p.point)}MP` +
    `${p.bonus > 0 ? ` (+${h(p.bonus)}MP)` : ''} ${t('sep')} ${h(t('yen', { n: p.price }))}</label>`).join('');
  return {
    html: layout(lang, t('chargeByCard'), `<section><p>${h(t('pointsHeld', { n: account.points }))}</p>
${form('/points/index', rows + input('card', t('cardNumber'), 'text'), t('chargeButton'))}
</section>`),
  };
}

function charge({ state, account, form: f, lang }) {
  const t = texts(lang);
  const pack = state.paymentsConfig.normal.find((p) => String(p.id) === f.get('pack'));
  if (!pack) return fail(lang, t('charge'), t('choosePack'));
  if (!/^\d{12,19}$/.test(String(f.get('card') || '').replace(/[\s-]/g, ''))) {
    return fail(lang, t('charge'), t('checkCard'));
  }
  const age = state.ageOf(account);
  const cfg = state.paymentsConfig;
  if (age !== null && age < cfg.minor_age && state.spentThisMonth(account) + pack.price > cfg.minor_monthly_limit_yen) {
    return fail(lang, t('charge'), t('minorLimit'));
  }
  const payment = state.openPayment(account, 'sbps', `card_${pack.id}`, pack);
  const { points, firstPurchase } = state.creditPurchase(account, payment, null, 'card');
  const messages = [`onChargeCompleteCredit_${pack.price}`];
  if (firstPurchase) messages.push('onFirstPayment');
  return done(lang, t('chargeDone'), t('charged', { n: points }), messages);
}

function smsPage({ lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('phoneCheck'), `<section><p>${h(t('smsIntro', { code: SMS_CODE }))}</p>
${form('/smsCheck', input('phone', t('phone'), 'tel') + input('code', t('code'), 'text'), t('verify'))}</section>`),
  };
}

function smsCheck({ state, account, form: f, lang }) {
  const t = texts(lang);
  if (!/^0\d{9,10}$/.test(String(f.get('phone') || '').replace(/-/g, ''))) return fail(lang, t('phoneCheck'), t('checkPhone'));
  if (f.get('code') !== SMS_CODE) return fail(lang, t('phoneCheck'), t('wrongCode'));
  if (!account.sms_check) {
    account.sms_check = true;
    const g = state.bonuses.sms_check_tickets;
    if (g && g.num > 0) account.pending_grants.push(state.grantTickets(account, g));
  }
  return done(lang, t('phoneCheck'), t('phoneVerified'), ['onCompletePhoneNumberVerification']);
}

function subscriptionPage({ account, lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('subscription'), `<section><p>${h(account.subscription ? t('subscribedNow') : t('subscriptionIntro'))}</p>
${account.subscription ? '' : form('/subscription/index', '', t('subscribe'))}</section>`),
  };
}

function subscribe({ account, lang }) {
  const t = texts(lang);
  const first = !account.subscription;
  account.subscription = true;
  return done(lang, t('subscription'), t('subscribeDone'), first ? ['onCompleteSubscriptionPurchase'] : []);
}

function deliveryPage({ account, lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('delivery'), `<section><p>${h(t('deliveryIntro'))}</p>
<p>${h(account.first_delivery ? t('deliveryBefore') : t('deliveryNone'))}</p>
${form('/users/delivery', input('address', t('address')), t('requestDelivery'))}</section>`),
  };
}

function requestDelivery({ account, form: f, lang }) {
  const t = texts(lang);
  if (!String(f.get('address') || '').trim()) return fail(lang, t('delivery'), t('enterAddress'));
  const first = !account.first_delivery;
  account.first_delivery = true;
  return done(lang, t('delivery'), t('deliveryTaken'), first ? ['onFirstDeliveryRequest'] : []);
}

function ticketsPage({ state, account, lang }) {
  const t = texts(lang);
  const rows = state.validTickets(account).map((k) =>
    `<tr><td>${h(kindLabel(lang, k.kind))}</td><td>${h(formatJst(k.expiresAt))}</td></tr>`).join('');
  return {
    html: layout(lang, t('tickets'), `<section><table><tr><th>${h(t('kind'))}</th><th>${h(t('validUntil'))}</th></tr>${rows}</table></section>
<section>${form('/tickets2', `<label><input type="checkbox" name="auto" value="1"${account.ticket_auto_use ? ' checked' : ''}> ${h(t('autoUse'))}</label>`, t('save'))}</section>`),
  };
}

function saveTickets({ account, form: f, lang }) {
  account.ticket_auto_use = f.get('auto') === '1';
  return done(lang, pageText(lang, 'tickets'), pageText(lang, 'saved'));
}

function couponPage({ account, lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('coupon'), `<section><p>${h(t('pointsHeld', { n: account.points }))}</p>
${form('/users/coupon_point', input('code', t('couponCode')), t('use'))}</section>`),
  };
}

function useCoupon({ account, form: f, lang }) {
  const t = texts(lang);
  const code = String(f.get('code') || '').trim().toUpperCase();
  const points = own(COUPONS, code);
  account.coupons = account.coupons || [];
  if (!points || account.coupons.includes(code)) return fail(lang, t('coupon'), t('couponRefused'));
  account.coupons.push(code);
  account.points += points;
  return done(lang, t('coupon'), t('couponGot', { n: points }));
}

function inquiryPage({ boothLabel, lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('inquiry'), `<section>
${boothLabel ? `<p>${h(t('booth', { b: boothLabel }))}</p>` : ''}
${form('/inquiry', input('mail', t('mail'), 'email') + `<label for="body">${h(t('body'))}</label><textarea id="body" name="body" rows="5"></textarea>` +
  (boothLabel ? `<input type="hidden" name="booth" value="${h(boothLabel)}">` : ''), t('send'))}
<p>${h(t('attach'))}</p>
<button type="button" class="secondary" data-catchova-message="onRequestCameraPermission">${h(t('allowCamera'))}</button>
<button type="button" class="secondary" data-catchova-message="onCheckCameraPermission_showCameraPermissionHelp">${h(t('checkCamera'))}</button>
<button type="button" class="secondary" data-catchova-message="onCheckFilePermission_showFilePermissionHelp">${h(t('checkPhotos'))}</button>
</section>`),
  };
}

function sendInquiry({ form: f, lang }) {
  const t = texts(lang);
  if (!String(f.get('body') || '').trim()) return fail(lang, t('inquiry'), t('enterBody'));
  return done(lang, t('inquiry'), t('inquiryTaken'));
}

function applyPage({ lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('apply'), `<section>${form('/users/apply',
      input('mail', t('mail'), 'email') + input('password', t('password8'), 'password'), t('register'))}</section>`),
  };
}

function apply({ state, form: f, lang }) {
  const t = texts(lang);
  const mail = String(f.get('mail') || '').trim();
  const password = String(f.get('password') || '');
  if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(mail) || mail.length > 254) return fail(lang, t('apply'), t('checkMail'));
  if (password.length < 8 || password.length > 128) return fail(lang, t('apply'), t('passwordShort'));
  if (state.findByMail(mail)) return fail(lang, t('apply'), t('mailTaken'));
  state.createAccount({ login_type: 'normal', mail, password, lang });
  return done(lang, t('apply'), t('applyDone'));
}

function remindPage({ lang }) {
  const t = texts(lang);
  return { html: layout(lang, t('remind'), `<section>${form('/users/remind', input('mail', t('mail'), 'email'), t('send'))}</section>`) };
}

function remind({ lang }) {
  // Same answer whether or not the address is known.
  return done(lang, pageText(lang, 'remind'), pageText(lang, 'remindDone'));
}

function textPage(titleKey, paragraphKeys) {
  return ({ lang }) => ({
    html: layout(lang, pageText(lang, titleKey),
      `<section>${paragraphKeys.map((k) => `<p>${h(pageText(lang, k))}</p>`).join('')}</section>`),
  });
}

function noticesPage({ state, lang }) {
  const t = texts(lang);
  const items = translate(state.catalogue.notices, lang)
    .map((n) => `<section><h2>${h(n.title)}</h2><p>${h(n.body)}</p></section>`).join('');
  return { html: layout(lang, t('notices'), items || `<section><p>${h(t('noNotices'))}</p></section>`) };
}

function rankingsPage({ state, lang }) {
  const rows = translate(state.catalogue.prizes.slice(0, 10), lang).map((p, i) =>
    `<tr><td>${i + 1}</td><td><img class="prize" alt="" src="/images/prizes/${h(p.prize_id)}.png"> ${h(p.prize_name)}</td></tr>`).join('');
  return { html: layout(lang, pageText(lang, 'rankings'), `<section><table>${rows}</table></section>`) };
}

function boothsPage({ state, lang }) {
  const t = texts(lang);
  const rows = translate([...state.booths.values()], lang).map((b) =>
    `<tr><td>${h(b.booth_id)}${b.branch_num ? '-' + h(b.branch_num) : ''}</td><td>${h(b.machine_name)}</td>` +
    `<td>${h(b.booth_play_status || 'open')}</td></tr>`).join('');
  return {
    html: layout(lang, t('booths'),
      `<section><table><tr><th>${h(t('number'))}</th><th>${h(t('machine'))}</th><th>${h(t('status'))}</th></tr>${rows}</table></section>`),
  };
}

function prizesPage({ state, lang }) {
  const rows = translate(state.catalogue.prizes, lang).map((p) =>
    `<tr><td><img class="prize" alt="" src="/images/prizes/${h(p.prize_id)}.png"></td><td>${h(p.prize_name)}</td></tr>`).join('');
  return { html: layout(lang, pageText(lang, 'prizes'), `<section><table>${rows}</table></section>`) };
}

function giftsPage({ lang }) {
  return { html: layout(lang, pageText(lang, 'gifts'), `<section><p>${h(pageText(lang, 'noGifts'))}</p></section>`) };
}

function inquiriesPage({ lang }) {
  const t = texts(lang);
  return {
    html: layout(lang, t('inquiries'),
      `<section><p>${h(t('noInquiries'))}</p><p><a href="/inquiry">${h(t('newInquiry'))}</a></p></section>`),
  };
}

// Path → { get, post, open (usable signed out) }.
const PAGES = new Map([
  ['/users', { get: myPage }],
  ['/users/quit', { post: quit }],
  ['/users/apply', { get: applyPage, post: apply, open: true }],
  ['/users/remind', { get: remindPage, post: remind, open: true }],
  ['/users/delivery', { get: deliveryPage, post: requestDelivery }],
  ['/users/digital_gifts', { get: giftsPage }],
  ['/users/coupon_point', { get: couponPage, post: useCoupon }],
  ['/rankings', { get: rankingsPage, open: true }],
  ['/inquiry', { get: inquiryPage, post: sendInquiry, open: true }],
  ['/inquiry/index', { get: inquiryPage, post: sendInquiry, open: true }],
  ['/inquiries', { get: inquiriesPage }],
  ['/points/index', { get: chargePage, post: charge }],
  ['/points', { get: chargePage, post: charge }],
  ['/privacy', { get: textPage('privacy', ['privacyBody']), open: true }],
  ['/terms', { get: textPage('terms', ['termsBody']), open: true }],
  ['/notices', { get: noticesPage, open: true }],
  ['/pages/about', { get: textPage('about', ['aboutBody1', 'aboutBody2']), open: true }],
  ['/settlement', { get: textPage('settlement', ['settlementIssuer', 'settlementExpiry']), open: true }],
  ['/booths', { get: boothsPage, open: true }],
  ['/booths/app', { get: boothsPage, open: true }],
  ['/prizes', { get: prizesPage, open: true }],
  ['/tickets2', { get: ticketsPage, post: saveTickets }],
  ['/smsCheck', { get: smsPage, post: smsCheck }],
  ['/subscription/index', { get: subscriptionPage, post: subscribe }],
]);

function findPage(p) {
  if (PAGES.has(p)) return { page: PAGES.get(p), extra: [] };
  // "/inquiry/index/<booth>/<branch>" and "/booths/app/<id>".
  const m = /^(\/inquiry\/index|\/booths\/app)\/([^/]+)(?:\/([^/]*))?$/.exec(p);
  const segment = (raw) => (safeDecode(raw || '', false) ?? '').slice(0, 40);
  if (m) return { page: PAGES.get(m[1]), extra: [segment(m[2]), segment(m[3])] };
  return null;
}

function isPagePath(p) {
  return findPage(p) !== null || p in STATIC_FILES;
}

const staticCache = new Map();

async function handlePage(ctx) {
  const { req, res, state, target, bodyBuffer } = ctx;
  const staticFile = own(STATIC_FILES, target.path);
  if (staticFile) {
    if (!staticCache.has(target.path)) {
      staticCache.set(target.path, fs.readFileSync(path.join(STATIC_DIR, staticFile.file)));
    }
    send(res, 200, staticCache.get(target.path), staticFile.type);
    return;
  }
  const found = findPage(target.path);
  const page = found && found.page;
  const handler = page && (req.method === 'POST' ? page.post : (req.method === 'GET' || req.method === 'HEAD') ? page.get : null);
  const sid = parseCookies(req.headers.cookie).get(SESSION_KEY) || '';
  const account = state.sessionAccount(sid);
  const lang = pageLanguage(req, account);
  const t = texts(lang);
  let answer;
  if (!handler) {
    answer = fail(lang, t('errorTitle'), t('noSuchPage'), found ? 405 : 404);
  } else {
    const origin = req.headers.origin;
    if (req.method === 'POST' && origin && origin !== state.origin) {
      answer = fail(lang, t('errorTitle'), t('foreignPost'), 403);
    } else if (!page.open && !account) {
      answer = signedOut(lang);
    } else {
      const f = req.method === 'POST' ? parseForm(bodyBuffer.toString('utf8')) : new Map();
      const [booth, branch] = found.extra;
      const boothLabel = booth ? `${booth}${branch ? '-' + branch : ''}` : '';
      answer = handler({ state, account, form: f, sid, boothLabel, lang });
    }
  }
  send(res, answer.status || 200, answer.html, 'text/html; charset=utf-8', {
    'Content-Security-Policy': CSP, 'Referrer-Policy': 'same-origin', 'X-Frame-Options': 'DENY',
  });
}

module.exports = { handlePage, isPagePath, PAGES };
