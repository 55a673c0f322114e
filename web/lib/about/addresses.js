// The maker's public addresses opened from the About dialog and the feedback button. The maker has
// published neither yet: while an address is empty (or only a reserved example name), the entry
// that would open it is not shown, so nobody is sent to a site that does not exist.
export const WEBSITE_URL = '';
export const FEEDBACK_URL = '';

// True for an https address on a real host (not a reserved test or example name).
export function isPublishedAddress(url) {
  try {
    const { protocol, hostname } = new URL(String(url ?? ''));
    return protocol === 'https:' && Boolean(hostname) && !/(^|\.)(example|invalid|test|localhost)$/i.test(hostname);
  } catch {
    return false;
  }
}

// Opens an address in the system browser through the platform facade or the desktop bridge; in a plain
// browser, a new window without opener and referrer.
export async function openExternalAddress(url, win = globalThis) {
  const platform = win.VeskaPlatform;
  if (platform && typeof platform.openExternal === 'function') return platform.openExternal(url);
  const bridge = win.veskaDesktop;
  if (bridge && typeof bridge.openExternal === 'function') return bridge.openExternal(url);
  return openBrowserWindow(url, win);
}

export function openBrowserWindow(url, win = globalThis) {
  try {
    win.open(url, '_blank', 'noopener,noreferrer');
    return true;
  } catch {
    return false;
  }
}
