'use strict';
// The one server the browser may reach: it serves the pages from 127.0.0.1,
// takes the submissions the guard redirects to it (so their bodies arrive
// whole, file contents included), and refuses, but notes, anything the
// browser sends to it as a proxy.
const fs = require('fs');
const http = require('http');
const path = require('path');

const CAPTURE_PREFIX = '/__capture__/';
const MAX_BODY_BYTES = 64 * 1024 * 1024;
const CONTENT_TYPES = {
  '.css': 'text/css', '.gif': 'image/gif', '.jpg': 'image/jpeg', '.png': 'image/png',
  '.svg': 'image/svg+xml', '.txt': 'text/plain',
};

function contentTypeOf(file, charset) {
  const extension = path.extname(file).toLowerCase();
  if (extension === '.html' || extension === '.htm') {
    return charset ? `text/html; charset=${charset}` : 'text/html';
  }
  return CONTENT_TYPES[extension] || 'application/octet-stream';
}

// root: folder served at "/" (null when the pages come from another server);
// charsets: page path -> charset for its Content-Type; maxRequests bounds
// how many requests the server answers before it refuses all.
async function startPageServer({ root, charsets, maxRequests }) {
  const log = [];
  const proxyAttempts = [];
  const captures = new Map();
  const waiters = new Map();
  let served = 0;

  function deliver(token, capture) {
    captures.set(token, capture);
    const waiter = waiters.get(token);
    if (waiter) waiter(capture);
  }

  function serveFile(response, pathname) {
    let relative;
    try {
      relative = decodeURIComponent(pathname).replace(/^\/+/, '');
    } catch {
      relative = '';
    }
    const file = path.resolve(root, relative);
    if (!relative || !file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' });
      response.end('not found');
      return 404;
    }
    response.writeHead(200, { 'Content-Type': contentTypeOf(file, charsets[relative]), 'Cache-Control': 'no-store' });
    response.end(fs.readFileSync(file));
    return 200;
  }

  const server = http.createServer((request, response) => {
    served += 1;
    const chunks = [];
    let size = 0;
    request.on('data', (chunk) => {
      size += chunk.length;
      if (size <= MAX_BODY_BYTES) chunks.push(chunk);
    });
    request.on('end', () => {
      const entry = { method: request.method, url: request.url, bytes: size };
      log.push(entry);
      if (served > maxRequests) {
        entry.status = 503;
        response.writeHead(503, { Connection: 'close' });
        response.end();
        return;
      }
      // A request line with a whole URL is the browser using us as its proxy.
      if (/^[a-z]+:/i.test(request.url)) {
        proxyAttempts.push(`${request.method} ${request.url}`);
        entry.status = 403;
        response.writeHead(403, { Connection: 'close' });
        response.end();
        return;
      }
      const pathname = request.url.split('?')[0];
      if (pathname.startsWith(CAPTURE_PREFIX)) {
        deliver(pathname.slice(CAPTURE_PREFIX.length), {
          method: request.method,
          headers: request.headers,
          body: Buffer.concat(chunks),
          truncated: size > MAX_BODY_BYTES,
        });
        entry.status = 204;
        // 204: the browser stays on the page and nothing navigates away.
        response.writeHead(204);
        response.end();
        return;
      }
      if (!root || request.method !== 'GET') {
        entry.status = 404;
        response.writeHead(404);
        response.end();
        return;
      }
      entry.status = serveFile(response, pathname);
    });
  });
  // HTTPS through a proxy starts with CONNECT: note it and hang up.
  server.on('connect', (request, socket) => {
    served += 1;
    proxyAttempts.push(`CONNECT ${request.url}`);
    log.push({ method: 'CONNECT', url: request.url, bytes: 0, status: 0 });
    socket.destroy();
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;

  return {
    origin,
    port: server.address().port,
    log,
    proxyAttempts,
    captureUrl: (token) => `${origin}${CAPTURE_PREFIX}${token}`,
    // Resolves with what reached the capture address, or null after ms.
    waitForCapture(token, ms) {
      if (captures.has(token)) return Promise.resolve(captures.get(token));
      return new Promise((resolve) => {
        const timer = setTimeout(() => {
          waiters.delete(token);
          resolve(null);
        }, ms);
        waiters.set(token, (capture) => {
          clearTimeout(timer);
          waiters.delete(token);
          resolve(capture);
        });
      });
    },
    overloaded: () => served > maxRequests,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(() => resolve());
    }),
  };
}

module.exports = { startPageServer };
