// The object link dialog: a web address, an e-mail address, a slide of this presentation or a
// file as the selected object's `content.actionLink`. During an inline text edit the text
// toolbar's own link row opens instead.
import { normalizeActionLink } from '../../model/links.js';
import { commitHistory } from '../history.js';
import { bridge, editorGlobal } from '../host.js';
import { t } from '../i18n.js';
import { selectedObjects } from '../interaction/selection.js';
import { renderAll } from '../render.js';
import { state } from '../state.js';
import { openInlineLinkEditor } from '../text/links.js';
import { showToast } from '../toast.js';

const TYPES = Object.freeze(['web', 'email', 'slide', 'file']);

const label = (key, fallback) => {
  const value = t(key);
  return value && value !== key ? value : fallback;
};
const slideText = (n) => label('pageNumber', 'Slide {n}').replaceAll('{n}', String(n));

// The slide list's entries: "1. Intro", the name falling back to the page-number text.
export function slideLinkOptions(slides = []) {
  return slides.map((slide, index) => ({
    value: String(slide?.id ?? ''),
    text: `${index + 1}. ${String(slide?.name || '').trim() || slideText(index + 1)}`,
  }));
}

// The link that Apply stores, or the failure key: web needs an http(s) address; the other types
// need any target their rules keep.
export function objectLinkFromForm({ type, target, name = '' }) {
  const kind = TYPES.includes(type) ? type : 'web';
  const link = normalizeActionLink({ type: kind, target, name: kind === 'file' ? String(name || '') : '' });
  if (!link) return { error: kind === 'web' ? 'invalidUrl' : 'missingUrl' };
  return { link: { type: link.type, target: link.target, name: link.name } };
}

function element(doc, tag, props = {}, children = []) {
  const node = doc.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (key === 'text') node.textContent = value;
    else if (key === 'class') node.className = value;
    else node.setAttribute(key, value);
  }
  node.append(...children);
  return node;
}

export function editSelectedObjectLink() {
  const global = editorGlobal();
  const doc = global.document;
  if (state.inlineTextEditId) {
    const toolbar = doc.querySelector('.inline-text-toolbar');
    if (toolbar) {
      openInlineLinkEditor(toolbar);
      return false;
    }
  }
  const selected = selectedObjects();
  if (selected.length !== 1 || selected[0].locked) {
    showToast(label('selectObject', 'Select object'), 'error');
    return false;
  }
  const kit = global.VeskaUI;
  if (typeof kit?.createDialog !== 'function') return false;
  const object = selected[0];
  const current = normalizeActionLink(object.content?.actionLink);
  const desktop = bridge();
  const canChooseFile = typeof desktop?.chooseLinkFile === 'function';

  const typeSelect = element(doc, 'select', { class: 'input', 'data-object-link-type': '' },
    TYPES.map((type) => element(doc, 'option', { value: type, text: label(type === 'web' ? 'website' : type === 'slide' ? 'slide' : type, type) })));
  typeSelect.value = current?.type || 'web';
  const address = element(doc, 'input', { class: 'input', type: 'text', 'data-object-link-target': '' });
  const addressLabel = element(doc, 'span');
  const slideSelect = element(doc, 'select', { class: 'input', 'data-object-link-slide': '' },
    slideLinkOptions(state.project?.slides).map(({ value, text }) => element(doc, 'option', { value, text })));
  const fileButton = element(doc, 'button', { type: 'button', class: 'btn', text: label('chooseFile', 'Choose file…') });
  const fileName = element(doc, 'span', { class: 'object-link-file-name' });
  const message = element(doc, 'p', { class: 'object-link-error', role: 'alert' });
  let file = current?.type === 'file' ? { target: current.target, name: current.name } : null;
  if (current?.type === 'slide') slideSelect.value = current.target;
  else if (current && current.type !== 'file') address.value = current.target;
  if (!canChooseFile) fileButton.disabled = true;

  const addressRow = element(doc, 'label', { class: 'field' }, [addressLabel, address]);
  const slideRow = element(doc, 'label', { class: 'field' }, [element(doc, 'span', { text: label('slide', 'Slide') }), slideSelect]);
  const fileRow = element(doc, 'div', { class: 'field' }, [fileButton, fileName]);
  const show = () => {
    const type = typeSelect.value;
    addressRow.hidden = type !== 'web' && type !== 'email';
    slideRow.hidden = type !== 'slide';
    fileRow.hidden = type !== 'file';
    addressLabel.textContent = type === 'email' ? label('email', 'Email') : label('url', 'URL');
    address.placeholder = type === 'email' ? 'name@example.com' : 'https://';
    fileName.textContent = file?.name || file?.target || '';
    message.textContent = '';
  };
  typeSelect.addEventListener('change', show);
  fileButton.addEventListener('click', async () => {
    try {
      const chosen = await desktop.chooseLinkFile();
      if (chosen && !chosen.canceled && chosen.path) file = { target: chosen.path, name: chosen.name || '' };
    } catch {
      // Nothing chosen.
    }
    show();
  });

  return new Promise((resolve) => {
    let changed = false;
    const dialog = kit.createDialog({
      title: label('insertLink', 'Link'),
      cardClass: 'object-link-dialog',
      applyLabel: label('apply', 'Apply'),
      cancelLabel: label('cancel', 'Cancel'),
      showHeaderClose: true,
      initialFocus: typeSelect,
      onApply: () => {
        const type = typeSelect.value;
        const target = type === 'slide' ? slideSelect.value : type === 'file' ? file?.target : address.value;
        const result = objectLinkFromForm({ type, target, name: file?.name });
        if (result.error) {
          message.textContent = label(result.error, result.error === 'invalidUrl' ? 'Enter a valid http or https URL.' : 'Enter a link target');
          return false;
        }
        object.content = { ...(object.content || {}), actionLink: result.link };
        changed = true;
        commitHistory();
        renderAll();
        resolve(true);
        return true;
      },
      onCancel: () => resolve(changed),
    });
    const remove = element(doc, 'button', { type: 'button', class: 'veska-ui-button', 'data-object-link-remove': '', text: label('removeLink', 'Remove link') });
    remove.disabled = !current;
    remove.addEventListener('click', () => {
      if (object.content) delete object.content.actionLink;
      changed = true;
      commitHistory();
      renderAll();
      dialog.close();
    });
    dialog.footer.prepend(remove);
    dialog.body.append(element(doc, 'label', { class: 'field' }, [element(doc, 'span', { text: label('linkType', 'Link type') }), typeSelect]),
      addressRow, slideRow, fileRow, message);
    show();
  });
}
