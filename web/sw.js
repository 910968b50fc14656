// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the site in the browser: the first visit stores every file, later visits and
// play without a network come from that store. The page itself is asked of the network
// first (never stale while online); its other files carry their content's hash in their
// names, so a new page never meets an old wasm. make-site.sh fills in the two lists.
'use strict';
const VERSION = '@VERSION@';
const FILES = [/*FILES*/];
const CACHE = 'viva-' + registration.scope + '-' + VERSION;

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE)
                  .then(c => c.addAll(FILES.map(f => new Request(f, {cache: 'reload'}))))
                  .then(() => self.skipWaiting()));
});

// The stores of older versions of this copy go; other copies on the host keep theirs.
self.addEventListener('activate', e => {
  const mine = 'viva-' + registration.scope + '-';
  e.waitUntil(
      caches.keys()
          .then(
              keys => Promise.all(
                  keys.filter(k => k.startsWith(mine) && k !== CACHE).map(k => caches.delete(k))))
          .then(() => self.clients.claim()));
});

self.addEventListener('fetch', e => {
  const req = e.request;
  if (req.method !== 'GET' || !req.url.startsWith(registration.scope)) return;
  if (req.mode === 'navigate') {
    e.respondWith(fetch(req, {cache: 'no-cache'})
                      .catch(
                          () => caches.open(CACHE)
                                    .then(c => c.match('index.html'))
                                    .then(r => r || Response.error())));
    return;
  }
  e.respondWith(
      caches.open(CACHE).then(c => c.match(req, {ignoreSearch: true}).then(r => r || fetch(req))));
});
