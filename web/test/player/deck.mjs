// A presentation that uses every object type, fill, effect, vector drawing and image adjustment the
// player draws, for the look check and the browser tests. Images are small generated PNGs.
import zlib from 'node:zlib';

// A PNG of the given size whose pixels come from fn(x, y) -> [r, g, b, a].
export function pngDataUrl(width, height, fn) {
  const raw = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; y += 1) {
    raw[y * (width * 4 + 1)] = 0;
    for (let x = 0; x < width; x += 1) {
      const [r, g, b, a] = fn(x, y);
      const i = y * (width * 4 + 1) + 1 + x * 4;
      raw[i] = r; raw[i + 1] = g; raw[i + 2] = b; raw[i + 3] = a;
    }
  }
  const chunk = (type, data) => {
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    out.write(type, 4, 'ascii');
    data.copy(out, 8);
    out.writeUInt32BE(zlib.crc32(Buffer.concat([Buffer.from(type, 'ascii'), data])) >>> 0, 8 + data.length);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; header[9] = 6; header[10] = 0; header[11] = 0; header[12] = 0;
  const png = Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0)),
  ]);
  return `data:image/png;base64,${png.toString('base64')}`;
}

// A landscape picture: sky gradient, a green hill, a red sun and a white house with a green screen
// panel (for colour removal and replacement).
export const PHOTO = pngDataUrl(240, 160, (x, y) => {
  if (x > 150 && x < 200 && y > 20 && y < 60) return [0, 255, 0, 255];
  if ((x - 60) ** 2 + (y - 45) ** 2 < 22 ** 2) return [230, 40, 30, 255];
  if (y > 100 + Math.sin(x / 25) * 12) return [40, 140 + (x % 40), 60, 255];
  if (x > 110 && x < 150 && y > 70 && y < 110) return [245, 245, 240, 255];
  return [80 + y, 140 + y / 2, 230, 255];
});

let z = 0;
const base = (type, id, x, y, width, height, extra = {}) => ({ id, type, name: id, x, y, width, height, z: ++z, ...extra });
const shape = (id, kind, x, y, style = {}, text = '') => base('shape', id, x, y, 130, 90, { content: { shapeType: kind, text }, style: { fontSize: 13, ...style } });

const SHAPE_KINDS = ['rectangle', 'oval', 'triangle', 'diamond', 'pentagon', 'hexagon', 'octagon', 'parallelogram', 'trapezoid',
  'star', 'arrow-right', 'arrow-left', 'arrow-up', 'arrow-down', 'chevron', 'cross', 'heart'];
const FILLS = [
  { fill: '#4f7cff' },
  { fillType: 'gradient', gradientType: 'linear', gradientColor1: '#f5840b', gradientColor2: '#7c3aed', gradientAngle: 180 },
  { fillType: 'gradient', gradientType: 'radial', gradientColor1: '#ffffff', gradientColor2: '#0ea5e9' },
  { fillType: 'gradient', gradientType: 'diamond', gradientColor1: '#fde047', gradientColor2: '#dc2626' },
  { fillType: 'image', fillImageSrc: PHOTO, fillImageFit: 'cover' },
  { fillType: 'none', borderWidth: 3, borderColor: '#111827', lineStyle: 'dashed' },
  { fill: '#10b981', borderWidth: 4, borderColor: '#064e3b', lineStyle: 'dotted' },
  { fillType: 'gradient', gradientStops: [{ color: '#ef4444', offset: 0 }, { color: '#f59e0b', offset: 35 }, { color: '#22c55e', offset: 70 }, { color: '#3b82f6', offset: 100 }], gradientAngle: 90 },
];

function shapesSlide() {
  const objects = SHAPE_KINDS.map((kind, i) => shape(`shape-${kind}`, kind, 30 + (i % 6) * 205, 30 + Math.floor(i / 6) * 150,
    { ...FILLS[i % FILLS.length], radius: kind === 'rectangle' ? 24 : 0, color: '#111827' }, kind));
  objects.push(shape('shape-pill', 'rectangle', 1060, 480, { fill: '#f472b6', radius: 200 }, 'pill'));
  objects.push(base('shape', 'shape-unknown', 1060, 600, 130, 70, { content: { shapeType: 'blob', text: 'box' }, style: { fill: '#a3e635', radius: 12 } }));
  return {
    id: 'shapes', name: 'Shapes and fills',
    background: { fillType: 'gradient', gradientType: 'linear', gradientColor1: '#f8fafc', gradientColor2: '#e2e8f0', gradientAngle: 180 },
    objects,
  };
}

const node = (x, y, extra = {}) => ({ x, y, ...extra });
const square = (x, y, s) => [node(x, y), node(x + s, y), node(x + s, y + s), node(x, y + s)];

function drawingsSlide() {
  const pathStyle = { fill: '#60a5fa', borderColor: '#1e3a8a', borderWidth: 3 };
  const objects = [
    base('path', 'path-open', 30, 30, 180, 120, { content: { pathType: 'bezier', nodes: [node(0, 100), node(50, 0, { inX: -20, outX: 20 }), node(100, 100)] }, style: pathStyle }),
    base('path', 'path-closed', 230, 30, 180, 120, { content: { pathType: 'bezier', closed: true, nodes: [node(0, 100), node(50, 0, { inX: -30, outX: 30 }), node(100, 100)] }, style: { ...pathStyle, fillType: 'gradient', gradientType: 'radial', gradientColor1: '#fef08a', gradientColor2: '#f97316' } }),
    base('path', 'path-compound', 430, 30, 180, 120, { content: { pathType: 'compound', subpaths: [{ nodes: square(0, 0, 100), closed: true }, { nodes: square(25, 25, 50), closed: true }] }, style: pathStyle }),
    base('path', 'path-subtract', 630, 30, 180, 120, { content: { pathType: 'boolean', booleanOperation: 'subtract', subpaths: [{ nodes: square(0, 0, 100), closed: true }, { nodes: square(50, 50, 50), closed: true }, { nodes: square(0, 0, 30), closed: true }] }, style: pathStyle }),
    base('path', 'path-intersect', 830, 30, 180, 120, { content: { pathType: 'boolean', booleanOperation: 'intersect', subpaths: [{ nodes: square(0, 0, 70), closed: true }, { nodes: square(30, 30, 70), closed: true }] }, style: pathStyle }),
    base('path', 'path-exclude', 1030, 30, 180, 120, { content: { pathType: 'boolean', booleanOperation: 'exclude', compoundStroke: true, subpaths: [{ nodes: square(0, 0, 70), closed: true }, { nodes: square(30, 30, 70), closed: true }] }, style: { ...pathStyle, fillType: 'gradient', gradientType: 'diamond', gradientColor1: '#ffffff', gradientColor2: '#2563eb' } }),
  ];
  ['process', 'decision', 'terminator', 'data', 'document', 'database'].forEach((kind, i) => {
    objects.push(base('flowchart', `flow-${kind}`, 30 + i * 205, 190, 170, 100, { content: { flowType: kind, text: kind }, style: { fontSize: 16, fill: i % 2 ? '#fff7ed' : '#ecfeff' } }));
  });
  const lines = [
    { lineStyle: 'solid', startMarker: 'circle', endMarker: 'arrow', color: '#0f172a' },
    { lineStyle: 'dashed', startMarker: 'square', endMarker: 'circle', color: '#dc2626', lineWidth: 4 },
    { lineStyle: 'dotted', endMarker: 'arrow', color: '#16a34a', lineWidth: 6 },
  ];
  lines.forEach((style, i) => objects.push(base('line', `line-${style.lineStyle}`, 40 + i * 260, 340 + i * 10, 220, 20, { rotation: i === 2 ? -20 : 0, style: { lineWidth: 3, ...style } })));
  objects.push(shape('conn-a', 'rectangle', 860, 330, { fill: '#e0e7ff' }, 'A'));
  objects.push(shape('conn-b', 'oval', 1100, 560, { fill: '#fee2e2' }, 'B'));
  objects.push(shape('conn-c', 'diamond', 860, 560, { fill: '#dcfce7' }, 'C'));
  objects.push(base('connector', 'connector-straight', 0, 0, 10, 10, { content: { fromId: 'conn-a', toId: 'conn-b' }, style: { color: '#7c3aed', startMarker: 'arrow' } }));
  objects.push(base('connector', 'connector-elbow', 0, 0, 10, 10, { content: { fromId: 'conn-a', toId: 'conn-c', routing: 'elbow', fromAnchor: { side: 'bottom', t: 50 } }, style: { color: '#ea580c', lineStyle: 'dashed' } }));
  objects.push(base('connector', 'connector-free', 40, 450, 300, 120, { content: { startX: 0, startY: 100, endX: 100, endY: 0, routing: 'elbow' }, style: { color: '#0891b2', lineWidth: 4 } }));
  return { id: 'drawings', name: 'Drawings', background: { color: '#ffffff' }, objects };
}

function contentSlide() {
  const objects = [
    base('text', 'text-rich', 30, 20, 560, 170, {
      content: { html: '<p style="font-size:34px;font-weight:700;color:#1d4ed8">Rich text</p><p>Plain, <b>bold</b>, <i>italic</i>, <u>underlined</u>, <span style="color:#dc2626">red</span> and a <a href="https://example.com/">link</a>.</p><ul><li>First point</li><li>Second point</li></ul>' },
      style: { fontSize: 20, color: '#0f172a' },
    }),
    base('text', 'text-columns', 30, 200, 560, 150, {
      content: { text: 'Two columns of text flow from one column into the next when the frame is full. '.repeat(4) },
      style: { fontSize: 15, columns: 2, columnGap: 30, paddingTop: 6, paddingLeft: 6, effectShadow: 'soft' },
    }),
    base('text', 'text-page-number', 1150, 660, 100, 40, { content: { pageNumberField: true, html: '<p style="text-align:right">#</p>' }, style: { fontSize: 18 } }),
    base('table', 'table', 620, 20, 620, 230, {
      content: {
        rows: 4, columns: 3, headerRow: true,
        cells: [['Name', 'Score', 'Note'], ['Ana', '9', 'merged across'], ['Bor', '7', 'tall'], ['Cene', '8', '']],
        mergedCells: [{ row: 1, column: 1, rowSpan: 1, columnSpan: 2 }, { row: 2, column: 2, rowSpan: 2, columnSpan: 1 }],
        cellStyles: [[], [{ background: '#fef9c3' }]],
      },
      style: { fontSize: 16, headerBackground: '#1e293b', headerColor: '#ffffff', borderColor: '#94a3b8' },
    }),
    base('formula', 'formula', 620, 270, 300, 110, { content: { mathml: '<math display="block"><mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><msqrt><mi>c</mi></msqrt></mfrac></math>', latex: '\\frac{a+b}{\\sqrt c}' }, style: { fontSize: 44, color: '#7c2d12' } }),
    base('formula', 'formula-fallback', 940, 270, 300, 110, { content: { latex: '\\badcommand{x}', mathError: 'Unknown command' }, style: { fontSize: 40 } }),
    base('chart', 'chart', 30, 380, 420, 300, { content: { type: 'column', title: 'Marks', categories: ['A', 'B', 'C'], series: [{ name: '2024', values: [3, 5, 2] }, { name: '2025', values: [4, 6, 3] }] } }),
    base('web', 'web', 470, 400, 240, 140, { content: { url: 'javascript:alert(1)', title: 'Blocked page' } }),
    base('video', 'video', 730, 400, 240, 140, { content: { src: '', posterSrc: '' }, accessibility: { transcript: 'A short talk.' } }),
    base('audio', 'audio', 730, 560, 240, 48, { content: { src: '' } }),
    shape('fx-shadow', 'rectangle', 1000, 400, { fill: '#fde68a', effectShadow: 'strong' }, 'shadow'),
    shape('fx-blur', 'oval', 1000, 520, { fill: '#a5b4fc', blur: 4 }, 'blur'),
    { ...shape('fx-rotated', 'arrow-right', 480, 570, { fill: '#fb7185', flipX: true }, 'flipped'), rotation: 15, opacity: 0.7 },
    { ...shape('fx-blend', 'oval', 560, 600, { fill: '#38bdf8', blendMode: 'multiply' }, 'multiply') },
    base('comment', 'comment', 10, 10, 50, 50, { content: { text: 'never drawn' } }),
  ];
  return { id: 'content', name: 'Content', background: { fillType: 'gradient', gradientType: 'diamond', gradientColor1: '#ffffff', gradientColor2: '#fde7cf' }, objects };
}

const ADJUSTMENTS = [
  ['plain', {}],
  ['basic', { imageBrightness: 130, imageContrast: 140, imageSaturation: 160, imageHue: 30 }],
  ['grayscale', { imageGrayscale: 100 }],
  ['sepia-invert', { imageSepia: 80, imageInvert: 30 }],
  ['threshold', { imageThreshold: 50 }],
  ['levels', { imageLevelsBlack: 20, imageLevelsWhite: 80, imageLevelsMid: 1.5, imageShadows: 40, imageHighlights: -30, imageClarity: 50 }],
  ['curves', { imageCurves: { rgb: [[0, 0], [0.3, 0.1], [0.7, 0.9], [1, 1]], red: [[0, 0.2], [1, 1]] } }],
  ['balance', { imageColorBalanceShadowsCyanRed: 80, imageColorBalanceHighlightsYellowBlue: -80 }],
  ['exposure', { imageExposure: 1, imageGamma: 1.8, imageTemperature: 60, imageTint: -40 }],
  ['dehaze-unsharp', { imageDehaze: 60, imageUnsharpAmount: 150, imageUnsharpRadius: 2, imageUnsharpThreshold: 10 }],
  ['posterize', { imagePosterize: 4 }],
  ['selective-hsl', { imageHslRedHue: 120, imageHslBlueSaturation: -100, imageHslMasterLightness: 10 }],
  ['remove-color', { imageRemoveColorEnabled: true, imageRemoveColorTarget: '#00ff00', imageRemoveColorTolerance: 10 }],
  ['replace-color', { imageReplaceColorEnabled: true, imageReplaceColorTarget: '#e6281e', imageReplaceColorWith: '#7c3aed', imageReplaceColorTolerance: 25 }],
  ['noise', { imageNoise: 80 }],
  ['mosaic', { imageMosaic: 12 }],
  ['pixelate', { imagePixelate: 10 }],
  ['vignette', { imageVignetteAmount: 90, imageVignetteMidpoint: 40 }],
  ['feather', { imageFeatherEdges: 60 }],
  ['mask-ellipse', { imageMask: 'ellipse', borderWidth: 4, borderColor: '#f5840b' }],
  ['mask-rounded', { imageMask: 'rounded', maskRadius: 30, borderWidth: 3, borderColor: '#0f172a' }],
  ['mask-hexagon', { imageMask: 'hexagon', borderWidth: 6, borderColor: '#16a34a' }],
  ['mask-star', { imageMask: 'star', borderWidth: 4, borderColor: '#dc2626' }],
  ['mask-heart', { imageMask: 'heart', imageFeatherEdges: 20, borderWidth: 4, borderColor: '#db2777' }],
  ['crop-manual', { cropManual: true, cropImageX: -60, cropImageY: -40, cropImageWidth: 360, cropImageHeight: 240 }],
  ['crop-zoom', { cropZoom: 180, cropX: 20, cropY: 30 }],
  ['shadow', { effectShadow: 'medium', blur: 1 }],
  ['section-off', { imageGrayscale: 0, imageVignetteAmount: 90, imageAdjustmentSections: { vignette: false } }],
];

function imagesSlide() {
  const objects = ADJUSTMENTS.map(([name, style], i) => base('image', `image-${name}`, 20 + (i % 7) * 180, 20 + Math.floor(i / 7) * 170, 165, 110, {
    content: { src: PHOTO, alt: name }, style: { objectFit: 'cover', ...style },
  }));
  ADJUSTMENTS.forEach(([name], i) => objects.push(base('text', `caption-${name}`, 20 + (i % 7) * 180, 132 + Math.floor(i / 7) * 170, 165, 26, { content: { text: name }, style: { fontSize: 13, color: '#334155', textAlign: 'center' } })));
  return { id: 'images', name: 'Image adjustments', background: { color: '#fef3c7' }, objects };
}

export function lookDeck() {
  z = 0;
  return {
    metadata: { id: 'look-deck', title: 'Player look' },
    settings: { width: 1280, height: 720 },
    master: {
      id: 'master-page-a',
      objects: [base('text', 'master-footer', 30, 690, 400, 24, { content: { text: 'Master footer' }, style: { fontSize: 12, color: '#64748b' } })],
      topObjects: [],
    },
    slides: [
      shapesSlide(), drawingsSlide(), contentSlide(), { ...imagesSlide(), masterPageId: 'none' },
      {
        id: 'photo', name: 'Photo background', background: { fillType: 'image', image: PHOTO, fit: 'contain', color: '#1e293b' },
        objects: [base('text', 'photo-title', 40, 40, 600, 80, { content: { text: 'Photo background, contained' }, style: { fontSize: 36, color: '#ffffff' } })],
      },
    ],
  };
}
