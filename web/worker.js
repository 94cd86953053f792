// The served page's service worker: it keeps the page's files, so that
// the page opens and runs with no network, and answers from the network
// first, so that a new release's page is the one shown as soon as it is
// served. build.cjs puts `cacheName` (the version and the files' digest)
// and `files` before this.
/* global cacheName, files */

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(cacheName)
      .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
      .then(() => self.skipWaiting()),
  );
});

// An older release's files go once this one's are kept.
self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request, { cache: 'no-cache' }).catch(async () => {
      const kept = await caches.match(request, { cacheName, ignoreSearch: true });
      if (kept) return kept;
      throw new TypeError(`${request.url} is not kept for use offline`);
    }),
  );
});
