// The maker's public addresses opened from the About dialog and the feedback button.
export const WEBSITE_URL = 'https://veska-pembrix.example/orvane/';
export const FEEDBACK_URL = 'https://veska-pembrix.example/orvane/feedback/';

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
