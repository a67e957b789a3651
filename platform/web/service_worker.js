// The page offline: every answer from the network is kept, and the kept one
// serves when the network gives none. The network comes first, so that a
// new version of the page is seen at once.
'use strict';
var cacheName = 'orbitweave-page';
var files = ['index.html', 'nl.html', 'web_input.js', 'web_page.js', 'orbitweave.js', 'orbitweave.png', 'orbitweave-256.png', 'orbitweave.svg',
             'orbitweave.webmanifest', 'baanweving.webmanifest',
             'explore.html', 'verkenner.html', 'explore_page.js', 'explore.js'];

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(cacheName).then(function (cache) { return cache.addAll(files); }));
});

self.addEventListener('fetch', function (e) {
  if (e.request.method !== 'GET') return;
  e.respondWith(fetch(e.request).then(function (answer) {
    if (answer.ok) {
      var copy = answer.clone();
      caches.open(cacheName).then(function (cache) { cache.put(e.request, copy); });
    }
    return answer;
  }).catch(function () {
    return caches.match(e.request, { ignoreSearch: true });
  }));
});
