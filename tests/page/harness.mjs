// openPage({ refuseJqueryCdn, jqueryCdnBody, refuseEmbeddedJquery, viewport, browser }) -> { page, origin, requests, close }:
// the page from a local server of src/ in a fresh context of headless chromium, no network; requests: every URL it asked for.
// withBrowser(fn) runs fn(browser) on a browser of its own and closes it; readState(page) snapshots what the user sees,
// readOutputs(page) reads every output (both through tests/read-page.js).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { after } from 'node:test';
import { launchChromium } from '../chromium.mjs';
import { READER_FILE } from '../cases.mjs';

// The five text fields by id, each with its placeholder, which is also its accessible name.
export const TEXT_FIELDS = [
  ['entered_text', 'Vārdi, burti, skaitļi'],
  ['date', 'Diena'],
  ['month', 'Mēnesis'],
  ['year', 'Gads'],
  ['interesting_year', 'Interesējošais gads'],
];

export const ROOT = fileURLToPath(new URL('../../', import.meta.url));
export const SRC = path.join(ROOT, 'src');
export const JQUERY_FILE = path.join(ROOT, 'node_modules/jquery/dist/jquery.min.js');
export const JQUERY_CDN_URLS = [
  'https://code.jquery.com/jquery-3.7.1.min.js',
  'https://cdn.jsdelivr.net/npm/jquery@3.7.1/dist/jquery.min.js',
];
export const VENDOR_PATH = '/vendor/jquery-3.7.1.min.js';

const TYPES = {
  '.html': 'text/html', // no charset: the page must declare its own
  '.css': 'text/css',
  '.js': 'text/javascript',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Answers like the program's scheme handler: any method, "/" is the entry page, unknown keys are 404.
function startServer() {
  const server = createServer(async (req, res) => {
    req.resume();
    try {
      const urlPath = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = urlPath === VENDOR_PATH ? JQUERY_FILE : path.join(SRC, urlPath === '/' ? 'index.html' : urlPath);
      if (file !== JQUERY_FILE && !file.startsWith(SRC + path.sep)) throw new Error('outside the page directory');
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({
      origin: `http://127.0.0.1:${server.address().port}`,
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

export const launchBrowser = launchChromium;

export async function withBrowser(fn) {
  const browser = await launchBrowser();
  try {
    return await fn(browser);
  } finally {
    await browser.close();
  }
}

// The server and the browser are shared by one test file's pages and closed after its last test.
let server = null;
let browser = null;
after(async () => {
  const closing = [server?.then((s) => s.close()), browser?.then((b) => b.close())];
  server = browser = null;
  await Promise.all(closing);
});

// refuseJqueryCdn: true refuses both CDNs, an array refuses the URLs it lists; jqueryCdnBody replaces what the CDNs serve;
// refuseEmbeddedJquery refuses the program's own copy too, leaving the page without the library.
export async function openPage({ refuseJqueryCdn = false, jqueryCdnBody, refuseEmbeddedJquery = false, viewport = { width: 650, height: 720 }, browser: own } = {}) {
  server ??= startServer();
  const { origin } = await server;
  const context = await (own ?? await (browser ??= launchBrowser())).newContext({ viewport });
  // The tests' reader of the page (readPageOutputs, readPageState), in every page of the context.
  await context.addInitScript({ path: fileURLToPath(READER_FILE) });
  const jquery = jqueryCdnBody ?? await readFile(JQUERY_FILE);
  const refused = refuseJqueryCdn === true ? JQUERY_CDN_URLS : refuseJqueryCdn || [];
  await context.route((url) => url.origin !== origin, (route) => {
    const url = route.request().url();
    if (JQUERY_CDN_URLS.includes(url) && !refused.includes(url)) {
      return route.fulfill({
        status: 200,
        headers: { 'Content-Type': 'application/javascript; charset=utf-8', 'Access-Control-Allow-Origin': '*' },
        body: jquery,
      });
    }
    return route.abort('internetdisconnected');
  });
  if (refuseEmbeddedJquery) await context.route(origin + VENDOR_PATH, (route) => route.abort('failed'));
  const page = await context.newPage();
  const requests = [];
  page.on('request', (request) => requests.push(request.url()));
  await page.goto(origin + '/', { waitUntil: 'load' });
  return { page, origin, requests, close: () => context.close() };
}

// What the user can see of the page's state: fields, alphabet, outputs and whether each button is shown.
export function readState(page) {
  return page.evaluate(() => readPageState());
}

// Every output of both calculators, named as in the table of worked examples.
export function readOutputs(page) {
  return page.evaluate(() => readPageOutputs());
}
