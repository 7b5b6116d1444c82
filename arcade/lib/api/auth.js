'use strict';
// Logins, tokens and the token checks.
const { refuse, startWebSession } = require('./common');

const SANDBOX_CREDENTIAL = /^sandbox-(line|facebook|apple)-([A-Za-z0-9_.-]{1,64})$/;

function loginWith(ctx, account) {
  if (account.status === 'quit') return refuse(ctx, '403', 'account_quit', { data: '' });
  const token = ctx.state.issueToken(account);
  startWebSession(ctx, account);
  return { result: true, data: token, error_code: '', error_message: '' };
}

// Sandbox sign-in providers: a credential issued by the sandbox identity pages
// (lib/signin.js), or the fixed form "sandbox-<provider>-<subject>", stands for
// that provider's user <subject>. A known subject signs in to its account; a
// new one gets a fresh account linked to it.
function socialLogin(ctx, provider, credential, idToken) {
  const issued = ctx.state.signin ? ctx.state.signin.subjectFor(provider, credential, idToken) : null;
  const m = issued ? null : SANDBOX_CREDENTIAL.exec(credential || '');
  if (!issued && (!m || m[1] !== provider)) return refuse(ctx, '401', 'sns_failed', { data: '' });
  const subject = issued || m[2];
  let account = ctx.state.findBySocial(provider, subject);
  if (!account) {
    account = ctx.state.createAccount({ uuid: ctx.uuid, login_type: 'sns', lang: ctx.lang });
    account.social.push({ provider, subject });
  }
  return loginWith(ctx, account);
}

const CHECK_TOKEN_REFUSAL = () => ({ status: '', login_type: '' });

module.exports = [
  {
    name: 'AUTH_LOGIN', type: 0, methods: ['POST'], path: '/auth/login', body: 'form', required: ['app_key'],
    handle(ctx) {
      // The device key is the install UUID, "-", and the account key; the
      // UUID itself holds hyphens, so the account key is after the last one.
      const deviceKey = ctx.form.get('app_key');
      const cut = deviceKey.lastIndexOf('-');
      const uuid = cut < 0 ? '' : deviceKey.slice(0, cut).toLowerCase();
      const appKey = cut < 0 ? deviceKey : deviceKey.slice(cut + 1);
      const account = appKey ? ctx.state.findByAppKey(appKey) : null;
      if (!account || !uuid || (account.uuid && account.uuid.toLowerCase() !== uuid)) {
        return refuse(ctx, 'INVALID_APP_KEY', 'login_failed', { data: '' });
      }
      if (!account.uuid) account.uuid = uuid;
      return loginWith(ctx, account);
    },
  },
  {
    name: 'AUTH_LOGIN_APPLE', type: 31, methods: ['POST'], path: '/auth/login/apple', body: 'form',
    required: ['authorization_code'],
    handle: (ctx) => socialLogin(ctx, 'apple', ctx.form.get('authorization_code')),
  },
  {
    name: 'AUTH_LOGIN_PROVIDER_FORMAT', type: 1, methods: ['POST'], path: '/auth/login/:provider', body: 'form',
    required: ['access_token'],
    handle(ctx) {
      const provider = ctx.params.provider;
      if (provider !== 'line' && provider !== 'facebook') return refuse(ctx, '404', 'sns_failed', { data: '' });
      if (provider === 'line' && !ctx.form.get('id_token')) return refuse(ctx, '401', 'sns_failed', { data: '' });
      return socialLogin(ctx, provider, ctx.form.get('access_token'), ctx.form.get('id_token'));
    },
  },
  {
    name: 'AUTH_GUEST', type: 2, methods: ['GET'], path: '/auth/guest',
    handle(ctx) {
      const account = ctx.state.createAccount({ uuid: ctx.uuid, lang: ctx.lang });
      startWebSession(ctx, account);
      return { result: true, token: ctx.state.issueToken(account) };
    },
  },
  {
    name: 'AUTH_IS_VALID_TOKEN', type: 3, methods: ['GET'], path: '/auth/isValidToken',
    handle: (ctx) => ({ result: ctx.state.authenticate(ctx.token).ok }),
  },
  {
    name: 'AUTH_LOGOUT', type: 4, methods: ['GET', 'POST'], path: '/auth/logout', auth: true,
    handle(ctx) {
      ctx.state.revokeToken(ctx.token);
      return { result: true };
    },
  },
  {
    name: 'AUTH_USER_ID_HASH', type: 5, methods: ['GET'], path: '/auth/user_id_hash', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.userIdHash(ctx.account) }),
  },
  {
    name: 'AUTH_CHECK', type: 6, methods: ['GET', 'POST'], path: '/auth/check', auth: true,
    handle: () => ({ result: true }),
  },
  {
    name: 'AUTH_CHECK_TOKEN', type: 32, methods: ['GET'], path: '/auth/checkToken', auth: true,
    refusal: CHECK_TOKEN_REFUSAL,
    handle: (ctx) => ({
      result: true, status: '', login_type: ctx.account.login_type, error_code: '', error_message: '',
    }),
  },
];
