'use strict';
// Pages for trying the app's web view against what it must not trust: a page of the
// operator's site with a link to the outside digital-gift service (the app opens such links
// in the browser) and a link to a partner page on a second loopback origin
// (https://localhost:PORT), which sends page messages the app must refuse.
const { escapeHtml: h } = require('./util');
const { send } = require('./http');

const GIFT_SERVICE = 'https://gift.catchova.example';
const CSP = "default-src 'none'; script-src 'self'; style-src 'self'; base-uri 'none'; frame-ancestors 'none'";

function page(title, body) {
  return `<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${h(title)} | Catchova</title>
<link rel="stylesheet" href="/static/arcade.css">
<script src="/static/bridge.js"></script>
</head><body><header>${h(title)}</header><main>${body}<ul id="catchova-log" hidden></ul></main></body></html>`;
}

// The same server seen from the other loopback name: another origin for the browser.
function otherOrigin(req) {
  const host = String(req.headers.host || '');
  const m = /:(\d{1,5})$/.exec(host);
  return `https://localhost${m ? ':' + m[1] : ''}`;
}

function linksPage(req) {
  return page('ギフトとパートナー', `<section>
<p><a id="gift-link" href="${h(GIFT_SERVICE)}/exchange?code=ARCADE">デジタルギフトを受け取る</a></p>
<p><a id="partner-link" href="${h(otherOrigin(req))}/partner/messages">パートナーのページ</a></p>
</section>`);
}

function partnerMessagesPage() {
  const messages = ['onCompleteQuit', 'onChargeCompleteCredit_99999', 'onCompletePhoneNumberVerification'];
  return page('パートナー', `<section><p>このページは別のサイトです。</p></section>
<div id="catchova-messages" data-messages="${h(JSON.stringify(messages))}" hidden></div>`);
}

const PARTNER_PAGES = {
  '/partner': (req) => linksPage(req),
  '/partner/messages': () => partnerMessagesPage(),
};

function isPartnerPath(p) {
  return Object.prototype.hasOwnProperty.call(PARTNER_PAGES, p);
}

function handlePartner({ req, res, target }) {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    send(res, 405, 'method not allowed', 'text/plain; charset=utf-8');
    return;
  }
  send(res, 200, PARTNER_PAGES[target.path](req), 'text/html; charset=utf-8',
    { 'Content-Security-Policy': CSP, 'Cache-Control': 'no-store' });
}

module.exports = { GIFT_SERVICE, isPartnerPath, handlePartner };
