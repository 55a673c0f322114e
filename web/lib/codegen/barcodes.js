// Linear barcodes: Code 128 (code set B), Code 39, EAN-13, EAN-8, UPC-A and ITF-14, each turned into
// a run of bar and space widths in modules (starting with a bar) and the label shown under it.

// Code 128 symbol values 0..106: six element widths each (the stop seven).
const CODE128 = [
  '212222', '222122', '222221', '121223', '121322', '131222', '122213', '122312', '132212', '221213',
  '221312', '231212', '112232', '122132', '122231', '113222', '123122', '123221', '223211', '221132',
  '221231', '213212', '223112', '312131', '311222', '321122', '321221', '312212', '322112', '322211',
  '212123', '212321', '232121', '111323', '131123', '131321', '112313', '132113', '132311', '211313',
  '231113', '231311', '112133', '112331', '132131', '113123', '113321', '133121', '313121', '211331',
  '231131', '213113', '213311', '213131', '311123', '311321', '331121', '312113', '312311', '332111',
  '314111', '221411', '431111', '111224', '111422', '121124', '121421', '141122', '141221', '112214',
  '112412', '122114', '122411', '142112', '142211', '241211', '221114', '413111', '241112', '134111',
  '111242', '121142', '121241', '114212', '124112', '124211', '411212', '421112', '421211', '212141',
  '214121', '412121', '111143', '111341', '131141', '114113', '114311', '411113', '411311', '113141',
  '114131', '311141', '411131', '211412', '211214', '211232', '2331112',
];
const CODE128_START_B = 104;
const CODE128_STOP = 106;

// Code 39: the nine elements (bar first) of each character, 1 marking a wide element.
const CODE39 = {
  0: '000110100', 1: '100100001', 2: '001100001', 3: '101100000', 4: '000110001',
  5: '100110000', 6: '001110000', 7: '000100101', 8: '100100100', 9: '001100100',
  A: '100001001', B: '001001001', C: '101001000', D: '000011001', E: '100011000',
  F: '001011000', G: '000001101', H: '100001100', I: '001001100', J: '000011100',
  K: '100000011', L: '001000011', M: '101000010', N: '000010011', O: '100010010',
  P: '001010010', Q: '000000111', R: '100000110', S: '001000110', T: '000010110',
  U: '110000001', V: '011000001', W: '111000000', X: '010010001', Y: '110010000',
  Z: '011010000', '-': '010000101', '.': '110000100', ' ': '011000100', $: '010101000',
  '/': '010100010', '+': '010001010', '%': '000101010',
};
const CODE39_FRAME = '010010100';
const WIDE = 3;

// EAN/UPC: the L code of each digit (seven modules, 1 = bar); R is L inverted, G is R reversed.
const EAN_L = ['0001101', '0011001', '0010011', '0111101', '0100011', '0110001', '0101111', '0111011', '0110111', '0001011'];
const EAN_R = EAN_L.map((code) => code.replace(/./g, (bit) => (bit === '1' ? '0' : '1')));
const EAN_G = EAN_R.map((code) => [...code].reverse().join(''));
// Which of the second to seventh digits of an EAN-13 use the G code, by the first digit.
const EAN13_PARITY = ['LLLLLL', 'LLGLGG', 'LLGGLG', 'LLGGGL', 'LGLLGG', 'LGGLLG', 'LGGGLL', 'LGLGLG', 'LGLGGL', 'LGGLGL'];

// Interleaved 2 of 5: the five elements of each digit, 1 marking a wide element.
const ITF = ['00110', '10001', '01001', '11000', '00101', '10100', '01100', '00011', '10010', '01010'];

// Bar/space widths from a module string (1 = bar), starting with a bar.
function widthsFromModules(modules) {
  const widths = [];
  let current = '1';
  let run = 0;
  for (const bit of modules) {
    if (bit === current) run += 1;
    else {
      widths.push(run);
      current = bit;
      run = 1;
    }
  }
  widths.push(run);
  return widths;
}

function code128(text) {
  if (!text) throw new Error('Code 128 content is required.');
  const values = [];
  for (const char of text) {
    const code = char.codePointAt(0);
    if (code < 32 || code > 126) throw new Error('Code 128 browser fallback supports printable ASCII characters.');
    values.push(code - 32);
  }
  let check = CODE128_START_B;
  values.forEach((value, index) => { check += value * (index + 1); });
  const symbols = [CODE128_START_B, ...values, check % 103, CODE128_STOP];
  return { widths: symbols.flatMap((symbol) => [...CODE128[symbol]].map(Number)), label: text };
}

function code39(text) {
  const value = text.trim().toUpperCase();
  if (!value) throw new Error('Code 39 content is required.');
  const patterns = [];
  for (const char of value) {
    if (!Object.hasOwn(CODE39, char)) throw new Error('Code 39 contains unsupported characters.');
    patterns.push(CODE39[char]);
  }
  const widths = [];
  [CODE39_FRAME, ...patterns, CODE39_FRAME].forEach((pattern, index) => {
    if (index > 0) widths.push(1);
    for (const bit of pattern) widths.push(bit === '1' ? WIDE : 1);
  });
  return { widths, label: value };
}

// GS1 modulo-10 check digit of the data digits.
export function gs1CheckDigit(digits) {
  let sum = 0;
  for (let i = digits.length - 1, weight = 3; i >= 0; i -= 1, weight = 4 - weight) sum += Number(digits[i]) * weight;
  return String((10 - (sum % 10)) % 10);
}

// The full digit string of a numeric format: blanks and hyphens dropped, the check digit added to a
// short input or verified on a full one.
function numericDigits(text, name, length) {
  const digits = text.replace(/[\s-]/g, '');
  if (!/^\d*$/.test(digits)) throw new Error(`${name} requires digits only.`);
  if (digits.length !== length && digits.length !== length - 1) {
    throw new Error(`${name} requires ${length - 1} or ${length} digits.`);
  }
  const data = digits.slice(0, length - 1);
  const check = gs1CheckDigit(data);
  if (digits.length === length && digits[length - 1] !== check) throw new Error(`${name} check digit is invalid.`);
  return data + check;
}

function ean13Modules(digits) {
  const parity = EAN13_PARITY[Number(digits[0])];
  let modules = '101';
  for (let i = 1; i <= 6; i += 1) modules += (parity[i - 1] === 'G' ? EAN_G : EAN_L)[Number(digits[i])];
  modules += '01010';
  for (let i = 7; i <= 12; i += 1) modules += EAN_R[Number(digits[i])];
  return `${modules}101`;
}

function ean13(text) {
  const digits = numericDigits(text, 'EAN-13', 13);
  return { widths: widthsFromModules(ean13Modules(digits)), label: digits };
}

function ean8(text) {
  const digits = numericDigits(text, 'EAN-8', 8);
  let modules = '101';
  for (let i = 0; i < 4; i += 1) modules += EAN_L[Number(digits[i])];
  modules += '01010';
  for (let i = 4; i < 8; i += 1) modules += EAN_R[Number(digits[i])];
  return { widths: widthsFromModules(`${modules}101`), label: digits };
}

function upca(text) {
  const digits = numericDigits(text, 'UPC-A', 12);
  return { widths: widthsFromModules(ean13Modules(`0${digits}`)), label: digits };
}

function itf14(text) {
  const digits = numericDigits(text, 'ITF-14', 14);
  const widths = [1, 1, 1, 1];
  for (let i = 0; i < digits.length; i += 2) {
    const bars = ITF[Number(digits[i])];
    const spaces = ITF[Number(digits[i + 1])];
    for (let k = 0; k < 5; k += 1) widths.push(bars[k] === '1' ? WIDE : 1, spaces[k] === '1' ? WIDE : 1);
  }
  widths.push(WIDE, 1, 1);
  return { widths, label: digits };
}

export const BARCODE_FORMATS = Object.freeze({
  code128: { encode: code128, quiet: 10 },
  code39: { encode: code39, quiet: 10 },
  ean13: { encode: ean13, quiet: 9 },
  ean8: { encode: ean8, quiet: 9 },
  upca: { encode: upca, quiet: 9 },
  itf14: { encode: itf14, quiet: 10 },
});

// The canonical format name (lower case, code128 when none is given); an unknown one fails.
export function barcodeFormat(format) {
  const name = format === undefined || format === null || format === '' ? 'code128' : String(format).toLowerCase();
  if (!Object.hasOwn(BARCODE_FORMATS, name)) throw new Error(`Unsupported barcode format: ${name}`);
  return name;
}

// { format, widths, label, quiet } of a text in a format.
export function encodeBarcode(text, format) {
  const name = barcodeFormat(format);
  const value = text === undefined || text === null ? '' : String(text);
  const { encode, quiet } = BARCODE_FORMATS[name];
  return { format: name, quiet, ...encode(value) };
}
