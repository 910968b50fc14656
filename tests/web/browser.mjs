// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build in headless Chromium: a page of our own served from 127.0.0.1, a
// fresh browser profile, keys sent as a Russian keyboard sends them.
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const kTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.webmanifest': 'application/manifest+json',
  '.txt': 'text/plain; charset=utf-8',
};

export function browserPath() {
  if (process.env.VIVA_CHROMIUM) return process.env.VIVA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const p = path.join(dir, 'chromium');
    if (dir && fs.existsSync(p)) return p;
  }
  return '/usr/bin/chromium';
}

// A folder of static files on 127.0.0.1; `override(name)` may answer a file itself
// ({status, body}) or have it sent late ({delay} in ms, a slow network).
export async function serve(dir, override = () => null) {
  const send = (res, name) => {
    const file = path.join(dir, path.normalize(name));
    if (!file.startsWith(dir) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(res);
  };
  const server = http.createServer((req, res) => {
    // A folder's page is its index.html, as on a static host.
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '')
                     .replace(/(^|\/)$/, '$1index.html');
    const own = override(name);
    if (own && own.delay) {
      setTimeout(() => send(res, name), own.delay);
    } else if (own) {
      res.writeHead(own.status, {'Content-Type': kTypes[path.extname(name)] || 'text/plain'});
      res.end(own.body);
    } else {
      send(res, name);
    }
  });
  await new Promise(r => server.listen(0, '127.0.0.1', r));
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'viva-chromium-'));
  const args = ['--headless=new', '--disable-gpu', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`, '--autoplay-policy=user-gesture-required', '--lang=ru-RU', '--accept-lang=ru-RU,ru'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: browserPath(), headless: true, args,
                                          defaultViewport: {width: 900, height: 700}});
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

// The page's console errors and uncaught errors, collected as they come.
export async function openPage(browser) {
  const page = await browser.newPage();
  const errors = [];
  page.on('console', m => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', e => errors.push(String(e)));
  const cdp = await page.createCDPSession();
  return {page, errors, cdp};
}

// A site for one test, as make-site.sh writes it: the built code with the built data
// package, or one packed from dataDir.
export function makeSite(webBuild, src, dataDir) {
  const parts = tempDir('viva-parts-');
  for (const f of ['viva.js', 'viva.wasm']) fs.copyFileSync(path.join(webBuild, f), path.join(parts, f));
  if (dataDir) {
    const r = spawnSync(path.join(src, 'web/pack-data.sh'), [dataDir, 'viva'], {cwd: parts});
    if (r.status !== 0) throw new Error('pack-data.sh failed: ' + r.stderr);
  } else {
    for (const f of ['viva.data', 'viva-data.js', 'viva-late.data', 'viva-late.json']) {
      fs.copyFileSync(path.join(webBuild, f), path.join(parts, f));
    }
  }
  const site = path.join(tempDir('viva-site-'), 'site');
  const r = spawnSync(path.join(src, 'web/make-site.sh'), [parts, src, site]);
  if (r.status !== 0) throw new Error('make-site.sh failed: ' + r.stderr);
  return site;
}

// The site's file of that plain name ('viva.wasm' is 'viva.<hash>.wasm').
export function siteFile(site, plain) {
  const dot = plain.lastIndexOf('.');
  const re = new RegExp('^' + plain.slice(0, dot).replace('.', '\\.') + '\\.[0-9a-f]{12}' +
                        plain.slice(dot).replace('.', '\\.') + '$');
  return fs.readdirSync(site).find(f => re.test(f));
}

// Opens the page and starts the game with the page's start button, as a player would.
export async function begin(page, url) {
  if (url) await page.goto(url);
  await page.waitForSelector('#play:not([disabled])', {timeout: 20000});
  await page.click('#play');
}

// Folders made for a run, removed when it ends.
const made = [];
export function tempDir(prefix) {
  const d = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  made.push(d);
  return d;
}
process.on('exit', () => {
  for (const d of made) fs.rmSync(d, {recursive: true, force: true});
});

export const sleep = ms => new Promise(r => setTimeout(r, ms));

export async function waitFor(page, fn, arg, timeout = 20000) {
  await page.waitForFunction(fn, {timeout, polling: 20}, arg);
}

// Until the program waits for the player with every key it was sent read.
export async function waitIdle(page, timeout = 20000) {
  await waitFor(page, () => {
    const s = window.Module && window.Module.vivaIdle;
    return s && s.waiting;
  }, null, timeout);
}

// Keys as a keyboard with a Russian layout sends them: code is the key's place.
const kNamed = {
  Enter: {code: 'Enter', key: 'Enter', keyCode: 13, text: '\r'},
  Esc: {code: 'Escape', key: 'Escape', keyCode: 27},
  Backspace: {code: 'Backspace', key: 'Backspace', keyCode: 8},
  Left: {code: 'ArrowLeft', key: 'ArrowLeft', keyCode: 37},
  Up: {code: 'ArrowUp', key: 'ArrowUp', keyCode: 38},
  Right: {code: 'ArrowRight', key: 'ArrowRight', keyCode: 39},
  Down: {code: 'ArrowDown', key: 'ArrowDown', keyCode: 40},
};
// ЙЦУКЕН on the QWERTY places.
const kRussian = 'ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ';
const kPlaces = ['KeyQ', 'KeyW', 'KeyE', 'KeyR', 'KeyT', 'KeyY', 'KeyU', 'KeyI', 'KeyO', 'KeyP',
                 'BracketLeft', 'BracketRight', 'KeyA', 'KeyS', 'KeyD', 'KeyF', 'KeyG', 'KeyH',
                 'KeyJ', 'KeyK', 'KeyL', 'Semicolon', 'Quote', 'KeyZ', 'KeyX', 'KeyC', 'KeyV',
                 'KeyB', 'KeyN', 'KeyM', 'Comma', 'Period'];

export async function key(cdp, name, {alt = false} = {}) {
  let k = kNamed[name];
  if (!k && name.length === 1) {
    const i = kRussian.indexOf(name.toUpperCase());
    if (i >= 0) k = {code: kPlaces[i], key: name, text: name};
    else if (/[A-Za-z]/.test(name)) k = {code: 'Key' + name.toUpperCase(), key: name, text: name};
  }
  if (!k) throw new Error('no such key: ' + name);
  const modifiers = alt ? 1 : 0;
  const base = {code: k.code, key: k.key, windowsVirtualKeyCode: k.keyCode || 0, modifiers};
  await cdp.send('Input.dispatchKeyEvent',
                 {type: k.text && !alt ? 'keyDown' : 'rawKeyDown', ...base, text: alt ? undefined : k.text});
  await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...base});
}

// Sends keys and waits until the game has read them all and waits again.
export async function press(page, cdp, names, {alt = false, timeout = 20000} = {}) {
  const before = await page.evaluate(() => window.Module.vivaIdle.keys);
  for (const n of names) await key(cdp, n, {alt});
  await waitFor(page, want => {
    const s = window.Module.vivaIdle;
    return s.keys >= want && s.waiting;
  }, before + names.length, timeout);
}

// The page's trace, when it was opened with trace=1.
export async function trace(page) {
  return page.evaluate(() => {
    try {
      return new TextDecoder().decode(window.Module.FS.readFile('/trace.txt')).split('\n').filter(Boolean);
    } catch (e) {
      return [];
    }
  });
}

// The canvas's pixels and a PNG's, compared in the page (the browser decodes the PNG).
export async function compareCanvasWith(page, pngUrl) {
  return page.evaluate(async url => {
    const img = new Image();
    img.src = url;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const want = g.getImageData(0, 0, c.width, c.height).data;
    const screen = window.Module.vivaScreen;  // the game's 640 x 350 pixels
    const got = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    if (c.width !== screen.width || c.height !== screen.height) {
      return {size: `${c.width}x${c.height} vs ${screen.width}x${screen.height}`, differ: -1};
    }
    let differ = 0, first = -1;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== got[i] || want[i + 1] !== got[i + 1] || want[i + 2] !== got[i + 2]) {
        if (first < 0) first = i / 4;
        ++differ;
      }
    }
    return {differ, first};
  }, pngUrl);
}

// What the page shows in its error and notice boxes and its output area.
export async function pageText(page) {
  return page.evaluate(() => ({
    error: document.getElementById('error').hidden ? '' : document.querySelector('#error span').textContent,
    notice: document.getElementById('notice').hidden ? '' : document.querySelector('#notice span').textContent,
    output: document.getElementById('output').textContent,
    state: document.body.dataset.state,
    exit: document.body.dataset.exit,
  }));
}

// The table the page keeps for its copy (its folder), read straight from IndexedDB:
// bytes, or the stored value as it is when it is no table.
export async function storedRecords(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const folder = location.pathname.replace(/[^/]*$/, '');
    const req = indexedDB.open('viva:' + folder);
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const db = req.result;
      if (!db.objectStoreNames.contains('table')) return resolve(undefined);
      const get = db.transaction('table').objectStore('table').get('RECORDS');
      get.onsuccess = () => {
        db.close();
        const v = get.result;
        resolve(v && v.bytes instanceof Uint8Array ? Array.from(v.bytes) : v);
      };
    };
  }));
}

// Puts a value as the copy's stored table: {bytes} or {raw} (anything at all).
export async function storeRecords(page, e) {
  return page.evaluate(e => new Promise((resolve, reject) => {
    const folder = location.pathname.replace(/[^/]*$/, '');
    const req = indexedDB.open('viva:' + folder, 1);
    req.onupgradeneeded = () => req.result.createObjectStore('table');
    req.onerror = () => reject(String(req.error));
    req.onsuccess = () => {
      const db = req.result;
      const tx = db.transaction('table', 'readwrite');
      const st = tx.objectStore('table');
      if (e.remove) st.delete('RECORDS');
      else st.put('raw' in e ? e.raw : {bytes: new Uint8Array(e.bytes), time: Date.now()}, 'RECORDS');
      tx.oncomplete = () => { db.close(); resolve(); };
      tx.onerror = () => reject(String(tx.error));
    };
  }), e);
}
