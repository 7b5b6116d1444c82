'use strict';
// Accounts: registration, handover, bonuses, settings and profile flags.
const { refuse } = require('./common');

const LANGS = new Set(['ja', 'en', 'zh', 'zh-TW']);

function profileLoginType(account) {
  return account.login_type === 'normal' ? 'normal' : 'guest';
}

module.exports = [
  {
    name: 'USERS_ADD', type: 7, methods: ['POST'], path: '/users/add', body: 'form',
    handle(ctx) {
      const lang = LANGS.has(ctx.form.get('language')) ? ctx.form.get('language') : 'ja';
      const account = ctx.state.createGuestAccount({ uuid: ctx.uuid, lang });
      return { result: true, app_key: account.app_key, error_code: '', error_message: '' };
    },
  },
  {
    name: 'USERS_OLD_APP_HANDOVER', type: 8, methods: ['POST'], path: '/users/old_app_handover', body: 'form',
    required: ['mailaddress', 'password'],
    handle(ctx) {
      const extra = { app_key: '' };
      if (ctx.uuid && ctx.state.staleUuids.has(ctx.uuid)) {
        return refuse(ctx, 'UNMATCHED_UUID', 'unmatched_uuid', extra);
      }
      const account = ctx.state.findByMail(ctx.form.get('mailaddress'));
      if (!account || !ctx.state.passwordMatches(account, ctx.form.get('password'))) {
        return refuse(ctx, 'LOGIN_FAILED', 'handover_failed', extra);
      }
      if (account.status === 'quit') return refuse(ctx, '403', 'account_quit', extra);
      // The account moves to this device: a new account key, bound to the
      // device of the request (or to the first device that logs in with it).
      account.app_key = ctx.state.nextAppKey();
      account.uuid = ctx.uuid || '';
      return { result: true, app_key: account.app_key, error_code: '', error_message: '' };
    },
  },
  {
    name: 'USERS_LOGIN_TICKETS', type: 9, methods: ['GET'], path: '/users/loginTickets', auth: true,
    handle(ctx) {
      const loginTickets = ctx.state.loginTicketGrants(ctx.account);
      const eventTickets = ctx.state.eventTicketGrants(ctx.account);
      return { result: true, loginTickets, eventTickets };
    },
  },
  {
    name: 'USERS_BONUS_TICKETS_LOGIN', type: 10, methods: ['GET'], path: '/users/bonusTicketsLogin', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.loginTicketGrants(ctx.account) }),
  },
  {
    name: 'USERS_BONUS_TICKETS_EVENT', type: 11, methods: ['GET'], path: '/users/bonusTicketsEvent', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.eventTicketGrants(ctx.account) }),
  },
  {
    name: 'USERS_CHANGE_LANG_THEME', type: 12, methods: ['POST'], path: '/users/changeLangTheme', auth: true,
    body: 'form', required: ['code'],
    handle(ctx) {
      const code = ctx.form.get('code');
      if (!LANGS.has(code)) return { result: false };
      ctx.account.lang = code;
      return { result: true };
    },
  },
  {
    name: 'SELECTED_PLAY_PAYMENT', type: 34, methods: ['POST'], path: '/users/changeTicketAutoUse', auth: true,
    body: 'form', required: ['flag'],
    handle(ctx) {
      const flag = ctx.form.get('flag');
      if (flag !== '0' && flag !== '1') return { result: false };
      ctx.account.ticket_auto_use = flag === '1';
      return { result: true };
    },
  },
  {
    name: 'TICKETS_INDEX', type: 35, methods: ['GET'], path: '/tickets/index', auth: true,
    handle: (ctx) => ({ result: true, total: ctx.state.validTickets(ctx.account).length }),
  },
  {
    name: 'PHONE_NUMBER_CHECK_STATUS', type: 36, methods: ['GET', 'POST'], path: '/users/phoneNumberCheckStatus',
    auth: true, handle: (ctx) => ({ result: ctx.account.sms_check }),
  },
  {
    name: 'SUBSCRIPTION_STATUS', type: 37, methods: ['GET', 'POST'], path: '/users/subscriptionStatus',
    auth: true, handle: (ctx) => ({ result: ctx.account.subscription }),
  },
  {
    name: 'USER_CHECK_AGE', type: 41, methods: ['GET'], path: '/users/checkAge', auth: true,
    handle: (ctx) => ({ result: !!ctx.account.birthday }),
  },
  {
    name: 'USER_SET_AGE', type: 42, methods: ['POST'], path: '/users/setBirthday', auth: true,
    body: 'form', required: ['birthday'],
    handle(ctx) {
      const text = ctx.form.get('birthday');
      const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
      if (!m) return { result: false };
      const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
      const date = new Date(Date.UTC(y, mo - 1, d));
      const valid = date.getUTCFullYear() === y && date.getUTCMonth() === mo - 1 && date.getUTCDate() === d;
      const nowYear = new Date(ctx.state.now()).getUTCFullYear();
      if (!valid || date.getTime() > ctx.state.now() || y < nowYear - 130) return { result: false };
      ctx.account.birthday = text;
      return { result: true };
    },
  },
  {
    name: 'FIRST_DELIVERY_STATUS', type: 51, methods: ['GET', 'POST'], path: '/users/firstDeliveryStatus',
    auth: true, handle: (ctx) => ({ result: ctx.account.first_delivery }),
  },
  {
    name: 'GET_USER_PROFILES', type: 52, methods: ['GET'], path: '/users/getUserProfiles', auth: true,
    handle: (ctx) => ({
      result: true,
      is_sms_check: ctx.account.sms_check,
      subscription_user: ctx.account.subscription,
      is_first_delivery: ctx.account.first_delivery,
      login_type: profileLoginType(ctx.account),
    }),
  },
];
