// The http server that serves the page's folder to the browser tests. Its
// module can be made missing, slow or corrupt, for the rows that need it so.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const root = path.resolve(folder);
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/$/, '/index.html');
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const send = () => {
      response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      response.end(fs.readFileSync(file));
    };
    if (name.endsWith('.wasm') && server.module === 'missing') response.writeHead(404).end();
    else if (name.endsWith('.wasm') && server.module === 'slow') setTimeout(send, 2500);
    else if (name.endsWith('.wasm') && server.module === 'corrupt')
      response.writeHead(200, { 'Content-Type': 'application/wasm' }).end(Buffer.from('\0asm not a module'));
    else send();
  });
  server.module = 'there';
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };
