// Turning an entry's stored bytes into its data (a stored entry's data is a view into the archive's
// bytes, never written to). Three paths, chosen per call:
// - a synchronous raw-DEFLATE library in the script host (Node's zlib);
// - inside the desktop shell, the native command `decompress_package_entry`;
// - in a plain browser, the raw-DEFLATE DecompressionStream.

import { base64ToBytes, bytesToBase64 } from './bytes.js';
import { entryBody } from './zip-index.js';

export function hasShell(global) {
  const shell = global && global.__SHELL__;
  return !!shell && typeof shell.invoke === 'function';
}

function asError(reason) {
  if (reason instanceof Error) return reason;
  return new Error(typeof reason === 'string' ? reason : String(reason && reason.message ? reason.message : reason));
}

function plainBytes(buffer) {
  return new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength);
}

export function createInflater({ global, zlib, limits }) {
  function encodeBase64(bytes) {
    const platform = global && global.VeskaHestralPlatform;
    return platform && typeof platform.bytesBase64 === 'function' ? platform.bytesBase64(bytes) : bytesToBase64(bytes);
  }
  function decodeBase64(text) {
    const platform = global && global.VeskaHestralPlatform;
    return platform && typeof platform.base64Bytes === 'function' ? platform.base64Bytes(text) : base64ToBytes(text);
  }

  function inflateSync(archive, entry) {
    if (entry.flags & 1) throw new Error('Encrypted packages are unsupported.');
    const body = entryBody(archive, entry);
    if (entry.method === 0) return body;
    if (entry.method !== 8) throw new Error('Unsupported ZIP compression.');
    if (!zlib) throw new Error('Synchronous DEFLATE requires Node zlib.');
    const bound = Math.max(1, entry.size || limits.maxEntry);
    let out;
    try {
      out = zlib.inflateRawSync(body, { maxOutputLength: bound });
    } catch (error) {
      if (error && (error.code === 'ERR_BUFFER_TOO_LARGE' || error instanceof RangeError)) throw new Error('Package entry too large.');
      throw asError(error);
    }
    if (out.length > limits.maxEntry) throw new Error('Package entry too large.');
    return plainBytes(out);
  }

  async function inflateStream(body) {
    const Stream = global && global.DecompressionStream;
    if (typeof Stream !== 'function') throw new Error('Compressed ZIP requires DecompressionStream.');
    const source = new ReadableStream({
      start(controller) {
        controller.enqueue(body);
        controller.close();
      },
    });
    const reader = source.pipeThrough(new Stream('deflate-raw')).getReader();
    const chunks = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.byteLength;
      if (total > limits.maxEntry) {
        // Stop the stream at once: a hostile entry may expand far beyond the limit.
        reader.cancel().catch(() => {});
        throw new Error('Package entry too large.');
      }
      chunks.push(value);
    }
    if (chunks.length === 1) return plainBytes(chunks[0]);
    const out = new Uint8Array(total);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.byteLength;
    }
    return out;
  }

  async function inflate(archive, entry) {
    if (zlib) return inflateSync(archive, entry);
    if (entry.flags & 1) throw new Error('Encrypted packages are unsupported.');
    const body = entryBody(archive, entry);
    if (entry.method === 0) return body;
    if (entry.method !== 8) throw new Error('Unsupported ZIP compression.');
    if (hasShell(global)) {
      let answer;
      try {
        answer = await global.__SHELL__.invoke('decompress_package_entry', { encoded: encodeBase64(body), size: entry.size });
      } catch (reason) {
        throw asError(reason);
      }
      return decodeBase64(String(answer ?? ''));
    }
    try {
      return await inflateStream(body);
    } catch (reason) {
      throw asError(reason);
    }
  }

  return { inflate, inflateSync };
}
