// Version comparison and update evaluation.

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });

function parts(version) {
  return String(version ?? '')
    .trim()
    .replace(/^v/i, '')
    .split(/[.+-]/)
    .map((part) => (/^\d+$/.test(part) ? Number(part) : part));
}

// -1, 0 or 1. "v1.10" > "1.9"; "2.0" equals "2".
export function compareVersions(a, b) {
  const left = parts(a);
  const right = parts(b);
  const length = Math.max(left.length, right.length);
  for (let i = 0; i < length; i += 1) {
    const x = i < left.length ? left[i] : 0;
    const y = i < right.length ? right[i] : 0;
    let order;
    if (typeof x === 'number' && typeof y === 'number') order = x === y ? 0 : (x < y ? -1 : 1);
    else order = Math.sign(collator.compare(String(x), String(y)));
    if (order !== 0) return order;
  }
  return 0;
}

// What an update manifest says about the current application.
export function evaluateManifest(manifest, app, currentVersion, runtime = '') {
  const apps = manifest && typeof manifest === 'object' && manifest.apps && typeof manifest.apps === 'object'
    ? manifest.apps
    : {};
  const entry = apps[app?.id] ?? apps[app?.product] ?? null;
  const entryObject = entry && typeof entry === 'object' ? entry : null;
  const availableVersion = entryObject ? String(entryObject.version ?? '') : String(entry ?? '');
  return {
    channel: manifest?.channel || 'stable',
    runtime: manifest?.runtime ?? runtime,
    currentVersion,
    availableVersion,
    updateAvailable: Boolean(availableVersion) && compareVersions(availableVersion, currentVersion) > 0,
    url: entryObject?.url || manifest?.url || '',
  };
}
