// The desktop entry and the metainfo as the build configures them from the product's identity,
// and the places that tell a user where the program connects.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { readIdentity } from '../../tools/icons/generate.mjs';

const root = fileURLToPath(new URL('../../', import.meta.url));
const read = (path) => readFileSync(path.startsWith('/') ? path : root + path, 'utf8');
const identity = readIdentity();
const { applicationId: appId, executable } = identity;

// Keys of the [Desktop Entry] group, localised ones under their full name ("Comment[lv]").
function desktopEntry() {
  const entry = new Map();
  for (const line of read(identity.desktopEntry).split('\n')) {
    const match = line.match(/^([A-Za-z0-9-]+(?:\[[^\]]+\])?)=(.*)$/);
    if (match) entry.set(match[1], match[2]);
  }
  return entry;
}

const metainfo = () => read(identity.metainfo);
// The component's own elements: a <developer> block has a <name> of its own.
const componentOnly = (xml) => xml.replace(/<developer[ >][\s\S]*?<\/developer>/g, '');
const elementTexts = (xml, tag) => [...xml.matchAll(new RegExp(`<${tag}(?: [^>]*)?>([^<]*)</${tag}>`, 'g'))].map((m) => m[1].trim());

test('the application id names the desktop entry, the icon and the AppStream component', () => {
  assert.match(appId, /^[a-z]{2,}\.[a-z0-9]+\.[A-Za-z][A-Za-z0-9]*$/, 'reverse host-name form');
  assert.ok(identity.desktopEntry.endsWith(`/${appId}.desktop`));
  assert.ok(identity.metainfo.endsWith(`/${appId}.metainfo.xml`));
  for (const path of [`shell/icons/${appId}.svg`, ...[16, 24, 32, 48, 64, 128, 256, 512].map(
    (size) => `shell/icons/hicolor/${size}x${size}/apps/${appId}.png`)]) {
    assert.ok(existsSync(root + path), `${path} exists`);
  }
  assert.equal(desktopEntry().get('Icon'), appId);
  assert.deepEqual(elementTexts(metainfo(), 'id'), [appId]);
  assert.deepEqual(elementTexts(metainfo(), 'launchable'), [`${appId}.desktop`]);
});

test('name, version and executable are the identity\'s', () => {
  const entry = desktopEntry();
  assert.equal(entry.get('Name'), identity.name);
  assert.deepEqual(elementTexts(componentOnly(metainfo()), 'name'), [identity.name]);
  assert.match(identity.version, /^\d+\.\d+\.\d+$/);
  const releases = [...metainfo().matchAll(/<release version="([^"]+)" date="(\d{4}-\d\d-\d\d)"/g)].map((m) => m[1]);
  assert.equal(releases[0], identity.version, 'the newest release comes first');
  assert.equal(entry.get('Exec'), executable);
  assert.deepEqual(elementTexts(metainfo(), 'binary'), [executable]);
  assert.equal(entry.get('StartupWMClass'), appId, 'X11 window class: the application id');
});

test('the desktop entry: startup notification, one main window, both languages, calculator categories', () => {
  const entry = desktopEntry();
  assert.equal(entry.get('StartupNotify'), 'true');
  // One main window, in the key Debian 12's validator (0.26) accepts and GNOME reads; the newer
  // SingleMainWindow is an error to that validator.
  assert.equal(entry.get('X-GNOME-SingleWindow'), 'true');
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

test('the metainfo names its developer once, in either AppStream form, under the application id\'s domain', () => {
  const xml = metainfo();
  const blocks = [...xml.matchAll(/<developer id="([^"]+)">\s*<name>([^<]*)<\/name>\s*<\/developer>/g)];
  const names = [...elementTexts(xml, 'developer_name'), ...blocks.map((m) => m[2])];
  assert.deepEqual(names, ['Tarvik'], 'one <developer_name> or one <developer> block');
  for (const [, id] of blocks) assert.equal(`${id}.`, appId.slice(0, appId.lastIndexOf('.') + 1));
});

// Every host the page loads from at start, and the one the font service sends its files from.
function remoteHosts() {
  const page = read('src/index.html') + read('src/styles.css');
  const hosts = new Set([...page.matchAll(/(?:src=["']|@import url\(["']?)https:\/\/([^/"')]+)/g)].map((m) => m[1]));
  if (hosts.has('fonts.googleapis.com')) hosts.add('fonts.gstatic.com');
  return [...hosts];
}

test('the README, the metainfo and the manual page name every host the page connects to', () => {
  const hosts = remoteHosts();
  assert.ok(hosts.length >= 3, hosts.join(' '));
  const offline = read('README.md').split(/^## /m).find((section) => section.startsWith('Offline'));
  assert.ok(offline, 'the README has an Offline section');
  const manual = read(identity.manualPage).replaceAll('\\%', '');
  for (const [where, text] of [['README Offline', offline], ['metainfo', metainfo()], ['manual page', manual]]) {
    for (const host of hosts) assert.ok(text.includes(host), `${where} names ${host}`);
    assert.match(text.replace(/\s+/g, ' '), /nothing else/, `${where} says nothing else leaves the machine`);
  }
});
