// Recent and user colour lists of the colour picker.
import { normalizeHex } from './colors.js';

const RECENT_LIMIT = 20;
const USER_LIMIT = 40;

function cleanList(list, limit, keepNewest) {
  const out = [];
  for (const entry of Array.isArray(list) ? list : []) {
    const hex = normalizeHex(entry);
    if (hex && !out.includes(hex)) out.push(hex);
  }
  if (out.length <= limit) return out;
  return keepNewest === 'first' ? out.slice(0, limit) : out.slice(out.length - limit);
}

export function createStore(initial = {}) {
  const source = initial && typeof initial === 'object' ? initial : {};
  let recent = cleanList(source.recent, RECENT_LIMIT, 'first');
  let user = cleanList(source.user, USER_LIMIT, 'last');
  return {
    get recent() { return recent.slice(); },
    get user() { return user.slice(); },
    remember(color) {
      const hex = normalizeHex(color);
      if (!hex) return null;
      recent = [hex, ...recent.filter((c) => c !== hex)].slice(0, RECENT_LIMIT);
      return hex;
    },
    addUser(color) {
      const hex = normalizeHex(color);
      if (!hex) return null;
      user = [...user.filter((c) => c !== hex), hex].slice(-USER_LIMIT);
      return hex;
    },
    removeUser(color) {
      const hex = normalizeHex(color);
      if (!hex) return null;
      user = user.filter((c) => c !== hex);
      return hex;
    },
    toJSON() { return { recent: recent.slice(), user: user.slice() }; },
  };
}
