// The application's identity is written in several files; they must all say the same.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../', import.meta.url));
const read = (path) => readFileSync(root + path, 'utf8');

function productField(name) {
  const match = read('shell/src/product.cpp').match(new RegExp(`\\.${name} = "([^"]*)"`));
  assert.ok(match, `product.cpp sets .${name}`);
  return match[1];
}

const appId = productField('identifier');
const desktopPath = `packaging/${appId}.desktop`;
const metainfoPath = `packaging/${appId}.metainfo.xml`;

// Keys of the [Desktop Entry] group, localised ones under their full name ("Comment[lv]").
function desktopEntry() {
  const entry = new Map();
  for (const line of read(desktopPath).split('\n')) {
    const match = line.match(/^([A-Za-z0-9-]+(?:\[[^\]]+\])?)=(.*)$/);
    if (match) entry.set(match[1], match[2]);
  }
  return entry;
}

const metainfo = () => read(metainfoPath);
const elementTexts = (xml, tag) => [...xml.matchAll(new RegExp(`<${tag}(?: [^>]*)?>([^<]*)</${tag}>`, 'g'))].map((m) => m[1].trim());

test('the application identifier names the desktop entry, the icon and the AppStream component', () => {
  assert.match(appId, /^[a-z]{2,}\.[a-z0-9]+\.[A-Za-z][A-Za-z0-9]*$/, 'reverse host-name form');
  for (const path of [desktopPath, metainfoPath, `shell/icons/${appId}.svg`]) {
    assert.ok(existsSync(root + path), `${path} exists`);
  }
  for (const size of [16, 24, 32, 48, 64, 128, 256, 512]) {
    assert.ok(existsSync(`${root}shell/icons/hicolor/${size}x${size}/apps/${appId}.png`), `${size} px icon`);
  }
  assert.equal(desktopEntry().get('Icon'), appId);
  assert.deepEqual(elementTexts(metainfo(), 'id'), [appId]);
  assert.deepEqual(elementTexts(metainfo(), 'launchable'), [`${appId}.desktop`]);
});

test('name, version and executable agree with the product and the build', () => {
  const entry = desktopEntry();
  assert.equal(entry.get('Name'), productField('name'));
  assert.deepEqual(elementTexts(metainfo(), 'name'), [productField('name')]);

  const version = productField('version');
  assert.equal(read('CMakeLists.txt').match(/project\(numora VERSION ([0-9.]+)/)?.[1], version, 'the CMake project version');
  const releases = [...metainfo().matchAll(/<release version="([^"]+)"/g)].map((m) => m[1]);
  assert.equal(releases[0], version, 'the newest release comes first');

  const executable = 'numora';  // what the package installs as /usr/bin/numora
  assert.equal(entry.get('Exec'), executable);
  assert.deepEqual(elementTexts(metainfo(), 'binary'), [executable]);
  assert.equal(entry.get('StartupWMClass'), executable, 'X11 window class: the program name');
});

test('the desktop entry has English and Latvian comments and the calculator categories', () => {
  const entry = desktopEntry();
  assert.ok(entry.get('Comment'), 'English comment');
  assert.ok(entry.get('Comment[lv]'), 'Latvian comment');
  assert.notEqual(entry.get('Comment'), entry.get('Comment[lv]'));
  const categories = entry.get('Categories').split(';').filter(Boolean);
  assert.ok(categories.includes('Utility') && categories.includes('Calculator'), categories.join(';'));
});

test('the metainfo has a screenshot, a content rating and the licences of the LICENSE file', () => {
  const xml = metainfo();
  const images = elementTexts(xml, 'image');
  assert.equal(images.length, 1);
  assert.match(images[0], /^https:\/\/.+\.png$/);
  assert.match(xml, /<content_rating type="oars-1\.1"\s*\/>/);
  assert.deepEqual(elementTexts(xml, 'project_license'), ['MIT']);
  assert.deepEqual(elementTexts(xml, 'metadata_license'), ['CC0-1.0']);
  const license = read('LICENSE');
  assert.match(license, /^MIT License\n/);
  assert.match(license, /^Copyright \(c\) 2026 Tarvik$/m);
});
