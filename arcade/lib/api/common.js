'use strict';
// Pieces shared by the endpoint modules.

const SESSION_KEY = 'catchova_session';

function refuse(ctx, code, textKey, extra = {}) {
  return { result: false, error_code: code, error_message: ctx.state.text(ctx.lang, textKey), ...extra };
}

// A new web session for the account; the login answer carries its cookie.
function startWebSession(ctx, account) {
  const sid = ctx.state.issueSession(account);
  ctx.responseHeaders = {
    'Set-Cookie': `${SESSION_KEY}=${sid}; Path=/; Secure; HttpOnly; SameSite=Lax`,
  };
  return sid;
}

function intParam(value) {
  return /^-?\d{1,9}$/.test(String(value)) ? Number(value) : null;
}

module.exports = { SESSION_KEY, refuse, startWebSession, intParam };
