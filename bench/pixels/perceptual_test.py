#!/usr/bin/env python3
"""The perceptual rule of bench/pixels/perceptual.py on small synthetic pictures: what a renderer's
anti-aliasing does passes, what a person would see as another colour fails."""

import math
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import perceptual  # noqa: E402

W, H = 320, 240
PAPER, INK = (236, 232, 222), (110, 104, 96)  # a light page and grey text on it


def picture(*rects):
    """A page of PAPER with rectangles (x, y, w, h, colour) drawn in order."""
    pixels = bytearray(bytes(PAPER) * (W * H))
    for x0, y0, w, h, colour in rects:
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                pixels[(y * W + x) * 3:(y * W + x) * 3 + 3] = bytes(colour)
    return W, H, bytes(pixels)


def glyph(dx=0, dy=0, edge=None):
    """A glyph-like mark: a stem and a bar of INK, with a softened edge column like anti-aliasing
    draws one; moved by (dx, dy), or with the soft edge in another shade."""
    soft = edge or tuple((p + i) // 2 for p, i in zip(PAPER, INK))
    x, y = 100 + dx, 60 + dy
    return [(x, y, 2, 10, INK), (x + 2, y, 1, 10, soft), (x, y + 10, 7, 2, INK)]


class PerceptualRuleTest(unittest.TestCase):
    def test_renderer_differences_are_the_same_look(self):
        reference = picture(*glyph())
        cases = {
            "identical": picture(*glyph()),
            "mark shifted right by a pixel": picture(*glyph(dx=1)),
            "mark shifted down by a pixel": picture(*glyph(dy=1)),
            "mark shifted diagonally by a pixel": picture(*glyph(dx=-1, dy=1)),
            "edge anti-aliased darker": picture(*glyph(edge=(150, 145, 138))),
        }
        for name, candidate in cases.items():
            with self.subTest(name):
                finding = perceptual.compare(reference, candidate)
                self.assertTrue(finding.same_look, finding.summary())

    def test_an_edge_shifted_by_a_pixel_passes_the_block_and_edge_tests(self):
        # A long, sharp edge moved by a pixel: every change lies on the reference's edge and
        # every block stays within the one-pixel range (its PSNR alone is too low here, since
        # a whole 240-row border of this small picture moved).
        reference = picture((0, 0, 160, H, INK))
        finding = perceptual.compare(reference, picture((0, 0, 161, H, INK)))
        self.assertEqual(finding.differing, H)
        self.assertEqual(finding.on_edge, H)
        self.assertEqual(finding.off_edge, [])
        self.assertEqual(finding.failing_blocks, [])
        self.assertGreater(finding.block_strict, perceptual.BLOCK_LEVELS)  # same place: over

    def test_changed_colours_fail(self):
        reference = picture(*glyph(), (200, 120, 24, 24, PAPER))
        cases = {
            # name: candidate, and which tests must catch it
            "a block in another colour": (
                picture(*glyph(), (200, 120, 24, 24, (236, 190, 150))), {"edges", "blocks"}),
            "a faint tint over a block": (
                picture(*glyph(), (200, 120, 24, 24, (241, 232, 222))), {"blocks"}),
            "specks on flat paper": (
                picture(*glyph(), (40, 200, 1, 1, INK), (250, 30, 1, 1, INK)), {"edges"}),
            "the mark in another colour": (
                picture(*[(x, y, w, h, (40, 90, 200)) for x, y, w, h, _ in glyph()]), {"blocks"}),
        }
        for name, (candidate, caught_by) in cases.items():
            with self.subTest(name):
                finding = perceptual.compare(reference, candidate)
                self.assertFalse(finding.same_look, finding.summary())
                failed = {"edges"} if finding.off_edge else set()
                failed |= {"blocks"} if finding.failing_blocks else set()
                self.assertTrue(caught_by <= failed, f"{caught_by} not in {failed}")

    def test_judged_against_every_capture_of_the_reference(self):
        # A renderer that draws the mark in one of two places from run to run: a candidate like
        # either capture, or between them, has the same look; a new colour still does not.
        captures = [picture(*glyph()), picture(*glyph(dx=1))]
        self.assertTrue(perceptual.compare(captures, picture(*glyph(dx=1))).same_look)
        self.assertTrue(perceptual.compare(captures, picture(*glyph(edge=INK))).same_look)
        tinted = picture(*glyph(), (200, 120, 24, 24, (241, 232, 222)))
        self.assertFalse(perceptual.compare(captures, tinted).same_look)

    def test_only_what_the_renderer_varies_itself_is_left_out(self):
        reference = picture(*glyph())
        finding = perceptual.compare(reference, picture(*glyph(), (40, 200, 1, 1, INK)))
        self.assertFalse(finding.same_look)
        self.assertTrue(perceptual.outside(finding, [], [(40, 200)]).same_look)
        self.assertFalse(perceptual.outside(finding, [(40, 200)], [(41, 200)]).same_look)

    def test_psnr_counts_every_channel(self):
        # One pixel off by 222 in one channel of the W x H x 3 values.
        finding = perceptual.compare(picture(), picture((5, 5, 1, 1, (236, 232, 0))))
        self.assertAlmostEqual(finding.psnr_db, 10 * math.log10(W * H * 3 * 255**2 / 222**2))

    def test_the_difference_picture_marks_what_failed(self):
        reference = picture()
        candidate = picture((40, 200, 1, 1, INK))
        finding = perceptual.compare(reference, candidate)
        ppm = perceptual.difference_picture(reference, candidate, finding)
        header = b"P6\n%d %d\n255\n" % (W, H)
        self.assertTrue(ppm.startswith(header))
        at = len(header) + (200 * W + 40) * 3
        self.assertEqual(ppm[at:at + 3], b"\xff\x00\x00")

    def test_sizes_must_agree(self):
        with self.assertRaises(ValueError):
            perceptual.compare(picture(), (W, H - 1, b"\0" * (W * (H - 1) * 3)))


if __name__ == "__main__":
    unittest.main()
