'use strict';
// Every endpoint of the API answers in its record's shape, key for key.
const test = require('node:test');
const assert = require('node:assert/strict');
const { startArcade } = require('./support');
const { checkShape, list, maybeList } = require('./shape');
const { routes } = require('../lib/api');

const ALICE_UUID = '11111111-1111-4111-8111-111111111111';
const UA = `catchova/1.0.0 Mozilla/5.0 (X11; Linux x86_64) UUID:${ALICE_UUID}`;
const T = '/?token=tok-alice';

const R = { result: 'boolean' };
const SIMPLE = { ...R };
const LOGIN = { ...R, data: 'string', error_code: 'string', error_message: 'string' };
const USERS_ADD = { ...R, app_key: 'string', error_code: 'string', error_message: 'string' };
const GRANT = { num: 'number', limitDate: 'string' };
const PRIZE = {
  booth_prize_id: 'number', booth_type_name: 'string', prize_name: 'string', is_new: 'boolean', booth_id: 'number',
  branch_num: 'string', booth_notice: 'string', booth_play_status: 'string', machine_id: 'number',
  machine_name: 'string', booth_type_id: 'number', prize_id: 'number', prize_play_point: 'number',
  prize_play_ticket: 'number', prize_image_path: 'string', reserve_count: 'number', side_button: 'string',
  prize_badge: 'string',
};
const PRIZES = { ...R, data: list(PRIZE), errors: { token: 'string' } };
const ID_NAME = { ...R, data: list({ id: 'number', name: 'string' }) };
const TAG = { type: 'string', id: 'number', name: 'string' };
const BOOTH = {
  booth_prize_id: 'number', booth_id: 'number', branch_num: 'string', continue_limit: 'number',
  limit_success: 'boolean', machine_name: 'string', machine_id: 'number', booth_type_name: 'string',
  prize_id: 'number', prize_name: 'string', play_point: 'number', play_ticket: 'number',
  prize_image_path: 'string', user_point: 'number', wss: 'string', stream: 'string', token: 'string',
  is_limited_booth: 'boolean', is_limited_user: 'boolean', is_payment_limited_booth: 'boolean',
  is_payment_limited_user: 'boolean', is_assist_booth: 'boolean', is_assist_user: 'boolean',
  booth_play_status_id: 'number', booth_play_status: 'string', reserve_count: 'number', side_button: 'string',
  play_payments: 'string[]', hide_top_button: 'boolean', data_booth: 'number', data_prize: 'number',
  data_branch: 'string', data_service: 'string',
};

// One row per endpoint: how the client calls it and the record it expects.
// `prepare` may make state the call needs and returns the body to send.
const ROWS = [
  { name: 'AUTH_LOGIN', method: 'POST', url: '/auth/login', body: `app_key=${ALICE_UUID}-alicekey0001&language=ja`, shape: LOGIN },
  { name: 'AUTH_LOGIN_PROVIDER_FORMAT', method: 'POST', url: '/auth/login/line', body: 'access_token=sandbox-line-dave&id_token=sandbox-id&language=ja', shape: LOGIN },
  { name: 'AUTH_GUEST', method: 'GET', url: '/auth/guest/?language=ja', shape: { ...R, token: 'string' } },
  { name: 'AUTH_IS_VALID_TOKEN', method: 'GET', url: `/auth/isValidToken${T}&User-Agent: ${UA}`, shape: SIMPLE },
  { name: 'AUTH_LOGOUT', method: 'GET', url: `/auth/logout${T}`, shape: SIMPLE },
  { name: 'AUTH_USER_ID_HASH', method: 'GET', url: `/auth/user_id_hash${T}`, shape: { ...R, data: 'string' } },
  { name: 'AUTH_CHECK', method: 'GET', url: `/auth/check${T}`, shape: SIMPLE },
  { name: 'USERS_ADD', method: 'POST', url: '/users/add', body: 'language=ja', shape: USERS_ADD },
  { name: 'USERS_OLD_APP_HANDOVER', method: 'POST', url: '/users/old_app_handover', body: 'language=ja&mailaddress=dave%40example.com&password=dave-pass', shape: USERS_ADD },
  { name: 'USERS_LOGIN_TICKETS', method: 'GET', url: `/users/loginTickets${T}`, shape: { ...R, loginTickets: list(GRANT), eventTickets: list(GRANT) } },
  { name: 'USERS_BONUS_TICKETS_LOGIN', method: 'GET', url: `/users/bonusTicketsLogin${T}`, shape: { ...R, data: list(GRANT) } },
  { name: 'USERS_BONUS_TICKETS_EVENT', method: 'GET', url: `/users/bonusTicketsEvent${T}`, shape: { ...R, data: list(GRANT) } },
  { name: 'USERS_CHANGE_LANG_THEME', method: 'POST', url: `/users/changeLangTheme${T}`, body: 'code=en', shape: SIMPLE },
  { name: 'BOOTHS_INDEX_BOOTHID_FORMAT', method: 'GET', url: `/booths/index/101/201${T}`, shape: { ...R, data: BOOTH, errors: { token: 'string' } } },
  { name: 'EVENTS', method: 'GET', url: `/events${T}`, shape: { ...R, data: list({ image: 'string', link: 'string' }) } },
  { name: 'NOTICES', method: 'GET', url: `/notices${T}`, shape: { ...R, data: list({ id: 'number', title: 'string', body: 'string', date: 'string' }) } },
  { name: 'PAYMENTS_SERVICES', method: 'GET', url: `/payments/services${T}`, shape: { ...R, data: 'string[]' } },
  {
    name: 'PAYMENTS_POINTS_PLATFORM_FORMAT', method: 'GET', url: `/payments/points/google${T}&boothId=101`,
    shape: {
      ...R,
      data: {
        normal: list({ id: 'number', point: 'number', price: 'number', tax: 'number', bonus: 'number' }),
        discount: list({
          id: 'number', point: 'number', price: 'number', tax: 'number', limit: 'number', bonus: 'number',
          start_datetime: 'string', end_datetime: 'string',
        }),
      },
    },
  },
  { name: 'PAYMENTS_PURCHASE_PLATFORM_FORMAT', method: 'POST', url: `/payments/purchase/google${T}`, body: '{"productId":"point_n_3"}', shape: { ...R, data: { paymentId: 'number' } } },
  {
    name: 'PAYMENTS_RESULT_PLATFORM_FORMAT', method: 'POST', url: `/payments/result/google${T}`,
    async prepare(arcade) {
      const opened = await arcade.post(`/1.0/payments/purchase/google${T}`, '{"productId":"point_n_1"}');
      const bought = await arcade.request('POST', '/sandbox/store/purchase', { body: { platform: 'google', productId: 'point_n_1' } });
      const d = bought.json.data;
      return JSON.stringify({
        paymentId: opened.json.data.paymentId, productId: 'point_n_1', orderId: d.orderId, responseCode: 0,
        outToken: d.purchaseToken, purchaseTime: String(d.purchaseTime),
      });
    },
    shape: { ...R, data: { payment: 'boolean', status: 'string', point: 'number', firstPurchase: 'boolean' } },
  },
  { name: 'POINTS_INDEX', method: 'GET', url: `/points/index${T}`, shape: { ...R, data: 'number' } },
  { name: 'POINTS_LOGIN', method: 'GET', url: `/points/login${T}`, shape: { ...R, point: 'number' } },
  { name: 'POINTS_TAPJOY_AD', method: 'GET', url: `/points/tapjoy_ad${T}`, shape: SIMPLE },
  { name: 'POINTS_TAPJOY_HISTORY', method: 'GET', url: `/points/tapjoyHistory${T}`, shape: { ...R, pointHistory: 'string' } },
  { name: 'PRIZES', method: 'GET', url: `/prizes${T}`, shape: PRIZES },
  { name: 'PRIZES_PLAY_TYPE', method: 'GET', url: `/prizes/playType${T}`, shape: ID_NAME },
  { name: 'PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT', method: 'GET', url: `/prizes/playtypeprizes/1${T}`, shape: PRIZES },
  { name: 'PRIZES_CATEGORY', method: 'GET', url: `/prizes/category${T}`, shape: ID_NAME },
  { name: 'PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT', method: 'GET', url: `/prizes/categoryprizes/1${T}`, shape: PRIZES },
  {
    name: 'VERSION', method: 'GET', url: `/version/?User-Agent=${UA}`,
    shape: { ...R, data: { show: 'boolean', forceUpdate: 'boolean', notForceVersion: 'string', storeUrl: 'string' } },
  },
  { name: 'GAME_GET_STREAMINGSERVER', method: 'GET', url: `/booths/getStreamServer/${T}`, shape: { ...R, data: 'string' } },
  { name: 'AUTH_LOGIN_APPLE', method: 'POST', url: '/auth/login/apple', body: 'authorization_code=sandbox-apple-dave&language=ja', shape: LOGIN },
  {
    name: 'AUTH_CHECK_TOKEN', method: 'GET', url: `/auth/checkToken${T}&User-Agent: ${UA}`,
    shape: { ...R, status: 'string', login_type: 'string', error_code: 'string', error_message: 'string' },
  },
  {
    name: 'CHECK_PLAY_PAYMENT', method: 'GET', url: `/booths/checkPlayPayment${T}`,
    shape: { ...R, ticketPrimary: 'boolean', countdown: 'number', listData: list({ id: 'number', kind: 'string', limitDate: 'string' }) },
  },
  { name: 'SELECTED_PLAY_PAYMENT', method: 'POST', url: `/users/changeTicketAutoUse${T}`, body: 'flag=1', shape: SIMPLE },
  { name: 'TICKETS_INDEX', method: 'GET', url: `/tickets/index${T}`, shape: { ...R, total: 'number' } },
  { name: 'PHONE_NUMBER_CHECK_STATUS', method: 'GET', url: `/users/phoneNumberCheckStatus${T}`, shape: SIMPLE, anyResult: true },
  { name: 'SUBSCRIPTION_STATUS', method: 'GET', url: `/users/subscriptionStatus${T}`, shape: SIMPLE, anyResult: true },
  {
    name: 'SALES_TIME', method: 'GET', url: `/prizes/salesTime${T}`,
    shape: { ...R, is_sales_time: 'boolean', sales_start_datetime: 'string', sales_end_datetime: 'string' },
  },
  { name: 'PLAY_ERROR_RETRY', method: 'GET', url: `/plays/errorRetry/101/201${T}`, shape: SIMPLE },
  { name: 'NOT_PRIZE', method: 'GET', url: `/prizes/notPrize${T}`, shape: { ...R, data: 'string' } },
  { name: 'USER_CHECK_AGE', method: 'GET', url: '/users/checkAge/?token=tok-bob', shape: SIMPLE },
  { name: 'USER_SET_AGE', method: 'POST', url: `/users/setBirthday${T}`, body: 'birthday=2000-04-01', shape: SIMPLE },
  {
    name: 'CHECK_LIMIT_PAYMENT', method: 'POST', url: '/payments/checkPaymentLimit/?token=tok-bob', body: 'productId=point_n_1',
    shape: { ...R, is_limit: 'boolean', payment_amount: 'number' },
  },
  { name: 'PRIZES_EVENT', method: 'GET', url: `/prizes/eventTag${T}`, shape: ID_NAME },
  { name: 'PRIZES_EVENTPRIZES_EVENTID_FORMAT', method: 'GET', url: `/prizes/eventPrizes/1${T}`, shape: PRIZES },
  { name: 'PRIZES_POPULARPRIZES_POPULARID_FORMAT', method: 'GET', url: `/prizes/popularPrizes/1${T}`, shape: PRIZES },
  { name: 'PRIZES_KEYWORD_SEARCH', method: 'GET', url: `/prizes/keywordSearch/${encodeURIComponent('くま')}${T}`, shape: PRIZES },
  { name: 'PRIZES_TOP_TAGS', method: 'GET', url: `/prizes/topTags${T}`, shape: { ...R, data: list(TAG) } },
  {
    name: 'PRIZES_SEARCH_WINDOW_TAGS', method: 'GET', url: `/prizes/searchWindowTags${T}`,
    shape: { ...R, data: list({ caption: 'string', data: list(TAG) }) },
  },
  { name: 'CHECK_PURCAHSE_AMOUNT', method: 'GET', url: `/payments/checkPaymentAmount${T}`, shape: { ...R, paymentAmount: 'number' } },
  { name: 'FIRST_DELIVERY_STATUS', method: 'GET', url: `/users/firstDeliveryStatus${T}`, shape: SIMPLE, anyResult: true },
  {
    name: 'GET_USER_PROFILES', method: 'GET', url: `/users/getUserProfiles${T}`,
    shape: { ...R, is_sms_check: 'boolean', subscription_user: 'boolean', is_first_delivery: 'boolean', login_type: 'string' },
  },
  { name: 'GET_SPLASH_TUTORIAL', method: 'GET', url: `/splashTutorials/index${T}`, shape: { ...R, data: { image: 'string' } } },
  { name: 'BOOTHS_CAMERA_STATUS', method: 'GET', url: `/booths/getCameraStatus/101${T}`, shape: { data: list({ cameraNo: 'number', status: 'boolean' }) } },
  { name: 'PRIZES_DIALOG_INFO', method: 'GET', url: `/prizes/getPrizeDialogInfo/201${T}`, shape: { ...R, prizeInfo: 'string' } },
  {
    name: 'PLAYS_CHECK_PLAY_POINT_TICKET', method: 'GET', url: `/plays/checkPlayPointTicket/101/1001/201${T}`,
    shape: { ...R, is_enough_point: 'boolean', is_enough_ticket: 'boolean', play_method: 'number', error: 'string' },
  },
  {
    name: 'GET_PLAY_HISTORY_ERROR_MESSAGE', method: 'GET', url: `/booths/getPlayHistoryErrorMessage${T}`,
    shape: { ...R, title: 'string', listData: list({ msg: 'string' }) },
  },
];

test('every endpoint answers in its record shape', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());

  await t.test('the table covers every route of the API', () => {
    const covered = new Set(ROWS.map((r) => r.name));
    const missing = routes.map((r) => r.name).filter((n) => !covered.has(n));
    assert.deepEqual(missing, []);
    assert.equal(ROWS.length, routes.length);
  });

  for (const row of ROWS) {
    await t.test(`${row.name} ${row.method} ${row.url.split('/?')[0]}`, async () => {
      await arcade.control('POST', '/reset');
      const target = encodeURI(`/1.0${row.url}`).replace(/%25([0-9A-F]{2})/g, '%$1');
      const body = row.prepare ? await row.prepare(arcade) : row.body;
      const res = row.method === 'GET'
        ? await arcade.get(target, { headers: { 'User-Agent': UA } })
        : await arcade.post(target, body ?? '', { 'User-Agent': UA });
      assert.equal(res.status, 200, res.text);
      checkShape(res.json, row.shape);
      if ('result' in row.shape && !row.anyResult) assert.equal(res.json.result, true, res.text);
    });
  }

  await t.test('configuration.json names the web host without scheme', async () => {
    const res = await arcade.get('/configuration.json');
    checkShape(res.json, { api: 'string', web: 'string' });
    assert.equal(res.json.web, `127.0.0.1:${arcade.base.port}`);
    assert.equal(res.json.api, arcade.settings.m_UrlApi);
  });
});

test('settings.json names the real port and the CA', async (t) => {
  const arcade = await startArcade();
  t.after(() => arcade.stop());
  const s = arcade.settings;
  const origin = `https://127.0.0.1:${arcade.base.port}`;
  assert.deepEqual(s, {
    m_UrlApi: origin, m_BaseApiVersion: '1.0', m_UrlWs: `wss://127.0.0.1:${arcade.base.port}`, m_UrlWWW: origin,
    m_SessionDomain: '127.0.0.1', m_SessionKey: 'catchova_session', ca_file: s.ca_file,
  });
  assert.ok(require('node:path').isAbsolute(s.ca_file));
  assert.notEqual(arcade.base.port, '0');
});
