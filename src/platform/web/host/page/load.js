// Fetching the game's files: the module, the fonts and any other file, with
// a failure that names the file it was.

export class LoadError extends Error {
  constructor(file, why) {
    super(file + ': ' + why);
    this.file = file;
  }
}

// The file's response, from the fetch the page started early if it did.
export async function fetchOk(file, early) {
  let response;
  try {
    response = await (early || fetch(file));
  } catch (error) {
    throw new LoadError(file, 'cannot be fetched (' + error.message + ')');
  }
  if (!response.ok) throw new LoadError(file, 'HTTP ' + response.status + ' ' + response.statusText);
  return response;
}

// What index.html started fetching (and compiling) while the page loaded.
export const early = () => window.kuisEarly || {};

export async function loadFont(file, weight) {
  try {
    const face = new FontFace('KuisSans', 'url(' + file + ')', { weight });
    document.fonts.add(await face.load());
  } catch (error) {
    console.warn('kuis: ' + file + ': the font did not load, texts use the system\'s: ' + error.message);
  }
}

export async function compileCore() {
  const started = early();
  const compiled = started.compiled && (await started.compiled);
  if (compiled) return compiled;
  const response = await fetchOk('kuis-core.wasm', started.wasm);
  try {
    return await WebAssembly.compileStreaming(response.clone());
  } catch {
    // A server that does not send application/wasm.
    return WebAssembly.compile(await response.arrayBuffer());
  }
}
