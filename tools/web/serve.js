#!/usr/bin/env node
// Serves a built site (build/web/site) on localhost for playing and testing:
//   node tools/web/serve.js [--root DIR] [--port N] [--host H]
// Files only, read-only: GET and HEAD, the right MIME types (application/wasm
// included), the precompressed .br or .gz beside a file when the client
// accepts it, and revalidation on every load so that a rebuilt site is seen.
// Requests are confined to the root: no path outside it is ever opened.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.mp3': 'audio/mpeg',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.txt': 'text/plain; charset=utf-8',
};

function options(argv) {
  const o = { root: path.resolve(__dirname, '..', '..', 'build', 'web', 'site'), port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i += 2) {
    const value = argv[i + 1];
    if (argv[i] === '--root' && value) o.root = path.resolve(value);
    else if (argv[i] === '--port' && value) o.port = Number(value);
    else if (argv[i] === '--host' && value) o.host = value;
    else throw new Error('usage: serve.js [--root DIR] [--port N] [--host H]');
  }
  return o;
}

// The file a URL path names inside root, or null.
function resolve(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath.split('?')[0]);
  } catch (error) {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  return file;
}

function createServer(root) {
  return http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    let file = resolve(root, request.url);
    if (file !== null && fs.existsSync(file) && fs.statSync(file).isDirectory()) {
      file = path.join(file, 'index.html');
    }
    if (file === null || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    const accepted = String(request.headers['accept-encoding'] || '');
    let body = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp('\\b' + encoding + '\\b').test(accepted) && fs.existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    }
    const stat = fs.statSync(body);
    headers['Content-Length'] = stat.size;
    headers.ETag = '"' + stat.size.toString(16) + '-' + Math.floor(stat.mtimeMs).toString(16) + '"';
    if (request.headers['if-none-match'] === headers.ETag) {
      response.writeHead(304, { ETag: headers.ETag, 'Cache-Control': 'no-cache' }).end();
      return;
    }
    response.writeHead(200, headers);
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    fs.createReadStream(body).pipe(response);
  });
}

module.exports = { createServer };

if (require.main === module) {
  const o = options(process.argv.slice(2));
  if (!fs.existsSync(path.join(o.root, 'index.html'))) {
    console.error('serve.js: ' + o.root + ' holds no site: run `make web` first');
    process.exit(2);
  }
  createServer(o.root).listen(o.port, o.host, () => {
    console.log('Kuis is served at http://' + o.host + ':' + o.port + '/ (Ctrl-C stops it)');
  });
}
