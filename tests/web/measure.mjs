// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the browser build:   node tests/web/measure.mjs [WEB_BUILD] [RUNS]
//   the site's transfer size gzipped, file by file (what a first visit fetches before
//   the title, and the rest the service worker keeps);
//   page opened -> ready to start, start -> the title dissolve begins, and the dissolve's
//   length (from the page's own trace of the copies), over RUNS loads;
//   the browser's CPU (all its processes) in the dissolve (in loads without the trace, as
//   a player's page runs) and while the board waits, on a desktop window and on a phone's
//   viewport.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as b from './browser.mjs';

const webBuild = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const site = path.join(webBuild, 'site');
// Before the title: the page, the code, the data; the rest (icons, credits, the
// service worker's copies) comes after it.
const first = ['index.html', 'viva.js', 'viva.wasm', 'viva-data.js', 'viva.data'];

let total = 0, raw = 0;
console.log('first visit before the title, transfer size (gzip -9):');
for (const f of first) {
  const name = f === 'index.html' ? f : b.siteFile(site, f);
  const data = fs.readFileSync(path.join(site, name));
  const gz = zlib.gzipSync(data, {level: 9}).length;
  total += gz;
  raw += data.length;
  console.log(`  ${name.padEnd(26)} ${String(data.length).padStart(9)} -> ${String(gz).padStart(9)} bytes`);
}
console.log(`  ${'all'.padEnd(26)} ${String(raw).padStart(9)} -> ${String(total).padStart(9)} bytes`);

function median(xs) {
  const s = [...xs].sort((x, y) => x - y);
  return s[Math.floor(s.length / 2)];
}

// CPU seconds of a process and each of its descendants, from /proc, by pid.
function cpuSeconds(rootPid) {
  const tick = 100;  // USER_HZ
  const children = new Map();
  const stats = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const s = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = s.slice(s.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(f[1]);
      stats.set(Number(d), (Number(f[11]) + Number(f[12])) / tick);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(d));
    } catch (e) {
      // gone meanwhile
    }
  }
  const out = new Map();
  const todo = [rootPid];
  while (todo.length) {
    const p = todo.pop();
    out.set(p, stats.get(p) || 0);
    todo.push(...(children.get(p) || []));
  }
  return out;
}

const server = await b.serve(site);
const {browser, close} = await b.launch();

// CPU share of one core used by the browser over ms.
async function cpuOver(ms) {
  const pid = browser.process().pid;
  const before = cpuSeconds(pid);
  await b.sleep(ms);
  // Processes of pages closed meanwhile drop out; new ones count from zero.
  let used = 0;
  for (const [p, s] of cpuSeconds(pid)) used += s - (before.get(p) || 0);
  return 100 * used / (ms / 1000);
}

const kPhone = {width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3};

// A fresh page at the viewport, started: how long it took to be ready, and when it started.
async function startPage(viewport, query) {
  const {page} = await b.openPage(browser);
  if (viewport) await page.setViewport(viewport);
  const opened = Date.now();
  await page.goto(server.url + query);
  await page.waitForSelector('#play:not([disabled])');
  const ready = Date.now() - opened;
  const startAt = await page.evaluate(() => {
    document.getElementById('play').click();
    return performance.now();
  });
  return {page, ready, startAt};
}

try {
  for (const [label, viewport] of [['desktop 900 x 700', null], ['phone 390 x 844', kPhone]]) {
    const ready = [], begins = [], lengths = [], dissolve = [];
    for (let i = 0; i < runs; ++i) {
      const {page, ready: r, startAt} = await startPage(viewport, '?trace=1&nosw');
      ready.push(r);
      await b.waitFor(page, () => document.body.dataset.state === 'playing');
      await b.waitIdle(page);
      const lines = await b.trace(page);
      const time = l => Number(l.split(' ')[0]);
      const copies = lines.filter(l => / DrvCopyRect /.test(l));
      const end = lines.find(l => / ToneOff$/.test(l) && time(l) >= time(copies[copies.length - 1]));
      begins.push(Math.round(time(copies[0]) - startAt));
      lengths.push(time(end) - time(copies[0]));
      await page.close();
    }
    // The CPU in loads of their own, as a player's page runs: no trace.
    for (let i = 0; i < runs; ++i) {
      const {page} = await startPage(viewport, '?nosw');
      await b.sleep(300);
      dissolve.push(await cpuOver(2000));
      await b.waitFor(page, () => document.body.dataset.state === 'playing');
      await page.close();
    }
    console.log(`${label}:`);
    console.log(`  page opened -> ready to start: median ${median(ready)} ms (${ready.join(', ')})`);
    console.log(`  start -> title dissolve begins: median ${median(begins)} ms (${begins.join(', ')})`);
    console.log(`  title dissolve lasts: median ${median(lengths)} ms (${lengths.join(', ')}; 2520 wanted)`);
    console.log(`  browser CPU in the dissolve: median ${median(dissolve).toFixed(1)} % of one core ` +
                `(${dissolve.map(x => x.toFixed(1)).join(', ')})`);

    const {page, cdp} = await b.openPage(browser);
    if (viewport) await page.setViewport(viewport);
    await b.begin(page, server.url + '?nosw');
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    await b.press(page, cdp, ['Enter']);
    await b.press(page, cdp, ['Enter']);
    await b.sleep(3000);  // the speaker goes quiet after 2 s of silence
    console.log(`  browser CPU while the board waits: ${(await cpuOver(10000)).toFixed(1)} % of one core`);
    await page.close();
  }
} finally {
  await close();
  server.close();
}
