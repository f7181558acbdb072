// Debian's Chromium, the only browser the tests and the benchmarks drive (none is downloaded):
// /usr/bin/chromium is a wrapper script, playwright needs the program itself.
import { chromium } from 'playwright-core';

export const CHROMIUM_PATH = '/usr/lib/chromium/chromium';

// A headless browser with nothing of its own going to the network.
export function launchChromium() {
  return chromium.launch({
    executablePath: CHROMIUM_PATH,
    headless: true,
    args: ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
      '--disable-sync'],
  });
}
