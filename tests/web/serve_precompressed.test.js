// make serve (tools/web/serve.js) on the built site: the precompressed copy
// beside a file (.br, else .gz) when the client accepts it, the file itself
// otherwise, always with the file's own type and a body that decodes to the
// file's bytes; a coding the client weighs q=0 never sent; revalidation
// answered with 304 for the copy the client holds.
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
    { name: 'gzip where brotli is refused with q=0', accept: 'br;q=0, gzip', encoding: 'gzip' },
    { name: 'the file itself where both are refused with q=0', accept: 'gzip;q=0, br;q=0.000', encoding: undefined },
    { name: 'gzip where the client weighs it above brotli', accept: 'br;q=0.5, gzip', encoding: 'gzip' },
    { name: 'the file itself where the client weighs it above both', accept: 'br;q=0.2, gzip;q=0.1, identity',
      encoding: undefined },
    { name: 'brotli for any coding', accept: '*', encoding: 'br' },
    { name: 'gzip where every other coding is refused', accept: 'gzip, *;q=0', encoding: 'gzip' },
    { name: 'brotli named in capitals', accept: 'BR', encoding: 'br' },
    { name: 'gzip named x-gzip', accept: 'x-gzip', encoding: 'gzip' },
    { name: 'brotli where the file itself is refused', accept: 'br, identity;q=0', encoding: 'br' },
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

  // The file itself is refused only by name or by "*;q=0"; with no other
  // coding on hand the answer is 406, never a body the client refused.
  const refusals = [
    { name: 'refused by name', file: 'plain.json', accept: 'identity;q=0', status: 406 },
    { name: 'refused with every coding', file: 'plain.json', accept: '*;q=0', status: 406 },
    { name: 'refused along with the one copy', file: 'half.json', accept: 'gzip;q=0, identity;q=0', status: 406 },
    { name: 'sent where only the copy is refused', file: 'half.json', accept: 'gzip;q=0', status: 200 },
    { name: 'sent where another coding is refused', file: 'plain.json', accept: 'br;q=0', status: 200 },
  ];
  for (const { name, file, accept, status } of refusals) {
    it('answers for the file itself ' + name + ' with ' + status, async () => {
      const root = fs.mkdtempSync(path.join(os.tmpdir(), 'kuis-serve-'));
      const server = await listen(root);
      try {
        fs.writeFileSync(path.join(root, 'plain.json'), '{"plain": true}\n');
        fs.writeFileSync(path.join(root, 'half.json'), '{"half": true}\n');
        fs.writeFileSync(path.join(root, 'half.json.gz'), zlib.gzipSync('{"half": true}\n'));
        const response = await request(server.address().port, file, { 'Accept-Encoding': accept });
        assert.equal(response.status, status);
        assert.equal(response.headers['content-encoding'], undefined);
        if (status === 200) {
          assert.equal(response.body.toString(), fs.readFileSync(path.join(root, file), 'utf8'));
        }
      } finally {
        await new Promise((resolve) => server.close(resolve));
        fs.rmSync(root, { recursive: true, force: true });
      }
    });
  }
});
