// Plays the browser build in the system's headless Chromium, by touch, as a phone player would.
//   node tools/web/web_test.mjs --page build-web --game build/rubblecity [--timing [--trace FILE]]
//     [--screenshots DIR] [--scene-scale S]
// Default: level 1 is played with the touches the autoplay bot makes in the native game, each in
// the frame the bot made it, at the bot's fixed frame time, and must be won; the page is then
// loaded again and the saved "Progress" must read 2; then the stored file
// is damaged in the browser's storage, and the next load must report it, keep it aside and start
// afresh. Exit code 0 only then.
// --timing: the heaviest level of world 1 is played the same way while the page records every
// animation frame's interval, and the figures are printed.
// --trace FILE: with --timing, the browser's own trace of the timed play (its main thread, GPU
// thread and compositor; open it in the browser's trace viewer) is written to FILE.
// --screenshots DIR: pictures of the level screen at two phone sizes, and in Japanese.
// --scene-scale S: the timed or pictured page draws its 3D scene at S of the canvas, fixed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import puppeteer from 'puppeteer-core';

function parseArgs(argv) {
  const o = { page: 'build-web', game: 'build/rubblecity', chromium: '/usr/bin/chromium', timing: false, trace: '', screenshots: '', sceneScale: '' };
  for (let i = 0; i < argv.length; ++i) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) fail(`${a} needs a value`);
      return argv[++i];
    };
    if (a === '--page') o.page = value();
    else if (a === '--game') o.game = value();
    else if (a === '--chromium') o.chromium = value();
    else if (a === '--timing') o.timing = true;
    else if (a === '--trace') o.trace = value();
    else if (a === '--screenshots') o.screenshots = value();
    else if (a === '--scene-scale') o.sceneScale = value();
    else fail(`unknown option ${a}`);
  }
  if (o.trace && !o.timing) fail('--trace needs --timing');
  return o;
}

function fail(message) {
  console.error(`web-test: ${message}`);
  process.exit(1);
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// ------------------------------------------------------------------ the page's server

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.ttf': 'font/ttf',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css',
};

// Serves `root` on 127.0.0.1 at a free port; nothing outside the folder is reachable.
async function serve(root) {
  const base = fs.realpathSync(root);
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.resolve(base, '.' + rel);
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(data);
    });
  });
  await new Promise((ok, bad) => server.once('error', bad).listen(0, '127.0.0.1', ok));
  return server;
}

function pageFile(dir) {
  if (fs.existsSync(path.join(dir, 'index.html'))) return 'index.html';
  const pages = fs.readdirSync(dir).filter((f) => f.endsWith('.html'));
  if (pages.length !== 1) fail(`${dir} holds no page (index.html); run ./rubble web first`);
  return pages[0];
}

// ------------------------------------------------------------------ the touches

// The bot's play of one level in the native game, recorded in the input format: frames at
// 1/60 s from the engine's first frame, pixels from the bottom left.
function botTouches(game, sets) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'rubble-web-test-'));
  const record = path.join(data, 'touches.txt');
  const args = ['--headless', '--autoplay', '1', '--data-dir', data, '--record', record];
  for (const [k, v] of Object.entries(sets)) args.push('--set-int', `${k}=${v}`);
  const out = execFileSync(game, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
  const line = out.split('\n').find((l) => l.startsWith('level '));
  if (!line || !line.includes(': won')) fail(`the bot did not win the level in the native game: ${out.trim()}`);
  const touches = [];
  for (const raw of fs.readFileSync(record, 'utf8').split('\n')) {
    const l = raw.replace(/#.*/, '').trim();
    if (!l) continue;
    const [frame, kind, x, y] = l.split(/\s+/);
    if (kind === 'down' || kind === 'move' || kind === 'up') {
      touches.push({ frame: Number(frame), at: Number(frame) * kBotFrameSeconds, kind, x: Number(x), y: Number(y) });
    } else if (kind === 'time' && Math.abs(Number(x) - kBotFrameSeconds) > 1e-6) {
      // The page is given one frame time for the whole run.
      fail(`the bot's recording changes its frame time, which this test cannot play: "${l}"`);
    } else if (kind !== 'end' && kind !== 'time') {
      fail(`the bot's recording has an event this test cannot play: "${l}"`);
    }
  }
  fs.rmSync(data, { recursive: true, force: true });
  return { touches, line };
}

// Reads the running game through the page's window.rubble (and the game's exports on Module);
// undefined until the game has started.
async function probe(page, expr) {
  return page.evaluate(`(() => { const r = window.rubble, M = window.Module; return r && r.ready ? (${expr}) : undefined; })()`);
}

async function waitForGame(page, what, timeoutMs = 180000) {
  const start = Date.now();
  for (;;) {
    const seconds = await probe(page, 'M._rubble_game_seconds()');
    if (typeof seconds === 'number' && seconds >= 0) return;
    if (Date.now() - start > timeoutMs) fail(`${what}: the game did not start within ${timeoutMs / 1000} s`);
    await sleep(100);
  }
}

// The bot's pixels (origin bottom left, y up, on the native game's screen) to the page's CSS
// pixels over the canvas. The browser game's screen is the canvas in CSS pixels, so at the
// bot's own size this is only the flip of y.
async function canvasMapping(page) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { left: r.left, top: r.top, sx: r.width / kBotScreen.width, sy: r.height / kBotScreen.height, h: kBotScreen.height };
}

// Plays `touches` by the game's own clock: each goes to the browser as a real touch once the
// game has run as long as the bot's game had when it made it. The bot made them in separate
// frames, and so must they arrive: a press and the first move of a drag read in one slow
// frame would start the drag where the finger already is, and the shot would go astray.
async function playTouches(page, touches, onTouch) {
  const cdp = await page.createCDPSession();
  const map = await canvasMapping(page);
  const t0 = await probe(page, 'M._rubble_game_seconds()');
  let sentInFrame = -1;
  for (const t of touches) {
    for (;;) {
      const now = (await probe(page, 'M._rubble_game_seconds()')) - t0;
      if (now >= t.at && (await probe(page, 'r.frame()')) > sentInFrame) break;
      await sleep(Math.min(50, Math.max(1, (t.at - now) * 500)));
    }
    sentInFrame = await probe(page, 'r.frame()');
    const point = { x: map.left + t.x * map.sx, y: map.top + (map.h - t.y) * map.sy, id: 1 };
    const type = t.kind === 'down' ? 'touchStart' : t.kind === 'move' ? 'touchMove' : 'touchEnd';
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: t.kind === 'up' ? [] : [point] });
    if (onTouch) onTouch(t);
  }
  await cdp.detach();
}

// Plays `touches` in the very frames the bot made them. The page runs every frame at the bot's
// fixed frame time (?frame-time) and stops before the first touch's frame (?hold-at); each
// touch is sent while its frame is held, then the stop moves on to the next one. A touch is
// queued in the page once the browser has acknowledged it, so the released frame reads it.
async function playTouchesInFrames(page, touches) {
  const cdp = await page.createCDPSession();
  const map = await canvasMapping(page);
  for (let i = 0; i < touches.length; ) {
    const frame = touches[i].frame;
    let now;
    while ((now = await probe(page, 'r.frame()')) < frame) await sleep(2);
    if (now !== frame) fail(`the game ran on to frame ${now} past the hold before frame ${frame}`);
    for (; i < touches.length && touches[i].frame === frame; ++i) {
      const t = touches[i];
      const point = { x: map.left + t.x * map.sx, y: map.top + (map.h - t.y) * map.sy, id: 1 };
      const type = t.kind === 'down' ? 'touchStart' : t.kind === 'move' ? 'touchMove' : 'touchEnd';
      await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: t.kind === 'up' ? [] : [point] });
    }
    await probe(page, `r.holdAt(${i < touches.length ? touches[i].frame : -1})`);
  }
  await cdp.detach();
}

async function waitForPref(page, key, value, timeoutMs) {
  const start = Date.now();
  for (;;) {
    const v = await probe(page, `r.pref(${JSON.stringify(key)})`);
    if (v === value) return true;
    if (Date.now() - start > timeoutMs) return false;
    await sleep(100);
  }
}

async function waitForSaves(page) {
  const start = Date.now();
  while (!(await probe(page, 'M._rubble_saves_settled() === 1'))) {
    if (Date.now() - start > 10000) fail("the progress did not reach the browser's storage within 10 s");
    await sleep(50);
  }
}

// ------------------------------------------------------------------ the browser

async function openBrowser(o, lang) {
  const args = ['--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', `--lang=${lang}`];
  // Chromium's sandbox needs user namespaces, which containers and root do not give.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: o.chromium, headless: true, args, protocolTimeout: 300000 });
}

// `where`: the browser, or one of its separate profiles.
async function openPage(where, url, viewport, lang, log) {
  const page = await where.newPage();
  await page.setViewport({ ...viewport, isMobile: true, hasTouch: true });
  await page.evaluateOnNewDocument((l) => {
    Object.defineProperty(navigator, 'language', { get: () => l });
    Object.defineProperty(navigator, 'languages', { get: () => [l] });
  }, lang);
  // Every animation frame by the browser's own clock, and how long its callbacks (the game's
  // frame) took, once window.rubbleTiming is set.
  await page.evaluateOnNewDocument(() => {
    window.rubbleFrames = [];
    window.rubbleWork = [];
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) =>
      raf((t) => {
        const begin = performance.now();
        cb(t);
        if (!window.rubbleTiming) return;
        window.rubbleFrames.push(t);
        window.rubbleWork.push(performance.now() - begin);
      });
  });
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  await page.goto(url, { waitUntil: 'load', timeout: 180000 });
  return page;
}

function showLog(log) {
  for (const l of log.slice(-40)) console.error(`  page: ${l}`);
}

// ------------------------------------------------------------------ the runs

// The native game's default screen, on which the bot plays; the page is given the same size.
const kBotScreen = { width: 540, height: 960 };
const kPhone = { ...kBotScreen, deviceScaleFactor: 1 };
// Each frame of a headless run, where the bot plays.
const kBotFrameSeconds = 1 / 60;

async function playLevelOneAndReload(o, url) {
  const { touches, line } = botTouches(o.game, {});
  console.log(`web-test: the bot's touches from the native game (${line.trim()}): ${touches.length} events`);
  if (!touches.length || touches[0].frame < 1) fail("the bot's recording has no touch after the game's first frame");
  const browser = await openBrowser(o, 'en-US');
  const log = [];
  try {
    // The bot's frames, the bot's seed, a fresh profile as the bot's was: nothing of the
    // browser's own timing reaches the game, so a loss is a fault, not bad luck.
    const page = await openPage(browser, `${url}?frame-time=${kBotFrameSeconds}&hold-at=${touches[0].frame}`, kPhone, 'en-US', log);
    await waitForGame(page, 'first load');
    const before = await probe(page, 'r.pref("Progress")');
    if (before > 1) fail(`a fresh browser profile starts at level ${before}`);
    await playTouchesInFrames(page, touches);
    if (!(await waitForPref(page, 'Progress', 2, 60000))) {
      const progress = await probe(page, 'r.pref("Progress")');
      showLog(log);
      fail(`level 1 was not won by the bot's touches, played in the bot's frames ("Progress" reads ${progress} at frame ${await probe(page, 'r.frame()')})`);
    }
    console.log(`web-test: level 1 won by touch in headless Chromium (seen by frame ${await probe(page, 'r.frame()')})`);
    await waitForSaves(page);
    // The page again, as a player opens it: its own frame times, nothing held.
    await page.goto(url, { waitUntil: 'load', timeout: 180000 });
    await waitForGame(page, 'reload');
    const after = await probe(page, 'r.pref("Progress")');
    if (after !== 2) {
      showLog(log);
      fail(`after a reload "Progress" reads ${after}, not 2`);
    }
    console.log('web-test: after a reload "Progress" reads 2');
    await damagedStoreIsKeptAside(page, log);
  } finally {
    await browser.close();
  }
}

// The browser keeps the saves folder as one IndexedDB record per file. A store damaged there
// must be reported, kept aside under its own name and replaced, as on the desktop.
async function damagedStoreIsKeptAside(page, log) {
  const keys = await page.evaluate(
    () =>
      new Promise((done, failed) => {
        const open = indexedDB.open('/data');
        open.onerror = () => failed(new Error(String(open.error)));
        open.onsuccess = () => {
          const db = open.result;
          const files = db.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
          const get = files.get('/data/prefs.sqlite');
          get.onsuccess = () => {
            const entry = get.result;
            entry.contents = new TextEncoder().encode('not a preference store');
            files.put(entry, '/data/prefs.sqlite').onsuccess = () => {
              db.close();
              done('damaged');
            };
          };
        };
      }),
  );
  if (keys !== 'damaged') fail('could not damage the stored file');
  log.length = 0;
  await page.reload({ waitUntil: 'load', timeout: 180000 });
  await waitForGame(page, 'reload after damage');
  await waitForSaves(page);
  const reported = log.some((l) => l.includes('the store is damaged') && l.includes('prefs.sqlite.damaged-'));
  const aside = await page.evaluate(
    () =>
      new Promise((done) => {
        const open = indexedDB.open('/data');
        open.onsuccess = () => {
          const req = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          req.onsuccess = () => done(req.result.filter((k) => String(k).includes('.damaged-')));
        };
      }),
  );
  const progress = await probe(page, 'r.pref("Progress")');
  if (!reported || aside.length !== 1 || progress === 2) {
    showLog(log);
    fail(`a damaged store: reported ${reported}, kept aside ${JSON.stringify(aside)}, "Progress" ${progress}`);
  }
  console.log(`web-test: a damaged store was reported, kept aside as ${aside[0]} and replaced`);
}

// The level of world 1 with the most to break; its number is the stage, as world 1 starts at 1.
const kHeaviest = { Progress: 7, SubProgress: 7, WorldNumber: 1 };

// Where a frame's time goes: the page's main thread (the game's wasm), the GPU thread (which
// draws WebGL, on the CPU without a GPU) and the compositor that puts the canvas on screen.
const kTraceCategories = [
  'toplevel',
  'gpu',
  'cc',
  'viz',
  'blink',
  'v8',
  'devtools.timeline',
  'disabled-by-default-devtools.timeline',
  'disabled-by-default-devtools.timeline.frame',
  'disabled-by-default-gpu.service',
];

async function timeHeaviestLevel(o, url) {
  const { touches, line } = botTouches(o.game, kHeaviest);
  console.log(`web-test: timing ${line.trim()}`);
  const browser = await openBrowser(o, 'en-US');
  const log = [];
  try {
    // The page passes its address's settings to the game as options: --set-int KEY=N.
    const start = Object.entries(kHeaviest).map(([k, v]) => `set-int=${k}=${v}`).join('&');
    const scale = o.sceneScale ? `&scene-scale=${o.sceneScale}` : '';
    const page = await openPage(browser, `${url}?${start}${scale}`, kPhone, 'en-US', log);
    await waitForGame(page, 'first load');
    // Started before the first touch: tracing takes a moment to begin, and the touches' timing
    // must not wait for it.
    if (o.trace) await page.tracing.start({ path: o.trace, categories: kTraceCategories });
    let started = false;
    await playTouches(page, touches, () => {
      if (!started) page.evaluate(() => (window.rubbleTiming = true));
      started = true;
    });
    const won = await waitForPref(page, 'Progress', kHeaviest.Progress + 1, 20000);
    if (o.trace) {
      await page.tracing.stop();
      console.log(`web-test: the browser's trace is in ${o.trace}`);
    }
    const { frames, work } = await page.evaluate(() => ({ frames: window.rubbleFrames, work: window.rubbleWork }));
    const gaps = frames.slice(1).map((t, i) => t - frames[i]);
    if (gaps.length < 10) fail('too few frames were timed');
    const seconds = (frames[frames.length - 1] - frames[0]) / 1000;
    const figures = (list) => {
      const sorted = [...list].sort((a, b) => a - b);
      const at = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))].toFixed(1);
      return `median ${at(0.5)} ms, 99th percentile ${at(0.99)} ms, longest ${sorted[sorted.length - 1].toFixed(1)} ms`;
    };
    console.log(
      `web-test: from the first touch to the ${won ? 'win' : 'end (the level was not won)'}: ${gaps.length} frames in ` +
        `${seconds.toFixed(1)} s, ${(gaps.length / seconds).toFixed(1)} frames per second; between frames ${figures(gaps)}, ` +
        `${gaps.filter((g) => g > 50).length} above 50 ms; the game's own work per frame ${figures(work)}`,
    );
    console.log(`web-test: the 3D scene is drawn at ${Number(await probe(page, 'r.sceneScale ? r.sceneScale() : 1')).toFixed(2)} of the canvas`);
  } finally {
    await browser.close();
  }
}

async function screenshots(o, url) {
  fs.mkdirSync(o.screenshots, { recursive: true });
  const shots = [
    { name: 'phone-360x800-en', viewport: { width: 360, height: 800, deviceScaleFactor: 2 }, lang: 'en-US' },
    { name: 'phone-430x932-en', viewport: { width: 430, height: 932, deviceScaleFactor: 2 }, lang: 'en-US' },
    { name: 'phone-360x800-ja', viewport: { width: 360, height: 800, deviceScaleFactor: 2 }, lang: 'ja' },
  ];
  for (const s of shots) {
    const browser = await openBrowser(o, s.lang);
    const log = [];
    try {
      const page = await openPage(browser, o.sceneScale ? `${url}?scene-scale=${o.sceneScale}` : url, s.viewport, s.lang, log);
      await waitForGame(page, s.name);
      const t0 = await probe(page, 'M._rubble_game_seconds()');
      while ((await probe(page, 'M._rubble_game_seconds()')) - t0 < 4) await sleep(100);
      const file = path.join(o.screenshots, `${s.name}.png`);
      await page.screenshot({ path: file });
      console.log(`web-test: ${file}`);
    } finally {
      await browser.close();
    }
  }
}

const o = parseArgs(process.argv.slice(2));
if (!fs.existsSync(o.game)) fail(`${o.game} is missing: the bot's touches come from the native game`);
const server = await serve(o.page);
const url = `http://127.0.0.1:${server.address().port}/${pageFile(o.page)}`;
console.log(`web-test: serving ${o.page} at ${url}`);
try {
  if (o.screenshots) await screenshots(o, url);
  else if (o.timing) await timeHeaviestLevel(o, url);
  else await playLevelOneAndReload(o, url);
} finally {
  server.close();
}
