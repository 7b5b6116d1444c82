'use strict';
// The prize catalogue: lists by every filter, tabs, tags, banners, notices.
const { HttpError } = require('../http');
const { safeDecode, jstMinutesOfDay } = require('../util');
const { intParam } = require('./common');

const PRIZE_REFUSAL = (reason) => ({ errors: { token: reason } });

function list(ctx, filter) {
  const prizes = ctx.state.catalogue.prizes.filter(filter);
  return { result: true, data: prizes.map((p) => ctx.state.prizeEntry(p)), errors: { token: '' } };
}

function idParam(ctx, name) {
  const id = intParam(ctx.params[name]);
  if (id === null) throw new HttpError(400, 'BAD_ID', `"${ctx.params[name]}" is not a number`);
  return id;
}

// The client turns ". / #" into their full-width forms before encoding.
function normaliseKeyword(text) {
  return text.replace(/．/g, '.').replace(/／/g, '/').replace(/＃/g, '#').replace(/[\r\n]/g, '').toLowerCase();
}

function minutes(hhmm) {
  const m = /^(\d{1,2}):(\d{2})$/.exec(hhmm || '');
  return m ? Number(m[1]) * 60 + Number(m[2]) : 0;
}

function tagsFrom(state, source) {
  switch (source) {
    case 'categories': return state.catalogue.categories.map((c) => ({ type: 'category', id: c.id, name: c.name }));
    case 'play_types': return state.catalogue.play_types.map((c) => ({ type: 'playType', id: c.id, name: c.name }));
    case 'events': return state.activeEvents().map((e) => ({ type: 'event', id: e.id, name: e.name }));
    case 'popular': return state.catalogue.popular.map((p) => ({ type: 'popular', id: p.id, name: p.name }));
    default: return [];
  }
}

const prizeRoute = (name, type, path, makeFilter) => ({
  name, type, methods: ['GET'], path, auth: true, refusal: PRIZE_REFUSAL,
  handle: (ctx) => list(ctx, makeFilter(ctx)),
});

module.exports = [
  prizeRoute('PRIZES', 24, '/prizes', () => () => true),
  prizeRoute('PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT', 28, '/prizes/categoryprizes/:id',
    (ctx) => { const id = idParam(ctx, 'id'); return (p) => id === 0 || p.categories.includes(id); }),
  prizeRoute('PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT', 26, '/prizes/playtypeprizes/:id',
    (ctx) => { const id = idParam(ctx, 'id'); return (p) => id === 0 || p.play_types.includes(id); }),
  prizeRoute('PRIZES_EVENTPRIZES_EVENTID_FORMAT', 45, '/prizes/eventPrizes/:id', (ctx) => {
    const id = idParam(ctx, 'id');
    const active = ctx.state.activeEvents().some((e) => e.id === id);
    return (p) => active && p.events.includes(id);
  }),
  prizeRoute('PRIZES_POPULARPRIZES_POPULARID_FORMAT', 46, '/prizes/popularPrizes/:id', (ctx) => {
    const id = idParam(ctx, 'id');
    const popular = ctx.state.catalogue.popular.find((x) => x.id === id);
    return (p) => !!popular && popular.prizes.includes(p.prize_id);
  }),
  prizeRoute('PRIZES_KEYWORD_SEARCH', 47, '/prizes/keywordSearch/:keyword', (ctx) => {
    const decoded = safeDecode(ctx.params.keyword, false);
    if (decoded === null) throw new HttpError(400, 'BAD_KEYWORD', 'keyword has a bad percent escape');
    const wanted = normaliseKeyword(decoded).trim();
    return (p) => wanted !== '' &&
      [p.prize_name, ...p.keywords].some((text) => normaliseKeyword(text).includes(wanted));
  }),
  {
    name: 'PRIZES_CATEGORY', type: 27, methods: ['GET'], path: '/prizes/category', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.catalogue.categories.map(({ id, name }) => ({ id, name })) }),
  },
  {
    name: 'PRIZES_PLAY_TYPE', type: 25, methods: ['GET'], path: '/prizes/playType', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.catalogue.play_types.map(({ id, name }) => ({ id, name })) }),
  },
  {
    name: 'PRIZES_EVENT', type: 44, methods: ['GET'], path: '/prizes/eventTag', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.activeEvents().map(({ id, name }) => ({ id, name })) }),
  },
  {
    name: 'PRIZES_TOP_TAGS', type: 48, methods: ['GET'], path: '/prizes/topTags', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.catalogue.top_tags.map(({ type, id, name }) => ({ type, id, name })) }),
  },
  {
    name: 'PRIZES_SEARCH_WINDOW_TAGS', type: 49, methods: ['GET'], path: '/prizes/searchWindowTags', auth: true,
    handle: (ctx) => ({
      result: true,
      data: ctx.state.catalogue.search_window.map((g) => ({ caption: g.caption, data: tagsFrom(ctx.state, g.from) })),
    }),
  },
  {
    name: 'EVENTS', type: 14, methods: ['GET'], path: '/events', auth: true,
    handle: (ctx) => ({
      result: true,
      data: ctx.state.activeEvents().map((e) => ({
        image: ctx.state.url(`/images/banners/${e.id}.png`),
        link: e.link ? ctx.state.url(e.link) : '',
      })),
    }),
  },
  {
    name: 'SALES_TIME', type: 38, methods: ['GET'], path: '/prizes/salesTime', auth: true,
    handle(ctx) {
      const { start, end } = ctx.state.catalogue.sales_hours;
      const now = jstMinutesOfDay(ctx.state.now());
      return {
        result: true,
        is_sales_time: minutes(start) <= now && now < minutes(end),
        sales_start_datetime: start,
        sales_end_datetime: end,
      };
    },
  },
  {
    name: 'NOT_PRIZE', type: 40, methods: ['GET'], path: '/prizes/notPrize', auth: true,
    handle: (ctx) => ({ result: true, data: ctx.state.url('/images/not_prize.png') }),
  },
  {
    name: 'PRIZES_DIALOG_INFO', type: 55, methods: ['GET'], path: '/prizes/getPrizeDialogInfo/:id', auth: true,
    handle(ctx) {
      const prize = ctx.state.prize(idParam(ctx, 'id'));
      if (!prize) return { result: false, prizeInfo: '' };
      return { result: true, prizeInfo: prize.info || '' };
    },
  },
];
