// The browser build in headless Chromium: a frame matches the native build's offscreen frame, the
// first level played with a dragged finger is won, with the progress kept across a reload, the
// event lines reach the browser's storage by themselves, and sound starts with the first touch.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { serve } from '../../scripts/serve-web.mjs';
import { consoleOf, evaluateUntouched, launch } from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const webDir = process.env.PELLWICK_WEB_DIR ?? join(root, 'build', 'wasm', 'web');
const native = process.env.PELLWICK_NATIVE ?? join(root, 'build', 'release', 'src', 'app', 'pellwick');

let server, browser, base;

before(async () => {
  for (const file of ['pellwick.html', 'pellwick.js', 'pellwick.wasm', 'pellwick.data']) {
    statSync(join(webDir, file));  // throws, naming the file, when the page is not built
  }
  server = await serve(webDir, 0);
  base = `http://127.0.0.1:${server.address().port}/pellwick.html`;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(query) {
  const page = await browser.newPage();
  const log = consoleOf(page);
  await page.goto(base + query, { waitUntil: 'load' });
  return { page, log };
}

// Differences between the two PNGs (data URLs), measured in the page: the mean absolute channel
// difference and the share of pixels where a channel is off by more than 48.
async function compareImages(page, a, b) {
  return page.evaluate(async (a, b) => {
    const load = (src) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = () => reject(new Error('cannot decode an image'));
      img.src = src;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height).data;
    };
    if (ia.width !== ib.width || ia.height !== ib.height) {
      return { size: `${ia.width}x${ia.height} against ${ib.width}x${ib.height}` };
    }
    const pa = pixels(ia), pb = pixels(ib);
    let sum = 0, off = 0, flatA = true;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        worst = Math.max(worst, d);
        if (pa[i + k] !== pa[k]) flatA = false;
      }
      if (worst > 48) ++off;
    }
    const count = pa.length / 4;
    return { mean: sum / (count * 3), offShare: off / count, flat: flatA };
  }, a, b);
}

test('a frame in the browser matches the native offscreen frame', async () => {
  const frames = 90;
  const scratch = mkdtempSync(join(tmpdir(), 'pellwick-native-'));
  try {
    const shot = join(scratch, 'native.png');
    execFileSync(native, ['--frames', String(frames), '--seed', '7', '--data-dir', join(scratch, 'data'), '--screenshot', shot],
                 { env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' }, stdio: 'pipe' });
    // The same run in the page, with its own empty data directory in memory.
    const { page, log } = await openPage(`?frames=${frames}&seed=7&fixed-step&data-dir=/scratch`);
    await page.waitForFunction(() => window.pellwickStopped, { timeout: 120000 });
    assert.equal(await page.evaluate(() => window.pellwickStopped.code), 0, log.lines.join('\n'));
    const canvas = await page.$('#canvas');
    const browserShot = await canvas.screenshot({ encoding: 'base64' });
    const nativeShot = readFileSync(shot).toString('base64');
    const d = await compareImages(page, `data:image/png;base64,${browserShot}`, `data:image/png;base64,${nativeShot}`);
    assert.equal(d.size, undefined, `the frames differ in size: ${d.size}`);
    assert.equal(d.flat, false, 'the browser frame is one flat colour');
    console.log(`frame ${frames}: mean channel difference ${d.mean.toFixed(2)}, ${(100 * d.offShare).toFixed(2)}% of pixels off by more than 48`);
    assert.ok(d.mean < 4 && d.offShare < 0.02, `the browser frame differs from the native one: ${JSON.stringify(d)}`);
    const errors = log.lines.filter((l) => /\[(Warning|Error)\]|page error/.test(l));
    assert.deepEqual(errors, [], 'warnings or errors on the console');
    await page.close();
  } finally {
    rmSync(scratch, { recursive: true, force: true });
  }
});

// The drag that wins the first level natively: "SECONDS ACTION X Y" in fractions of the screen.
function dragScript() {
  return readFileSync(join(root, 'tests', 'running', 'fixtures', 'level01_drag.txt'), 'utf8')
    .split('\n').filter((l) => l.trim() && !l.startsWith('#'))
    .map((l) => {
      const [t, action, x, y] = l.trim().split(/\s+/);
      return { t: Number(t), action, x: Number(x), y: Number(y) };
    });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The copy of a file of /data in the page's IndexedDB, as IDBFS keeps it (a database named after
// the mount point, the file's bytes under its path); empty when there is none.
function storedFile(page, path) {
  return page.evaluate((path) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve('');
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get(path);
      get.onsuccess = () => resolve(get.result ? new TextDecoder().decode(get.result.contents) : '');
      get.onerror = () => reject(get.error);
    };
  }), path);
}

test('a dragged finger wins the first level and the next level opens after a reload', async () => {
  // Frame by frame at 1/60 s, so that the drag meets the level where it does natively however
  // fast the browser draws; six frames to each frame drawn (the drawing is the slow part), which
  // is the drag's own pace of one move in 0.1 s.
  const framesPerDraw = 6;
  const { page, log } = await openPage(`?fixed-step&frames-per-draw=${framesPerDraw}`);
  await log.waitFor(/loading scene Level01/, 120000);
  const box = await (await page.$('#canvas')).boundingBox();
  const at = (e) => [box.x + e.x * box.width, box.y + e.y * box.height];
  const started = await page.evaluate(() => [performance.now(), Module.frameCount]);
  for (const e of dragScript()) {
    await page.waitForFunction((n) => Module.frameCount >= n, { polling: 'raf', timeout: 60000 }, Math.ceil(e.t * 60));
    const [x, y] = at(e);
    if (e.action === 'down') {
      await page.mouse.move(x, y);
      await page.mouse.down();
    } else if (e.action === 'up') {
      await page.mouse.up();
    } else {
      await page.mouse.move(x, y);
    }
  }
  await log.waitFor(/new state: Playing/, 1000);
  const ended = await log.waitFor(/new state: (Win|Lose)/, 600000);
  const [now, frames] = await page.evaluate(() => [performance.now(), Module.frameCount]);
  await page.mouse.up();
  assert.match(ended, /Win/, 'the run was lost');
  const rate = (frames - started[1]) * 1000 / (now - started[0]);
  console.log(`level played at ${rate.toFixed(1)} frames a second in headless Chromium, ${(rate / framesPerDraw).toFixed(1)} of them drawn`);
  // The progress reaches the browser's storage, then survives the reload.
  const nextLevelStored = async () => {
    try {
      return JSON.parse(await storedFile(page, '/data/prefs.json')).ints.CurrentLevel >= 1;
    } catch {
      return false;  // not stored yet
    }
  };
  let stored = false;
  for (const end = Date.now() + 20000; Date.now() < end && !stored; await sleep(250)) stored = await nextLevelStored();
  assert.ok(stored, `the level reached is not in the browser storage: ${await storedFile(page, '/data/prefs.json')}`);
  log.clear();
  await page.reload({ waitUntil: 'load' });
  const next = await log.waitFor(/loading scene Level\d\d/, 120000);
  assert.match(next, /Level02/, log.lines.join('\n'));
  const storageErrors = log.lines.filter((l) => /browser storage/.test(l));
  assert.deepEqual(storageErrors, []);
  await page.close();
});

test('a touch on the screen starts the run', async () => {
  const { page, log } = await openPage('?data-dir=/scratch');
  await log.waitFor(/loading scene Level01/, 120000);
  await new Promise((r) => setTimeout(r, 1500));
  assert.ok(!log.lines.some((l) => /new state: Playing/.test(l)), 'the run started before the touch');
  const box = await (await page.$('#canvas')).boundingBox();
  await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height * 0.45);
  await log.waitFor(/new state: Playing/, 20000);
  await page.touchscreen.touchMove(box.x + box.width * 0.3, box.y + box.height * 0.45);
  await page.touchscreen.touchEnd();
  await page.close();
});

test('without browser storage the page says so once and the game plays on', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, 'indexedDB', { get() { throw new Error('storage blocked for the test'); } });
  });
  const log = consoleOf(page);
  await page.goto(`${base}?frames=240&fixed-step&frames-per-draw=6`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.pellwickStopped, { timeout: 120000 });
  assert.equal(await page.evaluate(() => window.pellwickStopped.code), 0, log.lines.join('\n'));
  assert.ok(log.lines.some((l) => /loading scene Level01/.test(l)), log.lines.join('\n'));
  assert.ok(log.lines.some((l) => /stopped after 240 frames/.test(l)), log.lines.join('\n'));
  const storage = log.lines.filter((l) => /browser storage/.test(l));
  assert.equal(storage.filter((l) => /cannot read the saved data/.test(l)).length, 1, storage.join('\n'));
  assert.ok(storage.filter((l) => /cannot save/.test(l)).length <= 1, storage.join('\n'));
  assert.deepEqual(log.lines.filter((l) => /page error/.test(l)), []);
  await page.close();
});

test('event lines reach the browser storage by themselves and stay after a reload', async () => {
  // A browser context of its own: an empty IndexedDB, whatever the other tests stored.
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const log = consoleOf(page);
    await page.goto(`${base}?fixed-step&frames-per-draw=6`, { waitUntil: 'load' });
    await log.waitFor(/loading scene Level01/, 120000);
    // The stand-in ad network answers within the first second; nothing saves the preferences yet.
    await page.waitForFunction(() => Module.frameCount >= 90, { polling: 'raf', timeout: 60000 });
    const written = await page.evaluate(() => FS.readFile('/data/events.jsonl', { encoding: 'utf8' }));
    assert.match(written, /"banner loaded"/, 'no event lines in the data directory');
    let copy = '';
    for (const end = Date.now() + 10000; Date.now() < end && !copy.startsWith(written); await sleep(250)) {
      copy = await storedFile(page, '/data/events.jsonl');
    }
    assert.ok(copy.startsWith(written), `the browser storage holds ${copy.length} of the ${written.length} characters of events`);
    log.clear();
    await page.reload({ waitUntil: 'load' });
    await log.waitFor(/loading scene Level01/, 120000);
    const reloaded = await page.evaluate(() => FS.readFile('/data/events.jsonl', { encoding: 'utf8' }));
    assert.ok(reloaded.startsWith(written), 'the event lines written before the reload are gone');
    assert.deepEqual(log.lines.filter((l) => /browser storage|page error/.test(l)), []);
  } finally {
    await context.close();
  }
});

test('sound starts with the first drag on the page, not before', async () => {
  // No page.evaluate here before the drag: it would count as the player's touch.
  const { page, log } = await openPage('?data-dir=/scratch');
  await log.waitFor(/audio: emscripten/, 120000);
  await log.waitFor(/loading scene Level01/, 120000);
  const audio = () => evaluateUntouched(page, `({
    state: Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no audio context',
    touched: navigator.userActivation.hasBeenActive })`);
  await sleep(1000);
  assert.deepEqual(await audio(), { state: 'suspended', touched: false }, 'before any touch');
  const box = JSON.parse(await evaluateUntouched(page, 'JSON.stringify(document.getElementById("canvas").getBoundingClientRect())'));
  await page.mouse.move(box.x + box.width * 0.5, box.y + box.height * 0.45);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.45, { steps: 5 });
  await page.mouse.up();
  let seen = await audio();
  for (const end = Date.now() + 5000; Date.now() < end && seen.state !== 'running'; await sleep(100)) seen = await audio();
  assert.deepEqual(seen, { state: 'running', touched: true }, 'after the first drag');
  await page.close();
});
