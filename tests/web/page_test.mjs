// SPDX-License-Identifier: GPL-3.0-or-later
// The game in a real browser.   node page_test.mjs WEB_BUILD SOURCE_DIR BUILD_DIR CASE
//   title    the page loads, the title matches the headless golden frame, no console errors
//   keys     keys leave the title and the help, and a letter is chosen
//   game     a whole game by keys to the name entry; RECORDS survives a reload and Exit
//   name-click  the name entry after a quick click ended the last word's wait
//   errors-data     a damaged or missing data file, a missing data package
//   errors-records  a damaged table in the storage, hostile leftovers, a refused write, none
//   carry-over      an older page's table carried over to this copy
//   touch    a phone: a game won by taps on the magnified board, the name typed in a field
//   tabs     two tabs keep both results; a tab closed at the name entry keeps its result;
//            a write refused at Exit keeps it for the next page
//   site     the site alone; offline; a new version never with an old wasm; two copies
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
// The trace's line of the help picture's reveal (the title has ended).
const kHelpShown = ' DrvCopyRect 320 351 320 21 295 289 0';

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
  await b.begin(p.page, url);
  await b.waitFor(p.page, () => document.body.dataset.state === 'playing');
  await b.waitIdle(p.page);  // the title waits for a key
  return p;
}

// A reload, started again and waiting at the title.
async function restart(page) {
  await page.reload();
  await b.begin(page);
  await b.waitFor(page, () => document.body.dataset.state === 'playing');
  await b.waitIdle(page);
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

    // The page's own controls by keyboard: Tab leaves the game and comes back, Enter
    // works a focused button, Esc closes the credits and gives the game the focus again.
    const cdp = await page.createCDPSession();
    const tab = async (shift = false) => {
      await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', key: 'Tab', code: 'Tab',
                                                windowsVirtualKeyCode: 9, modifiers: shift ? 8 : 0});
      await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9});
      return page.evaluate(() => document.activeElement.id);
    };
    const path1 = [await tab(), await tab()];
    const back = [await tab(true), await tab(true)];
    check(path1.join() === 'full,about-open' && back.join() === 'full,canvas',
          `Tab reaches the page's controls and comes back (${path1} / ${back})`);
    await tab();
    await tab();
    await b.key(cdp, 'Enter');
    const open = await page.evaluate(() => document.getElementById('about').open);
    await b.key(cdp, 'Esc');
    await b.sleep(100);
    const after = await page.evaluate(() => [document.getElementById('about').open, document.activeElement.id]);
    check(open && !after[0] && after[1] === 'canvas',
          `Enter opens the credits, Esc closes them, the game has the focus (${open}, ${after})`);
    const html = fs.readFileSync(path.join(site, 'index.html'), 'utf8');
    check(/<noscript>/.test(html) && /<meta name="description"/.test(html) && /rel="icon"/.test(html) &&
          /rel="manifest"/.test(html), 'the page has <noscript>, a description, a favicon, a manifest');
    await page.close();

    // A browser that asks for English gets the page's words in English.
    const en = await b.openPage(browser);
    await en.page.evaluateOnNewDocument(() => {
      Object.defineProperty(navigator, 'languages', {get: () => ['en-GB', 'en']});
    });
    await en.page.goto(server.url);
    const words = await en.page.evaluate(() => [document.documentElement.lang, document.getElementById('play').textContent]);
    check(words.join() === 'en,Play', `English where the browser asks for it (${words})`);
    await en.page.close();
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
    const help = (await b.trace(page)).filter(l => l.endsWith(kHelpShown));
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
    await restart(page);
    const kept = await page.evaluate(() => Array.from(window.Module.FS.readFile('/records/RECORDS')));
    check(JSON.stringify(kept) === JSON.stringify(want), `RECORDS survives the reload (${kept})`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    const t = await b.pageText(page);
    check(t.state === 'ended' && t.exit === '0', `Exit ends the game (${t.state}, ${t.exit})`);
    const stored = await b.storedRecords(page);
    check(JSON.stringify(stored) === JSON.stringify(want), `after Exit the browser keeps the table (${stored})`);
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

// Input at the title while the pictures and the dictionary still come (a slow network):
// a key or a click is held and ends the title once they are in, as it would have at once.
async function lateInputCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const late = b.siteFile(site, 'viva-late.data');
  const server = await b.serve(site, name => name === late ? {delay: 5000} : null);
  try {
    for (const how of ['click', 'key']) {
      const {page, errors, cdp} = await start(browser, server.url + '?trace=1&nosw');
      check(!(await page.evaluate(() => window.Module.vivaLate.ready)), `${how}: the pictures still come`);
      if (how === 'click') {
        await page.evaluate(() => {
          const c = window.Module.canvas, r = c.getBoundingClientRect();
          const at = {clientX: r.left + r.width / 2, clientY: r.top + r.height / 2, bubbles: true};
          c.dispatchEvent(new MouseEvent('mousedown', {...at, button: 0, buttons: 1}));
          c.dispatchEvent(new MouseEvent('mouseup', {...at, button: 0, buttons: 0}));
        });
      } else {
        await b.key(cdp, 'Enter');
      }
      check(!(await b.trace(page)).some(l => l.endsWith(kHelpShown)), `${how}: the title waits for the pictures`);
      const ok = await b.waitFor(page, line => {
        return new TextDecoder().decode(window.Module.FS.readFile('/trace.txt')).includes(line + '\n');
      }, kHelpShown, 20000).then(() => true, () => false);
      check(ok, `${how} while the pictures came: the title ended once they were in, the help shows`);
      check(errors.length === 0, `${how}: no console errors (${errors.join(' | ')})`);
      await page.close();
    }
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
      await b.begin(page, server.url);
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

  // A data package itself missing: the first, or the pictures.
  for (const plain of ['viva.data', 'viva-late.data']) {
    const site = b.makeSite(webBuild, src, null);
    const data = b.siteFile(site, plain);
    const server = await b.serve(site, name => (name === data ? {status: 404, body: ''} : null));
    try {
      const {page} = await b.openPage(browser);
      await page.goto(server.url);
      await b.waitFor(page, () => document.body.dataset.state === 'error');
      const t = await b.pageText(page);
      check(t.error.includes(data), `a missing data package is said on the page ("${t.error}")`);
      await page.close();
    } finally {
      server.close();
    }
  }

}

// Whatever is planted in localStorage, before the page's own script runs.
async function plant(page, entries) {
  await page.evaluate(list => {
    for (const [k, v] of list) localStorage.setItem(k, v);
  }, entries);
}

async function recordsErrorsCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    // A stored value that is no table: said, played without it, and left as it is.
    let {page, cdp} = await start(browser, server.url);
    const odd = {bytes: 'not bytes', time: 'not a time'};
    await b.storeRecords(page, {raw: odd});
    await restart(page);
    let t = await b.pageText(page);
    check(/Результаты не сохранятся/.test(t.notice), `an unreadable table is said ("${t.notice}")`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    let stored = await b.storedRecords(page);
    check(t.state === 'ended' && t.exit === '0' && JSON.stringify(stored) === JSON.stringify(odd),
          `and what it holds is left alone (${t.state}, ${t.error}, ${JSON.stringify(stored)})`);
    check(!(await page.evaluate(() => document.getElementById('panel').hidden)),
          'after Exit the page offers to play again');

    // A short RECORDS is read as far as it makes sense, as on the desktop.
    const one = recordBytes('КОТ', 12);
    await b.storeRecords(page, {bytes: [...one, 5, 65, 66]});
    await restart(page);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    stored = await b.storedRecords(page);
    check(t.state === 'ended' && JSON.stringify(stored) === JSON.stringify(one),
          `a short RECORDS keeps its whole record (${t.state}, ${JSON.stringify(stored)})`);

    // What closed tabs left in localStorage is checked as strictly as RECORDS: only the
    // well-formed result goes in; a path, a long name, a bad count, bad JSON do nothing.
    const folder = '/';
    // Names as the name entry gives them: ten bytes, space-filled.
    const cp = name => recordBytes(name, 0).slice(1, 11);
    await plant(page, [
      ['viva-results:' + folder + ':gone1', JSON.stringify({results: [{name: cp('ЛИСА'), moves: 7}]})],
      ['viva-results:' + folder + ':gone2', JSON.stringify({results: [
        {name: Array(11).fill(0x80), moves: 3}, {name: cp('ЕЖ'), moves: 2.5}, {name: 'АБ', moves: 4},
        {name: [300], moves: 4}, {name: cp('ЕЖ'), moves: -1}, {name: cp('ЕЖ'), moves: 40000}]})],
      ['viva-results:' + folder + ':gone3', '{not json'],
      ['viva-pending:/data/egac16.bin', JSON.stringify({time: 1e15, bytes: [1, 2, 3]})],
      ['viva-pending:/records/RECORDS', JSON.stringify({time: 1e15, bytes: 'zzz'})],
    ]);
    await restart(page);
    stored = await b.storedRecords(page);
    const both = [...recordBytes('ЛИСА', 7), ...one];
    check(JSON.stringify(stored) === JSON.stringify(both), `only the well-formed result is entered (${stored})`);
    const left = await page.evaluate(() => Object.keys(localStorage).filter(k => k.startsWith('viva-results:')));
    check(left.length === 0, `and each entry is taken once (${left})`);
    await page.close();

    // A write the storage refuses: said on the page, the game plays on, and the result
    // waits for the next page.
    ({page, cdp} = await b.openPage(browser));
    await page.goto(server.url);
    await plant(page, [['viva-results:' + folder + ':gone4',
                        JSON.stringify({results: [{name: cp('ЕЖИК'), moves: 3}]})]]);
    await page.evaluateOnNewDocument(() => {
      if (sessionStorage.getItem('refuse')) return;
      sessionStorage.setItem('refuse', '1');
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function(...a) {
        if (this.name === 'table') throw new DOMException('planted refusal', 'QuotaExceededError');
        return put.apply(this, a);
      };
    });
    await restart(page);
    t = await b.pageText(page);
    check(/planted refusal/.test(t.notice) && t.state === 'playing' && !t.error,
          `a refused write is said beside the game ("${t.notice}", ${t.state}, "${t.error}")`);
    stored = await b.storedRecords(page);
    check(JSON.stringify(stored) === JSON.stringify(both), `and nothing was stored (${stored})`);
    await restart(page);  // the refusal was for the first page only
    stored = await b.storedRecords(page);
    check(JSON.stringify(stored) === JSON.stringify([...recordBytes('ЕЖИК', 3), ...both]),
          `the next page stores the result (${stored})`);
    await page.close();

    // No storage at all: the game plays and says that results will not be kept.
    ({page, cdp} = await b.openPage(browser));
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'indexedDB', {get: () => undefined});
    });
    await b.begin(page, server.url);
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    t = await b.pageText(page);
    check(/Результаты не сохранятся/.test(t.notice), `without storage the page says so ("${t.notice}")`);
    const apart = await page.evaluate(() => {
      const a = document.getElementById('canvas').getBoundingClientRect();
      const n = document.getElementById('notice').getBoundingClientRect();
      return n.height > 0 && (n.top >= a.bottom || n.bottom <= a.top || n.left >= a.right || n.right <= a.left);
    });
    check(apart, 'the notice stands beside the picture, not over it');
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    t = await b.pageText(page);
    check(t.state === 'ended' && t.exit === '0', `and the game plays to its end (${t.state}, ${t.error})`);
    await page.close();
  } finally {
    server.close();
  }
}

// The table an older page kept (one database for the whole host, a bridge entry) is
// carried over to each copy; a timestamp that is no date breaks nothing.
async function carryOverCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    const {page, cdp, errors} = await b.openPage(browser);
    await page.goto(server.url + '?nosw');
    const old = recordBytes('СТАРЫЙ', 9);
    await page.evaluate(bytes => new Promise((resolve, reject) => {
      const req = indexedDB.open('/records', 21);
      req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA');
      req.onsuccess = () => {
        const tx = req.result.transaction('FILE_DATA', 'readwrite');
        tx.objectStore('FILE_DATA').put({timestamp: 'yesterday', mode: 0o100644, contents: new Uint8Array(bytes)},
                                        '/records/RECORDS');
        tx.oncomplete = () => { req.result.close(); resolve(); };
        tx.onerror = () => reject(String(tx.error));
      };
      req.onerror = () => reject(String(req.error));
    }), old);
    await restart(page);
    const shown = await page.evaluate(() => Array.from(window.Module.FS.readFile('/records/RECORDS')));
    check(JSON.stringify(shown) === JSON.stringify(old), `an older page's table is carried over (${shown})`);
    await toBoard(page, cdp);
    await exitGame(page, cdp);
    const t = await b.pageText(page);
    const stored = await b.storedRecords(page);
    check(t.state === 'ended' && t.exit === '0' && JSON.stringify(stored) === JSON.stringify(old),
          `and kept by this copy; Exit ends in order (${t.state}, ${t.exit}, ${stored})`);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }
}

// The site: its files alone; kept by the browser and played with no network; a new
// version never pairs its code with an old one's; two copies on one host keep two tables.
async function siteCase(browser) {
  const built = path.join(webBuild, 'site');
  const names = fs.readdirSync(built).sort();
  const want = ['about', 'icons', 'index.html', 'manifest.webmanifest', 'sw.js',
                b.siteFile(built, 'viva-data.js'), b.siteFile(built, 'viva.data'),
                b.siteFile(built, 'viva.js'), b.siteFile(built, 'viva.wasm'),
                b.siteFile(built, 'viva-late.data')].sort();
  check(JSON.stringify(names) === JSON.stringify(want), `make web writes the site alone (${names})`);
  const manifest = JSON.parse(fs.readFileSync(path.join(built, 'manifest.webmanifest'), 'utf8'));
  check(manifest.icons.some(i => i.purpose === 'maskable') &&
        manifest.icons.every(i => fs.existsSync(path.join(built, i.src))) &&
        /standalone|fullscreen/.test(manifest.display) && manifest.orientation === 'any',
        'the manifest names its icons (a maskable one), display and orientation');

  // Two versions of one copy: the second's code and wasm differ from the first's.
  const v1 = b.makeSite(webBuild, src, null);
  const parts = b.tempDir('viva-v2-');
  fs.writeFileSync(path.join(parts, 'viva.js'), fs.readFileSync(path.join(webBuild, 'viva.js')) + '\n// v2\n');
  // A custom section at its end: the same module, other bytes.
  const tag = Buffer.from('v2');
  fs.writeFileSync(path.join(parts, 'viva.wasm'), Buffer.concat([fs.readFileSync(path.join(webBuild, 'viva.wasm')),
                                                                 Buffer.from([0, tag.length + 1, tag.length]), tag]));
  for (const f of ['viva.data', 'viva-data.js', 'viva-late.data', 'viva-late.json']) fs.copyFileSync(path.join(webBuild, f), path.join(parts, f));
  const v2 = path.join(b.tempDir('viva-site-'), 'site');
  const made = spawnSync(path.join(src, 'web/make-site.sh'), [parts, src, v2]);
  if (made.status !== 0) throw new Error('make-site.sh: ' + made.stderr);

  let root = v1;
  const requested = [];
  // A host with stale files lying about under the plain names.
  const server = await b.serve(v1, name => {
    requested.push(name);
    if (name === 'viva.wasm' || name === 'viva.js') return {status: 200, body: 'stale'};
    const file = path.join(root, name || 'index.html');
    return fs.existsSync(file) && fs.statSync(file).isFile() ? {status: 200, body: fs.readFileSync(file)} : null;
  });
  try {
    const {page, errors} = await start(browser, server.url);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await b.waitFor(page, () => caches.keys().then(k => k.length === 1), null, 20000);
    const cached = await page.evaluate(async () => {
      const c = await caches.open((await caches.keys())[0]);
      return (await c.keys()).length;
    });
    check(cached >= 10, `the first visit keeps the site in the browser (${cached} files)`);
    check(!requested.includes('viva.wasm') && !requested.includes('viva.js'),
          'the page asks only for hashed names');
    const cdp = await page.createCDPSession();
    const install = await cdp.send('Page.getInstallabilityErrors');
    check(install.installabilityErrors.length === 0,
          `the browser finds the site installable (${JSON.stringify(install.installabilityErrors)})`);

    // No network at all: a reload plays.
    await page.setOfflineMode(true);
    await restart(page);
    let t = await b.pageText(page);
    check(t.state === 'playing' && !t.error, `offline, a reload plays (${t.state}, "${t.error}")`);
    await page.setOfflineMode(false);

    // The host moves to the second version; its old files are still in the browser.
    root = v2;
    await restart(page);
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map(r => r.name));
    const w2 = b.siteFile(v2, 'viva.wasm'), j2 = b.siteFile(v2, 'viva.js');
    check(loaded.some(u => u.endsWith(w2)) && loaded.some(u => u.endsWith(j2)),
          `the new page runs the new code with its own wasm (${loaded.filter(u => /wasm|viva\./.test(u))})`);
    t = await b.pageText(page);
    check(t.state === 'playing' && !t.error, `and plays (${t.state}, "${t.error}")`);
    // Its service worker takes over and drops the old version's store.
    await b.waitFor(page, async w => {
      const keys = await caches.keys();
      if (keys.length !== 1) return false;
      const c = await caches.open(keys[0]);
      return !!(await c.match(w));
    }, w2, 20000);
    await page.setOfflineMode(true);
    await restart(page);
    t = await b.pageText(page);
    const offline = await page.evaluate(() => performance.getEntriesByType('resource').map(r => r.name));
    check(t.state === 'playing' && offline.some(u => u.endsWith(w2)),
          `offline after the update, the new version plays (${t.state}, "${t.error}")`);
    await page.setOfflineMode(false);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);
    await page.close();
  } finally {
    server.close();
  }

  // Two copies at two folders of one host: two tables.
  const host = b.tempDir('viva-host-');
  fs.cpSync(v1, path.join(host, 'a'), {recursive: true});
  fs.cpSync(v1, path.join(host, 'b'), {recursive: true});
  const both = await b.serve(host);
  try {
    const {page} = await start(browser, both.url + 'a/');
    const mine = recordBytes('АНЯ', 5);
    await b.storeRecords(page, {bytes: mine});
    await restart(page);
    const a = await page.evaluate(() => Array.from(window.Module.FS.readFile('/records/RECORDS')));
    await b.begin(page, both.url + 'b/');
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    const bHas = await page.evaluate(() => window.Module.FS.analyzePath('/records/RECORDS').exists);
    const bStored = await b.storedRecords(page);
    check(JSON.stringify(a) === JSON.stringify(mine) && !bHas && bStored === undefined,
          `two copies on one host keep two tables (a: ${a}; b: ${bHas}, ${bStored})`);
    await page.close();
  } finally {
    both.close();
  }
}

// A phone held upright: the picture across the top, the board magnified below it.
const kPhone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const kBoard = {x: 12, y: 158, w: 285, h: 154};  // the board's part of the game's screen

// A tap at a point of the game's screen, on the magnified board when it shows that
// point, else on the picture; waits until the game has taken it and waits again.
async function tap(page, gx, gy, {wait = true} = {}) {
  const at = await page.evaluate((gx, gy, r) => {
    const portrait = document.body.classList.contains('portrait');
    const onBoard = portrait && gx >= r.x && gx < r.x + r.w && gy >= r.y && gy < r.y + r.h;
    const el = document.getElementById(onBoard ? 'board' : 'canvas');
    const box = el.getBoundingClientRect();
    const reg = onBoard ? r : {x: 0, y: 0, w: 640, h: 350};
    return {x: box.left + (gx + 0.5 - reg.x) * box.width / reg.w,
            y: box.top + (gy + 0.5 - reg.y) * box.height / reg.h, count: window.Module.vivaIdle.count};
  }, gx, gy, kBoard);
  await page.touchscreen.touchStart(at.x, at.y);
  await b.sleep(40);
  await page.touchscreen.touchEnd();
  if (wait) await b.waitFor(page, n => window.Module.vivaIdle.count > n && window.Module.vivaIdle.waiting, at.count, 30000);
}

// The board's cells: the word button, then the letters in rows of eight, 32 x 28 apart.
const kWordButton = [26, 210];
const cellAt = ch => {
  const i = kAlphabet.indexOf(ch);
  return [44 + (i % 8) * 32 + 14, 160 + Math.floor(i / 8) * 28 + 12];
};
const kExitButton = [255, 300];

async function touchCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  try {
    const {page, errors} = await b.openPage(browser);
    await page.setViewport(kPhone);
    await page.goto(server.url + '?trace=1&len=9');
    await page.waitForSelector('#play:not([disabled])');
    await page.tap('#play');
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const d = document.getElementById('board').getBoundingClientRect();
      return {portrait: document.body.classList.contains('portrait'), c: [c.left, c.top, c.width, c.height],
              d: [d.left, d.top, d.width, d.height], cancel: getComputedStyle(document.getElementById('cancel')).display,
              scroll: document.scrollingElement.scrollHeight, height: innerHeight,
              status: (s => s.scrollWidth <= s.clientWidth && s.textContent.length > 20)(document.getElementById('status')),
              audio: window.Module.vivaAudio && window.Module.vivaAudio.ctx.state};
    });
    const pitch = layout.d[2] * 32 / kBoard.w, pitchY = layout.d[3] * 28 / kBoard.h;
    check(layout.portrait && Math.round(layout.c[2]) === 390 && layout.c[1] < 1 &&
          layout.d[1] >= layout.c[1] + layout.c[3] - 1,
          `upright: the picture across the top, the board below it (${JSON.stringify(layout)})`);
    check(pitch >= 43 && pitchY >= 44, `the board's cells are ${pitch.toFixed(1)} x ${pitchY.toFixed(1)} CSS px`);
    check(layout.cancel !== 'none' && layout.scroll <= layout.height, 'a cancel control shows; nothing scrolls');
    check(layout.status, 'the status line reads whole, not cut short');
    check(layout.audio === 'running', `the start unlocked sound for the title (${layout.audio})`);
    await b.sleep(2600);  // the title's tune
    check(await page.evaluate(() => window.Module.vivaAudio.heard), 'the title\'s tune was heard');

    await tap(page, 320, 175);  // the title
    await tap(page, 320, 175);  // the help
    for (const word of kWords) {
      await tap(page, ...kWordButton);
      for (const ch of word) await tap(page, ...cellAt(ch));
      await tap(page, 320, 100);  // "Верно": any input
      await b.waitFor(page, () => true);
    }
    // The name entry: the phone's keyboard through a text field.
    await b.waitFor(page, () => !document.getElementById('entry').hidden &&
                                document.activeElement === document.getElementById('name'), null, 30000);
    check(true, 'the name entry shows a focused text field');
    const before = await page.evaluate(() => window.Module.vivaIdle.keys);
    await page.type('#name', 'ТЕСТЫ');
    await page.keyboard.press('Backspace');
    await b.waitFor(page, n => window.Module.vivaIdle.keys >= n, before + 6);
    await page.tap('#name-done');
    await b.waitFor(page, () => document.getElementById('entry').hidden, null, 30000);
    check(true, 'and hides it after Enter');
    await b.waitIdle(page);
    await tap(page, 320, 175);  // the picture
    let lines = await b.trace(page);
    check(lines.some(l => /OutText.*ТЕСТ/.test(l)) && !lines.some(l => /OutText.*ТЕСТЫ/.test(l)),
          'the name came as typed, Backspace included');
    const want = recordBytes('ТЕСТ', kWords.length);
    await tap(page, 320, 175);  // the table
    await page.reload();
    await page.waitForSelector('#play:not([disabled])');
    await page.tap('#play');
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    const kept = await page.evaluate(() => Array.from(window.Module.FS.readFile('/records/RECORDS')));
    check(JSON.stringify(kept) === JSON.stringify(want), `the table after a reload (${kept})`);
    await tap(page, 320, 175);
    await tap(page, 320, 175);
    await tap(page, ...kExitButton, {wait: false});
    await b.waitFor(page, () => document.body.dataset.exit !== undefined);
    const t = await b.pageText(page);
    check(t.state === 'ended' && t.exit === '0', `a tap on Exit ends the game (${t.state}, ${t.exit})`);
    check(errors.length === 0, `no console errors (${errors.join(' | ')})`);

    // Held sideways, and on a tablet: the picture fills the screen.
    for (const v of [{...kPhone, width: 844, height: 390}, {width: 1024, height: 768, isMobile: true, hasTouch: true}]) {
      await page.setViewport(v);
      await page.reload();
      await page.waitForSelector('#play:not([disabled])');
      const box = await page.evaluate(() => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        const bar = document.getElementById('bar').getBoundingClientRect();
        return {w: c.width, h: c.height, room: bar.top, portrait: document.body.classList.contains('portrait')};
      });
      // Across the whole width, or the whole height (less the bar when it is below).
      check(!box.portrait && (Math.abs(box.w - v.width) < 2 || Math.abs(box.h - v.height) < 2 ||
                              Math.abs(box.h - box.room) < 2),
            `${v.width} x ${v.height}: the picture fills the screen (${JSON.stringify(box)})`);
    }
    await page.close();
  } finally {
    server.close();
  }
}

// Names in the stored table, as text.
function namesIn(bytes) {
  const out = [];
  for (let at = 0; bytes && at + 13 <= bytes.length; at += 13) {
    out.push(bytes.slice(at + 1, at + 1 + Math.min(bytes[at], 10)).map(c => c === 32 ? '' : kAlphabet[c - 0x80])
                 .join('') + ':' + (bytes[at + 11] | bytes[at + 12] << 8));
  }
  return out.join(',');
}

// From the start to the name entry of a won game (the shortest one).
async function winToName(page, cdp) {
  await page.bringToFront();
  await toBoard(page, cdp);
  for (const word of kWords) {
    await b.press(page, cdp, guessKeys(word));
    await b.press(page, cdp, ['Enter'], {timeout: 30000});
  }
}

// Two tabs of one copy, each with a won game: both results are kept, whichever saves
// last; a tab closed at the name entry enters its result with the name typed so far.
async function tabsCase(browser) {
  const site = b.makeSite(webBuild, src, smallData());
  const server = await b.serve(site);
  const url = server.url + '?len=9';
  try {
    const A = await start(browser, url);
    // B reads the table before A has saved, and is hidden whenever A is played.
    const B = await start(browser, url);
    await winToName(A.page, A.cdp);
    await winToName(B.page, B.cdp);
    await A.page.bringToFront();
    await b.press(A.page, A.cdp, ['А', 'Н', 'Я', 'Enter'], {timeout: 30000});
    await b.press(A.page, A.cdp, ['Enter']);  // the picture
    await b.press(A.page, A.cdp, ['Enter']);  // the table
    await exitGame(A.page, A.cdp);
    check(namesIn(await b.storedRecords(A.page)) === 'АНЯ:2', 'the first tab saved its result');
    await B.page.bringToFront();
    await b.press(B.page, B.cdp, ['Б', 'О', 'Р', 'Я', 'Enter'], {timeout: 30000});
    await b.press(B.page, B.cdp, ['Enter']);
    await b.press(B.page, B.cdp, ['Enter']);
    await exitGame(B.page, B.cdp);
    let names = namesIn(await b.storedRecords(B.page));
    check(names === 'БОРЯ:2,АНЯ:2', `the second tab's save keeps the first one's result (${names})`);

    // Closed at the name entry with two letters typed.
    const C = await start(browser, url);
    await winToName(C.page, C.cdp);
    await b.press(C.page, C.cdp, ['В', 'А'], {timeout: 30000});
    await C.page.close();
    const D = await start(browser, url);
    names = namesIn(await b.storedRecords(D.page));
    check(names === 'ВА:2,БОРЯ:2,АНЯ:2', `a tab closed at the name entry enters its result (${names})`);

    // A write the storage refuses at Exit: a write error on the page, and the result goes
    // into the table with the next page ("Играть снова").
    await winToName(D.page, D.cdp);
    await b.press(D.page, D.cdp, ['Г', 'Е', 'Н', 'Я', 'Enter'], {timeout: 30000});
    await b.press(D.page, D.cdp, ['Enter']);
    await b.press(D.page, D.cdp, ['Enter']);
    await D.page.evaluate(() => {
      IDBObjectStore.prototype.put = function() { throw new DOMException('planted refusal', 'QuotaExceededError'); };
    });
    await exitGame(D.page, D.cdp);
    const t = await b.pageText(D.page);
    check(t.exit === '101' && /Runtime error 101/.test(t.error) && /отложен/.test(t.notice),
          `a refused write at Exit is a write error, the result kept (${t.exit}, "${t.error}", "${t.notice}")`);
    await Promise.all([D.page.waitForNavigation(), D.page.click('#play')]);
    await b.begin(D.page);
    await b.waitFor(D.page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(D.page);  // what closed tabs left is stored before the title
    names = namesIn(await b.storedRecords(D.page));
    check(names === 'ГЕНЯ:2,ВА:2,БОРЯ:2,АНЯ:2', `and the next game's page stores it (${names})`);
    for (const p of [A, B, D]) await p.page.close();
  } finally {
    server.close();
  }
}

const cases = {title: titleCase, keys: keysCase, game: gameCase, 'name-click': nameAfterClickCase,
               'errors-data': dataErrorsCase,
               'errors-records': recordsErrorsCase, 'carry-over': carryOverCase, site: siteCase,
               touch: touchCase, tabs: tabsCase, 'late-input': lateInputCase};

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
