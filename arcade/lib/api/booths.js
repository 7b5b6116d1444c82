'use strict';
// Entering a booth, its cameras, and the checks before paying for a play.
const { HttpError } = require('../http');
const { intParam } = require('./common');
const { own } = require('../util');

function idParam(ctx, name) {
  const id = intParam(ctx.params[name]);
  if (id === null) throw new HttpError(400, 'BAD_ID', `"${ctx.params[name]}" is not a number`);
  return id;
}

function boothRecord(state, booth, account) {
  const prize = state.prize(booth.prize_id);
  return {
    booth_prize_id: booth.booth_id * 1000 + booth.prize_id,
    booth_id: booth.booth_id,
    branch_num: booth.branch_num,
    continue_limit: booth.continue_limit,
    limit_success: booth.limit_success,
    machine_name: booth.machine_name,
    machine_id: booth.machine_id,
    booth_type_name: booth.booth_type_name,
    prize_id: booth.prize_id,
    prize_name: prize ? prize.prize_name : '',
    play_point: booth.play_point,
    play_ticket: booth.play_ticket,
    prize_image_path: state.url(`/images/prizes/${booth.prize_id}.png`),
    user_point: account.points,
    // Both channels live on this same server (host and port, no scheme).
    wss: state.host,
    stream: state.host,
    token: state.issueBoothToken(account, booth),
    is_limited_booth: booth.is_limited_booth,
    is_limited_user: booth.is_limited_booth && booth.limited_user_id === account.id,
    is_payment_limited_booth: booth.is_payment_limited_booth,
    is_payment_limited_user: state.spentTotal(account) > 0,
    is_assist_booth: booth.is_assist_booth,
    is_assist_user: booth.is_assist_booth && booth.assisted_user_id === account.id,
    booth_play_status_id: own({ get: 2, mente: 3 }, booth.booth_play_status) || 1,
    booth_play_status: booth.booth_play_status,
    reserve_count: booth.reserve_count,
    side_button: booth.side_button,
    play_payments: [...booth.play_payments],
    hide_top_button: booth.hide_top_button,
    data_booth: booth.data_booth,
    data_prize: booth.data_prize,
    data_branch: booth.data_branch,
    data_service: booth.data_service,
  };
}

module.exports = [
  {
    name: 'BOOTHS_INDEX_BOOTHID_FORMAT', type: 13, methods: ['GET'], path: '/booths/index/:booth/:prize', auth: true,
    refusal: (reason) => ({ errors: { token: reason } }),
    handle(ctx) {
      const booth = ctx.state.booths.get(idParam(ctx, 'booth'));
      const prizeId = idParam(ctx, 'prize');
      if (!booth || booth.prize_id !== prizeId) return { result: false, errors: { token: '' } };
      return { result: true, data: boothRecord(ctx.state, booth, ctx.account), errors: { token: '' } };
    },
  },
  {
    name: 'GAME_GET_STREAMINGSERVER', type: 30, methods: ['GET', 'POST'], path: '/booths/getStreamServer', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.host }),
  },
  {
    name: 'BOOTHS_CAMERA_STATUS', type: 54, methods: ['GET'], path: '/booths/getCameraStatus/:booth', auth: true,
    handle(ctx) {
      const booth = ctx.state.booths.get(idParam(ctx, 'booth'));
      return { data: booth ? booth.cameras.map(({ cameraNo, status }) => ({ cameraNo, status })) : [] };
    },
  },
  {
    name: 'CHECK_PLAY_PAYMENT', type: 33, methods: ['GET'], path: '/booths/checkPlayPayment', auth: true,
    handle: (ctx) => ({
      result: true,
      ticketPrimary: ctx.account.ticket_auto_use,
      countdown: -1,
      listData: ctx.state.validTickets(ctx.account).map((t) => ({
        id: t.id, kind: t.kind, limitDate: ctx.state.formatDate(t.expiresAt),
      })),
    }),
  },
  {
    name: 'PLAYS_CHECK_PLAY_POINT_TICKET', type: 56, methods: ['GET'],
    path: '/plays/checkPlayPointTicket/:booth/:user/:prize', auth: true,
    handle(ctx) {
      const booth = ctx.state.booths.get(idParam(ctx, 'booth'));
      const userId = idParam(ctx, 'user');
      const prizeId = idParam(ctx, 'prize');
      const none = { is_enough_point: false, is_enough_ticket: false, play_method: -1 };
      if (userId !== ctx.account.id) return { result: false, ...none, error: 'user does not match the token' };
      if (!booth || booth.prize_id !== prizeId) return { result: false, ...none, error: 'no such booth' };
      const takesTickets = booth.play_payments.includes('ticket') && booth.play_ticket > 0;
      return {
        result: true,
        is_enough_point: ctx.account.points >= booth.play_point,
        is_enough_ticket: takesTickets && ctx.state.validTickets(ctx.account).length >= booth.play_ticket,
        play_method: takesTickets ? 0 : 1,
        error: '',
      };
    },
  },
  {
    name: 'PLAY_ERROR_RETRY', type: 39, methods: ['GET', 'POST'], path: '/plays/errorRetry/:booth/:prize', auth: true,
    handle: () => ({ result: true }),
  },
  {
    name: 'GET_PLAY_HISTORY_ERROR_MESSAGE', type: 57, methods: ['GET'], path: '/booths/getPlayHistoryErrorMessage',
    auth: true,
    handle(ctx) {
      const d = ctx.state.catalogue.play_history_dialog;
      return { result: true, title: d.title, listData: d.messages.map((msg) => ({ msg })) };
    },
  },
];

module.exports.boothRecord = boothRecord;
