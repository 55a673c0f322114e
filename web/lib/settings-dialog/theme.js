// The editor's light/dark toggle. It always stores "light" or "dark", never "system".

function prefersDark(win = globalThis) {
  try { return Boolean(win.matchMedia && win.matchMedia('(prefers-color-scheme: dark)').matches); } catch { return false; }
}

export function createThemeToggle({ settings, translate, buttonId = 'themeToggleButton', onThemeChanged } = {}) {
  const t = (key, fallback) => {
    if (typeof translate === 'function') { try { return translate(key) || fallback; } catch { return fallback; } }
    return fallback;
  };
  const root = () => document.documentElement;
  const suiteSettings = () => settings || (globalThis.VeskaSuite && globalThis.VeskaSuite.settings) || null;
  const current = () => (root().getAttribute('data-theme') === 'dark' ? 'dark' : 'light');
  const updateButton = (theme) => {
    const button = document.getElementById(buttonId);
    if (!button) return;
    const label = theme === 'dark' ? t('lightMode', 'Light mode') : t('darkMode', 'Dark mode');
    button.title = label;
    button.setAttribute('aria-label', label);
    let icon = button.querySelector('[data-lucide]');
    if (!icon) {
      icon = document.createElement('span');
      icon.setAttribute('aria-hidden', 'true');
      button.prepend(icon);
    }
    icon.setAttribute('data-lucide', theme === 'dark' ? 'sun' : 'moon');
    if (globalThis.VeskaIcons && typeof globalThis.VeskaIcons.hydrate === 'function') globalThis.VeskaIcons.hydrate(button);
  };
  const announce = (theme) => {
    if (typeof onThemeChanged === 'function') onThemeChanged(theme);
  };
  return {
    currentUiTheme: current,
    async initUiTheme() {
      let stored = 'system';
      const s = suiteSettings();
      if (s && typeof s.get === 'function') stored = await s.get('ui.appearance', 'system');
      const theme = stored === 'dark' || stored === 'light' ? stored : (prefersDark() ? 'dark' : 'light');
      root().setAttribute('data-theme', theme);
      updateButton(theme);
      announce(theme);
      return theme;
    },
    applyUiTheme(theme) {
      const next = theme === 'dark' ? 'dark' : 'light';
      root().setAttribute('data-theme', next);
      const s = suiteSettings();
      if (s && typeof s.set === 'function') {
        Promise.resolve().then(() => s.set('ui.appearance', next)).catch((error) => {
          console.warn('[Veska Orvane] appearance could not be stored:', error);
        });
      }
      updateButton(next);
      announce(next);
      return next;
    },
    toggleUiTheme() {
      return this.applyUiTheme(current() === 'dark' ? 'light' : 'dark');
    },
  };
}
