'use strict';
// The web pages' own words in the app's four languages. A page answers in the language the
// app's web view asks for (Accept-Language), else in the account's language, else Japanese.
const { tableCode } = require('./translate');

const TEXT = {
  sep: { ja: '・', en: '·', zh: '·', 'zh-TW': '·' },
  signInTitle: { ja: 'ログインが必要です', en: 'Please sign in', zh: '需要登录', 'zh-TW': '需要登入' },
  signInBody: {
    ja: 'このページはアプリからログインしてご利用ください。',
    en: 'Sign in from the app to use this page.',
    zh: '请在应用中登录后使用本页面。',
    'zh-TW': '請在應用程式中登入後使用本頁面。',
  },
  errorTitle: { ja: 'エラー', en: 'Error', zh: '错误', 'zh-TW': '錯誤' },
  noSuchPage: { ja: 'このページは使えません。', en: 'This page is not available.', zh: '此页面无法使用。', 'zh-TW': '此頁面無法使用。' },
  foreignPost: {
    ja: '別のサイトからの送信は受け付けません。',
    en: 'Forms sent from another site are not accepted.',
    zh: '不接受来自其他网站的提交。',
    'zh-TW': '不接受來自其他網站的送出。',
  },
  myPage: { ja: 'マイページ', en: 'My page', zh: '我的页面', 'zh-TW': '我的頁面' },
  account: { ja: 'アカウント', en: 'Account', zh: '账号', 'zh-TW': '帳號' },
  memberNo: { ja: '会員番号', en: 'Member no.', zh: '会员编号', 'zh-TW': '會員編號' },
  name: { ja: 'お名前', en: 'Name', zh: '姓名', 'zh-TW': '姓名' },
  mail: { ja: 'メールアドレス', en: 'Email address', zh: '邮箱地址', 'zh-TW': '電子郵件地址' },
  notRegistered: { ja: '未登録', en: 'Not registered', zh: '未登记', 'zh-TW': '未登記' },
  loginType: { ja: 'ログイン種別', en: 'Sign-in method', zh: '登录方式', 'zh-TW': '登入方式' },
  quitAgree: { ja: '退会に同意します', en: 'I agree to close my account', zh: '我同意注销账号', 'zh-TW': '我同意註銷帳號' },
  quitButton: { ja: '退会する', en: 'Close account', zh: '注销账号', 'zh-TW': '註銷帳號' },
  pointsTickets: { ja: 'ポイント・チケット', en: 'Points and tickets', zh: '点数与游戏券', 'zh-TW': '點數與遊戲券' },
  ticketCount: { ja: 'チケット {n} 枚', en: '{n} tickets', zh: '游戏券 {n} 张', 'zh-TW': '遊戲券 {n} 張' },
  chargeByCard: { ja: 'クレジットカードでチャージ', en: 'Charge by credit card', zh: '用信用卡充值', 'zh-TW': '用信用卡儲值' },
  ticketList: { ja: 'チケット一覧', en: 'Tickets', zh: '游戏券列表', 'zh-TW': '遊戲券列表' },
  profile: { ja: 'プロフィール', en: 'Profile', zh: '个人资料', 'zh-TW': '個人資料' },
  birthMonth: { ja: '誕生年月', en: 'Birth month', zh: '出生年月', 'zh-TW': '出生年月' },
  phoneCheck: { ja: '電話番号認証', en: 'Phone verification', zh: '手机号验证', 'zh-TW': '手機號碼驗證' },
  verified: { ja: '認証済み', en: 'Verified', zh: '已验证', 'zh-TW': '已驗證' },
  notVerified: { ja: '未認証', en: 'Not verified', zh: '未验证', 'zh-TW': '未驗證' },
  subscription: { ja: 'サブスクリプション', en: 'Subscription', zh: '订阅', 'zh-TW': '訂閱' },
  subscribed: { ja: '加入中', en: 'Subscribed', zh: '已订阅', 'zh-TW': '已訂閱' },
  notSubscribed: { ja: '未加入', en: 'Not subscribed', zh: '未订阅', 'zh-TW': '未訂閱' },
  quit: { ja: '退会', en: 'Close account', zh: '注销账号', 'zh-TW': '註銷帳號' },
  quitConfirm: { ja: '退会に同意してください。', en: 'Please agree to close your account.', zh: '请同意注销账号。', 'zh-TW': '請同意註銷帳號。' },
  quitDone: {
    ja: '退会手続きが完了しました。ご利用ありがとうございました。',
    en: 'Your account is closed. Thank you for playing.',
    zh: '账号已注销。感谢您的使用。',
    'zh-TW': '帳號已註銷。感謝您的使用。',
  },
  pointsHeld: { ja: '所持ポイント: {n} MP', en: 'Your points: {n} MP', zh: '持有点数：{n} MP', 'zh-TW': '持有點數：{n} MP' },
  yen: { ja: '{n}円', en: '¥{n}', zh: '{n}日元', 'zh-TW': '{n}日圓' },
  cardNumber: {
    ja: 'カード番号（テスト用: 4242424242424242）',
    en: 'Card number (for testing: 4242424242424242)',
    zh: '卡号（测试用：4242424242424242）',
    'zh-TW': '卡號（測試用：4242424242424242）',
  },
  chargeButton: { ja: 'チャージする', en: 'Charge', zh: '充值', 'zh-TW': '儲值' },
  charge: { ja: 'チャージ', en: 'Charge', zh: '充值', 'zh-TW': '儲值' },
  choosePack: {
    ja: 'チャージするポイントを選択してください。',
    en: 'Please choose the points to charge.',
    zh: '请选择要充值的点数。',
    'zh-TW': '請選擇要儲值的點數。',
  },
  checkCard: { ja: 'カード番号を確認してください。', en: 'Please check the card number.', zh: '请确认卡号。', 'zh-TW': '請確認卡號。' },
  minorLimit: {
    ja: '18歳未満の方の月間ご利用上限を超えるためチャージできません。',
    en: 'This charge would pass the monthly limit for users under 18.',
    zh: '超过未满18岁用户的每月使用上限，无法充值。',
    'zh-TW': '超過未滿18歲用戶的每月使用上限，無法儲值。',
  },
  chargeDone: { ja: 'チャージ完了', en: 'Charge complete', zh: '充值完成', 'zh-TW': '儲值完成' },
  charged: { ja: '{n}MP をチャージしました。', en: '{n} MP charged.', zh: '已充值 {n} MP。', 'zh-TW': '已儲值 {n} MP。' },
  smsIntro: {
    ja: 'SMSで届いた認証コードを入力してください（テスト用コード: {code}）。',
    en: 'Enter the code we sent you by SMS (for testing: {code}).',
    zh: '请输入短信收到的验证码（测试用验证码：{code}）。',
    'zh-TW': '請輸入簡訊收到的驗證碼（測試用驗證碼：{code}）。',
  },
  phone: { ja: '電話番号', en: 'Phone number', zh: '手机号', 'zh-TW': '手機號碼' },
  code: { ja: '認証コード', en: 'Code', zh: '验证码', 'zh-TW': '驗證碼' },
  verify: { ja: '認証する', en: 'Verify', zh: '验证', 'zh-TW': '驗證' },
  checkPhone: { ja: '電話番号を確認してください。', en: 'Please check the phone number.', zh: '请确认手机号。', 'zh-TW': '請確認手機號碼。' },
  wrongCode: { ja: '認証コードが正しくありません。', en: 'The code is not right.', zh: '验证码不正确。', 'zh-TW': '驗證碼不正確。' },
  phoneVerified: {
    ja: '電話番号の認証が完了しました。',
    en: 'Your phone number is verified.',
    zh: '手机号验证完成。',
    'zh-TW': '手機號碼驗證完成。',
  },
  subscribedNow: { ja: '加入中です。', en: 'You are subscribed.', zh: '您已订阅。', 'zh-TW': '您已訂閱。' },
  subscriptionIntro: {
    ja: '毎月チケットがもらえるプランです。',
    en: 'A plan that gives you tickets every month.',
    zh: '每月都能获得游戏券的方案。',
    'zh-TW': '每月都能獲得遊戲券的方案。',
  },
  subscribe: { ja: '加入する', en: 'Subscribe', zh: '订阅', 'zh-TW': '訂閱' },
  subscribeDone: { ja: '加入が完了しました。', en: 'You are now subscribed.', zh: '订阅完成。', 'zh-TW': '訂閱完成。' },
  delivery: { ja: '配送', en: 'Deliveries', zh: '配送', 'zh-TW': '配送' },
  deliveryIntro: {
    ja: '獲得した景品の配送を申し込めます。',
    en: 'Ask for the prizes you won to be sent to you.',
    zh: '可以申请配送获得的奖品。',
    'zh-TW': '可以申請配送獲得的獎品。',
  },
  deliveryBefore: {
    ja: '配送申込の履歴があります。',
    en: 'You have asked for deliveries before.',
    zh: '有配送申请记录。',
    'zh-TW': '有配送申請紀錄。',
  },
  deliveryNone: {
    ja: 'まだ配送の申込はありません。',
    en: 'No deliveries asked for yet.',
    zh: '还没有配送申请。',
    'zh-TW': '還沒有配送申請。',
  },
  address: { ja: 'お届け先住所', en: 'Delivery address', zh: '收货地址', 'zh-TW': '收件地址' },
  requestDelivery: { ja: '配送を申し込む', en: 'Ask for delivery', zh: '申请配送', 'zh-TW': '申請配送' },
  enterAddress: { ja: 'お届け先を入力してください。', en: 'Please enter the address.', zh: '请输入收货地址。', 'zh-TW': '請輸入收件地址。' },
  deliveryTaken: { ja: '配送を受け付けました。', en: 'Your delivery is booked.', zh: '已受理配送申请。', 'zh-TW': '已受理配送申請。' },
  tickets: { ja: 'チケット', en: 'Tickets', zh: '游戏券', 'zh-TW': '遊戲券' },
  kind: { ja: '種類', en: 'Kind', zh: '种类', 'zh-TW': '種類' },
  validUntil: { ja: '有効期限', en: 'Valid until', zh: '有效期限', 'zh-TW': '有效期限' },
  autoUse: {
    ja: 'チケット利用可能なブースでは自動でチケットを優先利用する',
    en: 'Use tickets first wherever a booth takes them',
    zh: '在可用游戏券的机台自动优先使用游戏券',
    'zh-TW': '在可用遊戲券的機台自動優先使用遊戲券',
  },
  save: { ja: '保存する', en: 'Save', zh: '保存', 'zh-TW': '儲存' },
  saved: { ja: '設定を保存しました。', en: 'Settings saved.', zh: '设置已保存。', 'zh-TW': '設定已儲存。' },
  coupon: { ja: 'クーポン', en: 'Coupons', zh: '优惠券', 'zh-TW': '優惠券' },
  couponCode: { ja: 'クーポンコード', en: 'Coupon code', zh: '优惠码', 'zh-TW': '優惠碼' },
  use: { ja: '使う', en: 'Use', zh: '使用', 'zh-TW': '使用' },
  couponRefused: { ja: 'このクーポンは使えません。', en: 'This coupon cannot be used.', zh: '此优惠券无法使用。', 'zh-TW': '此優惠券無法使用。' },
  couponGot: { ja: '{n}MP を獲得しました。', en: 'You got {n} MP.', zh: '获得了 {n} MP。', 'zh-TW': '獲得了 {n} MP。' },
  inquiry: { ja: 'お問い合わせ', en: 'Contact us', zh: '联系我们', 'zh-TW': '聯絡我們' },
  booth: { ja: 'ブース: {b}', en: 'Booth: {b}', zh: '机台：{b}', 'zh-TW': '機台：{b}' },
  body: { ja: '内容', en: 'Message', zh: '内容', 'zh-TW': '內容' },
  send: { ja: '送信する', en: 'Send', zh: '发送', 'zh-TW': '送出' },
  attach: { ja: '画像を添付する場合:', en: 'To attach a picture:', zh: '如需附加图片：', 'zh-TW': '如需附加圖片：' },
  allowCamera: { ja: 'カメラを許可', en: 'Allow the camera', zh: '允许使用相机', 'zh-TW': '允許使用相機' },
  checkCamera: { ja: 'カメラの確認', en: 'Check the camera', zh: '检查相机', 'zh-TW': '檢查相機' },
  checkPhotos: { ja: '写真の確認', en: 'Check photos', zh: '检查照片', 'zh-TW': '檢查照片' },
  enterBody: { ja: '内容を入力してください。', en: 'Please write your message.', zh: '请输入内容。', 'zh-TW': '請輸入內容。' },
  inquiryTaken: {
    ja: 'お問い合わせを受け付けました。',
    en: 'Thank you, we have your message.',
    zh: '已收到您的咨询。',
    'zh-TW': '已收到您的詢問。',
  },
  apply: { ja: '新規登録', en: 'Sign up', zh: '注册', 'zh-TW': '註冊' },
  password8: { ja: 'パスワード（8文字以上）', en: 'Password (8 characters or more)', zh: '密码（8个字符以上）', 'zh-TW': '密碼（8個字元以上）' },
  register: { ja: '登録する', en: 'Sign up', zh: '注册', 'zh-TW': '註冊' },
  checkMail: { ja: 'メールアドレスを確認してください。', en: 'Please check the email address.', zh: '请确认邮箱地址。', 'zh-TW': '請確認電子郵件地址。' },
  passwordShort: {
    ja: 'パスワードは8文字以上にしてください。',
    en: 'The password needs 8 characters or more.',
    zh: '密码需要8个字符以上。',
    'zh-TW': '密碼需要8個字元以上。',
  },
  mailTaken: {
    ja: 'このメールアドレスは登録済みです。',
    en: 'This email address is already registered.',
    zh: '此邮箱地址已注册。',
    'zh-TW': '此電子郵件地址已註冊。',
  },
  applyDone: {
    ja: '登録が完了しました。アプリの「メールアドレスでログイン」からログインしてください。',
    en: 'You are signed up. Sign in from "Sign in with email" in the app.',
    zh: '注册完成。请在应用中通过“邮箱登录”登录。',
    'zh-TW': '註冊完成。請在應用程式中透過「電子郵件登入」登入。',
  },
  remind: { ja: 'パスワード再設定', en: 'Reset password', zh: '重设密码', 'zh-TW': '重設密碼' },
  remindDone: {
    ja: '再設定のご案内を送信しました（ローカルアーケードでは送信されません）。',
    en: 'We sent you a link to reset it (the local arcade sends no mail).',
    zh: '已发送重设说明（本地游戏厅不会实际发送）。',
    'zh-TW': '已寄出重設說明（本地遊樂場不會實際寄出）。',
  },
  notices: { ja: 'お知らせ', en: 'News', zh: '公告', 'zh-TW': '公告' },
  noNotices: { ja: 'お知らせはありません。', en: 'No news.', zh: '暂无公告。', 'zh-TW': '暫無公告。' },
  rankings: { ja: 'ランキング', en: 'Rankings', zh: '排行榜', 'zh-TW': '排行榜' },
  booths: { ja: 'ブース', en: 'Booths', zh: '机台', 'zh-TW': '機台' },
  number: { ja: '番号', en: 'No.', zh: '编号', 'zh-TW': '編號' },
  machine: { ja: '機種', en: 'Machine', zh: '机型', 'zh-TW': '機型' },
  status: { ja: '状態', en: 'Status', zh: '状态', 'zh-TW': '狀態' },
  prizes: { ja: '景品', en: 'Prizes', zh: '奖品', 'zh-TW': '獎品' },
  gifts: { ja: 'デジタルギフト', en: 'Digital gifts', zh: '数字礼品', 'zh-TW': '數位禮品' },
  noGifts: {
    ja: '交換できるデジタルギフトはありません。',
    en: 'No digital gifts to exchange.',
    zh: '没有可兑换的数字礼品。',
    'zh-TW': '沒有可兌換的數位禮品。',
  },
  inquiries: { ja: 'お問い合わせ履歴', en: 'Your messages', zh: '咨询记录', 'zh-TW': '詢問紀錄' },
  noInquiries: { ja: 'お問い合わせの履歴はありません。', en: 'No messages yet.', zh: '没有咨询记录。', 'zh-TW': '沒有詢問紀錄。' },
  newInquiry: { ja: '新しいお問い合わせ', en: 'New message', zh: '新的咨询', 'zh-TW': '新的詢問' },
  privacy: { ja: 'プライバシーポリシー', en: 'Privacy policy', zh: '隐私政策', 'zh-TW': '隱私權政策' },
  privacyBody: {
    ja: 'ローカルアーケードは入力された情報を外部に送信しません。',
    en: 'The local arcade sends nothing you enter anywhere else.',
    zh: '本地游戏厅不会将您输入的信息发送到外部。',
    'zh-TW': '本地遊樂場不會將您輸入的資訊傳送到外部。',
  },
  terms: { ja: '利用規約', en: 'Terms of use', zh: '使用条款', 'zh-TW': '使用條款' },
  termsBody: {
    ja: 'これは開発用のローカルアーケードです。',
    en: 'This is a local arcade for development.',
    zh: '这是开发用的本地游戏厅。',
    'zh-TW': '這是開發用的本地遊樂場。',
  },
  about: { ja: '遊び方', en: 'How to play', zh: '玩法说明', 'zh-TW': '玩法說明' },
  aboutBody1: {
    ja: '景品を選んでブースに入り、ポイントかチケットで遊びます。',
    en: 'Choose a prize, enter its booth and play with points or a ticket.',
    zh: '选择奖品进入机台，用点数或游戏券游玩。',
    'zh-TW': '選擇獎品進入機台，用點數或遊戲券遊玩。',
  },
  aboutBody2: {
    ja: 'ボタンを押している間クレーンが動きます。',
    en: 'The crane moves while you hold a button.',
    zh: '按住按钮时吊臂会移动。',
    'zh-TW': '按住按鈕時吊臂會移動。',
  },
  settlement: {
    ja: '資金決済法に基づく表示',
    en: 'Notice under the Payment Services Act',
    zh: '基于资金结算法的标示',
    'zh-TW': '依資金結算法之標示',
  },
  settlementIssuer: {
    ja: '発行者: Catchova ローカルアーケード',
    en: 'Issuer: Catchova local arcade',
    zh: '发行者：Catchova 本地游戏厅',
    'zh-TW': '發行者：Catchova 本地遊樂場',
  },
  settlementExpiry: {
    ja: 'ポイントの有効期限: なし',
    en: 'Points expire: never',
    zh: '点数有效期限：无',
    'zh-TW': '點數有效期限：無',
  },
  // Ticket kinds as the arcade stores them.
  kind_login: { ja: 'ログインボーナス', en: 'Login bonus', zh: '登录奖励', 'zh-TW': '登入獎勵' },
  kind_event: { ja: 'イベント', en: 'Event', zh: '活动', 'zh-TW': '活動' },
  kind_new: { ja: '新規', en: 'New player', zh: '新用户', 'zh-TW': '新用戶' },
  kind_hoten: { ja: '補填', en: 'Make-up', zh: '补偿', 'zh-TW': '補償' },
  kind_subscription: { ja: 'サブスクリプション', en: 'Subscription', zh: '订阅', 'zh-TW': '訂閱' },
  kind_sms: { ja: '電話番号認証', en: 'Phone verification', zh: '手机号验证', 'zh-TW': '手機號碼驗證' },
};

const HTML_LANG = { en: 'en', zh: 'zh-Hans', 'zh-TW': 'zh-Hant' };

// The page language: the web view's Accept-Language, else the account's own, else Japanese.
function pageLanguage(req, account) {
  const header = String((req && req.headers['accept-language']) || '').split(',')[0].split(';')[0].trim();
  return tableCode(header) || (header ? null : tableCode(account && account.lang)) || 'ja';
}

function htmlLang(code) {
  return HTML_LANG[code] || 'ja';
}

// The text `key` in language `code`, with {name} places filled from `vars`.
function pageText(code, key, vars = {}) {
  const entry = Object.hasOwn(TEXT, key) ? TEXT[key] : null;
  if (!entry) return key;
  const text = entry[code] || entry.ja;
  return text.replace(/\{(\w+)\}/g, (m, name) => (Object.hasOwn(vars, name) ? String(vars[name]) : m));
}

module.exports = { pageText, pageLanguage, htmlLang, TEXT };
