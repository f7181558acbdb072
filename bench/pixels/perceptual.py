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

import dataclasses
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


def compare(references, candidate):
    """The rule's figures for a candidate picture against one reference picture, or against a
    list of captures of the reference (a renderer that does not draw the same picture every run):
    a pixel then differs by its distance to the nearest capture, lies on an edge when it does in
    any of them, a block's range spans all of them, and the PSNR is the closest capture's."""
    refs = [references] if isinstance(references, tuple) else list(references)
    width, height = refs[0][:2]
    for r in refs + [candidate]:
        if r[:2] != (width, height):
            raise ValueError(f"{r[0]}x{r[1]} against {width}x{height}")
    cand = candidate[2]
    finding = Finding(width, height)
    squared = [0] * len(refs)
    blocks = set()
    row_bytes = width * 3
    for y in range(height):
        rb = cand[y * row_bytes:(y + 1) * row_bytes]
        rows = [r[2][y * row_bytes:(y + 1) * row_bytes] for r in refs]
        if any(ra == rb for ra in rows):
            continue
        for x in range(width):
            i = 3 * x
            c0, c1, c2 = rb[i], rb[i + 1], rb[i + 2]
            nearest = None
            for k, ra in enumerate(rows):
                d0, d1, d2 = ra[i] - c0, ra[i + 1] - c1, ra[i + 2] - c2
                squared[k] += d0 * d0 + d1 * d1 + d2 * d2
                largest = max(abs(d0), abs(d1), abs(d2))
                nearest = largest if nearest is None else min(nearest, largest)
            if not nearest:
                continue
            finding.differing += 1
            blocks.add((x - x % BLOCK, y - y % BLOCK))
            if nearest > EDGE_LEVELS:
                if any(_on_edge(r[2], width, height, x, y, nearest) for r in refs):
                    finding.on_edge += 1
                else:
                    finding.off_edge.append((x, y))
    closest = min(squared)
    if closest:
        finding.psnr_db = 10 * math.log10(255 ** 2 * width * height * 3 / closest)
    for bx, by in sorted(blocks):
        got = _block_means(cand, width, height, bx, by)
        same_place = [_block_means(r[2], width, height, bx, by) for r in refs]
        ranged = same_place + [_block_means(r[2], width, height, bx + dx, by + dy)
                               for r in refs for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy]
        for c in range(3):
            strict = min(abs(got[c] - m[c]) for m in same_place)
            finding.block_strict = max(finding.block_strict, strict)
            low, high = min(m[c] for m in ranged), max(m[c] for m in ranged)
            excess = max(0.0, low - got[c], got[c] - high)
            finding.block_excess = max(finding.block_excess, excess)
            if excess > BLOCK_LEVELS and (bx, by) not in finding.failing_blocks:
                finding.failing_blocks.append((bx, by))
    return finding


def outside(finding, blocks, pixels):
    """The finding without the failing blocks and off-edge pixels given: those where a renderer's
    own captures already break the rule among themselves."""
    return dataclasses.replace(
        finding, failing_blocks=[b for b in finding.failing_blocks if b not in set(blocks)],
        off_edge=[q for q in finding.off_edge if q not in set(pixels)])


def difference_picture(reference, candidate, finding):
    """A PPM of the reference (the first, if several), faded, with every pixel that differs from
    it marked: blue up to 8 levels, yellow over 8 on an edge, red off every edge (as the finding
    judged them); failing blocks framed in magenta."""
    width, height, ref = reference if isinstance(reference, tuple) else reference[0]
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
