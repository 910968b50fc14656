// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real browser.   node page_test.mjs WEB_BUILD SOURCE_DIR BUILD_DIR CASE
//   title    the page loads, the title matches the headless golden frame, no console errors
//   keys     keys leave the title and the help, and a letter is chosen
//   game     a whole game by keys to the name entry; RECORDS survives a reload and Exit
//   name-click  the name entry after a quick click ended the last word's wait
//   errors-data     a damaged or missing data file, a missing data package
//   errors-records  a damaged RECORDS in the storage, no storage at all
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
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
  const dir = b.tempDir('viva-data-');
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
const kWords = ['ЛИТЕРАТУРА', 'ТЕЛЕВИЗОР'];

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

async function start(browser, url) {
  const p = await b.openPage(browser);
  await p.page.goto(url);
  await b.waitFor(p.page, () => document.body.dataset.state === 'playing');
  await b.waitIdle(p.page);  // the title waits for a key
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
    await b.waitFor(page, w => window.Module.canvas.getBoundingClientRect().width < w, box.w, 5000)
        .catch(() => {});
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
    // Alt+Enter: full screen and back, no key for the game.
    const full = [];
    for (let i = 0; i < 2; ++i) {
      await b.key(cdp, 'Enter', {alt: true});
      await b.sleep(300);
      full.push(await page.evaluate(() => (document.fullscreenElement || {}).id || 'none'));
    }
    check(full.join() === 'stage,none', `Alt+Enter toggles full screen (${full})`);
    await b.press(page, cdp, ['Enter']);  // the title
    const help = (await b.trace(page)).filter(l => / DrvCopyRect 320 351 320 21 295 289 0$/.test(l));
    check(help.length === 1, 'the help picture was revealed');
    await b.press(page, cdp, ['Enter']);  // the help
    await b.press(page, cdp, ['Right', 'Right', 'Enter']);  // В, the third letter
    const lines = await b.trace(page);
    check(lines.some(l => / OutTextXY 456 10 "В"$/.test(l)), 'the letter В was chosen with the keys');
    check(lines.filter(l => / Key 0 77$/.test(l)).length === 2, 'arrows arrive as 0, 77');

    // The mouse in the game's pixels: a click on Г (row 1, column 4 of the board).
    await b.press(page, cdp, ['Enter']);
    const at = await page.evaluate(() => {
      const r = window.Module.canvas.getBoundingClientRect();
      return {x: r.left + (3 * 32 + 44 + 14 + 0.5) * r.width / 640,
              y: r.top + (160 + 12 + 0.5) * r.height / 350,
              cursor: getComputedStyle(window.Module.canvas).cursor};
    });
    check(at.cursor === 'none', `the game draws the pointer; the browser's is hidden (${at.cursor})`);
    await page.mouse.click(at.x, at.y);
    await b.waitFor(page, () => {
      const t = new TextDecoder().decode(window.Module.FS.readFile('/trace.txt'));
      return / OutTextXY 456 10 "Г"\n/.test(t);
    });
    check(true, 'a click chose the letter Г');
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

// From the title to the board, through the help of the first game.
async function toBoard(page, cdp) {
  await b.press(page, cdp, ['Enter']);
  await b.press(page, cdp, ['Enter']);
}

async function exitGame(page, cdp) {
  await b.key(cdp, 'E', {alt: true});
  // Ended in order, also after an error: the page has the exit code.
  await b.waitFor(page, () => document.body.dataset.exit !== undefined);
}

// RECORDS as the game writes it: the name entry's ten bytes (CP866, space-filled) with
// their length, then the moves.
function recordBytes(name, moves) {
  const cp = [...name].map(ch => 0x80 + kAlphabet.indexOf(ch));
  return [10, ...cp, ...Array(10 - name.length).fill(32), moves & 255, moves >> 8];
}

async function gameCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    // The shortest game: words of 10 and 9 letters (the game's argument 9).
    let {page, errors, cdp} = await start(browser, server.url + '?trace=1&len=9');
    await toBoard(page, cdp);
    const words = kWords;
    for (const word of words) {
      await b.press(page, cdp, guessKeys(word));  // "Верно": any key
      await b.press(page, cdp, ['Enter'], {timeout: 30000});  // the next word, or the name
    }
    await b.press(page, cdp, ['Т', 'Е', 'С', 'Т', 'Enter'], {timeout: 30000});  // the picture
    await b.press(page, cdp, ['Enter']);  // the table
    const lines = await b.trace(page);
    check(lines.filter(l => / ToneOn 1030$/.test(l)).length >= 4, 'the fanfares played');
    const audio = await page.evaluate(() => {
      const a = window.Module.vivaAudio;
      return a ? {rate: a.ctx.sampleRate, heard: a.heard} : null;
    });
    check(audio && audio.heard, `the speaker sounded through Web Audio (${JSON.stringify(audio)})`);
    check(lines.some(l => /OutText.*ТЕСТ/.test(l)), 'the name was typed from a Russian layout');
    const want = recordBytes('ТЕСТ', words.length);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);

    // A reload is a closed tab: the table is kept as a window close keeps it.
    await page.reload();
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    const kept = await page.evaluate(() => Array.from(window.Module.FS.readFile('/records/RECORDS')));
    check(JSON.stringify(kept) === JSON.stringify(want), `RECORDS survives the reload (${kept})`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    const t = await b.pageText(page);
    check(t.state === 'ended' && t.exit === '0', `Exit ends the game (${t.state}, ${t.exit})`);
    const stored = await b.storedRecords(page);
    check(JSON.stringify(stored['/records/RECORDS']) === JSON.stringify(want),
          'after Exit the browser keeps the table');
    check(errors.length === 0, `no console errors after the reload (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }
}

// The last word's wait ended by a quick click (a move, a press and a release that all
// reach the page before the game reads the mouse again): the name entry still takes
// the keys that follow.
async function nameAfterClickCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    const {page, errors, cdp} = await start(browser, server.url + '?trace=1&len=9');
    await toBoard(page, cdp);
    await b.press(page, cdp, guessKeys(kWords[0]));
    await b.press(page, cdp, ['Enter'], {timeout: 30000});
    await b.press(page, cdp, guessKeys(kWords[1]));
    await page.evaluate(() => {
      const c = window.Module.canvas, r = c.getBoundingClientRect();
      const at = {clientX: r.left + r.width / 3, clientY: r.top + r.height / 3, bubbles: true};
      c.dispatchEvent(new MouseEvent('mousemove', {...at, buttons: 0}));
      c.dispatchEvent(new MouseEvent('mousedown', {...at, button: 0, buttons: 1}));
      c.dispatchEvent(new MouseEvent('mouseup', {...at, button: 0, buttons: 0}));
    });
    // The name entry: it waits with everything sent read, and takes the name.
    const ok = () => true, stuck = () => false;
    const idle = await b.waitIdle(page, 30000).then(ok, stuck);
    check(idle, 'the name entry waits with the click read');
    const typed = idle &&
        await b.press(page, cdp, ['Т', 'Е', 'С', 'Т', 'Enter'], {timeout: 30000}).then(ok, stuck) &&
        await b.press(page, cdp, ['Enter'], {timeout: 30000}).then(ok, stuck);  // the picture
    const lines = await b.trace(page);
    check(typed && lines.some(l => /OutText.*ТЕСТ/.test(l)),
          'after a quick click the name entry takes the keys (the table shows ТЕСТ)');
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }
}

// What the desktop build says about a data folder (viva-headless; Enter at the title
// when asked).
function desktopSays(dir, enter) {
  const script = path.join(b.tempDir('viva-script-'), 'enter.script');
  fs.writeFileSync(script, enter ? 'wait 4000\nkey Enter\n' : '');
  const r = spawnSync(path.join(build, 'viva-headless'),
                      ['--data', dir, '--script', script, '--max-ms', '60000'], {encoding: 'utf8'});
  // The page's folder is /data.
  return {code: r.status, text: (r.stdout + r.stderr).trim().split(dir).join('/data')};
}

async function dataErrorsCase(browser) {
  // Damaged and missing data files: the desktop build's words, on the page.
  const damage = [
    ['a damaged driver file', dir => {
      const f = path.join(dir, 'egac16.bin');
      const d = fs.readFileSync(f);
      d[100] ^= 0xFF;
      fs.writeFileSync(f, d);
    }],
    ['no picture', dir => fs.rmSync(path.join(dir, 'cat.pic'))],
    ['a short dictionary table', dir => fs.truncateSync(path.join(dir, 'rus_tabl.bin'), 7), true],
  ];
  for (const [what, harm, enter] of damage) {
    const dir = smallData();
    harm(dir);
    const desktop = desktopSays(dir, enter);
    const site = b.makeSite(webBuild, src, dir);
    const server = await b.serve(site);
    try {
      const {page, cdp} = await b.openPage(browser);
      await page.goto(server.url);
      if (enter) {
        await b.waitIdle(page);
        await b.key(cdp, 'Enter');
      }
      // An error shows before the game has ended in order: wait for its exit code.
      await b.waitFor(page, () => document.body.dataset.exit !== undefined, null, 30000);
      const t = await b.pageText(page);
      const shown = t.output + '\n' + t.error;
      check(desktop.text.length > 0 && desktop.text.split('\n').every(l => shown.includes(l)),
            `${what}: the page says what the desktop says ("${desktop.text}" / "${shown.trim()}")`);
      check(t.exit === String(desktop.code), `${what}: the same exit code (${t.exit}, ${desktop.code})`);
      await page.close();
    } finally {
      server.close();
    }
  }

  // The data package itself missing.
  {
    const site = b.makeSite(webBuild, src, null);
    const server = await b.serve(site, name => (name === 'viva.data' ? {status: 404, body: ''} : null));
    try {
      const {page} = await b.openPage(browser);
      await page.goto(server.url);
      await b.waitFor(page, () => document.body.dataset.state === 'error');
      const t = await b.pageText(page);
      check(/viva\.data/.test(t.error), `a missing data package is said on the page ("${t.error}")`);
      await page.close();
    } finally {
      server.close();
    }
  }

}

async function recordsErrorsCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    // RECORDS a folder in the storage: Exit reports as the desktop does, nothing is lost.
    let {page, cdp} = await start(browser, server.url);
    await b.storeRecords(page, [{path: '/records/RECORDS', dir: true},
                                {path: '/records/RECORDS/keep', bytes: [1, 2, 3]}]);
    await page.reload();
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    let t = await b.pageText(page);
    check(/^Runtime error 5: open ".*RECORDS": access denied \(RECORDS is not a plain file\)/.test(t.error),
          `RECORDS that cannot be replaced: the runtime error on the page ("${t.error}")`);
    let stored = await b.storedRecords(page);
    check(JSON.stringify(stored) === JSON.stringify({'/records/RECORDS': 'dir', '/records/RECORDS/keep': [1, 2, 3]}),
          `and the storage keeps what it held, no more (${JSON.stringify(stored)})`);

    // A short RECORDS is read as far as it makes sense, as on the desktop.
    const one = recordBytes('КОТ', 12);
    await b.storeRecords(page, [{path: '/records/RECORDS/keep', remove: true},
                                {path: '/records/RECORDS', bytes: [...one, 5, 65, 66]}]);
    await page.reload();
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    stored = await b.storedRecords(page);
    check(t.state === 'ended' && JSON.stringify(stored) === JSON.stringify({'/records/RECORDS': one}),
          `a short RECORDS keeps its whole record (${t.state}, ${JSON.stringify(stored)})`);

    // An entry the storage cannot give back: played without it, and it stays.
    const odd = {timestamp: new Date(0), mode: 0};
    await b.storeRecords(page, [{path: '/records/RECORDS', raw: odd}]);
    await page.reload();
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    t = await b.pageText(page);
    check(/will not be kept/.test(t.notice), `an unreadable storage is said ("${t.notice}")`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    stored = await b.storedRecords(page);
    check(t.state === 'ended' && Object.keys(stored).length === 1 &&
          stored['/records/RECORDS'].mode === 0,
          `and what it holds is left alone (${t.state}, ${JSON.stringify(stored)})`);
    await page.close();

    // No storage at all: the game plays and says that results will not be kept.
    ({page, cdp} = await b.openPage(browser));
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {get: () => undefined});
    });
    await page.goto(server.url);
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    t = await b.pageText(page);
    check(/will not be kept/.test(t.notice), `without storage the page says so ("${t.notice}")`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    check(t.state === 'ended' && t.exit === '0', `and the game plays to its end (${t.state}, ${t.error})`);
    await page.close();
  } finally {
    server.close();
  }
}

const cases = {title: titleCase, keys: keysCase, game: gameCase, 'name-click': nameAfterClickCase,
               'errors-data': dataErrorsCase,
               'errors-records': recordsErrorsCase};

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
