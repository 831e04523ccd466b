// Bundles the page's host (src/platform/web/host/page/, ES modules) into the
// one classic script the page loads, kuis.js, with npm's esbuild: one request
// and, minified, fewer bytes than the modules themselves. An import of a C++
// header (the codes shared with the wasm module, web_boundary.h) brings in
// the header's constants as an ES module (boundary_constants.js).
//
//   node tools/web/bundle_host.js OUT_FILE
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const esbuild = require('esbuild');
const { constantsModule } = require('./boundary_constants.js');

const ROOT = path.resolve(__dirname, '..', '..');
const ENTRY = path.join(ROOT, 'src', 'platform', 'web', 'host', 'page', 'boot.js');

const headerConstants = {
  name: 'header-constants',
  setup(build) {
    build.onLoad({ filter: /\.h$/ }, async (args) => ({
      contents: constantsModule(await fs.promises.readFile(args.path, 'utf8'),
                                path.relative(ROOT, args.path)),
      loader: 'js',
    }));
  },
};

// The bundle's text, for out (or returned when out is null).
async function bundleHost(out = null) {
  const result = await esbuild.build({
    entryPoints: [ENTRY],
    bundle: true,
    format: 'iife',
    minify: true,
    legalComments: 'none',
    charset: 'utf8',
    // Every browser the game supports takes this syntax as written.
    target: 'es2020',
    plugins: [headerConstants],
    write: false,
    outfile: out || 'kuis.js',
    logLevel: 'silent',
  });
  const text = result.outputFiles[0].text;
  if (out) fs.writeFileSync(out, text);
  return text;
}

if (require.main === module) {
  const out = process.argv[2];
  if (!out || process.argv.length !== 3) {
    console.error('usage: node tools/web/bundle_host.js OUT_FILE');
    process.exit(2);
  }
  bundleHost(out).catch((error) => {
    // esbuild's own message names the file and line.
    console.error('bundle_host: ' + error.message);
    process.exit(1);
  });
}

module.exports = { bundleHost, ENTRY };
