'use strict';
// The operator's web pages, one for every web path the app opens. Pages are
// signed in by the session cookie the login answer set; forms post back to
// the same path. Every value put into HTML goes through escapeHtml.
const fs = require('node:fs');
const path = require('node:path');
const { escapeHtml: h, formatJst, safeDecode, own } = require('./util');
const { parseCookies, parseForm, send } = require('./http');
const { SESSION_KEY } = require('./api/common');

const STATIC_DIR = path.join(__dirname, '..', 'static');
const STATIC_FILES = {
  '/static/bridge.js': { file: 'bridge.js', type: 'text/javascript; charset=utf-8' },
  '/static/arcade.css': { file: 'arcade.css', type: 'text/css; charset=utf-8' },
};

const CSP = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; " +
  "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

const COUPONS = { ARCADE100: 100, WELCOME50: 50 };
const SMS_CODE = '1234';

function layout(title, body, { messages = [] } = {}) {
  const pending = messages.length
    ? `<div id="catchova-messages" data-messages="${h(JSON.stringify(messages))}" hidden></div>` : '';
  return `<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${h(title)}</title>
<link rel="stylesheet" href="/static/arcade.css">
<script src="/static/bridge.js"></script>
</head><body>
<header><a href="/users">Catchova</a> ・ ${h(title)}</header>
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

function signedOut() {
  return {
    status: 401,
    html: layout('ログインが必要です', '<section><p>このページはアプリからログインしてご利用ください。</p></section>'),
  };
}

function done(title, text, messages) {
  return { html: layout(title, `<section><p class="notice">${h(text)}</p></section>`, { messages }) };
}

function fail(title, text, status = 200) {
  return { status, html: layout(title, `<section><p class="error">${h(text)}</p></section>`) };
}

// --- page bodies -------------------------------------------------------------

function myPage({ state, account }) {
  const tickets = state.validTickets(account).length;
  return {
    html: layout('マイページ', `
<section id="account"><h2>アカウント</h2>
<table><tr><th>会員番号</th><td>${h(account.id)}</td></tr>
<tr><th>お名前</th><td>${h(account.name)}</td></tr>
<tr><th>メールアドレス</th><td>${h(account.mail || '未登録')}</td></tr>
<tr><th>ログイン種別</th><td>${h(account.login_type)}</td></tr></table>
${form('/users/quit', '<label><input type="checkbox" name="confirm" value="1"> 退会に同意します</label>', '退会する')}
</section>
<section id="point"><h2>ポイント・チケット</h2>
<p>${h(account.points)} MP ・ チケット ${h(tickets)} 枚</p>
<p><a href="/points/index">クレジットカードでチャージ</a> ・ <a href="/tickets2">チケット一覧</a></p></section>
<section id="profile"><h2>プロフィール</h2>
<table><tr><th>誕生年月</th><td>${h(account.birthday ? account.birthday.slice(0, 7) : '未登録')}</td></tr>
<tr><th>電話番号認証</th><td>${account.sms_check ? '認証済み' : '<a href="/smsCheck">未認証</a>'}</td></tr>
<tr><th>サブスクリプション</th><td>${account.subscription ? '加入中' : '<a href="/subscription/index">未加入</a>'}</td></tr></table>
</section>`),
  };
}

function quit({ state, account, form: f, sid }) {
  if (f.get('confirm') !== '1') return fail('退会', '退会に同意してください。');
  account.status = 'quit';
  state.endSession(sid);
  return done('退会', '退会手続きが完了しました。ご利用ありがとうございました。', ['onCompleteQuit']);
}

function chargePage({ state, account }) {
  const rows = state.paymentsConfig.normal.map((p) =>
    `<label><input type="radio" name="pack" value="${h(p.id)}"> ${h(p.point)}MP` +
    `${p.bonus > 0 ? ` (+${h(p.bonus)}MP)` : ''} ・ ${h(p.price)}円</label>`).join('');
  return {
    html: layout('クレジットカードでチャージ', `<section><p>所持ポイント: ${h(account.points)} MP</p>
${form('/points/index', rows + input('card', 'カード番号（テスト用: 4242424242424242）', 'text'), 'チャージする')}
</section>`),
  };
}

function charge({ state, account, form: f }) {
  const pack = state.paymentsConfig.normal.find((p) => String(p.id) === f.get('pack'));
  if (!pack) return fail('チャージ', 'チャージするポイントを選択してください。');
  if (!/^\d{12,19}$/.test(String(f.get('card') || '').replace(/[\s-]/g, ''))) {
    return fail('チャージ', 'カード番号を確認してください。');
  }
  const age = state.ageOf(account);
  const cfg = state.paymentsConfig;
  if (age !== null && age < cfg.minor_age && state.spentThisMonth(account) + pack.price > cfg.minor_monthly_limit_yen) {
    return fail('チャージ', '18歳未満の方の月間ご利用上限を超えるためチャージできません。');
  }
  const payment = state.openPayment(account, 'sbps', `card_${pack.id}`, pack);
  const { points, firstPurchase } = state.creditPurchase(account, payment, null, 'card');
  const messages = [`onChargeCompleteCredit_${pack.price}`];
  if (firstPurchase) messages.push('onFirstPayment');
  return done('チャージ完了', `${points}MP をチャージしました。`, messages);
}

function smsPage() {
  return {
    html: layout('電話番号認証', `<section><p>SMSで届いた認証コードを入力してください（テスト用コード: ${h(SMS_CODE)}）。</p>
${form('/smsCheck', input('phone', '電話番号', 'tel') + input('code', '認証コード', 'text'), '認証する')}</section>`),
  };
}

function smsCheck({ state, account, form: f }) {
  if (!/^0\d{9,10}$/.test(String(f.get('phone') || '').replace(/-/g, ''))) return fail('電話番号認証', '電話番号を確認してください。');
  if (f.get('code') !== SMS_CODE) return fail('電話番号認証', '認証コードが正しくありません。');
  if (!account.sms_check) {
    account.sms_check = true;
    const g = state.bonuses.sms_check_tickets;
    if (g && g.num > 0) account.pending_grants.push(state.grantTickets(account, g));
  }
  return done('電話番号認証', '電話番号の認証が完了しました。', ['onCompletePhoneNumberVerification']);
}

function subscriptionPage({ account }) {
  return {
    html: layout('サブスクリプション', `<section><p>${account.subscription ? '加入中です。' : '毎月チケットがもらえるプランです。'}</p>
${account.subscription ? '' : form('/subscription/index', '', '加入する')}</section>`),
  };
}

function subscribe({ account }) {
  const first = !account.subscription;
  account.subscription = true;
  return done('サブスクリプション', '加入が完了しました。', first ? ['onCompleteSubscriptionPurchase'] : []);
}

function deliveryPage({ account }) {
  return {
    html: layout('配送', `<section><p>獲得した景品の配送を申し込めます。</p>
<p>${account.first_delivery ? '配送申込の履歴があります。' : 'まだ配送の申込はありません。'}</p>
${form('/users/delivery', input('address', 'お届け先住所'), '配送を申し込む')}</section>`),
  };
}

function requestDelivery({ account, form: f }) {
  if (!String(f.get('address') || '').trim()) return fail('配送', 'お届け先を入力してください。');
  const first = !account.first_delivery;
  account.first_delivery = true;
  return done('配送', '配送を受け付けました。', first ? ['onFirstDeliveryRequest'] : []);
}

function ticketsPage({ state, account }) {
  const rows = state.validTickets(account).map((t) =>
    `<tr><td>${h(t.kind)}</td><td>${h(formatJst(t.expiresAt))}</td></tr>`).join('');
  return {
    html: layout('チケット', `<section><table><tr><th>種類</th><th>有効期限</th></tr>${rows}</table></section>
<section>${form('/tickets2', `<label><input type="checkbox" name="auto" value="1"${account.ticket_auto_use ? ' checked' : ''}> チケット利用可能なブースでは自動でチケットを優先利用する</label>`, '保存する')}</section>`),
  };
}

function saveTickets({ account, form: f }) {
  account.ticket_auto_use = f.get('auto') === '1';
  return done('チケット', '設定を保存しました。');
}

function couponPage({ account }) {
  return {
    html: layout('クーポン', `<section><p>所持ポイント: ${h(account.points)} MP</p>
${form('/users/coupon_point', input('code', 'クーポンコード'), '使う')}</section>`),
  };
}

function useCoupon({ account, form: f }) {
  const code = String(f.get('code') || '').trim().toUpperCase();
  const points = own(COUPONS, code);
  account.coupons = account.coupons || [];
  if (!points || account.coupons.includes(code)) return fail('クーポン', 'このクーポンは使えません。');
  account.coupons.push(code);
  account.points += points;
  return done('クーポン', `${points}MP を獲得しました。`);
}

function inquiryPage({ boothLabel }) {
  return {
    html: layout('お問い合わせ', `<section>
${boothLabel ? `<p>ブース: ${h(boothLabel)}</p>` : ''}
${form('/inquiry', input('mail', 'メールアドレス', 'email') + '<label for="body">内容</label><textarea id="body" name="body" rows="5"></textarea>' +
  (boothLabel ? `<input type="hidden" name="booth" value="${h(boothLabel)}">` : ''), '送信する')}
<p>画像を添付する場合:</p>
<button type="button" class="secondary" data-catchova-message="onRequestCameraPermission">カメラを許可</button>
<button type="button" class="secondary" data-catchova-message="onCheckCameraPermission_showCameraPermissionHelp">カメラの確認</button>
<button type="button" class="secondary" data-catchova-message="onCheckFilePermission_showFilePermissionHelp">写真の確認</button>
</section>`),
  };
}

function sendInquiry({ form: f }) {
  if (!String(f.get('body') || '').trim()) return fail('お問い合わせ', '内容を入力してください。');
  return done('お問い合わせ', 'お問い合わせを受け付けました。');
}

function applyPage() {
  return {
    html: layout('新規登録', `<section>${form('/users/apply',
      input('mail', 'メールアドレス', 'email') + input('password', 'パスワード（8文字以上）', 'password'), '登録する')}</section>`),
  };
}

function apply({ state, form: f }) {
  const mail = String(f.get('mail') || '').trim();
  const password = String(f.get('password') || '');
  if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(mail) || mail.length > 254) return fail('新規登録', 'メールアドレスを確認してください。');
  if (password.length < 8 || password.length > 128) return fail('新規登録', 'パスワードは8文字以上にしてください。');
  if (state.findByMail(mail)) return fail('新規登録', 'このメールアドレスは登録済みです。');
  state.createAccount({ login_type: 'normal', mail, password });
  return done('新規登録', '登録が完了しました。アプリの「メールアドレスでログイン」からログインしてください。');
}

function remindPage() {
  return { html: layout('パスワード再設定', `<section>${form('/users/remind', input('mail', 'メールアドレス', 'email'), '送信する')}</section>`) };
}

function remind() {
  // Same answer whether or not the address is known.
  return done('パスワード再設定', '再設定のご案内を送信しました（ローカルアーケードでは送信されません）。');
}

function textPage(title, paragraphs) {
  return () => ({ html: layout(title, `<section>${paragraphs.map((p) => `<p>${h(p)}</p>`).join('')}</section>`) });
}

function noticesPage({ state }) {
  const items = state.catalogue.notices.map((n) => `<section><h2>${h(n.title)}</h2><p>${h(n.body)}</p></section>`).join('');
  return { html: layout('お知らせ', items || '<section><p>お知らせはありません。</p></section>') };
}

function rankingsPage({ state }) {
  const rows = state.catalogue.prizes.slice(0, 10).map((p, i) =>
    `<tr><td>${i + 1}</td><td><img class="prize" alt="" src="/images/prizes/${h(p.prize_id)}.png"> ${h(p.prize_name)}</td></tr>`).join('');
  return { html: layout('ランキング', `<section><table>${rows}</table></section>`) };
}

function boothsPage({ state }) {
  const rows = [...state.booths.values()].map((b) =>
    `<tr><td>${h(b.booth_id)}${b.branch_num ? '-' + h(b.branch_num) : ''}</td><td>${h(b.machine_name)}</td>` +
    `<td>${h(b.booth_play_status || 'open')}</td></tr>`).join('');
  return { html: layout('ブース', `<section><table><tr><th>番号</th><th>機種</th><th>状態</th></tr>${rows}</table></section>`) };
}

function prizesPage({ state }) {
  const rows = state.catalogue.prizes.map((p) =>
    `<tr><td><img class="prize" alt="" src="/images/prizes/${h(p.prize_id)}.png"></td><td>${h(p.prize_name)}</td></tr>`).join('');
  return { html: layout('景品', `<section><table>${rows}</table></section>`) };
}

function giftsPage() {
  return { html: layout('デジタルギフト', '<section><p>交換できるデジタルギフトはありません。</p></section>') };
}

function inquiriesPage() {
  return { html: layout('お問い合わせ履歴', '<section><p>お問い合わせの履歴はありません。</p><p><a href="/inquiry">新しいお問い合わせ</a></p></section>') };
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
  ['/privacy', { get: textPage('プライバシーポリシー', ['ローカルアーケードは入力された情報を外部に送信しません。']), open: true }],
  ['/terms', { get: textPage('利用規約', ['これは開発用のローカルアーケードです。']), open: true }],
  ['/notices', { get: noticesPage, open: true }],
  ['/pages/about', { get: textPage('遊び方', ['景品を選んでブースに入り、ポイントかチケットで遊びます。', 'ボタンを押している間クレーンが動きます。']), open: true }],
  ['/settlement', { get: textPage('資金決済法に基づく表示', ['発行者: Catchova ローカルアーケード', 'ポイントの有効期限: なし']), open: true }],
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
  let answer;
  if (!handler) {
    answer = fail('エラー', 'このページは使えません。', found ? 405 : 404);
  } else {
    const sid = parseCookies(req.headers.cookie).get(SESSION_KEY) || '';
    const account = state.sessionAccount(sid);
    const origin = req.headers.origin;
    if (req.method === 'POST' && origin && origin !== state.origin) {
      answer = fail('エラー', '別のサイトからの送信は受け付けません。', 403);
    } else if (!page.open && !account) {
      answer = signedOut();
    } else {
      const f = req.method === 'POST' ? parseForm(bodyBuffer.toString('utf8')) : new Map();
      const [booth, branch] = found.extra;
      const boothLabel = booth ? `${booth}${branch ? '-' + branch : ''}` : '';
      answer = handler({ state, account, form: f, sid, boothLabel });
    }
  }
  send(res, answer.status || 200, answer.html, 'text/html; charset=utf-8', {
    'Content-Security-Policy': CSP, 'Referrer-Policy': 'same-origin', 'X-Frame-Options': 'DENY',
  });
}

module.exports = { handlePage, isPagePath, PAGES };
