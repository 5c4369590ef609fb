#!/usr/bin/env node
// The browser build's tests: build/web served on 127.0.0.1, played in Chromium through
// Playwright as a phone would (touch, pixel ratio 3). Prints one line per test, the figures,
// and "N passed, N failed"; exits 1 when a test failed.
// usage: node tests/web/run.js SITE_DIR [--native GAME_BINARY] [--shots DIR] [--only NAME]
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { execFileSync, spawn } = require('child_process');
const { chromium } = require('playwright-core');

const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv[i + 1] : undefined;
};
const site = path.resolve(argv[0] || 'build/web');
const native = option('--native');
const shots = option('--shots') || path.join(os.tmpdir(), 'cubeslayer-web-shots');
const only = option('--only');
fs.mkdirSync(shots, { recursive: true });

// --- serving the site -------------------------------------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
function serve(root) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name.endsWith('/') ? name + 'index.html' : name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- the browser ------------------------------------------------------------------------------
function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}
const phone = { viewport: { width: 780, height: 360 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// Fights in the software renderer are slow at 2340 x 1080: the playing tests use the phone's
// shape at one pixel per point.
const smallPhone = { ...phone, deviceScaleFactor: 1 };

// One profile folder per test that needs its saves kept; a reload or a restart reuses it.
async function openProfile(dir, device = phone) {
  return chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), headless: true, ...device });
}

// A page that notes its console lines, page errors and the game's JSON lines.
function watch(page) {
  const seen = { console: [], errors: [], json: [] };
  page.on('console', (m) => {
    const text = m.text();
    seen.console.push({ type: m.type(), text, at: Date.now() });
    if (text.startsWith('{')) try { seen.json.push(JSON.parse(text)); } catch (e) { /* not one of the game's */ }
  });
  page.on('pageerror', (e) => seen.errors.push(String(e.message || e)));
  page.on('crash', () => seen.errors.push('the page crashed'));
  return seen;
}

async function play(page, base, query = '') {
  const seen = watch(page);
  await page.goto(base + '/' + query);
  await page.waitForFunction(() => window.Module && Module.frames && Module.frames.count > 2, null, { timeout: 60000 });
  return seen;
}

async function waitFor(what, test, timeoutMs, stepMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

// The state line the game prints when the page stops it (?print-hash, then Module._cubeslayer_quit),
// once `ready` holds.
async function stopForState(page, seen) {
  await page.evaluate(() => Module._cubeslayer_quit());
  return waitFor('the state line', () => seen.json.find((j) => 'hash' in j && 'gold' in j), 60000);
}

// The state on the home screen (its start advert up) of a fresh load of `query`.
async function homeState(page, base) {
  const seen = await play(page, base, '?print-hash');
  await waitFor('the home screen', () => findCloseButton(page), 60000, 500);
  return stopForState(page, seen);
}

// --- pictures ---------------------------------------------------------------------------------
// The canvas's pixels, read right after a frame is drawn (WebGL clears its picture once shown).
async function canvasPixels(page) {
  return page.evaluate(() => new Promise((resolve) => {
    const previous = Module.postMainLoop;
    Module.postMainLoop = function () {
      previous();
      Module.postMainLoop = previous;
      const c = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = c.width;
      copy.height = c.height;
      const g = copy.getContext('2d');
      g.drawImage(c, 0, 0);
      const d = g.getImageData(0, 0, c.width, c.height).data;
      // Every 7th pixel is enough to tell a picture from a flat colour and to find a button.
      const out = [];
      for (let i = 0; i < d.length; i += 28) out.push(d[i], d[i + 1], d[i + 2]);
      resolve({ width: c.width, height: c.height, step: 7, rgb: out });
    };
  }));
}

function colourCount(pixels) {
  const colours = new Set();
  for (let i = 0; i < pixels.rgb.length; i += 3)
    colours.add((pixels.rgb[i] >> 3) << 10 | (pixels.rgb[i + 1] >> 3) << 5 | (pixels.rgb[i + 2] >> 3));
  return colours.size;
}

// The centre, in page points, of the pixels of one colour inside a part of the canvas, or null
// when there are few of them. `where(x, y)` takes fractions of the canvas.
async function findPatch(page, colour, where) {
  const p = await canvasPixels(page);
  let sx = 0, sy = 0, n = 0;
  for (let k = 0; k < p.rgb.length / 3; ++k) {
    const px = (k * p.step) % p.width, py = Math.floor((k * p.step) / p.width);
    if (colour(p.rgb[3 * k], p.rgb[3 * k + 1], p.rgb[3 * k + 2]) && where(px / p.width, py / p.height)) {
      sx += px;
      sy += py;
      ++n;
    }
  }
  if (n < 20) return null;
  const ratio = await page.evaluate(() => window.devicePixelRatio);
  return { x: sx / n / ratio, y: sy / n / ratio };
}
// The start advert's red close button, top right.
const findCloseButton = (page) =>
  findPatch(page, (r, g, b) => r > 180 && g < 90 && b < 100, (x, y) => x > 0.5 && y < 1 / 3);
// The daily reward's green CLAIM button, in the lower half.
const findClaimButton = (page) =>
  findPatch(page, (r, g, b) => g > 150 && r < 90 && b < 130, (x, y) => y > 0.5 && x > 0.2 && x < 0.8);

// --- touch through the DevTools protocol: fingers that stay down together ---------------------
async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// --- the tests --------------------------------------------------------------------------------
const results = [];
const figures = [];
async function test(name, body) {
  if (only && !new RegExp(only).test(name)) return;
  const start = Date.now();
  try {
    await body();
    results.push({ name, ok: true });
    console.log(`PASS ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e && e.message ? e.message : e}`);
  }
}
function expect(condition, what) {
  if (!condition) throw new Error(what);
}
function figure(name, value, limit, unit) {
  figures.push({ name, value, limit, unit });
}

function shaderTrouble(lines) {
  return lines.filter((l) => /shader|glsl|program.*link|compile.*fail/i.test(l.text) && /error|fail/i.test(l.text));
}

(async () => {
  const server = await serve(site);
  const base = `http://127.0.0.1:${server.address().port}`;
  const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'cubeslayer-web-'));
  const profile = (name) => path.join(temp, name);
  console.log(`browser tests: ${site} on ${base}, Chromium ${chromiumPath()}`);

  // Download size: what a browser fetches, each file gzip-compressed as a static host serves it.
  let gzipBytes = 0;
  for (const f of ['index.html', 'cubeslayer.js', 'cubeslayer.wasm', 'cubeslayer.data'])
    gzipBytes += zlib.gzipSync(fs.readFileSync(path.join(site, f)), { level: 9 }).length;
  figure('download (gzip)', gzipBytes / 1e6, 3, 'MB');

  let home = null; // the first test's page, kept for the next two
  await test('the page loads with no page error, abort or shader error', async () => {
    const context = await openProfile(profile('home'));
    const page = context.pages()[0] || await context.newPage();
    const seen = await play(page, base, '');
    home = { context, page, seen };
    const first = await page.evaluate(() => Module.frames.first);
    figure('first frame after navigation', first / 1000, 1.5, 's');
    await page.waitForTimeout(3000);
    expect(seen.errors.length === 0, 'page errors: ' + seen.errors.join('; '));
    const aborted = seen.console.filter((l) => /abort|RuntimeError|unreachable/i.test(l.text));
    expect(aborted.length === 0, 'the game stopped: ' + aborted.map((l) => l.text).join('; '));
    const shaders = shaderTrouble(seen.console);
    expect(shaders.length === 0, 'shader errors: ' + shaders.map((l) => l.text).join('; '));
    expect(await page.evaluate(() => document.getElementById('loading').style.display === 'none'),
           'the loading bar is still up after the first frame');
  });

  await test('a tap closes the start advert', async () => {
    expect(home, 'no page from the first test');
    const { page } = home;
    const button = await waitFor('the start advert', () => findCloseButton(page), 30000, 500);
    // From the first frame after the splash to the first frame of the home screen's scene.
    const scenes = await page.evaluate(() => Module.frames.scenes);
    const after = scenes.findIndex((s) => /splash/i.test(s.name)) + 1;
    const game = scenes.findIndex((s, i) => i >= after && s.name === 'Game');
    if (after > 0 && after < scenes.length && game >= 0)
      figure('home screen drawn after the splash ends', (scenes[game].at - scenes[after].at) / 1000, 0.5, 's');
    else
      console.log('scenes seen: ' + scenes.map((s) => s.name).join(', '));
    await page.screenshot({ path: path.join(shots, 'advert.png') });
    await page.touchscreen.tap(button.x, button.y);
    await waitFor('the advert to close', async () => !(await findCloseButton(page)), 10000, 300);
  });

  await test('the home screen is a picture, not one flat colour', async () => {
    expect(home, 'no page from the first test');
    const { page, context } = home;
    await page.waitForTimeout(1000);
    await page.screenshot({ path: path.join(shots, 'home.png') });
    const pixels = await canvasPixels(page);
    expect(pixels.width === 2340 && pixels.height === 1080,
           `the canvas is ${pixels.width} x ${pixels.height} pixels, not the phone's 2340 x 1080`);
    const colours = colourCount(pixels);
    expect(colours > 50, `only ${colours} colours on the home screen`);
    await context.close();
    home = null;
  });

  await test('gold claimed on the home screen survives a reload and a browser restart', async () => {
    let context = await openProfile(profile('claim'), smallPhone);
    let page = context.pages()[0] || await context.newPage();
    const seen = await play(page, base, '?print-hash');
    const close = await waitFor('the start advert', () => findCloseButton(page), 60000, 500);
    await page.touchscreen.tap(close.x, close.y);
    const claim = await waitFor('the daily reward', () => findClaimButton(page), 20000, 500);
    await page.touchscreen.tap(claim.x, claim.y);
    await page.waitForTimeout(3000); // the coins fly to the counter
    const claimed = await stopForState(page, seen);
    const reloaded = await homeState(page, base);
    await context.close();
    context = await openProfile(profile('claim'), smallPhone);
    page = context.pages()[0] || await context.newPage();
    const restarted = await homeState(page, base);
    await context.close();
    expect(claimed.gold > 0, 'no gold after the claim');
    for (const later of [reloaded, restarted])
      expect(later.gold === claimed.gold, `gold ${later.gold} after a new load, ${claimed.gold} when claimed`);
  });

  await test('two fingers move and turn the player in a fight', async () => {
    const fight = '?fight-test=Angry_Flower&level=1&seed=3&print-hash';
    // A first start's profile: the fight must still take the fingers, not wait for a mouse.
    const context = await openProfile(profile('fight'), smallPhone);
    const page = context.pages()[0] || await context.newPage();
    let seen = await play(page, base, fight);
    await page.waitForFunction(() => Module.frames.count > 20, null, { timeout: 60000 });
    await page.waitForTimeout(3000);
    const still = await stopForState(page, seen);
    seen = await play(page, base, fight);
    // The home screen's buttons stay up for the fight's first moments.
    await page.waitForFunction(() => Module.frames.count > 20, null, { timeout: 60000 });
    await page.waitForTimeout(3000);
    const cdp = await context.newCDPSession(page);
    const w = 780, h = 360;
    let pad = { id: 0, x: w * 0.2, y: h * 0.7 }, look = { id: 1, x: w * 0.6, y: h * 0.5 };
    await touch(cdp, 'touchStart', [pad]);
    await touch(cdp, 'touchStart', [pad, look]);
    for (let i = 0; i < 40; ++i) {
      pad = { ...pad, y: Math.max(h * 0.45, pad.y - 4) };
      look = { ...look, x: look.x + 3 };
      await touch(cdp, 'touchMove', [pad, look]);
      await page.waitForTimeout(40);
    }
    // Held where they are for a hundred frames more.
    const held = await page.evaluate(() => Module.frames.count + 100);
    await page.waitForFunction((n) => Module.frames.count > n, held, { timeout: 90000 });
    await page.screenshot({ path: path.join(shots, 'fight.png') });
    await touch(cdp, 'touchEnd', []);
    const moved = await stopForState(page, seen);
    await context.close();
    const [a, b] = [still.playerPosition, moved.playerPosition];
    const distance = Math.hypot(b[0] - a[0], b[2] - a[2]);
    const turn = Math.abs(((moved.playerYaw - still.playerYaw + 540) % 360) - 180);
    expect(distance > 0.5, `the player moved ${distance.toFixed(2)} m`);
    expect(turn > 5, `the player turned ${turn.toFixed(1)} degrees`);
  });

  await test('on a desktop browser a click in a fight locks the pointer for mouse look', async () => {
    const context = await openProfile(profile('mouse'), { viewport: { width: 780, height: 360 }, deviceScaleFactor: 1 });
    const page = context.pages()[0] || await context.newPage();
    const seen = await play(page, base, '?fight-test=Angry_Flower&level=1&seed=3');
    await page.waitForFunction(() => Module.frames.count > 40, null, { timeout: 60000 });
    const before = await page.evaluate(() => !!document.pointerLockElement);
    // A person's click: the button is down for a few frames.
    await page.mouse.move(500, 150);
    await page.mouse.down();
    await page.waitForTimeout(300);
    await page.mouse.up();
    const locked = await waitFor('the pointer lock', () => page.evaluate(() => !!document.pointerLockElement), 5000, 100)
      .catch(() => false);
    await page.screenshot({ path: path.join(shots, 'mouse-look.png') });
    await context.close();
    expect(!before, 'the pointer was locked before any click');
    expect(locked, 'a click in the fight did not lock the pointer');
    expect(seen.errors.length === 0, 'page errors: ' + seen.errors.join('; '));
  });

  let won = null;
  await test('the bot reaches and wins level 1', async () => {
    const context = await openProfile(profile('saves'), smallPhone);
    const page = context.pages()[0] || await context.newPage();
    const seen = await play(page, base, '?autoplay&levels=1-1&seed=5');
    won = await waitFor('the bot\'s level-1 line', () => seen.json.find((j) => j.level === 1 && 'result' in j), 300000, 500);
    await page.screenshot({ path: path.join(shots, 'bot.png') });
    await page.waitForTimeout(2000); // the saves reach IndexedDB
    await context.close();
    expect(won.result === 'won', 'the bot lost level 1: ' + JSON.stringify(won));
  });

  await test('gold and stars survive a reload and a browser restart', async () => {
    expect(won, 'no won level from the bot test');
    let context = await openProfile(profile('saves'), smallPhone);
    let page = context.pages()[0] || await context.newPage();
    const first = await homeState(page, base);
    const again = await homeState(page, base);
    await context.close();
    context = await openProfile(profile('saves'), smallPhone);
    page = context.pages()[0] || await context.newPage();
    const restarted = await homeState(page, base);
    await context.close();
    const gold = won.gold_total;
    expect(first.gold >= gold, `gold after the reload ${first.gold}, the bot ended with ${gold}`);
    expect(first.unlockedLevel >= 1, `level 2 is not open after the reload (unlocked index ${first.unlockedLevel})`);
    expect(first.stars.some((mask) => mask > 0), 'no stars after the reload');
    for (const later of [again, restarted])
      expect(later.gold === first.gold && JSON.stringify(later.stars) === JSON.stringify(first.stars),
             `a second load shows gold ${later.gold}, stars ${later.stars}; the first ${first.gold}, ${first.stars}`);
  });

  for (const [w, h] of [[780, 360], [360, 780]]) {
    await test(`a ${w * 3} x ${h * 3} phone at pixel ratio 3 gets the whole screen`, async () => {
      const context = await openProfile(profile(`layout-${w}`), { ...phone, viewport: { width: w, height: h } });
      const page = context.pages()[0] || await context.newPage();
      const seen = await play(page, base, '');
      // The home screen is up once its start advert shows.
      await waitFor('the start advert', () => findCloseButton(page), 30000, 500).catch(() => null);
      await page.screenshot({ path: path.join(shots, `layout-${w * 3}x${h * 3}.png`) });
      const pixels = await canvasPixels(page);
      const css = await page.evaluate(() => {
        const r = document.getElementById('canvas').getBoundingClientRect();
        return { w: r.width, h: r.height };
      });
      await context.close();
      expect(pixels.width === w * 3 && pixels.height === h * 3,
             `the canvas has ${pixels.width} x ${pixels.height} pixels`);
      expect(Math.abs(css.w - w) < 1 && Math.abs(css.h - h) < 1, `the canvas covers ${css.w} x ${css.h} of ${w} x ${h}`);
      expect(colourCount(pixels) > 50, 'the screen is nearly one colour');
      expect(seen.errors.length === 0, 'page errors: ' + seen.errors.join('; '));
    });
  }

  // The game's own tour of its screens (--layout-check) at the phone's real canvas size: a
  // line per screen with what its layout check found.
  for (const [w, h] of [[780, 360], [360, 780]]) {
    await test(`every screen lays out without overlap or cut-off on a ${w * 3} x ${h * 3} phone`, async () => {
      const context = await openProfile(profile(`tour-${w}`), { ...phone, viewport: { width: w, height: h } });
      const page = context.pages()[0] || await context.newPage();
      const seen = await play(page, base, '?layout-check&ads=off&analytics=off&seed=3');
      const end = await waitFor('the end of the screen tour', () => seen.json.find((j) => 'layout_screens' in j), 120000, 500);
      await page.screenshot({ path: path.join(shots, `tour-last-${w * 3}x${h * 3}.png`) });
      await context.close();
      const screens = seen.json.filter((j) => 'layout' in j);
      expect(screens.length === end.layout_screens && screens.length >= 10, `${screens.length} screens checked`);
      const faults = [];
      for (const s of screens) {
        if (s.width !== w * 3 || s.height !== h * 3) faults.push(`${s.layout} checked at ${s.width} x ${s.height}`);
        if (!s.shown) faults.push(`${s.layout} did not open`);
        if (s.buttons < 2) faults.push(`${s.layout} shows ${s.buttons} buttons`);
        for (const problem of s.problems) faults.push(`${s.layout}: ${problem}`);
      }
      expect(faults.length === 0 && end.layout_problems === 0, faults.slice(0, 8).join('; ') || `${end.layout_problems} problems`);
      for (const name of ['home', 'levels', 'mission', 'fight', 'pause', 'victory', 'defeat'])
        expect(screens.some((s) => s.layout === name), `no ${name} screen in the tour`);
      expect(seen.errors.length === 0, 'page errors: ' + seen.errors.join('; '));
    });
  }

  // The level-1 fight's frame period at 1280 x 720, in the browser and in the native window, one
  // after the other on this machine: a figure, not a test. The ratio is taken on one software
  // renderer, Mesa's llvmpipe (Chromium draws through it with ANGLE's GL back end); Chromium's
  // own SwiftShader, what a plain headless Chromium uses, is shown beside it.
  if (native) {
    try {
      const swiftShader = await browserFightPeriod(base, profile('period-swiftshader'), []);
      const llvmpipe = await browserFightPeriod(base, profile('period-llvmpipe'), sameRendererAsNative);
      const nativePeriod = await nativeFightPeriod(native);
      figure('level-1 fight frame period, browser on SwiftShader (1280 x 720)', swiftShader, null, 'ms');
      figure('level-1 fight frame period, browser on llvmpipe (1280 x 720)', llvmpipe, null, 'ms');
      figure(`level-1 fight frame period, native window on llvmpipe (1280 x 720, ${path.basename(path.dirname(native))} build)`,
             nativePeriod, null, 'ms');
      figure('level-1 fight frame period, browser / native, both on llvmpipe', llvmpipe / nativePeriod, 1.5, 'x');
    } catch (e) {
      console.log('frame period not measured: ' + e.message);
    }
  }

  server.close();
  fs.rmSync(temp, { recursive: true, force: true });
  console.log('figures:');
  for (const f of figures) {
    const shown = typeof f.value === 'number' ? f.value.toFixed(f.unit === 'ms' ? 1 : 2) : f.value;
    const limit = f.limit == null ? '' : ` (goal: at most ${f.limit} ${f.unit}; ${f.value <= f.limit ? 'met' : 'NOT MET'})`;
    console.log(`  ${f.name}: ${shown} ${f.unit}${limit}`);
  }
  const passed = results.filter((r) => r.ok).length, failed = results.length - passed;
  console.log(`screenshots in ${shots}`);
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})().catch((e) => {
  console.log('browser tests stopped: ' + (e.stack || e));
  console.log('0 passed, 1 failed');
  process.exit(1);
});

const levelOneFight = ['fight-test', 'Angry_Flower', 'level', '1', 'seed', '3'];

// Chromium's flags that make it draw WebGL through the system's Mesa, as the native window does.
const sameRendererAsNative = ['--use-angle=gl-egl', '--ignore-gpu-blocklist'];

// Milliseconds between the frames the page drew over 6 s of the fight, after its first 60.
async function browserFightPeriod(base, dir, args) {
  const context = await openProfile(dir, { viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1, args });
  const page = context.pages()[0] || await context.newPage();
  const query = '?' + levelOneFight.map((v, i) => (i % 2 ? '=' : i ? '&' : '') + v).join('');
  await play(page, base, query);
  await page.waitForFunction(() => Module.frames.count > 60, null, { timeout: 120000 });
  const from = await page.evaluate(() => [Module.frames.count, performance.now()]);
  await page.waitForTimeout(6000);
  const to = await page.evaluate(() => [Module.frames.count, performance.now()]);
  const renderer = await page.evaluate(() => {
    const g = document.createElement('canvas').getContext('webgl2');
    const info = g && g.getExtension('WEBGL_debug_renderer_info');
    return info ? g.getParameter(info.UNMASKED_RENDERER_WEBGL) : 'unknown';
  });
  await context.close();
  if (args.length && !/llvmpipe/i.test(renderer)) throw new Error(`Chromium drew on ${renderer}, not llvmpipe`);
  return (to[1] - from[1]) / Math.max(1, to[0] - from[0]);
}

// The same fight in the desktop game's window on its own Xvfb: the wall time of 360 frames less
// that of 60 (start-up and shut-down cancel out), per frame.
async function nativeFightPeriod(binary) {
  const run = (frames) => new Promise((resolve, reject) => {
    const data = fs.mkdtempSync(path.join(os.tmpdir(), 'cubeslayer-native-'));
    const start = Date.now();
    const child = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', binary, '--data-dir', data, '--frames',
                                     String(frames), ...levelOneFight.map((v, i) => (i % 2 ? v : '--' + v))],
                        { env: { ...process.env, LIBGL_ALWAYS_SOFTWARE: '1' }, stdio: 'ignore' });
    child.on('exit', (code) => {
      fs.rmSync(data, { recursive: true, force: true });
      if (code === 0) resolve(Date.now() - start);
      else reject(new Error(`the native game exited with ${code}`));
    });
  });
  const short = await run(60), long = await run(360);
  return (long - short) / 300;
}
