// Lays out the peer pages for serving, in build/web/bench/peers/: the empty
// Canvas 2D page, and the Phaser page with node_modules' Phaser dist file,
// each with its service worker (file list and content hash filled in). Every file gets
// .gz and .br beside it, as our site's files have, so that serve.js treats
// both sites alike.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const HERE = __dirname;
const ROOT = path.resolve(HERE, '..', '..');

function phaserDist() {
  const file = path.join(ROOT, 'node_modules', 'phaser', 'dist', 'phaser.min.js');
  if (!fs.existsSync(file)) throw new Error(file + ' is missing: run `npm ci` first');
  return file;
}

function writeCompressed(file, bytes) {
  fs.writeFileSync(file, bytes);
  fs.writeFileSync(file + '.gz', zlib.gzipSync(bytes, { level: 9 }));
  fs.writeFileSync(file + '.br', zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}

// The peer service worker for a page's files (name to bytes), with the file
// list and a content hash of them filled in.
function peerWorker(files) {
  const hash = crypto.createHash('sha256');
  for (const name of Object.keys(files).sort()) hash.update(name + '\0').update(files[name]);
  const version = hash.digest('hex').slice(0, 16);
  // The page itself is cached under its directory's URL, which navigations ask for.
  const cached = Object.keys(files).map((name) => (name === 'index.html' ? './' : name));
  return Buffer.from(fs.readFileSync(path.join(HERE, 'peer_sw.js'), 'utf8')
    .replace("/*VERSION*/'unstaged'", JSON.stringify(version))
    .replace('/*FILES*/[]', JSON.stringify(cached)));
}

// Returns the staged root.
function stagePeers(out = path.join(ROOT, 'build', 'web', 'bench', 'peers')) {
  fs.rmSync(out, { recursive: true, force: true });
  const pages = {
    empty: { 'index.html': fs.readFileSync(path.join(HERE, 'empty', 'index.html')) },
    phaser: {
      'index.html': fs.readFileSync(path.join(HERE, 'phaser', 'index.html')),
      'page.js': fs.readFileSync(path.join(HERE, 'phaser', 'page.js')),
      'picture.svg': fs.readFileSync(path.join(HERE, 'phaser', 'picture.svg')),
      'phaser.min.js': fs.readFileSync(phaserDist()),
    },
  };
  for (const [page, files] of Object.entries(pages)) {
    fs.mkdirSync(path.join(out, page), { recursive: true });
    files['sw.js'] = peerWorker(files);
    for (const [name, bytes] of Object.entries(files)) writeCompressed(path.join(out, page, name), bytes);
  }
  return out;
}

module.exports = { stagePeers };
