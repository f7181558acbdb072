// Debian's Chromium, the only browser the tests and the benchmarks drive (none is downloaded):
// /usr/bin/chromium is a wrapper script, playwright needs the program itself. Its path is
// written once, in chromium-path.txt, which the benchmarks' Python and shell read too.
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = readFileSync(new URL('chromium-path.txt', import.meta.url), 'utf8').trim();

// A headless browser with nothing of its own going to the network; env replaces its environment.
export function launchChromium({ env } = {}) {
  return chromium.launch({
    env,
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
}
