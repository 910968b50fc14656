// The game in a real browser.   node page_test.mjs WEB_BUILD SOURCE_DIR BUILD_DIR CASE
//   title    the page loads, the title matches the headless golden frame, no console errors
//   keys     keys leave the title and the help, and a letter is chosen
//   game     a whole game by keys to the name entry; RECORDS survives a reload and Exit
//   errors   a damaged or missing data file, a damaged RECORDS, no storage at all
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import * as b from './browser.mjs';

const [webBuild, src, build] = process.argv.slice(2, 5).map(p => path.resolve(p));
const which = process.argv[5];
const failures = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// A data folder as the e2e tests make it: one word of each length.
function smallData() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'viva-data-'));
  for (const f of fs.readdirSync(path.join(src, 'data'))) {
    if (/\.(bin|chr|pct)$/.test(f) || f === 'cat.pic') {
      fs.copyFileSync(path.join(src, 'data', f), path.join(dir, f));
    }
  }
  const r = spawnSync(path.join(build, 'viva-mkdict'),
                      [path.join(src, 'tests/fixtures/game_words.txt'), dir]);
  if (r.status !== 0) throw new Error('viva-mkdict failed');
  return dir;
}

const kAlphabet = [...'АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ'];
const kWords = ['ЛИТЕРАТУРА', 'ТЕЛЕВИЗОР', 'КАРТОШКА', 'МАГАЗИН', 'ДОРОГА', 'КНИГА', 'ЛУНА', 'КОТ'];

// The keys of guessing a whole word: to the word button, then each letter from the
// board's first cell (no letter is used yet, so Right steps one letter).
function guessKeys(word) {
  const out = ['Left', 'Enter'];
  for (const ch of word) {
    for (let i = 0; i < kAlphabet.indexOf(ch); ++i) out.push('Right');
    out.push('Enter');
  }
  return out;
}

async function start(browser, url, {since = 0} = {}) {
  const p = await b.openPage(browser);
  await p.page.goto(url);
  await b.waitFor(p.page, () => document.body.dataset.state === 'playing');
  await b.waitIdle(p.page, since);  // the title waits for a key
  return p;
}

async function titleCase(browser) {
  const site = b.makeSite(webBuild, src, null);
  fs.copyFileSync(path.join(src, 'tests/golden/title.png'), path.join(site, 'golden.png'));
  const server = await b.serve(site);
  try {
    const {page, errors} = await start(browser, server.url + '?mouse=0&trace=1');
    const cmp = await b.compareCanvasWith(page, server.url + 'golden.png');
    check(cmp.differ === 0, `the title is the golden frame (${cmp.differ} pixels differ${cmp.size ? ', ' + cmp.size : ''})`);
    const lines = await b.trace(page);
    const copies = lines.filter(l => / DrvCopyRect /.test(l));
    check(copies.length === 252, `the title dissolve copies 252 tiles (${copies.length})`);
    const box = await page.evaluate(() => {
      const r = window.Module.canvas.getBoundingClientRect();
      return {w: r.width, h: r.height, cursor: getComputedStyle(window.Module.canvas).cursor};
    });
    check(Math.abs(box.w / box.h - 4 / 3) < 0.01, `the canvas is shown at 4:3 (${box.w} x ${box.h})`);
    await page.setViewport({width: 500, height: 420});
    const small = await page.evaluate(() => window.Module.canvas.getBoundingClientRect().width);
    check(small < box.w && small <= 500, `the canvas follows the page's size (${small})`);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }
}

async function keysCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    const {page, errors, cdp} = await start(browser, server.url + '?trace=1');
    let n = await b.idleCount(page);
    await b.key(cdp, 'Enter');          // the title
    await b.waitIdle(page, n);
    const help = (await b.trace(page)).filter(l => / DrvCopyRect 320 351 320 21 295 289 0$/.test(l));
    check(help.length === 1, 'the help picture was revealed');
    n = await b.idleCount(page);
    await b.key(cdp, 'Enter');          // the help
    await b.waitIdle(page, n);
    n = await b.idleCount(page);
    await b.keys(cdp, ['Right', 'Right', 'Enter']);  // В, the third letter
    await b.waitIdle(page, n);
    const lines = await b.trace(page);
    check(lines.some(l => / OutTextXY 456 10 "В"$/.test(l)), 'the letter В was chosen with the keys');
    check(lines.filter(l => / Key 0 77$/.test(l)).length === 2, 'arrows arrive as 0, 77');
    // Keys the game takes are kept from the browser; the browser's own are not.
    const kept = await page.evaluate(() => {
      const out = {};
      for (const [name, init] of Object.entries({
             space: {key: ' ', code: 'Space'}, down: {key: 'ArrowDown', code: 'ArrowDown'},
             f5: {key: 'F5', code: 'F5'}, ctrlR: {key: 'r', code: 'KeyR', ctrlKey: true},
             ctrlW: {key: 'w', code: 'KeyW', ctrlKey: true}})) {
        const e = new KeyboardEvent('keydown', {...init, bubbles: true, cancelable: true});
        window.dispatchEvent(e);
        out[name] = e.defaultPrevented;
      }
      return out;
    });
    check(kept.space && kept.down && !kept.f5 && !kept.ctrlR && !kept.ctrlW,
          `only the game's keys are kept from the browser (${JSON.stringify(kept)})`);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }
}

const cases = {title: titleCase, keys: keysCase};

const {browser, close} = await b.launch();
try {
  if (!cases[which]) throw new Error('no such case: ' + which);
  await cases[which](browser);
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL ' + (e && e.stack || e));
} finally {
  await close();
}
process.exit(failures.length ? 1 : 0);
