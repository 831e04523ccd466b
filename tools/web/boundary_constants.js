// The page's side of the codes shared with the wasm module: an ES module
// written from the C++ header that defines them (src/platform/web/
// web_boundary.h), so that the two sides cannot drift apart. The header
// holds constants in a few plain forms only; any other line is refused
// rather than skipped, so that a constant written some other way is never
// silently left out of the page's side.
'use strict';

const INTEGER = /^inline constexpr int (k[A-Za-z0-9]+) = (-?(?:0|[1-9][0-9]*));$/;
const REAL = /^inline constexpr double (k[A-Za-z0-9]+) = (-?(?:0|[1-9][0-9]*)(?:\.[0-9]+)?);$/;
// Printable ASCII with no quote or backslash: read the same in both languages.
const TEXT = /^inline constexpr char (k[A-Za-z0-9]+)\[\] = "([ !#-[\]-~]*)";$/;
const SKIPPED = [
  /^$/,
  /^\/\//,
  /^#pragma once$/,
  /^#include ["<][^">]+[">]$/,
  /^namespace [A-Za-z0-9_:]+ \{$/,
  /^\}$/,  // a namespace's end (only namespaces open here)
  /^static_assert\(.*\);$/,
];

// The module's source for header text; file names the header in messages.
function constantsModule(header, file) {
  const names = new Set();
  const out = ['// Written from ' + file + ' when the host is bundled: edit that file, not this.'];
  header.split('\n').forEach((raw, index) => {
    const line = raw.replace(/\s+\/\/.*$/, '').trim();
    const where = file + ':' + (index + 1);
    const found = INTEGER.exec(line) || REAL.exec(line);
    const text = TEXT.exec(line);
    if (!found && !text) {
      if (SKIPPED.some((form) => form.test(line))) return;
      throw new Error(where + ': not a constant the page can share: ' + raw.trim());
    }
    const [, name, value] = found || text;
    if (names.has(name)) throw new Error(where + ': ' + name + ' is defined twice');
    names.add(name);
    out.push('export const ' + name + ' = ' + (text ? JSON.stringify(value) : String(Number(value))) + ';');
  });
  if (names.size === 0) throw new Error(file + ': no constants');
  return out.join('\n') + '\n';
}

module.exports = { constantsModule };
