'use strict';
// A small record-shape matcher: the answer must carry exactly the keys of
// the record, each of the stated JSON type. Lists written `list(x)` must
// hold at least one entry (so the entry shape is checked too);
// `maybeList(x)` may be empty.
const assert = require('node:assert/strict');

const list = (item) => ({ list: item, nonEmpty: true });
const maybeList = (item) => ({ list: item, nonEmpty: false });

function typeOf(value) {
  if (value === null) return 'null';
  if (Array.isArray(value)) return 'array';
  return typeof value;
}

function checkShape(value, schema, where = 'answer') {
  if (typeof schema === 'string') {
    if (schema === 'string[]') {
      assert.ok(Array.isArray(value) && value.every((v) => typeof v === 'string'), `${where}: expected string[]`);
      return;
    }
    assert.equal(typeOf(value), schema, `${where}: expected ${schema}, got ${typeOf(value)}`);
    if (schema === 'number') assert.ok(Number.isInteger(value), `${where}: expected an integer`);
    return;
  }
  if (schema.list) {
    assert.equal(typeOf(value), 'array', `${where}: expected a list`);
    if (schema.nonEmpty) assert.ok(value.length > 0, `${where}: expected a non-empty list`);
    value.forEach((v, i) => checkShape(v, schema.list, `${where}[${i}]`));
    return;
  }
  assert.equal(typeOf(value), 'object', `${where}: expected an object`);
  assert.deepEqual(Object.keys(value).sort(), Object.keys(schema).sort(), `${where}: keys differ`);
  for (const key of Object.keys(schema)) checkShape(value[key], schema[key], `${where}.${key}`);
}

module.exports = { checkShape, list, maybeList };
