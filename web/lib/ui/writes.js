// Writes that leave an element alone when it already shows the value: a render or a state sync
// touches many controls, and each write would be a change the page must style and record.
export function setProperty(el, name, value) {
  if (el && el[name] !== value) el[name] = value;
}

// null removes the attribute.
export function setAttribute(el, name, value) {
  if (!el) return;
  if (value === null) { if (el.hasAttribute(name)) el.removeAttribute(name); }
  else if (el.getAttribute(name) !== value) el.setAttribute(name, value);
}

export function toggleClass(el, name, on) {
  if (el && el.classList.contains(name) !== on) el.classList.toggle(name, on);
}

// Shows or hides an element by its `hidden` property and the `hidden` class together.
export function setShown(el, visible) {
  setProperty(el, 'hidden', !visible);
  toggleClass(el, 'hidden', !visible);
}
