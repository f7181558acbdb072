import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { openPage, JQUERY_FILE, JQUERY_CDN_URLS, VENDOR_PATH } from './harness.mjs';

const jqueryBytes = await readFile(JQUERY_FILE);
const DIGEST = `sha256-${createHash('sha256').update(jqueryBytes).digest('base64')}`;

const libraryOf = (page) => page.evaluate(() => [typeof $, window.jQuery?.fn.jquery, $ === window.jQuery]);
const scriptsOf = (page) => page.evaluate(() => [...document.scripts].filter((s) => s.src)
  .map((s) => [new URL(s.src).pathname.endsWith('/vendor/jquery-3.7.1.min.js') ? 'vendor' : s.src,
    s.getAttribute('integrity'), s.getAttribute('crossorigin')]));

// A copy that would run if its digest were not checked.
const TAMPERED = Buffer.concat([jqueryBytes, Buffer.from('\nwindow.tampered = true;\n')]);

const CASES = [
  { name: 'both CDNs answer', options: {}, fallback: false },
  { name: 'only the second CDN answers', options: { refuseJqueryCdn: [JQUERY_CDN_URLS[0]] }, fallback: false },
  { name: 'only the first CDN answers', options: { refuseJqueryCdn: [JQUERY_CDN_URLS[1]] }, fallback: false },
  { name: 'every remote load is refused', options: { refuseJqueryCdn: true }, fallback: true },
  { name: 'both CDNs serve an altered copy', options: { jqueryCdnBody: TAMPERED }, fallback: true },
];

test('jQuery 3.7.1 is in place whichever copy arrives, and the embedded one is asked for only when no CDN copy passed', async () => {
  for (const { name, options, fallback } of CASES) {
    const { page, requests, origin, close } = await openPage(options);
    try {
      assert.deepEqual(await libraryOf(page), ['function', '3.7.1', true], name);
      assert.equal(await page.evaluate(() => window.tampered), undefined, `${name}: no unchecked copy ran`);
      assert.equal(requests.includes(origin + VENDOR_PATH), fallback, `${name}: embedded copy requested`);
      assert.ok(JQUERY_CDN_URLS.every((url) => requests.includes(url)), `${name}: both CDNs tried`);
    } finally {
      await close();
    }
  }
});

test('every jQuery script element carries the digest of the npm file and the anonymous cross-origin mode', async () => {
  const { page, close } = await openPage({ refuseJqueryCdn: true });
  try {
    const jqueryScripts = (await scriptsOf(page)).filter(([src]) => src === 'vendor' || JQUERY_CDN_URLS.includes(src));
    assert.deepEqual(jqueryScripts, [
      [JQUERY_CDN_URLS[0], DIGEST, 'anonymous'],
      [JQUERY_CDN_URLS[1], DIGEST, 'anonymous'],
      ['vendor', DIGEST, 'anonymous'],
    ]);
  } finally {
    await close();
  }
});

test('the page asks nothing of the network but the two CDNs and the font', async () => {
  const { page, requests, origin, close } = await openPage({ refuseJqueryCdn: true });
  try {
    const remote = requests.filter((url) => !url.startsWith(origin + '/'));
    assert.deepEqual(remote.map((url) => new URL(url).host).sort(), ['cdn.jsdelivr.net', 'code.jquery.com', 'fonts.googleapis.com']);
    assert.equal(await page.locator('#btn0').isVisible(), true, 'the page is shown complete');
  } finally {
    await close();
  }
});

test('without any copy of jQuery the page is shown complete, and a click calculates nothing and keeps its button', async () => {
  const { page, close } = await openPage({ refuseJqueryCdn: true, refuseEmbeddedJquery: true });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    assert.equal(await page.evaluate(() => typeof window.jQuery), 'undefined');
    assert.equal(await page.locator('#btn0').isVisible(), true);
    await page.fill('#entered_text', 'Anna');
    await page.fill('#date', '15');
    await page.fill('#month', '07');
    await page.fill('#year', '1985');
    for (const button of ['#btn1', '#btn2']) {
      await page.click(button);
      assert.equal(await page.locator(button).isVisible(), true, button);
    }
    assert.equal(errors.length, 2);
    assert.deepEqual(await page.evaluate(() => [document.getElementById('result_text').value,
      document.getElementById('sum').textContent]), ['', '']);
  } finally {
    await close();
  }
});
