'use strict';
// Point balance, daily login points and the offerwall history.

module.exports = [
  {
    name: 'POINTS_INDEX', type: 20, methods: ['GET'], path: '/points/index', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.account.points }),
  },
  {
    name: 'POINTS_LOGIN', type: 21, methods: ['GET'], path: '/points/login', auth: true,
    handle: (ctx) => ({ result: true, point: ctx.state.loginPoints(ctx.account) }),
  },
  {
    name: 'POINTS_TAPJOY_AD', type: 22, methods: ['GET', 'POST'], path: '/points/tapjoy_ad', auth: true,
    handle: () => ({ result: true }),
  },
  {
    // Earnings since the last call, then forgotten: each is reported once.
    name: 'POINTS_TAPJOY_HISTORY', type: 23, methods: ['GET'], path: '/points/tapjoyHistory', auth: true,
    handle: (ctx) => ({ result: true, pointHistory: ctx.account.offerwall_pending.splice(0).join(',') }),
  },
];
