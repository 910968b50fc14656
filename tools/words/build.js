// SPDX-License-Identifier: GPL-3.0-or-later
// Builds data/words.txt: familiar Russian common nouns in the nominative singular,
// 3 to 10 letters. Run through build.sh, which extracts the inputs first.
//
//   node build.js --tess TESSWORDS --out WORDS.txt [--review DIR]
//
// Candidates: the lower-case stems of the hunspell-ru dictionary. Kept: those the
// OpenCorpora dictionary (npm az) knows as a noun in the nominative singular, with no
// name, place, abbreviation, archaic, slang, colloquial or misspelt reading, that are
// not also adjectives and are not declined like adjectives, that hunspell and aspell
// both accept, and that no rude-word list or our stop list holds. They are ranked by
// how often their forms turn up in everyday texts and word lists; the ranking of each
// length is read down to its DEPTH, and there the rules below strike the words a player
// would misread. add.txt and lively.txt words always join. POLICY.md says what the hand
// lists and the rules are for.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { execFileSync } = require('child_process');
const Az = require('az');

const args = {};
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const HERE = __dirname;
const TESS = args.tess;
const OUT = args.out;
const REVIEW = args.review || null;
if (!TESS || !OUT) {
  console.error('usage: node build.js --tess TESSWORDS --out WORDS.txt [--review DIR]');
  process.exit(2);
}

// How deep the ranking of each length was read, counting every word of it, those of the
// hand lists too: the ranked words within that depth join unless a list or a rule below
// strikes them. A struck word, or one added or taken off a hand list, leaves the depth
// where it was, so that no unread word moves up into the list.
const DEPTH = { 3: 375, 4: 973, 5: 1576, 6: 1530, 7: 1714, 8: 1431, 9: 1254, 10: 921 };
const BUDGET = 65000;
// Every game opens with the long words. There the ranking gives no verbal, quality or
// other abstract nouns (add.txt brings back those with a concrete sense), and the words
// of lively.txt, concrete things a child knows, are two thirds of each length: the other
// words are at most half as many.
const LIVELY_FROM = 9;
const OTHERS_PER_LIVELY = 0.5;
const DULL = /(ние|ость|ство|есть|ие|ье|ция|изм)$/;
// The first parts of compound abbreviations (сельсовет, профсоюз, турфирма): a player
// cannot tell whether such a word is written whole.
const ABBR_HEADS = ['сель', 'сбер', 'проф', 'тур', 'спорт', 'зар', 'дет', 'род', 'мед', 'физ',
  'гос', 'парт', 'хоз', 'полит', 'орг', 'спец', 'пром', 'зав', 'тех', 'строй', 'драм', 'здрав',
  'культ', 'жил', 'воен', 'комп', 'гор', 'рай', 'обл', 'торг', 'соц', 'квар', 'стен', 'комби',
  'универ', 'хим'];

const HUNSPELL_DIC = '/usr/share/hunspell/ru_RU.dic';
const MYTHES = '/usr/share/mythes/th_ru_RU_v2.dat';
const FORTUNES = '/usr/share/games/fortunes/ru';
const MUELLER = '/usr/share/dictd/mueller7.dict.dz';
const FREEDICT = '/usr/share/dictd/freedict-eng-rus.dict.dz';

// Game spelling: upper case, Ё as Е.
const norm = (w) => w.toLowerCase().replace(/ё/g, 'е');
const isRussian = (w) => /^[а-яё]+$/.test(w);

function readList(file) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, 'utf8').split('\n')
    .flatMap((l) => l.replace(/#.*/, '').trim().split(/\s+/)).filter(Boolean).map(norm);
}

// Token counts of a text: lower case, Ё as Е.
function countTokens(text, counts) {
  const re = /[а-яё]+/g;
  const t = text.toLowerCase();
  let m;
  while ((m = re.exec(t)) !== null) {
    const w = m[0].replace(/ё/g, 'е');
    counts.set(w, (counts.get(w) || 0) + 1);
  }
  return counts;
}

function main() {
  // --- candidates
  const dic = fs.readFileSync(HUNSPELL_DIC, 'utf8').split('\n').slice(1);
  const stems = new Set();
  for (const line of dic) {
    const w = line.split('/')[0].trim();
    if (!isRussian(w)) continue;  // capitalised (names), hyphens, Latin
    const n = norm(w);
    if (n.length >= 3 && n.length <= 10) stems.add(w);
  }
  log(`hunspell stems of 3..10 letters: ${stems.size}`);

  // --- signals
  const tess = new Set();
  for (const l of fs.readFileSync(TESS, 'utf8').split('\n')) if (l) tess.add(norm(l.trim()));
  const fort = new Map();
  for (const f of fs.readdirSync(FORTUNES).sort()) {
    if (f.includes('.')) continue;  // .dat indexes, .u8 links
    countTokens(fs.readFileSync(path.join(FORTUNES, f), 'utf8'), fort);
  }
  const muel = countTokens(zlib.gunzipSync(fs.readFileSync(MUELLER)).toString('utf8'), new Map());
  const fdict = countTokens(zlib.gunzipSync(fs.readFileSync(FREEDICT)).toString('utf8'), new Map());
  const mythHead = new Set();
  const mythSyn = new Map();
  for (const l of fs.readFileSync(MYTHES, 'utf8').split('\n')) {
    if (l.startsWith('(')) {
      for (const s of l.split('|').slice(1)) {
        const w = norm(s.trim());
        if (isRussian(w)) mythSyn.set(w, (mythSyn.get(w) || 0) + 1);
      }
    } else {
      const h = l.split('|')[0];
      if (isRussian(h)) mythHead.add(norm(h));
    }
  }
  log(`tesseract words ${tess.size}, fortunes tokens ${fort.size}, mueller ${muel.size}, ` +
      `freedict ${fdict.size}, mythes heads ${mythHead.size}`);

  // --- rude words: exact forms and stems used as prefixes
  const badExact = new Set();
  const rb = require('russian-bad-words');
  for (const x of rb.flatWords) if (isRussian(x)) badExact.add(norm(x));
  const bwn = require(path.join(HERE, 'node_modules/bad-words-next/lib/ru.cjs'));
  const badStems = (bwn.default || bwn).words.map((w) => norm(w.replace(/\*/g, '')))
    .filter((w) => isRussian(w) && w.length >= 3);
  const isRude = (w) => badExact.has(w) || badStems.some((s) => w.startsWith(s));

  const stop = new Set(readList(path.join(HERE, 'stop.txt')));
  const add = readList(path.join(HERE, 'add.txt'));

  // --- morphology
  const BAD_TAGS = ['Name', 'Surn', 'Patr', 'Geox', 'Orgn', 'Trad', 'Abbr', 'Arch', 'Slng',
    'Infr', 'Erro', 'Dist', 'Init', 'Litr'];
  const ADJ_END = /(ый|ий|ой|ая|яя|ое|ее)$/;
  const cands = new Map();
  // A dictionary reading as a noun in the nominative singular with no name, slang or
  // similar mark (add.txt may bring homographs of adjectives: КОМ, КУБ).
  const isPlainNoun = (n) => Az.Morph(n, { typos: 0, stutter: 0 }).some((p) =>
    p.parser === 'Dictionary' && p.tag.NOUN && p.tag.sing && p.tag.nomn && !BAD_TAGS.some((t) => p.tag[t]));
  const rejected = { notNoun: 0, adj: 0, tag: 0, rude: 0 };
  const dropped = [];
  for (const w of stems) {
    const n = norm(w);
    if (cands.has(n)) continue;
    const ps = Az.Morph(w, { typos: 0, stutter: 0 }).filter((p) => p.parser === 'Dictionary');
    const nouns = ps.filter((p) => p.tag.NOUN && p.tag.sing && p.tag.nomn &&
      norm(p.normalize().word) === n);
    const good = nouns.filter((p) => !BAD_TAGS.some((t) => p.tag[t]));
    if (!good.length) { rejected[nouns.length ? 'tag' : 'notNoun']++; continue; }
    if (ps.some((p) => p.tag.ADJF || p.tag.NPRO || p.tag.NUMR)) { rejected.adj++; dropped.push(n); continue; }
    const p = good[0];
    if (ADJ_END.test(n)) {
      const g = p.inflect({ gent: true, sing: true });
      if (g && /(ого|его|ой|ей)$/.test(g.word)) { rejected.adj++; dropped.push(n); continue; }
    }
    if (isRude(n)) { rejected.rude++; continue; }
    const forms = new Set();
    for (let i = 0; i < p.formCnt; i++) forms.add(norm(p.inflect(i).word));
    cands.set(n, { w: n, forms: [...forms], anim: !!p.tag.anim });
  }
  log(`nouns kept ${cands.size}; dropped: ${JSON.stringify(rejected)}`);
  if (REVIEW) { fs.mkdirSync(REVIEW, { recursive: true }); fs.writeFileSync(path.join(REVIEW, 'adjectival.txt'), dropped.join('\n') + '\n'); }

  // --- spelling: hunspell and aspell must both accept the word
  const words = [...cands.keys()];
  const spellReject = new Set();
  for (const cmd of [['hunspell', ['-d', 'ru_RU', '-l']], ['aspell', ['-l', 'ru', 'list']]]) {
    const out = execFileSync(cmd[0], cmd[1], { input: words.join('\n') + '\n', maxBuffer: 1 << 26 })
      .toString('utf8');
    for (const l of out.split('\n')) if (l) spellReject.add(norm(l));
  }
  // add.txt words are spelt by the same two checkers
  for (const cmd of [['hunspell', ['-d', 'ru_RU', '-l']], ['aspell', ['-l', 'ru', 'list']]]) {
    const out = execFileSync(cmd[0], cmd[1], { input: add.join('\n') + '\n', maxBuffer: 1 << 26 })
      .toString('utf8');
    for (const l of out.split('\n')) if (l) spellReject.add(norm(l));
  }
  for (const w of spellReject) cands.delete(w);
  log(`after spelling: ${cands.size}`);

  // --- score
  // Verbal and quality nouns crowd the long lengths; livelier words go first.
  const ABSTRACT = /(ость|ние|тие|ствие)$/;
  const ABSTRACT2 = /(ство|изм|ция|нция|ьба|ота)$/;
  for (const c of cands.values()) {
    let t = 0, f = 0, m = 0, d = 0;
    for (const x of c.forms) {
      if (tess.has(x)) t++;
      f += fort.get(x) || 0;
      m += muel.get(x) || 0;
      d += fdict.get(x) || 0;
    }
    const share = t / c.forms.length;
    c.sig = { share, f, m, d, h: mythHead.has(c.w) ? 1 : 0, s: mythSyn.get(c.w) || 0 };
    let s = 2.0 * share + 0.55 * Math.log1p(f) + 0.35 * Math.log1p(m) + 0.6 * Math.log1p(d) +
        0.4 * c.sig.h + 0.3 * Math.log1p(c.sig.s);
    if (ABSTRACT.test(c.w)) s -= 3.0;
    else if (ABSTRACT2.test(c.w)) s -= 1.2;
    c.score = s;
  }

  // --- rules that strike a ranked word unless add.txt keeps it (POLICY.md, "Every word")
  const lively = readList(path.join(HERE, 'lively.txt'));
  const livelySet = new Set(lively);
  const hand = new Set([...add, ...lively]);
  const byLen = {};
  for (const c of cands.values()) (byLen[c.w.length] ||= []).push(c);
  const ranked = {};
  const within = new Set(hand);
  for (let L = 3; L <= 10; L++) {
    ranked[L] = (byLen[L] || []).sort((a, b) => b.score - a.score || (a.w < b.w ? -1 : 1));
    let depth = 0;
    for (const c of ranked[L]) {
      if (++depth > DEPTH[L]) break;
      if (!stop.has(c.w)) within.add(c.w);
    }
  }
  const parses = (w) => Az.Morph(w, { typos: 0, stutter: 0 }).filter((p) => p.parser === 'Dictionary');
  // The word also reads as a case form of another word of the list (пирога, граната).
  const caseForm = (w) => parses(w).some((p) => p.tag.NOUN && !p.tag.nomn && !p.tag.Fixd &&
    norm(p.normalize().word) !== w && within.has(norm(p.normalize().word)));
  // Written with Е for Ё, the word is also another word (осел, мел, шлем, берет).
  const yoTwin = (w) => {
    const ps = parses(w);
    const own = ps.find((p) => p.tag.NOUN && p.tag.sing && p.tag.nomn && norm(p.normalize().word) === w);
    return !!own && ps.some((p) => p.word !== own.word && norm(p.normalize().word) !== w);
  };
  const abbreviation = (w) => ABBR_HEADS.some((h) => w.startsWith(h) && w.length - h.length >= 3 &&
    cands.has(w.slice(h.length)) && !stop.has(w.slice(h.length)));
  // A diminutive made on a diminutive or on a -ка word (таблеточка, секундочка).
  const doubleDiminutive = (w) => {
    const m = /^(.+)[ое]чка$/.exec(w);
    return !!m && (cands.has(m[1] + 'ка') || cands.has(m[1] + 'а'));
  };
  const RULES = [
    ['dull', (w) => w.length >= LIVELY_FROM && DULL.test(w)],
    ['case form', caseForm],
    ['yo twin', yoTwin],
    ['abbreviation', abbreviation],
    ['double diminutive', doubleDiminutive],
  ];
  const struckBy = (w) => { for (const [name, f] of RULES) if (f(w)) return name; return null; };

  // --- select
  const chosen = new Set(hand);
  for (const w of [...add, ...lively]) {
    if (stop.has(w)) fail(`a hand list and stop.txt both hold ${w}`);
    if (w.length < 3 || w.length > 10) fail(`${w} of a hand list is not 3..10 letters`);
    if (!isRussian(w)) fail(`${w} of a hand list is not a Russian word`);
    if (spellReject.has(w) || (!cands.has(w) && !isPlainNoun(w))) fail(`${w} of a hand list is not a common noun in the nominative singular that both spellers accept`);
  }
  for (const w of lively) {
    if (w.length < LIVELY_FROM) fail(`lively.txt: ${w} is shorter than ${LIVELY_FROM} letters`);
    if (add.includes(w)) fail(`add.txt and lively.txt both hold ${w}`);
  }
  const ruled = [];
  const short = [];
  for (let L = 3; L <= 10; L++) {
    let depth = 0;
    const lines = [];
    const rest = [];
    for (const c of ranked[L]) {
      let mark = ' ';
      let why = '';
      const read = ++depth <= DEPTH[L];
      if (hand.has(c.w)) mark = livelySet.has(c.w) ? 'L' : '+';
      else if (!read) mark = ' ';
      else if (stop.has(c.w)) mark = 'x';
      else if ((why = struckBy(c.w))) { mark = '-'; ruled.push(`${c.w}\t${why}`); }
      else if (L >= LIVELY_FROM) { rest.push(c.w); mark = '?'; }
      else { chosen.add(c.w); mark = '*'; }
      lines.push(`${mark} ${c.w}\t${c.score.toFixed(2)}\t${c.sig.share.toFixed(2)} f${c.sig.f} m${c.sig.m} d${c.sig.d} h${c.sig.h} s${c.sig.s}${why ? '\t' + why : ''}`);
    }
    if (L >= LIVELY_FROM) {
      // Other words, best ranked first, only as many as keep the lively ones two thirds.
      const live = lively.filter((w) => w.length === L).length;
      const most = Math.floor(live * OTHERS_PER_LIVELY);
      let other = add.filter((w) => w.length === L).length;
      for (const w of rest) if (other < most) { chosen.add(w); other++; }
      if (other > most) short.push(`${L} letters: ${other} words besides the ${live} of lively.txt, more than ${most}`);
    }
    if (REVIEW) {
      fs.mkdirSync(REVIEW, { recursive: true });
      fs.writeFileSync(path.join(REVIEW, `rank${L}.txt`), lines.join('\n') + '\n');
    }
  }
  if (REVIEW) fs.writeFileSync(path.join(REVIEW, 'ruled.txt'), ruled.join('\n') + '\n');
  if (short.length) fail(short.join('; '));
  const final = [...chosen].sort((a, b) => a.length - b.length || (a < b ? -1 : a > b ? 1 : 0));
  let bytes = 0;
  const per = {};
  for (const w of final) { bytes += w.length + 1; per[w.length] = (per[w.length] || 0) + 1; }
  log(`chosen per length ${JSON.stringify(per)}, ${final.length} words, ${bytes} bytes`);
  if (bytes > BUDGET) fail(`the words file would take ${bytes} bytes, more than ${BUDGET}`);
  fs.writeFileSync(OUT, final.join('\n') + '\n');
}

function log(s) { console.error(s); }
function fail(s) { console.error('error: ' + s); process.exit(1); }

Az.Morph.init(path.join(HERE, 'node_modules/az/dicts'), (err) => {
  if (err) fail(String(err));
  main();
});
