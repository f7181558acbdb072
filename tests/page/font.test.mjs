// The page's own font comes from the system (Debian's fonts-roboto) when the web-font service is out
// of reach: the page keeps its look and its height whatever sans-serif the desktop prefers.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openPage, launchBrowser } from './harness.mjs';

// The desktop's preferred sans-serif, as a desktop's own font settings make it (KDE's Noto Sans, say):
// null is the system's own configuration.
const PREFERRED = [null, 'DejaVu Serif', 'DejaVu Sans Mono'];

const dir = await mkdtemp(path.join(tmpdir(), 'numora-fonts-'));
after(() => rm(dir, { recursive: true, force: true }));

// A fontconfig file that puts `family` first for sans-serif, ahead of the system's own rules.
async function preferring(family) {
  if (family === null) return {};
  const file = path.join(dir, `${family.replaceAll(' ', '-')}.conf`);
  await writeFile(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="strong"><family>sans-serif</family><prefer><family>${family}</family></prefer></alias>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
</fontconfig>
`);
  return { FONTCONFIG_FILE: file };
}

// The faces the text of `selector` is drawn in, as the browser found them on the system.
async function facesOf(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  return fonts.map((f) => f.familyName);
}

test('the page is drawn in Roboto and keeps its height whatever sans-serif the desktop prefers', async () => {
  const seen = [];
  for (const family of PREFERRED) {
    const browser = await launchBrowser({ env: { ...process.env, ...(await preferring(family)) } });
    try {
      const { page, close } = await openPage({ browser });
      const height = await page.evaluate(() => document.documentElement.scrollHeight);
      const faces = [...new Set([
        ...(await facesOf(page, '.tab_100')), ...(await facesOf(page, '#btn0')), ...(await facesOf(page, '#choose_alphabet')),
      ])];
      seen.push({ family, height, faces });
      await close();
    } finally {
      await browser.close();
    }
  }
  for (const { family, faces } of seen) assert.deepEqual(faces, ['Roboto'], `the faces used with ${family ?? 'the system default'}`);
  assert.equal(new Set(seen.map((s) => s.height)).size, 1, `one height for every preference: ${JSON.stringify(seen)}`);
});
