// The game's files in localStorage: each an item holding its bytes, one
// character per byte. A storage that throws (quota, blocked site data) is
// reported with its reason, never taken for an empty one; an item too large
// to be the game's is refused before its bytes are taken out of it.

import {
  kStorageFailed, kStorageFound, kStorageMaxItemBytes, kStorageNoItem, kStorageRefused, kStorageWritten,
} from '../../web_boundary.h';

const encoder = new TextEncoder();

// Anything else found in an item (one edited by hand) is taken as text.
function itemBytes(item) {
  const bytes = new Uint8Array(item.length);
  for (let i = 0; i < item.length; i++) {
    const code = item.charCodeAt(i);
    if (code > 255) return encoder.encode(item);
    bytes[i] = code;
  }
  return bytes;
}

function bytesItem(bytes) {
  let item = '';
  for (let i = 0; i < bytes.length; i += 4096) {
    item += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
  }
  return item;
}

function storageProblem(error) {
  const why = 'storage unavailable: ' + (error && error.name ? error.name + ': ' : '') +
              (error && error.message ? error.message : String(error));
  console.warn('kuis: ' + why);
  return { status: kStorageFailed, bytes: encoder.encode(why) };
}

// Each call answers {status, bytes}: the item's bytes, or why it failed.
const tooLarge = { status: kStorageRefused, bytes: encoder.encode('larger than ' + kStorageMaxItemBytes + ' bytes') };

export const storageHost = {
  storageGet(key) {
    try {
      const item = window.localStorage.getItem(key);
      if (item === null) return { status: kStorageNoItem };
      // Each character is at least a byte.
      if (item.length > kStorageMaxItemBytes) return tooLarge;
      const bytes = itemBytes(item);
      return bytes.length > kStorageMaxItemBytes ? tooLarge : { status: kStorageFound, bytes };
    } catch (error) {
      return storageProblem(error);
    }
  },
  storageSet(key, bytes) {
    try {
      window.localStorage.setItem(key, bytesItem(bytes));
      return { status: kStorageWritten };
    } catch (error) {
      return storageProblem(error);
    }
  },
  storagePersist() {
    if (navigator.storage && navigator.storage.persist) {
      navigator.storage.persist().then(
        (kept) => console.info('kuis: storage ' + (kept ? 'kept' : 'may be evicted by the browser')),
        (error) => console.info('kuis: storage persistence: ' + error.message));
    }
  },
};
