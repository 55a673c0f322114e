// The QR Code matrix engine (ISO/IEC 18004, model 2): one byte-mode segment at error-correction
// level M, Reed–Solomon blocks over GF(256), function patterns, zigzag placement and the mask choice.

// Level M, versions 1..40 (index 0 unused): error-correction codewords per block, and block count.
const EC_PER_BLOCK = [
  0, 10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
  26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28,
];
const EC_BLOCKS = [
  0, 1, 1, 1, 2, 2, 4, 4, 4, 5, 5, 5, 8, 9, 9, 10, 10, 11, 13, 14, 16,
  17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49,
];

const FORMAT_BITS_LEVEL_M = 0;
const FORMAT_MASK = 0x5412;
const FORMAT_GENERATOR = 0x537;
const VERSION_GENERATOR = 0x1f25;
const MODE_BYTE = 0b0100;
const PAD_BYTES = [0xec, 0x11];

export const QR_MIN_VERSION = 1;
export const QR_MAX_VERSION = 40;

export const sideOf = (version) => version * 4 + 17;

// Modules left for data and error correction once every function pattern is drawn.
function rawDataModules(version) {
  let modules = (16 * version + 128) * version + 64;
  if (version >= 2) {
    const align = Math.floor(version / 7) + 2;
    modules -= (25 * align - 10) * align - 55;
    if (version >= 7) modules -= 36;
  }
  return modules;
}

const totalCodewords = (version) => Math.floor(rawDataModules(version) / 8);
export const dataCodewords = (version) => totalCodewords(version) - EC_PER_BLOCK[version] * EC_BLOCKS[version];
const countBits = (version) => (version <= 9 ? 8 : 16);
const segmentBits = (version, bytes) => 4 + countBits(version) + 8 * bytes;

// The smallest version (1..39) whose data capacity holds the segment, else 40; a segment longer than
// version 40 holds fails with the sizes in bits.
export function chooseVersion(byteCount) {
  for (let version = QR_MIN_VERSION; version < QR_MAX_VERSION; version += 1) {
    if (segmentBits(version, byteCount) <= dataCodewords(version) * 8) return version;
  }
  const needed = segmentBits(QR_MAX_VERSION, byteCount);
  const available = dataCodewords(QR_MAX_VERSION) * 8;
  if (needed > available) throw new Error(`code length overflow. (${needed}>${available})`);
  return QR_MAX_VERSION;
}

// --- Reed–Solomon over GF(256), polynomial x^8 + x^4 + x^3 + x^2 + 1 -----------------------------

function gfMultiply(a, b) {
  let product = 0;
  for (let bit = 7; bit >= 0; bit -= 1) {
    product = (product << 1) ^ ((product >>> 7) * 0x11d);
    product ^= ((b >>> bit) & 1) * a;
  }
  return product & 0xff;
}

// Coefficients of the generator polynomial of the given degree, highest power first (its leading 1 left out).
function generatorPolynomial(degree) {
  const coefficients = new Array(degree).fill(0);
  coefficients[degree - 1] = 1;
  let root = 1;
  for (let i = 0; i < degree; i += 1) {
    for (let j = 0; j < degree; j += 1) {
      coefficients[j] = gfMultiply(coefficients[j], root);
      if (j + 1 < degree) coefficients[j] ^= coefficients[j + 1];
    }
    root = gfMultiply(root, 0x02);
  }
  return coefficients;
}

function remainder(data, generator) {
  const out = new Array(generator.length).fill(0);
  for (const byte of data) {
    const factor = byte ^ out.shift();
    out.push(0);
    for (let i = 0; i < generator.length; i += 1) out[i] ^= gfMultiply(generator[i], factor);
  }
  return out;
}

// --- Codewords ----------------------------------------------------------------------------------

function dataCodewordList(bytes, version) {
  const capacityBits = dataCodewords(version) * 8;
  const bits = [];
  const push = (value, length) => {
    for (let i = length - 1; i >= 0; i -= 1) bits.push((value >>> i) & 1);
  };
  push(MODE_BYTE, 4);
  push(bytes.length, countBits(version));
  for (const byte of bytes) push(byte, 8);
  push(0, Math.min(4, capacityBits - bits.length));
  push(0, (8 - (bits.length % 8)) % 8);
  const words = [];
  for (let i = 0; i < bits.length; i += 8) {
    let word = 0;
    for (let j = 0; j < 8; j += 1) word = (word << 1) | bits[i + j];
    words.push(word);
  }
  for (let pad = 0; words.length < capacityBits / 8; pad += 1) words.push(PAD_BYTES[pad % 2]);
  return words;
}

// Data split into the version's blocks (the later blocks one codeword longer), each followed by
// its error-correction codewords, interleaved block by block.
function finalCodewords(data, version) {
  const blockCount = EC_BLOCKS[version];
  const ecLength = EC_PER_BLOCK[version];
  const total = totalCodewords(version);
  const shortBlocks = blockCount - (total % blockCount);
  const shortData = Math.floor(total / blockCount) - ecLength;
  const generator = generatorPolynomial(ecLength);
  const blocks = [];
  let offset = 0;
  for (let b = 0; b < blockCount; b += 1) {
    const length = shortData + (b < shortBlocks ? 0 : 1);
    const part = data.slice(offset, offset + length);
    offset += length;
    blocks.push({ data: part, ec: remainder(part, generator) });
  }
  const out = [];
  for (let i = 0; i <= shortData; i += 1) {
    for (const block of blocks) if (i < block.data.length) out.push(block.data[i]);
  }
  for (let i = 0; i < ecLength; i += 1) {
    for (const block of blocks) out.push(block.ec[i]);
  }
  return out;
}

// --- The symbol ---------------------------------------------------------------------------------

export function alignmentPositions(version) {
  if (version === 1) return [];
  const count = Math.floor(version / 7) + 2;
  const step = version === 32 ? 26 : Math.ceil((version * 4 + 4) / (count * 2 - 2)) * 2;
  const positions = [6];
  for (let pos = sideOf(version) - 7; positions.length < count; pos -= step) positions.splice(1, 0, pos);
  return positions;
}

export function formatBits(mask) {
  const data = (FORMAT_BITS_LEVEL_M << 3) | mask;
  let rem = data;
  for (let i = 0; i < 10; i += 1) rem = (rem << 1) ^ ((rem >>> 9) * FORMAT_GENERATOR);
  return ((data << 10) | rem) ^ FORMAT_MASK;
}

export function versionBits(version) {
  let rem = version;
  for (let i = 0; i < 12; i += 1) rem = (rem << 1) ^ ((rem >>> 11) * VERSION_GENERATOR);
  return (version << 12) | rem;
}

const MASKS = [
  (x, y) => (x + y) % 2 === 0,
  (x, y) => y % 2 === 0,
  (x) => x % 3 === 0,
  (x, y) => (x + y) % 3 === 0,
  (x, y) => (Math.floor(x / 3) + Math.floor(y / 2)) % 2 === 0,
  (x, y) => ((x * y) % 2) + ((x * y) % 3) === 0,
  (x, y) => (((x * y) % 2) + ((x * y) % 3)) % 2 === 0,
  (x, y) => (((x + y) % 2) + ((x * y) % 3)) % 2 === 0,
];

// A grid of rows; `dark` holds the module colours and `reserved` marks the function modules.
function createGrid(size) {
  return {
    size,
    dark: Array.from({ length: size }, () => new Uint8Array(size)),
    reserved: Array.from({ length: size }, () => new Uint8Array(size)),
  };
}

function setFunction(grid, x, y, isDark) {
  grid.dark[y][x] = isDark ? 1 : 0;
  grid.reserved[y][x] = 1;
}

function drawFinder(grid, cx, cy) {
  for (let dy = -4; dy <= 4; dy += 1) {
    for (let dx = -4; dx <= 4; dx += 1) {
      const x = cx + dx;
      const y = cy + dy;
      if (x < 0 || y < 0 || x >= grid.size || y >= grid.size) continue;
      const ring = Math.max(Math.abs(dx), Math.abs(dy));
      setFunction(grid, x, y, ring !== 2 && ring !== 4);
    }
  }
}

function drawAlignment(grid, cx, cy) {
  for (let dy = -2; dy <= 2; dy += 1) {
    for (let dx = -2; dx <= 2; dx += 1) setFunction(grid, cx + dx, cy + dy, Math.max(Math.abs(dx), Math.abs(dy)) !== 1);
  }
}

// The format area (and the dark module) with the given 15 bits; `bits` null leaves them light.
function drawFormat(grid, bits) {
  const size = grid.size;
  const bit = (i) => (bits === null ? false : ((bits >>> i) & 1) === 1);
  for (let i = 0; i <= 5; i += 1) setFunction(grid, 8, i, bit(i));
  setFunction(grid, 8, 7, bit(6));
  setFunction(grid, 8, 8, bit(7));
  setFunction(grid, 7, 8, bit(8));
  for (let i = 9; i < 15; i += 1) setFunction(grid, 14 - i, 8, bit(i));
  for (let i = 0; i < 8; i += 1) setFunction(grid, size - 1 - i, 8, bit(i));
  for (let i = 8; i < 15; i += 1) setFunction(grid, 8, size - 15 + i, bit(i));
  setFunction(grid, 8, size - 8, bits !== null);
}

function drawVersion(grid, version, written) {
  if (version < 7) return;
  const bits = versionBits(version);
  for (let i = 0; i < 18; i += 1) {
    const isDark = written && ((bits >>> i) & 1) === 1;
    const a = grid.size - 11 + (i % 3);
    const b = Math.floor(i / 3);
    setFunction(grid, a, b, isDark);
    setFunction(grid, b, a, isDark);
  }
}

function drawFunctionPatterns(grid, version) {
  const size = grid.size;
  for (let i = 0; i < size; i += 1) {
    setFunction(grid, 6, i, i % 2 === 0);
    setFunction(grid, i, 6, i % 2 === 0);
  }
  drawFinder(grid, 3, 3);
  drawFinder(grid, size - 4, 3);
  drawFinder(grid, 3, size - 4);
  const positions = alignmentPositions(version);
  const last = positions.length - 1;
  for (let i = 0; i <= last; i += 1) {
    for (let j = 0; j <= last; j += 1) {
      // The three corners taken by the finder patterns carry no alignment pattern.
      if ((i === 0 && j === 0) || (i === 0 && j === last) || (i === last && j === 0)) continue;
      drawAlignment(grid, positions[i], positions[j]);
    }
  }
  drawFormat(grid, null);
  drawVersion(grid, version, false);
}

// The two-column zigzag from the bottom-right corner, skipping the vertical timing column.
function placeCodewords(grid, codewords) {
  const size = grid.size;
  const bitCount = codewords.length * 8;
  let index = 0;
  for (let right = size - 1; right >= 1; right -= 2) {
    if (right === 6) right = 5;
    const upward = ((right + 1) & 2) === 0;
    for (let step = 0; step < size; step += 1) {
      const y = upward ? size - 1 - step : step;
      for (let j = 0; j < 2; j += 1) {
        const x = right - j;
        if (grid.reserved[y][x]) continue;
        if (index < bitCount) {
          grid.dark[y][x] = (codewords[index >>> 3] >>> (7 - (index & 7))) & 1;
          index += 1;
        }
      }
    }
  }
}

function applyMask(grid, mask) {
  const test = MASKS[mask];
  for (let y = 0; y < grid.size; y += 1) {
    for (let x = 0; x < grid.size; x += 1) {
      if (!grid.reserved[y][x] && test(x, y)) grid.dark[y][x] ^= 1;
    }
  }
}

// A symbol with the data placed and masked; the format and version information and the dark
// module are written only when `written`.
function buildSymbol(version, codewords, mask, written) {
  const grid = createGrid(sideOf(version));
  drawFunctionPatterns(grid, version);
  placeCodewords(grid, codewords);
  applyMask(grid, mask);
  if (written) {
    drawFormat(grid, formatBits(mask));
    drawVersion(grid, version, true);
  }
  return grid;
}

const FINDER_LIKE = [1, 0, 1, 1, 1, 0, 1];

function countFinderLike(line) {
  let count = 0;
  for (let start = 0; start + FINDER_LIKE.length <= line.length; start += 1) {
    let match = true;
    for (let k = 0; k < FINDER_LIKE.length && match; k += 1) match = line[start + k] === FINDER_LIKE[k];
    if (match) count += 1;
  }
  return count;
}

// The penalty score of a symbol: crowded neighbourhoods, 2 x 2 blocks, finder-like runs in rows and
// columns, and the distance of the dark share from one half.
export function penaltyScore(dark) {
  const size = dark.length;
  let score = 0;
  let darkCount = 0;
  for (let y = 0; y < size; y += 1) {
    for (let x = 0; x < size; x += 1) {
      const colour = dark[y][x];
      darkCount += colour;
      let same = 0;
      for (let dy = -1; dy <= 1; dy += 1) {
        for (let dx = -1; dx <= 1; dx += 1) {
          if (!dx && !dy) continue;
          const nx = x + dx;
          const ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < size && ny < size && dark[ny][nx] === colour) same += 1;
        }
      }
      if (same > 5) score += 3 + (same - 5);
      if (x + 1 < size && y + 1 < size && dark[y][x + 1] === colour && dark[y + 1][x] === colour
        && dark[y + 1][x + 1] === colour) score += 3;
    }
  }
  for (let i = 0; i < size; i += 1) {
    score += 40 * countFinderLike(dark[i]);
    score += 40 * countFinderLike(Array.from({ length: size }, (_, y) => dark[y][i]));
  }
  const percent = (darkCount * 100) / (size * size);
  score += (10 * Math.abs(percent - 50)) / 5;
  return score;
}

const utf8 = (text) => new TextEncoder().encode(text);

// The QR matrix of a text: { version, size, mask, modules } with modules[y][x] true for dark.
export function qrMatrix(text) {
  const value = text === undefined || text === null ? '' : String(text);
  if (!value) throw new Error('QR Code content is required.');
  const bytes = utf8(value);
  const version = chooseVersion(bytes.length);
  const codewords = finalCodewords(dataCodewordList(bytes, version), version);
  let best = 0;
  let bestScore = Infinity;
  for (let mask = 0; mask < MASKS.length; mask += 1) {
    const score = penaltyScore(buildSymbol(version, codewords, mask, false).dark);
    if (score < bestScore) {
      best = mask;
      bestScore = score;
    }
  }
  const grid = buildSymbol(version, codewords, best, true);
  return {
    version,
    size: grid.size,
    mask: best,
    modules: grid.dark.map((row) => Array.from(row, (v) => v === 1)),
  };
}
