// Element-animation frames of the sequence effects: every type runs to (entrance) or from (exit) the
// rest state through a few intermediate states, spread evenly over the step's duration.

export const REST_TRANSFORM = 'translate(0,0) scale(1) rotate(0deg)';
export const REST_FRAME = Object.freeze({ opacity: 1, transform: REST_TRANSFORM });

// The states away from rest, listed from the farthest (entrances start there) to the nearest.
// x and y are pixels (down and right positive), r degrees, s the scale factor.
const ENTER = {
  fade: [{ o: 0 }],
  'slide-up': [{ o: 0, y: 34 }],
  'slide-down': [{ o: 0, y: -34 }],
  'slide-left': [{ o: 0, x: 36 }],
  'slide-right': [{ o: 0, x: -36 }],
  zoom: [{ o: 0, s: 0.85 }],
  rotate: [{ o: 0, r: -14 }],
  grow: [{ o: 0, s: 0.55 }, { o: 1, s: 1.06 }],
  spin: [{ o: 0, r: -180, s: 0.8 }],
  float: [{ o: 0, y: 18 }, { o: 1, y: -4 }],
  bounce: [{ o: 0, y: 28 }, { o: 1, y: -8 }, { o: 1, y: 3 }],
};

// Exit states listed from the nearest to rest to the farthest (exits end there).
const EXIT = {
  fade: [{ o: 0 }],
  'slide-up': [{ o: 0, y: -34 }],
  'slide-down': [{ o: 0, y: 34 }],
  'slide-left': [{ o: 0, x: -36 }],
  'slide-right': [{ o: 0, x: 36 }],
  zoom: [{ o: 0, s: 0.85 }],
  rotate: [{ o: 0, r: 14 }],
  grow: [{ o: 1, s: 1.06 }, { o: 0, s: 0.55 }],
  spin: [{ o: 0, r: 180, s: 0.8 }],
  float: [{ o: 1, y: -4 }, { o: 0, y: -22 }],
  bounce: [{ o: 1, y: -6 }, { o: 0, y: 28 }],
};

function frame(state) {
  const { o = 1, x = 0, y = 0, s = 1, r = 0 } = state;
  return { opacity: o, transform: `translate(${x}px,${y}px) scale(${s}) rotate(${r}deg)` };
}

const has = (table, type) => Object.prototype.hasOwnProperty.call(table, type);

// The frames of a sequence step of the given type and phase ("enter" or "exit"); any other type or
// phase gives two rest frames (no visible change).
export function runtimeAnimationFrames(type, phase) {
  const rest = { ...REST_FRAME };
  if (phase === 'enter' && has(ENTER, type)) return [...ENTER[type].map(frame), rest];
  if (phase === 'exit' && has(EXIT, type)) return [rest, ...EXIT[type].map(frame)];
  return [rest, { ...REST_FRAME }];
}
