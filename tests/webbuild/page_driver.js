// Drives the web build's page in the installed Chromium (headless), for the
// browser test and the web benchmark: a local server for the page, a fresh
// browser profile, and the game's hook (window.pocket, apps/web/pre.js).
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

// Exit status CTest reads as "skipped".
const SKIP = 77;

function skip(why) {
  console.log(`SKIPPED: ${why}`);
  process.exit(SKIP);
}

function fail(why) {
  console.error(`FAILED: ${why}`);
  process.exitCode = 1;
}

// --name value pairs.
function parseArgs(argv) {
  const args = {};
  for (let i = 0; i < argv.length; i++) {
    const m = /^--([a-z-]+)$/.exec(argv[i]);
    if (!m) throw new Error(`unexpected argument ${argv[i]}`);
    const next = argv[i + 1];
    if (next === undefined || next.startsWith('--')) {
      args[m[1]] = true;
    } else {
      args[m[1]] = next;
      i++;
    }
  }
  return args;
}

// The page, Chromium and puppeteer-core; `missing` is told what is missing
// (default: the test is skipped) and does not return.
function checkPrerequisites(args, missing = skip) {
  const page = args.page;
  if (!page || !fs.existsSync(path.join(page, 'index.html')) || !fs.existsSync(path.join(page, 'pocket-order.wasm'))) {
    missing(`the web build is not configured (no page at ${page}); run scripts/web --build-only`);
  }
  let chromium = args.chromium;
  if (!chromium || chromium === 'CHROMIUM-NOTFOUND' || !fs.existsSync(chromium)) {
    missing('Chromium was not found; install Debian\'s chromium (scripts/web does) or set POCKET_CHROMIUM');
  }
  let puppeteer;
  try {
    puppeteer = require('puppeteer-core');
  } catch (e) {
    missing('puppeteer-core is not installed (scripts/web puts it in build-web-deps/node)');
  }
  return { page, chromium, puppeteer };
}

// Serves the page on a free port of 127.0.0.1 with apps/web/serve.py.
async function startServer(serveScript, root) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pocket-web-serve-'));
  const portFile = path.join(dir, 'port');
  const server = childProcess.spawn('python3', [serveScript, '--root', root, '--port', '0', '--quiet', '--port-file', portFile],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  const deadline = Date.now() + 10000;
  while (!fs.existsSync(portFile)) {
    if (server.exitCode !== null || Date.now() > deadline) throw new Error('the page server did not start');
    await sleep(50);
  }
  const port = fs.readFileSync(portFile, 'utf8').trim();
  return {
    url: `http://127.0.0.1:${port}/`,
    stop() {
      server.kill();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Chromium, headless, on a profile of its own that is removed afterwards.
async function launchBrowser(puppeteer, chromium, viewport) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'pocket-web-chromium-'));
  const args = [
    '--headless',
    '--disable-gpu',
    // WebGL2 through SwiftShader (--use-gl=swiftshader alone has no WebGL).
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--autoplay-policy=no-user-gesture-required',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    `--user-data-dir=${profile}`,
    `--window-size=${viewport.width},${viewport.height}`,
  ];
  // Chromium's sandbox refuses to start as root; anyone else keeps it.
  if (typeof process.geteuid === 'function' && process.geteuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: false,  // --headless is in args, as given
    args,
    defaultViewport: viewport,
  });
  return {
    browser,
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Waits until `probe` returns something truthy (checked every 100 ms).
async function waitFor(what, probe, timeoutMs = 60000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`timed out after ${timeoutMs / 1000} s waiting for ${what}`);
    await sleep(100);
  }
}

// One dump line: depth, type, "picture or text", shown flag and centre.
function parseDump(text) {
  const nodes = [];
  for (const line of text.split('\n')) {
    const m = /^(\d+) (\S+) "((?:[^"\\]|\\.)*)" .* shown=([01]) box=(\S+) center=(-?[\d.]+),(-?[\d.]+)/.exec(line);
    if (!m) continue;
    nodes.push({ depth: +m[1], type: m[2], text: m[3], shown: m[4] === '1', x: +m[6], y: +m[7] });
  }
  return nodes;
}

function shownNodes(dump, text) {
  return parseDump(dump).filter((n) => n.shown && n.text === text);
}

// The page's game: scene dumps, taps in scene pixels, the hook's figures.
class GamePage {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on('pageerror', (e) => this.errors.push(e.message));
    page.on('console', (m) => {
      // Failed requests are reported with their address below.
      if (m.type() === 'error' && !/^Failed to load resource/.test(m.text())) this.errors.push(m.text());
    });
    page.on('response', (r) => {
      if (r.status() >= 400) this.errors.push(`${r.url()}: HTTP ${r.status()}`);
    });
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: 'load' });
  }

  async reload() {
    await this.page.reload({ waitUntil: 'load' });
  }

  async hookReady() {
    return this.page.evaluate(() => !!(window.pocket && window.Module && Module.calledRun));
  }

  async dump() {
    return this.page.evaluate(() => window.pocket.dump());
  }

  async stats() {
    return this.page.evaluate(() => window.pocket.stats());
  }

  async storage() {
    return this.page.evaluate(() => window.pocket.storage());
  }

  async readDataFile(name) {
    const bytes = await this.page.evaluate((n) => window.pocket.readDataFile(n), name);
    return bytes ? Buffer.from(bytes) : null;
  }

  async listDataFiles() {
    return this.page.evaluate(() => window.pocket.listDataFiles());
  }

  // Waits for a shown node showing `text` and returns it.
  async waitForShown(text, timeoutMs) {
    return waitFor(`"${text}" on screen`, async () => {
      if (!(await this.hookReady())) return null;
      return shownNodes(await this.dump(), text)[0] || null;
    }, timeoutMs);
  }

  async waitForMainMenu(timeoutMs = 90000) {
    await waitFor('the main menu', async () => {
      if (!(await this.hookReady())) return false;
      return (await this.stats()).firstMenuFrameMs > 0;
    }, timeoutMs);
    return this.waitForShown('Login_Btn_Play.png', 10000);
  }

  // Scene pixels (origin bottom-left, y up) to the page's CSS pixels, with
  // the letterbox the canvas shows the scene in.
  async toPage(x, y) {
    return this.page.evaluate((sx, sy) => {
      const s = window.pocket.stats();
      const r = Module.canvas.getBoundingClientRect();
      const scale = Math.min(r.width / s.viewWidth, r.height / s.viewHeight);
      const left = r.left + (r.width - s.viewWidth * scale) / 2;
      const top = r.top + (r.height - s.viewHeight * scale) / 2;
      return { x: left + sx * scale, y: top + (s.viewHeight - sy) * scale };
    }, x, y);
  }

  async tap(x, y) {
    const p = await this.toPage(x, y);
    await this.page.mouse.move(p.x, p.y);
    await this.page.mouse.down();
    await sleep(50);
    await this.page.mouse.up();
  }

  // Waits until a node showing `text` stands still (dialogs slide in) and
  // returns it.
  async waitForSteady(text, timeoutMs) {
    let last = await this.waitForShown(text, timeoutMs);
    return waitFor(`"${text}" to stand still`, async () => {
      await sleep(250);
      const now = shownNodes(await this.dump(), text)[0];
      const steady = now && now.x === last.x && now.y === last.y;
      if (now) last = now;
      return steady ? now : null;
    }, timeoutMs);
  }

  // Waits until the node showing `text` has not moved for `stillMs`.
  async waitForStill(text, stillMs, timeoutMs) {
    let last = null;
    let since = Date.now();
    return waitFor(`"${text}" to come to rest`, async () => {
      const now = shownNodes(await this.dump(), text)[0];
      const key = now ? `${now.x},${now.y}` : '';
      if (key !== last) {
        last = key;
        since = Date.now();
      }
      return now && Date.now() - since >= stillMs ? now : null;
    }, timeoutMs);
  }

  async waitForGone(text, timeoutMs) {
    return waitFor(`"${text}" to leave the screen`,
      async () => shownNodes(await this.dump(), text).length === 0, timeoutMs);
  }

  // A finger instead of the mouse (the viewport has touch).
  async touch(x, y) {
    const p = await this.toPage(x, y);
    await this.page.touchscreen.touchStart(p.x, p.y);
    await sleep(50);
    await this.page.touchscreen.touchEnd();
  }

  async tapShown(text, timeoutMs, how = 'mouse') {
    const node = await this.waitForSteady(text, timeoutMs);
    if (how === 'touch') {
      await this.touch(node.x, node.y);
    } else {
      await this.tap(node.x, node.y);
    }
    return node;
  }

  // A drag through scene points with the button down, a little apart in time.
  async drag(points, stepMs = 20) {
    let p = await this.toPage(points[0].x, points[0].y);
    await this.page.mouse.move(p.x, p.y);
    await this.page.mouse.down();
    for (const point of points.slice(1)) {
      await sleep(stepMs);
      p = await this.toPage(point.x, point.y);
      await this.page.mouse.move(p.x, p.y);
    }
    await sleep(80);
    await this.page.mouse.up();
  }

  async screenshot(file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }
}

// The profile record's fields the test reads (user.dat, little-endian).
function readProfile(bytes) {
  if (!bytes || bytes.length !== 7568) return null;
  return {
    level1Stars: bytes.readInt8(0),
    coins: bytes.readInt32LE(1056),
    lives: bytes.readUInt32LE(1060),
    nextLifeTime: bytes.readUInt32LE(1064),
    dayRewardTime: bytes.readUInt32LE(1072),
    dayRewardIndex: bytes.readUInt32LE(1076),
    soundMuted: bytes.readUInt8(1088),
    musicMuted: bytes.readUInt8(1089),
  };
}

// The record without lastFrameTime (its last four bytes), which every frame moves.
function profileWithoutFrameTime(bytes) {
  return bytes ? bytes.subarray(0, 7564) : null;
}

module.exports = {
  SKIP, skip, fail, parseArgs, checkPrerequisites, startServer, launchBrowser, sleep, waitFor,
  parseDump, shownNodes, GamePage, readProfile, profileWithoutFrameTime,
};
