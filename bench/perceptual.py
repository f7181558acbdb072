"""Whether two pictures of the page look the same to a person: the rule the settings are judged by.

A picture is (width, height, pixels) with pixels as packed 8-bit RGB rows. Two pictures are the
same look when all three hold:

- PSNR: at least 40 dB over the three channels;
- blocks: no 8x8 block's mean, in any channel, lies more than 2 levels outside the range of the
  reference's means over the same block and over the block moved by one pixel in any direction
  (a slightly shifted edge moves a block's mean within that range; a changed colour does not);
- edges: every pixel that differs by more than 8 levels (largest channel) has, in the reference,
  a neighbour (of its eight) that differs from it by at least as much: the difference lies on an
  edge, where anti-aliasing and sub-pixel positions vary, not in a flat area.

Plain Python, since the interpreter may have no numpy: the work is proportional to the rows and
blocks that differ, which is small for pictures that are nearly the same.
"""

import math
from dataclasses import dataclass, field

PSNR_MIN_DB = 40.0
BLOCK = 8
BLOCK_LEVELS = 2.0
EDGE_LEVELS = 8


@dataclass
class Finding:
    width: int
    height: int
    differing: int = 0  # pixels with any channel different
    psnr_db: float = math.inf
    block_strict: float = 0.0  # largest |mean difference| of a block at the same place
    block_excess: float = 0.0  # largest distance of a block's mean outside the shifted range
    failing_blocks: list = field(default_factory=list)  # (x, y) of blocks over BLOCK_LEVELS
    off_edge: list = field(default_factory=list)  # (x, y) of pixels over EDGE_LEVELS on no edge
    on_edge: int = 0  # pixels over EDGE_LEVELS that lie on an edge of the reference

    @property
    def same_look(self):
        return self.psnr_db >= PSNR_MIN_DB and not self.failing_blocks and not self.off_edge

    def summary(self):
        psnr = "inf" if math.isinf(self.psnr_db) else f"{self.psnr_db:.1f}"
        return (f"PSNR {psnr} dB, {self.differing} pixels differ, block mean {self.block_strict:.2f}"
                f" (outside the one-pixel range by {self.block_excess:.2f};"
                f" {len(self.failing_blocks)} blocks over {BLOCK_LEVELS:g}),"
                f" {self.on_edge} pixels over {EDGE_LEVELS} levels on edges,"
                f" {len(self.off_edge)} off edges: {'same look' if self.same_look else 'DIFFERENT'}")


def _pixel(pixels, width, x, y):
    i = (y * width + x) * 3
    return pixels[i], pixels[i + 1], pixels[i + 2]


def _largest(a, b):
    return max(abs(a[0] - b[0]), abs(a[1] - b[1]), abs(a[2] - b[2]))


def _on_edge(ref, width, height, x, y, levels):
    here = _pixel(ref, width, x, y)
    for ny in range(max(0, y - 1), min(height, y + 2)):
        for nx in range(max(0, x - 1), min(width, x + 2)):
            if (nx, ny) != (x, y) and _largest(here, _pixel(ref, width, nx, ny)) >= levels:
                return True
    return False


def _block_means(pixels, width, height, x0, y0):
    """Per-channel means over the block at (x0, y0), cut to the picture."""
    sums, count = [0, 0, 0], 0
    for y in range(max(0, y0), min(height, y0 + BLOCK)):
        row = pixels[(y * width + max(0, x0)) * 3:(y * width + min(width, x0 + BLOCK)) * 3]
        sums[0] += sum(row[0::3])
        sums[1] += sum(row[1::3])
        sums[2] += sum(row[2::3])
        count += len(row) // 3
    return [s / count for s in sums]


def compare(reference, candidate):
    """The rule's figures for a candidate picture against a reference of the same size."""
    width, height, ref = reference
    if candidate[:2] != (width, height):
        raise ValueError(f"{candidate[0]}x{candidate[1]} against {width}x{height}")
    cand = candidate[2]
    finding = Finding(width, height)
    squared = 0
    blocks = set()
    row_bytes = width * 3
    for y in range(height):
        ra = ref[y * row_bytes:(y + 1) * row_bytes]
        rb = cand[y * row_bytes:(y + 1) * row_bytes]
        if ra == rb:
            continue
        for x in range(width):
            i = 3 * x
            d0, d1, d2 = ra[i] - rb[i], ra[i + 1] - rb[i + 1], ra[i + 2] - rb[i + 2]
            if not (d0 or d1 or d2):
                continue
            finding.differing += 1
            squared += d0 * d0 + d1 * d1 + d2 * d2
            blocks.add((x - x % BLOCK, y - y % BLOCK))
            largest = max(abs(d0), abs(d1), abs(d2))
            if largest > EDGE_LEVELS:
                if _on_edge(ref, width, height, x, y, largest):
                    finding.on_edge += 1
                else:
                    finding.off_edge.append((x, y))
    if squared:
        finding.psnr_db = 10 * math.log10(255 ** 2 * width * height * 3 / squared)
    for bx, by in sorted(blocks):
        got = _block_means(cand, width, height, bx, by)
        shifted = [_block_means(ref, width, height, bx + dx, by + dy)
                   for dy in (-1, 0, 1) for dx in (-1, 0, 1)]
        here = shifted[4]
        for c in range(3):
            finding.block_strict = max(finding.block_strict, abs(got[c] - here[c]))
            low, high = min(m[c] for m in shifted), max(m[c] for m in shifted)
            excess = max(0.0, low - got[c], got[c] - high)
            finding.block_excess = max(finding.block_excess, excess)
            if excess > BLOCK_LEVELS and (bx, by) not in finding.failing_blocks:
                finding.failing_blocks.append((bx, by))
    return finding


def difference_picture(reference, candidate, finding):
    """A PPM of the reference, faded, with every differing pixel marked: blue up to 8 levels,
    yellow over 8 on an edge, red off every edge; failing blocks framed in magenta."""
    width, height, ref = reference
    cand = candidate[2]
    out = bytearray(width * height * 3)
    for i in range(0, len(ref), 3):
        grey = 170 + (ref[i] + ref[i + 1] + ref[i + 2]) // 9  # 170..255: the page, faintly
        out[i:i + 3] = bytes((grey, grey, grey))
    off = set(finding.off_edge)
    for y in range(height):
        for x in range(width):
            i = (y * width + x) * 3
            d = max(abs(ref[i] - cand[i]), abs(ref[i + 1] - cand[i + 1]), abs(ref[i + 2] - cand[i + 2]))
            if d == 0:
                continue
            if d <= EDGE_LEVELS:
                out[i:i + 3] = b"\x40\x80\xff"
            elif (x, y) in off:
                out[i:i + 3] = b"\xff\x00\x00"
            else:
                out[i:i + 3] = b"\xe0\xb0\x00"
    for bx, by in finding.failing_blocks:
        for k in range(BLOCK):
            for x, y in ((bx + k, by), (bx + k, by + BLOCK - 1), (bx, by + k), (bx + BLOCK - 1, by + k)):
                if x < width and y < height:
                    i = (y * width + x) * 3
                    out[i:i + 3] = b"\xff\x00\xff"
    return b"P6\n%d %d\n255\n" % (width, height) + bytes(out)
