'use strict';
// App-level answers: version check, splash tutorial, notices.
const { formatJst, DAY_MS } = require('../util');

module.exports = [
  {
    name: 'VERSION', type: 29, methods: ['GET'], path: '/version',
    handle(ctx) {
      const v = ctx.state.version;
      const storeUrl = v.storeUrl || ctx.state.url('/pages/about');
      if (v.mode === 'force') {
        return { result: true, data: { show: true, forceUpdate: true, notForceVersion: v.notForceVersion, storeUrl } };
      }
      if (v.mode === 'optional') {
        return { result: true, data: { show: true, forceUpdate: false, notForceVersion: v.notForceVersion, storeUrl } };
      }
      return { result: true, data: { show: false, forceUpdate: false, notForceVersion: '', storeUrl: '' } };
    },
  },
  {
    name: 'GET_SPLASH_TUTORIAL', type: 53, methods: ['GET'], path: '/splashTutorials/index', auth: true,
    handle: (ctx) => ({
      result: true,
      data: { image: ctx.state.tutorial ? ctx.state.url('/images/tutorial.png') : '' },
    }),
  },
  {
    name: 'NOTICES', type: 15, methods: ['GET'], path: '/notices', auth: true,
    handle: (ctx) => ({
      result: true,
      data: ctx.state.catalogue.notices.map((n) => ({
        id: n.id, title: n.title, body: n.body, date: formatJst(ctx.state.now() - n.days_ago * DAY_MS),
      })),
    }),
  },
];
