// Links in the frame being edited: the link row of the text toolbar (a URL field with apply and
// cancel), turning the selected text into a link or changing the link at the caret.
import { commitInlineFormatMutation } from '../history.js';
import { showToast } from '../toast.js';
import { state } from '../state.js';
import { itx } from '../interaction/texts.js';
import { inlineHistoryRecord, stampEditBase, syncInlineRichTextObject } from './edit.js';
import { normalizeInlineLinkUrl } from './model.js';
import {
  activeInlineTextElement, currentInlineRange, inlineTextHasRangeSelection, restoreInlineTextSelection,
  saveInlineTextSelection, selectionBookmarkFromRange, showInlineTextSavedHighlight,
} from './selection.js';
import { nextFrame } from './ui.js';

const LINK_REL = 'noopener noreferrer';

function linkAtCaret(inner) {
  const range = currentInlineRange(inner);
  if (!inner || !range) return null;
  let node = range.startContainer;
  if (node.nodeType !== 1) node = node.parentElement;
  const link = node && node.closest ? node.closest('a') : null;
  return link && inner.contains(link) ? link : null;
}

// Whether the selection (or the caret) touches a link of the frame being edited.
export function inlineTextSelectionTouchesLink() {
  const inner = activeInlineTextElement();
  const range = currentInlineRange(inner);
  if (!inner || !range) return false;
  const around = (node) => (node.nodeType === 1 ? node : node.parentElement)?.closest?.('a');
  const inside = (link) => Boolean(link) && inner.contains(link);
  if (inside(around(range.startContainer)) || inside(around(range.endContainer))) return true;
  return !range.collapsed && [...inner.querySelectorAll('a')].some((link) => range.intersectsNode(link));
}

const editorRow = (toolbar) => toolbar?.querySelector?.('[data-inline-link-editor]') || null;
const urlField = (toolbar) => toolbar?.querySelector?.('[data-inline-link-url]') || null;

// Enter applies the link row's address, Escape closes the row (bound once per field).
export function bindInlineLinkField(toolbar, field = urlField(toolbar)) {
  if (!field || field.dataset.inlineLinkKeys === '1') return;
  field.dataset.inlineLinkKeys = '1';
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      event.preventDefault();
      applyInlineLinkEditor(toolbar);
    } else if (event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      closeInlineLinkEditor(toolbar);
    }
  });
}

export function openInlineLinkEditor(toolbar) {
  saveInlineTextSelection();
  const inner = activeInlineTextElement();
  const link = linkAtCaret(inner);
  if (!inlineTextHasRangeSelection() && !link) {
    showToast(itx('selectTextForLink'), 'error');
    return false;
  }
  const row = editorRow(toolbar);
  const field = urlField(toolbar);
  if (field) field.value = link ? link.getAttribute('href') || 'https://' : 'https://';
  if (row) {
    row.hidden = false;
    row.classList.remove('hidden');
  }
  showInlineTextSavedHighlight();
  bindInlineLinkField(toolbar, field);
  nextFrame(() => {
    try {
      field?.focus({ preventScroll: true });
      field?.select?.();
    } catch { /* the field is gone */ }
  });
  return true;
}

export function closeInlineLinkEditor(toolbar, { restore = true } = {}) {
  const row = editorRow(toolbar);
  if (row) {
    row.hidden = true;
    row.classList.add('hidden');
  }
  if (restore) restoreInlineTextSelection();
  return true;
}

function wrapRangeInLink(inner, range, href) {
  const d = inner.ownerDocument;
  const contents = range.extractContents();
  for (const inside of [...contents.querySelectorAll('a')]) {
    while (inside.firstChild) inside.parentNode.insertBefore(inside.firstChild, inside);
    inside.remove();
  }
  const link = d.createElement('a');
  link.setAttribute('href', href);
  link.setAttribute('target', '_blank');
  link.setAttribute('rel', LINK_REL);
  link.appendChild(contents);
  range.insertNode(link);
  inner.normalize();
  return link;
}

export function applyInlineLinkEditor(toolbar) {
  const field = urlField(toolbar);
  const href = normalizeInlineLinkUrl(field ? field.value : '');
  if (!href) {
    showToast(itx('invalidLinkUrl'), 'error');
    try { field?.focus({ preventScroll: true }); } catch { /* the field is gone */ }
    return false;
  }
  const inner = activeInlineTextElement();
  if (!inner) return false;
  stampEditBase();
  const bookmark = state.inlineTextSelectionBookmark ? { ...state.inlineTextSelectionBookmark } : null;
  restoreInlineTextSelection({ focus: false });
  const range = currentInlineRange(inner);
  const existing = linkAtCaret(inner);
  if (existing && (!range || range.collapsed)) {
    existing.setAttribute('href', href);
    existing.setAttribute('target', '_blank');
    existing.setAttribute('rel', LINK_REL);
  } else {
    try {
      if (!range || range.collapsed) throw new Error('no range');
      const link = wrapRangeInLink(inner, range, href);
      const linkRange = inner.ownerDocument.createRange();
      linkRange.selectNodeContents(link);
      state.inlineTextSelectionBookmark = selectionBookmarkFromRange(inner, linkRange) || bookmark;
    } catch {
      showToast(itx('linkInsertFailed'), 'error');
      return false;
    }
  }
  syncInlineRichTextObject({ allowTextChange: false });
  restoreInlineTextSelection();
  saveInlineTextSelection();
  commitInlineFormatMutation('link', false, { inlineText: inlineHistoryRecord() });
  closeInlineLinkEditor(toolbar);
  return true;
}
