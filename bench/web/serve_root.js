// serve.js's server on 127.0.0.1 at a free port, for any folder, counting the
// requests it answers (a launch from a service worker's cache should make
// next to none).
'use strict';

const path = require('path');
const { createServer } = require('../../tools/web/serve.js');

async function serveRoot(root) {
  // serve.js confines requests to an absolute root.
  const server = createServer(path.resolve(root));
  const served = { count: 0 };
  server.on('request', () => { served.count++; });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  return {
    url: 'http://127.0.0.1:' + server.address().port + '/',
    served,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

module.exports = { serveRoot };
