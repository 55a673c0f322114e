// Small readers for the package-description XML of OpenDocument and Open XML files.

import { normalizeName } from './names.js';

function decodeEntities(value) {
  return value
    .replace(/&quot;/g, '"')
    .replace(/&apos;/g, "'")
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>')
    .replace(/&amp;/g, '&');
}

// Attributes of every element with this exact tag name, as Maps of name to decoded value.
function elements(xml, tag) {
  const found = [];
  const escaped = tag.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const re = new RegExp(`<${escaped}(?=[\\s/>])([^>]*)>`, 'g');
  const text = String(xml ?? '');
  for (let m; (m = re.exec(text));) {
    const attrs = new Map();
    const attrRe = /([^\s=/]+)\s*=\s*(?:"([^"]*)"|'([^']*)')/g;
    for (let a; (a = attrRe.exec(m[1]));) attrs.set(a[1], decodeEntities(a[2] ?? a[3] ?? ''));
    found.push(attrs);
  }
  return found;
}

function attr(attrs, ...names) {
  for (const name of names) if (attrs.has(name)) return attrs.get(name);
  return '';
}

export function parseOdfManifest(xml) {
  const out = new Map();
  for (const attrs of elements(xml, 'manifest:file-entry')) {
    const path = attr(attrs, 'manifest:full-path', 'full-path').replace(/^\.\//, '');
    out.set(path, attr(attrs, 'manifest:media-type', 'media-type'));
  }
  return out;
}

export function parseContentTypes(xml) {
  const defaults = new Map();
  const overrides = new Map();
  for (const attrs of elements(xml, 'Default')) defaults.set(attr(attrs, 'Extension').toLowerCase(), attr(attrs, 'ContentType'));
  for (const attrs of elements(xml, 'Override')) overrides.set(attr(attrs, 'PartName').replace(/^\//, ''), attr(attrs, 'ContentType'));
  return { defaults, overrides };
}

export function parseRelationships(xml, sourcePart = '') {
  const out = [];
  const source = sourcePart == null ? '' : String(sourcePart);
  for (const attrs of elements(xml, 'Relationship')) {
    const id = attr(attrs, 'Id', 'id');
    if (!id) continue;
    out.push(Object.freeze({
      id,
      type: attr(attrs, 'Type'),
      target: attr(attrs, 'Target'),
      targetMode: attr(attrs, 'TargetMode'),
      sourcePart: source,
    }));
  }
  return out;
}

function folderOf(part) {
  const at = part.lastIndexOf('/');
  return at < 0 ? '' : part.slice(0, at + 1);
}

export function relsPartFor(part) {
  const name = (part == null ? '' : String(part)).replace(/\\/g, '/').replace(/^\/+/, '');
  if (!name) return '_rels/.rels';
  const folder = folderOf(name);
  return `${folder}_rels/${name.slice(folder.length)}.rels`;
}

export function resolveTarget(sourcePart, target) {
  const text = (target == null ? '' : String(target)).replace(/\\/g, '/');
  if (!text) return '';
  if (/^[A-Za-z]+:\/\//.test(text) || text.startsWith('#')) return text;
  if (text.startsWith('/')) return normalizeName(text);
  const source = (sourcePart == null ? '' : String(sourcePart)).replace(/\\/g, '/');
  const segments = [];
  for (const segment of `${folderOf(source)}${text}`.split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') segments.pop();
    else segments.push(segment);
  }
  return segments.join('/');
}
