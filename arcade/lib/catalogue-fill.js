'use strict';
// Fills the catalogue with generated prizes for load tests and demos: N entries spread over the
// seed's categories, play types, events and popularity lists, each on one of the seed's booths,
// with a numbered tile picture, some badges (animated GIFs), booth states and search words.
// The same count always gives the same catalogue.

const MAX_COUNT = 20000;
const FIRST_ID = 100000;
const ADJECTIVES = ['ふわふわ', 'きらきら', 'ジャンボ', 'ミニ', 'レア', 'もちもち', 'ゆめかわ', 'ごほうび'];
const NOUNS = [
  ['くまのぬいぐるみ', 'bear'], ['ねこクッション', 'cat'], ['うさぎポーチ', 'rabbit'], ['チョコ詰め合わせ', 'chocolate'],
  ['ロボットフィギュア', 'robot'], ['アクリルキーホルダー', 'keyholder'], ['マグカップ', 'mug'], ['ペンギン抱き枕', 'penguin'],
  ['恐竜ソフビ', 'dinosaur'], ['キャンディボックス', 'candy'],
];
const BADGES = ['new', 'hot', 'sale'];

// A small deterministic generator (mulberry32), so a count gives the same catalogue each time.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pick(rand, list) {
  return list[Math.floor(rand() * list.length)];
}

// Generated prize records in the seed's form, plus the fields the entry builder reads.
function generatePrizes(state, count) {
  const rand = random(count * 7919 + 17);
  const boothIds = [...state.booths.keys()];
  const categories = state.catalogue.categories.map((c) => c.id);
  const playTypes = state.catalogue.play_types.map((c) => c.id);
  const events = state.events.map((e) => e.id);
  const prizes = [];
  for (let i = 0; i < count; i++) {
    const [noun, word] = NOUNS[i % NOUNS.length];
    const adjective = pick(rand, ADJECTIVES);
    const prize = {
      prize_id: FIRST_ID + i,
      booth_id: boothIds[i % boothIds.length],
      prize_name: `${adjective}${noun} No.${i + 1}`,
      categories: [categories[i % categories.length]],
      play_types: rand() < 0.8 ? [playTypes[i % playTypes.length]] : [],
      events: rand() < 0.25 ? [pick(rand, events)] : [],
      keywords: [word, adjective, `tag${i % 50}`],
      is_new: rand() < 0.1,
      info: `${adjective}${noun}です。`,
      image: `/images/tiles/${i % 10000}.png`,
      branch_num: rand() < 0.3 ? String(1 + Math.floor(rand() * 4)) : '',
    };
    if (rand() < 0.2) prize.categories.push(pick(rand, categories));
    const b = rand();
    if (b < 0.08) prize.badge = `/images/badges/${pick(rand, BADGES)}.gif`;
    const s = rand();
    if (s < 0.04) prize.status = 'get';
    else if (s < 0.06) prize.status = 'mente';
    prizes.push(prize);
  }
  return prizes;
}

// Replaces the seed's prizes by `count` generated ones (0 brings the seed's back).
function fillCatalogue(state, count) {
  if (!Number.isInteger(count) || count < 0 || count > MAX_COUNT) {
    throw new Error(`count must be 0..${MAX_COUNT}`);
  }
  if (!state.seedPrizes) state.seedPrizes = state.catalogue.prizes;
  if (count === 0) {
    state.catalogue.prizes = state.seedPrizes;
    return { count: state.catalogue.prizes.length };
  }
  const prizes = generatePrizes(state, count);
  state.catalogue.prizes = prizes;
  // Every fiftieth prize is also "popular".
  for (const list of state.catalogue.popular) {
    list.prizes = prizes.filter((p, i) => i % 50 === list.id).map((p) => p.prize_id);
  }
  return { count };
}

module.exports = { fillCatalogue, generatePrizes, MAX_COUNT };

// POST /__control/catalogue/fill {count, keep?}: keep makes the fill outlive resets.
function catalogueFillControl(state, body) {
  const { HttpError } = require('./http');
  const count = body.count;
  if (!Number.isInteger(count) || count < 0 || count > MAX_COUNT) {
    throw new HttpError(400, 'BAD_CONTROL', `count must be 0..${MAX_COUNT}`);
  }
  if (body.keep !== undefined && typeof body.keep !== 'boolean') throw new HttpError(400, 'BAD_CONTROL', 'keep must be true or false');
  state.catalogueFill = body.keep ? count : 0;
  return fillCatalogue(state, count);
}

module.exports.catalogueFillControl = catalogueFillControl;
