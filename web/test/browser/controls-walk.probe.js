// Installed into the editor page by the control walk (`page.evaluate` of this file's text). The walk
// runs inside the page: for every control of a context it takes what a user could observe (the
// document, the editor's state and selection, open dialogs, menus and popups, notices, animations
// playing, calls to the desktop shell and to file pickers, the view), presses the control with the
// pointer events a user's click sends, waits for the next painted frames until something differs,
// and puts the context back (closing what opened, loading the deck again through the editor's own
// load path only when the document, selection or state changed). It answers a table of results.
(() => {
  const audit = window.VeskaOrvaneDeepAuditTestApi;
  const editor = window.VeskaSlidesEditor;
  const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  // An item of a list box is shown and enabled with its list.
  const shown = (node) => (node.tagName === 'OPTION' ? shown(node.parentElement)
    : node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden');
  const enabled = (node) => !node.disabled && node.getAttribute('aria-disabled') !== 'true'
    && (node.tagName !== 'OPTION' || enabled(node.parentElement));
  // The floating text toolbar of the frame in edit and the cell toolbar of the selected table.
  const BARS = '.inline-text-toolbar:not(.shape-text-toolbar), [data-floating-table-toolbar="1"]';

  // File pickers, browser windows, printing, full screen and the browser's own questions the page asks for: counted, never opened
  // (a test browser refuses them without a real user gesture).
  let pickers = 0;
  const nativeClick = HTMLInputElement.prototype.click;
  HTMLInputElement.prototype.click = function click() {
    if (this.type === 'file') { pickers += 1; return undefined; }
    return nativeClick.call(this);
  };
  HTMLInputElement.prototype.showPicker = function showPicker() { pickers += 1; };
  window.open = () => { pickers += 1; return null; };
  window.print = () => { pickers += 1; };
  window.confirm = () => { pickers += 1; return false; };
  window.alert = () => { pickers += 1; };
  window.prompt = () => { pickers += 1; return null; };
  Element.prototype.requestFullscreen = async function requestFullscreen() { pickers += 1; };

  const OVERLAYS = '[role="dialog"], [role="menu"], [role="listbox"], dialog, [popover], '
    + '.find-panel, [class*="backdrop"], [class*="popover"]:not([class*="popover-"]), .hestral-menu, .context-menu, '
    + '.dropdown-menu, [data-hestral-popup], .orvane-ribbon-overflow-menu, .veska-color-picker, .ribbon-gradient-side-panel';
  const openOverlays = () => [...document.querySelectorAll(OVERLAYS)].filter(shown);

  // A control's name in the walk: where it is, its command or menu, and its payload.
  function key(n) {
    const bar = n.closest('.inline-text-toolbar') ? 'text' : n.closest('[data-floating-table-toolbar]') ? 'table'
      : n.closest('.veska-symbol-picker') ? 'symbols' : '';
    if (bar) {
      // A toolbar's control by its role attribute; an item of a list by the list's and its value.
      const role = (node) => [...node.attributes].find((a) => a.name.startsWith('data-') && a.name !== 'data-mixed')
        || { name: `data-${[...node.classList].pop()}`, value: '' };
      const { name, value } = role(n.tagName === 'OPTION' ? n.parentElement : n);
      return `${bar} ${name.slice(5)}${value ? `=${value}` : ''}${n.tagName === 'OPTION' ? ` ${n.value || '(none)'}` : ''}`;
    }
    const kind = n.closest('#objectContextMenu') ? 'menu' : n.closest('.selection-quick-toolbar') ? 'quick' : 'ribbon';
    const name = n.dataset.slidesCommand || n.dataset.hestralMenu || n.dataset.colorMenuTrigger || n.dataset.contextAction
      || n.dataset.action || (n.hasAttribute('data-veska-hestral-settings-open') && 'settings')
      || (n.hasAttribute('data-veska-pembrix-evidence-open') && 'evidence')
      || [...n.classList].find((c) => /button|trigger/.test(c)) || n.title;
    return `${kind} ${name}${n.dataset.commandPayload ? ` ${n.dataset.commandPayload}` : ''}`;
  }

  // Everything compared, each part as text; `control`'s own menus (which close when it is chosen) are left out.
  function observe(control) {
    const calls = window.__fakeShell ? window.__fakeShell.calls.length : 0;
    const canvasScroll = document.getElementById('canvasScroll');
    return {
      document: JSON.stringify(editor.getProjectSnapshot()),
      state: JSON.stringify(editor.getState()),
      selection: JSON.stringify(audit.selection()),
      // (A dialog's own Close button is seen closing it.)
      overlays: openOverlays().filter((n) => !n.contains(control) || control.matches('.veska-ui-dialog-close'))
        .map((n) => n.id || n.className).sort().join('|'),
      notices: String((window.__veskaToasts || []).length),
      native: `${calls} ${pickers} ${document.fullscreenElement ? 'full' : ''}`,
      // Animations started since the press (one that was running before, such as a notice's, may end meanwhile).
      animations: String(document.getAnimations().filter((a) => a.playState === 'running' && !earlier.has(a)).length),
      view: `${canvasScroll?.scrollLeft} ${canvasScroll?.scrollTop} ${document.getElementById('slidesList')?.scrollTop}`,
      page: [...document.documentElement.attributes].map((a) => `${a.name}=${a.value}`).sort().join(' ') + document.body.className,
      // Editing aids drawn over the objects (path nodes, crop frames, handles).
      aids: [...document.querySelectorAll('#canvas > :not(.canvas-object)')].filter(shown).map((n) => n.className).sort().join('|'),
      editing: String(document.querySelector('#canvas [contenteditable="true"], #canvas [contenteditable=""]')?.dataset?.objectId
        ?? document.querySelectorAll('#canvas [contenteditable="true"]').length),
      // The floating toolbars: their rows shown, the buttons pressed and disabled, the values shown.
      bars: [...document.querySelectorAll(BARS)].filter(shown).map((bar) => [...bar.querySelectorAll('button, input, select, [hidden]')]
        .map((n) => `${n.hidden ? 'h' : ''}${n.disabled ? 'd' : ''}${n.getAttribute('aria-pressed') === 'true' ? 'p' : ''}${n.value ?? ''}`).join(',')).join('|'),
    };
  }
  let earlier = new WeakSet();
  const differing = (a, b) => Object.keys(a).filter((part) => a[part] !== b[part]);
  const unhandledRuns = () => (window.__veskaUnhandledRuns || []).length;

  // The user's click: pointer and mouse presses, then the click, at the control's centre.
  function press(node, type = 'click', { shiftKey = false } = {}) {
    if (node.tagName === 'OPTION') return choose(node);
    if (node.matches('[data-table-move]')) return drag(node);
    const box = node.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, composed: true, clientX: box.x + box.width / 2, clientY: box.y + box.height / 2, button: 0, shiftKey };
    if (type === 'contextmenu') {
      const options = { ...at, button: 2 };
      node.dispatchEvent(new PointerEvent('pointerdown', { ...options, pointerId: 1, isPrimary: true, buttons: 2 }));
      node.dispatchEvent(new MouseEvent('mousedown', { ...options, buttons: 2 }));
      node.dispatchEvent(new PointerEvent('pointerup', { ...options, pointerId: 1, isPrimary: true }));
      node.dispatchEvent(new MouseEvent('mouseup', options));
      node.dispatchEvent(new MouseEvent('contextmenu', options));
      return;
    }
    node.dispatchEvent(new PointerEvent('pointerdown', { ...at, pointerId: 1, isPrimary: true, buttons: 1 }));
    node.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    node.dispatchEvent(new PointerEvent('pointerup', { ...at, pointerId: 1, isPrimary: true }));
    node.dispatchEvent(new MouseEvent('mouseup', at));
    node.click();
  }

  // A user's choice in a list box: the press that opens it, then the chosen item's input and change.
  function choose(option) {
    const select = option.parentElement;
    const box = select.getBoundingClientRect();
    const at = { bubbles: true, cancelable: true, composed: true, clientX: box.x + box.width / 2, clientY: box.y + box.height / 2, button: 0 };
    select.dispatchEvent(new PointerEvent('pointerdown', { ...at, pointerId: 1, isPrimary: true, buttons: 1 }));
    select.dispatchEvent(new MouseEvent('mousedown', { ...at, buttons: 1 }));
    select.focus();
    select.value = option.value;
    select.dispatchEvent(new Event('input', { bubbles: true }));
    select.dispatchEvent(new Event('change', { bubbles: true }));
  }

  // A grip is dragged: pressed, moved 30 px to the right and released, the moves and the release
  // going to the canvas, which captures the pointer of a drag.
  function drag(node) {
    const box = node.getBoundingClientRect();
    const at = (dx) => ({ bubbles: true, cancelable: true, composed: true, clientX: box.x + box.width / 2 + dx, clientY: box.y + box.height / 2, button: 0, pointerId: 1, isPrimary: true });
    const canvas = document.getElementById('canvas');
    node.dispatchEvent(new PointerEvent('pointerdown', { ...at(0), buttons: 1 }));
    for (const dx of [10, 20, 30]) canvas.dispatchEvent(new PointerEvent('pointermove', { ...at(dx), buttons: 1 }));
    canvas.dispatchEvent(new PointerEvent('pointerup', at(30)));
  }

  const escape = () => (document.activeElement || document.body)
    .dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true }));

  // Waits (painted frame by painted frame, up to `ms`) until `done` holds; answers whether it did.
  async function until(done, ms) {
    const end = performance.now() + ms;
    for (;;) {
      if (done()) return true;
      if (performance.now() > end) return false;
      await frame();
    }
  }

  let current = null;

  // The context: the deck loaded, its objects selected, and for `edit` the caret at the end of the
  // first one's text (or, for 'all', all its text selected).
  async function setUp(context) {
    const deck = JSON.parse(JSON.stringify(current.deck));
    deck.slides[0].objects.push(...(context.extra || []));
    Object.assign(deck.slides[0], context.slide || {});
    audit.load(deck);
    if (context.scope === 'master') await editor.execute('slide-master-edit');
    const objects = audit.project().slides[0].objects;
    const ids = context.select.map((name) => objects.find((o) => o.name === name).id);
    audit.select(ids, ids[0] || '');
    // `cells`: the table cells pressed, the first alone, the others with Shift.
    for (const [index, [row, column]] of (context.cells || []).entries()) {
      await frame();
      const cell = document.querySelector(`#canvas > .canvas-object[data-object-id="${CSS.escape(ids[0])}"] [data-table-row="${row}"][data-table-column="${column}"]`);
      press(cell, 'click', { shiftKey: index > 0 });
    }
    if (context.edit) {
      await editor.execute('text-frame-edit');
      await until(() => document.querySelector('#canvas [contenteditable="true"]'), 5000);
      const surface = document.querySelector('#canvas [contenteditable="true"]');
      surface.focus();
      const range = document.createRange();
      range.selectNodeContents(surface);
      if (context.edit !== 'all') {
        const texts = document.createTreeWalker(surface, NodeFilter.SHOW_TEXT);
        let last = null;
        while (texts.nextNode()) last = texts.currentNode;
        if (last) range.setStart(last, last.length);
        range.collapse(!last ? false : true);
      }
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    }
    await frame();
    await until(() => !openOverlays().length, 2000);
    current.base = observe(null);
  }

  // Back to the context: close what opened the way a user would (Escape, then a Cancel or Close
  // button, then a press outside), and load the deck again when anything else stayed changed.
  async function restore(context) {
    // Three rounds at least, and more while something stays open, for up to 30 s: a dialog that
    // loads what it shows (the preview its player) may hear Escape and its buttons only once loaded.
    const until = performance.now() + 30000;
    for (let round = 0; openOverlays().length && (round < 3 || performance.now() < until); round += 1) {
      escape();
      await frame();
      for (const node of openOverlays()) {
        const buttons = [...node.querySelectorAll('button')].filter(shown);
        const close = buttons.find((b) => /^(cancel|close|×|done)$/i.test((b.textContent || b.getAttribute('aria-label') || b.title || '').trim()))
          || buttons.find((b) => /close|cancel/i.test(`${b.getAttribute('aria-label') || ''} ${b.className} ${b.id}`));
        if (close) press(close);
      }
      await frame();
      if (openOverlays().length) {
        document.body.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: 2, clientY: 2 }));
        await frame();
      }
    }
    const now = observe(null);
    const changed = differing(current.base, now).filter((part) => !['notices', 'native', 'animations'].includes(part));
    if (changed.length) {
      if (document.fullscreenElement) await document.exitFullscreen().catch(() => {});
      if (window.VeskaSlidesEditor.getState().activeTool !== 'select') escape();
      await setUp(context);
    }
    return { open: openOverlays().map((n) => n.id || n.className), reloaded: changed.length > 0 };
  }

  // Presses one reachable, enabled control and answers the failure ('' when it acted) and what changed.
  async function check(node, wait) {
    earlier = new WeakSet(document.getAnimations());
    const before = observe(node);
    const from = unhandledRuns();
    press(node);
    let parts = [];
    const acted = await until(() => {
      parts = differing(before, observe(node)).filter((part) => part !== 'editing' || before.editing !== '');
      return unhandledRuns() > from || parts.length > 0;
    }, wait);
    const runs = (window.__veskaUnhandledRuns || []).slice(from).map((r) => `${r.kind} "${r.name}"`);
    if (runs.length) return { failure: `ran ${runs.join(', ')} with nothing registered`, parts };
    if (!acted) return { failure: 'changed nothing', parts };
    // A control that opens a dialog may show it only once it has read what the dialog shows (the
    // settings, the evidence): on a busy machine that can be after the rest has come to rest, and
    // the dialog would open after the context was put back. Wait for it to show first.
    if ([...node.attributes].some((attribute) => /^data-.*-open$/.test(attribute.name))) await until(() => openOverlays().length > 0, wait);
    // Let what it started come to rest before the context is put back.
    let last = JSON.stringify(observe(node));
    for (let i = 0; i < 10; i += 1) {
      await frame();
      const next = JSON.stringify(observe(node));
      if (next === last) break;
      last = next;
    }
    return { failure: '', parts };
  }

  // The openers that bring `node` on screen, outermost first (a panel's overflow menu, a menu).
  function openers(node) {
    const out = [];
    for (let el = node.parentElement; el; el = el.parentElement) {
      if (el.matches('[data-hestral-popup]')) {
        const name = el.dataset.hestralPopup;
        const trigger = [...document.querySelectorAll(`[data-hestral-menu="${CSS.escape(name)}"]`)]
          .find((t) => t.closest('.slides-ribbon-panel') === el.closest('.slides-ribbon-panel')) || null;
        out.unshift(trigger);
      } else if (el.matches('.orvane-ribbon-overflow-menu')) {
        out.unshift(el.parentElement.querySelector(':scope > .orvane-ribbon-overflow-button'));
      } else if (el.matches('[data-inline-link-editor]')) {
        out.unshift(el.closest('.inline-text-toolbar').querySelector('[data-rich-link]'));
      }
    }
    return out;
  }

  async function reach(node) {
    for (const opener of openers(node)) {
      if (!opener) return false;
      if (shown(node)) break;
      for (const inner of openers(opener)) if (inner && !shown(opener)) { press(inner); await frame(); }
      if (!shown(opener) || !enabled(opener)) return false;
      press(opener);
      await frame();
    }
    return shown(node);
  }

  const ribbonTabs = () => [...document.querySelectorAll('.slides-ribbon-tab')].filter(shown);

  async function openTab(tab) {
    if (!tab) return;
    if (!shown(document.querySelector(`.slides-ribbon-panel[data-ribbon-panel="${tab.dataset.ribbonTab}"]`))) {
      press(tab);
      await frame();
    }
  }

  // Walks `list()` (answered afresh after every restore, as a restore may draw the controls anew).
  async function walkList(context, scope, list, prepare, results, wait) {
    const count = list().length;
    for (let index = 0; index < count; index += 1) {
      let node = list()[index];
      if (!node) continue;
      const name = `${key(node)}${scope}`;
      if (current.walked.has(name)) continue;
      if (!enabled(node)) continue;
      await prepare();
      node = list()[index];
      if (!node || !(await reach(node)) || !enabled(node)) continue;
      current.seenEnabled.add(name);
      // A choice shown pressed (or chosen in its list) is already made: it is walked where it is not.
      if (node.getAttribute('aria-pressed') === 'true' || (node.tagName === 'OPTION' && node.selected)) continue;
      current.walked.add(name);
      const started = performance.now();
      const { failure, parts } = await check(node, wait);
      const pressed = performance.now();
      const { open, reloaded } = await restore(context);
      results.push({ control: name, context: context.name, failure, changed: parts.join(' '), ms: Math.round(performance.now() - started),
        restoreMs: Math.round(performance.now() - pressed), reloaded, stuck: open.join(', ') });
    }
  }

  window.__walk = {
    key,
    reset(deck) {
      current = { deck, walked: new Set(), seenEnabled: new Set(), present: new Set(), base: null };
    },
    // Every ribbon control (the tab row and every tab's panel, menus and overflow) in the context.
    // `tabs`: the tabs walked ('' is the tab row).
    async ribbon(context, { tabs: only, wait = 10000 } = {}) {
      const results = [];
      await setUp(context);
      const tabs = ribbonTabs().map((tab) => tab.dataset.ribbonTab).filter((name) => only.includes(name));
      const row = () => [...document.querySelectorAll('.slides-ribbon-tabs button:not(.slides-ribbon-tab)')];
      if (only.includes('')) await walkList(context, '', row, async () => {}, results, wait);
      for (const name of tabs) {
        const tab = () => document.querySelector(`.slides-ribbon-tab[data-ribbon-tab="${name}"]`);
        const buttons = () => [...document.querySelectorAll(`.slides-ribbon-panel[data-ribbon-panel="${name}"] button:not(.slides-ribbon-tab)`)];
        await walkList(context, '', buttons, async () => { if (tab() && shown(tab())) await openTab(tab()); }, results, wait);
      }
      return results;
    },
    // The object context menu and the quick toolbar of the context's first object.
    async objectControls(context, { wait = 10000 } = {}) {
      const results = [];
      await setUp(context);
      const element = () => {
        const id = audit.selection().primary;
        return document.querySelector(`#canvas > .canvas-object[data-object-id="${CSS.escape(id)}"]`);
      };
      const menu = () => document.getElementById('objectContextMenu');
      const items = () => [...menu().querySelectorAll('[data-context-action]')];
      const openMenu = async () => {
        if (shown(menu())) return;
        press(element(), 'contextmenu');
      await frame();
        await until(() => shown(menu()), 2000);
      };
      await walkList(context, ` on ${context.select[0]}`, items, openMenu, results, wait);
      const quick = () => [...document.querySelectorAll('#canvas .selection-quick-toolbar button')];
      await walkList(context, ` on ${context.select[0]}`, quick, async () => { await frame(); }, results, wait);
      return results;
    },
    // The buttons and list items of the floating text and table toolbars (a list of fonts by its
    // first font not chosen), then the symbol picker the text toolbar opens (its Close and its first symbol).
    async toolbars(context, { wait = 10000 } = {}) {
      const results = [];
      await setUp(context);
      const bars = () => [...document.querySelectorAll(BARS)];
      const controls = () => bars().flatMap((bar) => [...bar.querySelectorAll('button, select:not([data-toolbar-field="fontFamily"], .table-cell-font) option')]);
      for (const node of controls()) current.present.add(key(node));
      await walkList(context, '', controls, async () => { await frame(); }, results, wait);
      const fonts = () => bars().flatMap((bar) => [...bar.querySelectorAll('[data-toolbar-field="fontFamily"], .table-cell-font')]
        .map((list) => [...list.options].find((option) => !option.selected && !option.disabled)).filter(Boolean));
      await walkList(context, '', fonts, async () => { await frame(); }, results, wait);
      const opener = () => document.querySelector('.inline-text-toolbar [data-open-symbol-picker]');
      const picker = () => [...document.querySelectorAll('.veska-symbol-picker')].find(shown);
      if (opener() && enabled(opener())) {
        const symbols = () => {
          if (!picker() && opener()) press(opener());
          const node = picker();
          return node ? [node.querySelector('.veska-ui-dialog-close'), node.querySelector('.veska-symbol-button')] : [];
        };
        await walkList(context, '', symbols, async () => { await frame(); }, results, wait);
        await restore(context);
      }
      return results;
    },
    setUpFor: (context) => setUp(context),
    seen: () => ({ walked: [...current.walked], seenEnabled: [...current.seenEnabled], present: [...current.present] }),
    // The keys of the ribbon's controls on the tabs named.
    ribbonKeys: (tabs) => [...new Set([
      ...(tabs.includes('') ? document.querySelectorAll('.slides-ribbon-tabs button:not(.slides-ribbon-tab)') : []),
      ...tabs.filter(Boolean).flatMap((name) => [...document.querySelectorAll(`.slides-ribbon-panel[data-ribbon-panel="${name}"] button:not(.slides-ribbon-tab)`)]),
    ].map(key))],
  };
})();
