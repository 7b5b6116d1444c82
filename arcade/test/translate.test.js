'use strict';
// The catalogue answers in the language the app sends.
const test = require('node:test');
const assert = require('node:assert');
const { translate, tableCode } = require('../lib/translate');

test('language codes map to the table', () => {
  assert.deepEqual(['ja', 'en', 'en-US', 'zh', 'zh-TW', '', undefined].map(tableCode), [null, 'en', 'en', 'zh', 'zh-TW', null, null]);
});

test('known strings are swapped, others and non-strings kept', () => {
  const answer = { result: true, data: [{ id: 1, name: 'ぬいぐるみ' }, { id: 2, name: '未知の名前' }], n: 3 };
  assert.deepEqual(translate(answer, 'en'), { result: true, data: [{ id: 1, name: 'Plush toys' }, { id: 2, name: '未知の名前' }], n: 3 });
  assert.deepEqual(translate(answer, 'zh-TW').data[0].name, '絨毛娃娃');
  assert.deepEqual(translate(answer, 'ja'), answer);
});
