// Benchmark decks: objects taken round-robin from the fixture deck (every type, fill and effect it
// has), spread over the page with fresh ids; connectors lose their ends (they would join objects of
// other slides).
export function fixtureObjects(fixture) {
  const pool = fixture.slides.flatMap((slide) => slide.objects);
  let serial = 0;
  return (count) => Array.from({ length: count }, (_, i) => {
    const copy = JSON.parse(JSON.stringify(pool[(serial + i) % pool.length]));
    copy.id = `object-bench-${serial += 1}`;
    copy.x = 20 + ((i * 97) % 1100);
    copy.y = 20 + ((i * 53) % 560);
    if (copy.content && copy.content.fromId) copy.content = { ...copy.content, fromId: '', toId: '' };
    return copy;
  });
}

// `slides` slides of `perSlide` objects each; `first(index)` may give each slide's first object.
export function benchDeck(fixture, slides, perSlide, { first = null } = {}) {
  const objects = fixtureObjects(fixture);
  return {
    ...fixture,
    slides: Array.from({ length: slides }, (_, s) => {
      const list = objects(perSlide);
      if (first) list[0] = { ...first(s), id: list[0].id };
      return { id: `slide-bench-${s}`, name: `Slide ${s + 1}`, masterPageId: fixture.master.id, objects: list };
    }),
  };
}
