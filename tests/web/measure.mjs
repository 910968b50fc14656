// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the browser build:   node tests/web/measure.mjs [WEB_BUILD] [RUNS]
//   the page's transfer size gzipped, file by file;
//   page opened -> the title dissolve begins, and the dissolve's length (from the page's
//   own trace of the copies), over RUNS loads;
//   the browser's CPU (all its processes) while the board waits for input.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as b from './browser.mjs';

const webBuild = path.resolve(process.argv[2] || 'build-web');
const runs = Number(process.argv[3] || 5);
const files = ['index.html', 'viva.js', 'viva.wasm', 'viva-data.js', 'viva.data'];

let total = 0, raw = 0;
console.log('transfer size (gzip -9):');
for (const f of files) {
  const data = fs.readFileSync(path.join(webBuild, f));
  const gz = zlib.gzipSync(data, {level: 9}).length;
  total += gz;
  raw += data.length;
  console.log(`  ${f.padEnd(14)} ${String(data.length).padStart(9)} -> ${String(gz).padStart(9)} bytes`);
}
console.log(`  ${'all'.padEnd(14)} ${String(raw).padStart(9)} -> ${String(total).padStart(9)} bytes`);

function median(xs) {
  const s = [...xs].sort((x, y) => x - y);
  return s[Math.floor(s.length / 2)];
}

// CPU seconds of a process and all its descendants, from /proc.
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
  let sum = 0;
  const todo = [rootPid];
  while (todo.length) {
    const p = todo.pop();
    sum += stats.get(p) || 0;
    todo.push(...(children.get(p) || []));
  }
  return sum;
}

const site = b.makeSite(webBuild, path.resolve(path.dirname(new URL(import.meta.url).pathname), '../..'), null);
const server = await b.serve(site);
const {browser, close} = await b.launch();
try {
  const begins = [], lengths = [];
  for (let i = 0; i < runs; ++i) {
    const {page} = await b.openPage(browser);
    await page.goto(server.url + '?trace=1');
    await b.waitFor(page, () => document.body.dataset.state === 'playing');
    await b.waitIdle(page);
    const lines = await b.trace(page);
    const time = l => Number(l.split(' ')[0]);
    const copies = lines.filter(l => / DrvCopyRect /.test(l));
    const end = lines.find(l => / ToneOff$/.test(l) && time(l) >= time(copies[copies.length - 1]));
    begins.push(time(copies[0]));
    lengths.push(time(end) - time(copies[0]));
    await page.close();
  }
  console.log(`page opened -> title dissolve begins: median ${median(begins)} ms (${begins.join(', ')})`);
  console.log(`title dissolve lasts: median ${median(lengths)} ms (${lengths.join(', ')}; 2520 wanted)`);

  const {page, cdp} = await b.openPage(browser);
  await page.goto(server.url);
  await b.waitFor(page, () => document.body.dataset.state === 'playing');
  await b.waitIdle(page);
  await b.press(page, cdp, ['Enter']);
  await b.press(page, cdp, ['Enter']);
  await b.sleep(3000);  // the speaker goes quiet after 2 s of silence
  const pid = browser.process().pid;
  const seconds = 10;
  const before = cpuSeconds(pid);
  await b.sleep(seconds * 1000);
  const used = cpuSeconds(pid) - before;
  console.log(`browser CPU while the board waits: ${(100 * used / seconds).toFixed(1)} % of one core`);
  await page.close();
} finally {
  await close();
  server.close();
}
