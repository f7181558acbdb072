// The ICNS container: 'icns' and the file length, a table of contents, then one chunk per image.

function chunk(type, data) {
  const header = Buffer.alloc(8);
  header.write(type, 0, 'latin1');
  header.writeUInt32BE(8 + data.length, 4);
  return Buffer.concat([header, data]);
}

// entries: [{ type: 'ic07', data: Buffer }, ...] in file order.
export function icnsFile(entries) {
  const chunks = entries.map(({ type, data }) => chunk(type, data));
  const toc = chunk('TOC ', Buffer.concat(chunks.map((c) => c.subarray(0, 8))));
  return chunk('icns', Buffer.concat([toc, ...chunks]));
}

// The pre-PNG 'is32'/'il32' data: each of R, G, B packed on its own with the format's run-length code.
export function packedRgb({ width, height, rgba }) {
  const pixels = width * height;
  const channels = [0, 1, 2].map((c) => Uint8Array.from({ length: pixels }, (_, i) => rgba[i * 4 + c]));
  return Buffer.concat(channels.map(packChannel));
}

// The matching 's8mk'/'l8mk' mask: the alpha bytes, unpacked.
export function alphaMask({ width, height, rgba }) {
  return Buffer.from(Uint8Array.from({ length: width * height }, (_, i) => rgba[i * 4 + 3]));
}

// Control byte below 0x80: that many plus one literal bytes follow; from 0x80: the next byte
// repeated (control - 0x80 + 3) times.
export function packChannel(bytes) {
  const out = [];
  for (let i = 0; i < bytes.length; ) {
    let run = 1;
    while (i + run < bytes.length && run < 130 && bytes[i + run] === bytes[i]) run++;
    if (run >= 3) {
      out.push(0x80 + run - 3, bytes[i]);
      i += run;
      continue;
    }
    const start = i;
    while (i < bytes.length && i - start < 128 && !(bytes[i] === bytes[i + 1] && bytes[i] === bytes[i + 2])) i++;
    out.push(i - start - 1, ...bytes.subarray(start, i));
  }
  return Buffer.from(out);
}
