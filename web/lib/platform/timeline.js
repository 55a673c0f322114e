// Marks of the steps of an open and a save in the page's performance timeline (`veska:<step>`),
// read by the large-project benchmark; nothing else depends on them.
export function mark(name) {
  try {
    globalThis.performance?.mark?.(`veska:${name}`);
  } catch {
    // a timeline that refuses a mark changes nothing
  }
}
