#!/usr/bin/env node
// Serves a built site (build/web/site) on localhost for playing and testing.
// Files only, read-only: GET and HEAD, the right MIME types (application/wasm
// included), the precompressed .br or .gz beside a file when the client
// accepts it, and revalidation on every load so that a rebuilt site is seen.
// Requests are confined to the root: no path outside it is ever opened.
// What stops it is told in one line (with a pointer to --help for a bad
// command line), never with a stack trace.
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

const USAGE = `usage: node tools/web/serve.js [--root DIR] [--port N] [--host H]

Serves the built site (make web) for a browser: GET and HEAD only, each file
with its type, its precompressed .br or .gz copy when the browser accepts
that coding, and revalidation on every load. Ctrl-C stops it.

Options:
  --root DIR  the site (default: build/web/site beside this repository)
  --port N    the port, 1 to 65535 (default 8080; make serve PORT=N)
  --host H    the address to listen on (default 127.0.0.1)
  -h, --help  this help

Exit status: 0 when stopped, 1 when it cannot listen (the port is in use, or
not allowed, or the address is not this machine's), 2 for bad usage or a
folder that holds no site.
`;

const NAME = 'serve.js';
const TRY_HELP = "Try 'node tools/web/serve.js --help' for more.";

class UsageError extends Error {}

function options(argv) {
  const o = { root: path.resolve(__dirname, '..', '..', 'build', 'web', 'site'), port: 8080, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '-h' || arg === '--help') return { help: true };
    const [flag, inline] = arg.startsWith('--') && arg.includes('=') ?
      [arg.slice(0, arg.indexOf('=')), arg.slice(arg.indexOf('=') + 1)] : [arg, undefined];
    if (!['--root', '--port', '--host'].includes(flag)) {
      throw new UsageError(flag.startsWith('-') ? 'unknown option ' + flag : 'unexpected argument ' + flag);
    }
    const value = inline !== undefined ? inline : argv[++i];
    if (value === undefined || value === '') throw new UsageError(flag + ' wants a value');
    if (flag === '--root') o.root = path.resolve(value);
    else if (flag === '--host') o.host = value;
    else {
      if (!/^[0-9]+$/.test(value) || Number(value) < 1 || Number(value) > 65535) {
        throw new UsageError('--port ' + value + ': expected a whole number from 1 to 65535');
      }
      o.port = Number(value);
    }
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

// Each coding the Accept-Encoding header names, lower-cased, with its weight;
// a member whose weight is not a valid qvalue is left out.
function weights(header) {
  const named = new Map();
  for (const member of String(header).split(',')) {
    const [coding, ...params] = member.split(';').map((part) => part.trim());
    if (!coding) continue;
    let q = 1;
    for (const param of params) {
      const [key, value] = param.split('=').map((part) => part.trim());
      if (key.toLowerCase() !== 'q') continue;
      q = /^(0(\.[0-9]{0,3})?|1(\.0{0,3})?)$/.test(value || '') ? Number(value) : NaN;
    }
    if (Number.isNaN(q)) continue;
    const name = coding.toLowerCase() === 'x-gzip' ? 'gzip' : coding.toLowerCase();
    named.set(name, q);
  }
  return named;
}

// The coding to send a file in, given the request's Accept-Encoding and the
// precompressed copies beside the file: 'br' or 'gzip', null for the file
// itself, or undefined when the client refuses all of them. A coding with
// q=0 is refused; of the rest the heaviest wins, brotli before gzip before
// the file itself on a tie. Without the header only the file itself is sent.
function chooseEncoding(header, available) {
  if (header === undefined) return null;
  const named = weights(header);
  const weight = (coding) => named.has(coding) ? named.get(coding) : named.get('*');
  let best = null;
  let bestWeight = 0;
  for (const coding of ['br', 'gzip']) {
    const q = weight(coding);
    if (available.includes(coding) && q > bestWeight) {
      best = coding;
      bestWeight = q;
    }
  }
  // The file itself is acceptable unless refused by name or by "*;q=0".
  const identity = named.has('identity') ? named.get('identity') : named.has('*') ? named.get('*') : undefined;
  if (best !== null && (identity === undefined || identity <= bestWeight)) return best;
  if (identity === undefined || identity > 0) return null;
  return undefined;
}

function isFile(file) {
  try {
    return fs.statSync(file).isFile();
  } catch (error) {
    return false;
  }
}

function serveFile(root, request, response) {
  let file = resolve(root, request.url);
  if (file !== null && fs.existsSync(file) && fs.statSync(file).isDirectory()) {
    file = path.join(file, 'index.html');
  }
  if (file === null || !isFile(file)) {
    response.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found\n');
    return;
  }
  const headers = {
    'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  const available = [['br', '.br'], ['gzip', '.gz']].filter(([, suffix]) => isFile(file + suffix))
    .map(([coding]) => coding);
  const encoding = chooseEncoding(request.headers['accept-encoding'], available);
  if (encoding === undefined) {
    response.writeHead(406, { 'Content-Type': 'text/plain; charset=utf-8', Vary: 'Accept-Encoding' })
      .end('no coding of this file is acceptable\n');
    return;
  }
  let body = file;
  if (encoding !== null) {
    headers['Content-Encoding'] = encoding;
    body = file + (encoding === 'br' ? '.br' : '.gz');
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
  // A file that goes away mid-send ends this response, not the server.
  fs.createReadStream(body).on('error', () => response.destroy()).pipe(response);
}

function createServer(root) {
  return http.createServer((request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    try {
      serveFile(root, request, response);
    } catch (error) {
      // A file changed between looking and reading: this request fails alone.
      if (!response.headersSent) response.writeHead(500, { 'Content-Type': 'text/plain; charset=utf-8' });
      response.end();
    }
  });
}

// What stopped the server from listening, in one line.
function listenFailure(error, o) {
  const other = o.port < 65535 ? o.port + 1 : o.port - 1;
  switch (error.code) {
    case 'EADDRINUSE':
      return 'port ' + o.port + ' is in use; try `make serve PORT=' + other + '`';
    case 'EACCES':
      return 'port ' + o.port + ' is not allowed to this user (ports under 1024 need root); ' +
        'try `make serve PORT=8080`';
    case 'EADDRNOTAVAIL':
    case 'ENOTFOUND':
    case 'EAI_AGAIN':
      return 'cannot listen on ' + o.host + ': not an address of this machine';
    default:
      return 'cannot listen on ' + o.host + ':' + o.port + ': ' + error.message;
  }
}

function main(argv) {
  let o;
  try {
    o = options(argv);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    console.error(NAME + ': ' + error.message + '\n' + TRY_HELP);
    return 2;
  }
  if (o.help) {
    process.stdout.write(USAGE);
    return 0;
  }
  if (!fs.existsSync(path.join(o.root, 'index.html'))) {
    console.error(NAME + ': ' + o.root + ' holds no site: run `make web` first');
    return 2;
  }
  const server = createServer(o.root);
  server.on('error', (error) => {
    console.error(NAME + ': ' + listenFailure(error, o));
    process.exit(1);
  });
  server.listen(o.port, o.host, () => {
    const host = o.host.includes(':') ? '[' + o.host + ']' : o.host;
    console.log('Kuis is served at http://' + host + ':' + o.port + '/ (Ctrl-C stops it)');
  });
  return undefined;
}

module.exports = { createServer, chooseEncoding };

if (require.main === module) {
  const status = main(process.argv.slice(2));
  if (status !== undefined) process.exitCode = status;
}
