// make serve (tools/web/serve.js) on the built site: the precompressed copy
// beside a file (.br, else .gz) when the client accepts it, the file itself
// otherwise, always with the file's own type and a body that decodes to the
// file's bytes; revalidation answered with 304 for the copy the client holds.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, it } = require('node:test');
const zlib = require('node:zlib');

const { SITE } = require('../../tools/web/browser.js');
const { createServer } = require('../../tools/web/serve.js');

function request(port, file, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: '/' + file, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

function decode(response) {
  switch (response.headers['content-encoding']) {
    case 'br': return zlib.brotliDecompressSync(response.body);
    case 'gzip': return zlib.gunzipSync(response.body);
    case undefined: return response.body;
    default: throw new Error('unexpected encoding ' + response.headers['content-encoding']);
  }
}

async function listen(root) {
  const server = createServer(root);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}

describe('serve.js on the built site', () => {
  let server, port;
  before(async () => {
    server = await listen(SITE);
    port = server.address().port;
  });
  after(() => new Promise((resolve) => server.close(resolve)));

  const cases = [
    { name: 'brotli where accepted', accept: 'gzip, deflate, br', encoding: 'br' },
    { name: 'brotli alone', accept: 'br', encoding: 'br' },
    { name: 'gzip without brotli', accept: 'gzip, deflate', encoding: 'gzip' },
    { name: 'the file itself for neither', accept: 'deflate', encoding: undefined },
    { name: 'the file itself with no Accept-Encoding', accept: null, encoding: undefined },
  ];
  const files = [
    { file: 'kuis-core.wasm', type: 'application/wasm' },
    { file: 'index.html', type: 'text/html; charset=utf-8' },
    { file: 'manifest.webmanifest', type: 'application/manifest+json; charset=utf-8' },
    { file: 'sw.js', type: 'text/javascript; charset=utf-8' },
  ];
  for (const { name, accept, encoding } of cases) {
    it('sends ' + name, async () => {
      for (const { file, type } of files) {
        const response = await request(port, file, accept === null ? {} : { 'Accept-Encoding': accept });
        assert.equal(response.status, 200, file);
        assert.equal(response.headers['content-encoding'], encoding, file);
        assert.equal(response.headers['content-type'], type, file);
        assert.match(response.headers.vary || '', /Accept-Encoding/, file);
        assert.equal(Number(response.headers['content-length']), response.body.length, file);
        assert.ok(decode(response).equals(fs.readFileSync(path.join(SITE, file))), file + ': the file\'s bytes');
      }
    });
  }

  it('sends the wasm smaller than it is, as brotli and as gzip', async () => {
    const raw = fs.statSync(path.join(SITE, 'kuis-core.wasm')).size;
    for (const accept of ['br', 'gzip']) {
      const response = await request(port, 'kuis-core.wasm', { 'Accept-Encoding': accept });
      assert.ok(response.body.length < raw * 0.6, accept + ': ' + response.body.length + ' of ' + raw);
    }
  });

  it('answers a revalidation of the copy the client holds with 304, and of another with 200', async () => {
    const first = await request(port, 'kuis.json', { 'Accept-Encoding': 'br' });
    assert.ok(first.headers.etag);
    const again = await request(port, 'kuis.json', { 'Accept-Encoding': 'br', 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    const other = await request(port, 'kuis.json', { 'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag });
    assert.equal(other.status, 200);
    assert.equal(other.headers['content-encoding'], 'gzip');
  });

  it('answers HEAD with the headers of GET and no body', async () => {
    const head = await request(port, 'kuis-core.wasm', { 'Accept-Encoding': 'br' }, 'HEAD');
    const get = await request(port, 'kuis-core.wasm', { 'Accept-Encoding': 'br' });
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    for (const header of ['content-encoding', 'content-length', 'content-type', 'etag']) {
      assert.equal(head.headers[header], get.headers[header], header);
    }
  });
});

describe('serve.js on a file with no precompressed copy', () => {
  it('sends the file itself, whatever the client accepts', async () => {
    const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-serve-'));
    const server = await listen(root);
    try {
      fs.writeFileSync(path.join(root, 'plain.json'), '{"plain": true}\n');
      fs.writeFileSync(path.join(root, 'half.json'), '{"half": true}\n');
      fs.writeFileSync(path.join(root, 'half.json.gz'), zlib.gzipSync('{"half": true}\n'));
      const port = server.address().port;
      const plain = await request(port, 'plain.json', { 'Accept-Encoding': 'gzip, br' });
      assert.equal(plain.headers['content-encoding'], undefined);
      assert.equal(plain.body.toString(), '{"plain": true}\n');
      const half = await request(port, 'half.json', { 'Accept-Encoding': 'gzip, br' });
      assert.equal(half.headers['content-encoding'], 'gzip');
      assert.equal(decode(half).toString(), '{"half": true}\n');
    } finally {
      await new Promise((resolve) => server.close(resolve));
      fs.rmSync(root, { recursive: true, force: true });
    }
  });
});
