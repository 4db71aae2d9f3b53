// The web build played in headless Chromium, as a player would: the main
// menu, which links open a tab, the HTTP client on the browser's fetch, a
// switch, PLAY, the daily reward, the stage
// select, level 1 by a finger, played to its result by dragging the wheel
// and the power bar as the desktop's playtest does, then a reload that must
// find the progress kept (IndexedDB), a save cut short by a
// reload that must leave the old or the new profile, whole, a wider window
// that letterboxes the scene, the back key and a hidden tab. Screenshots of the menu and the table
// go next to the desktop's (--out).
//
//   node browser_test.js --page build-web/web --chromium /usr/bin/chromium \
//        --serve apps/web/serve.py --out build/screenshots
//
// Exits 77 (skipped) with a line saying why when the web build, Chromium or
// puppeteer-core is missing.
'use strict';

const path = require('path');
const driver = require('./page_driver');

const args = driver.parseArgs(process.argv.slice(2));
const { page: pageDir, chromium, puppeteer } = driver.checkPrerequisites(args);
const outDir = args.out || '.';

function check(condition, what) {
  if (!condition) throw new Error(what);
  console.log(`ok: ${what}`);
}

// Level 1 as the desktop's playtest plays it: the shots come from its
// launcher script (tests/playtest/scripts/level1.txt, scene pixels at
// 960 x 640), so a re-tuned level or a change of the table's physics moves
// both together. Each "# shot N: target T ..." line starts a shot; every
// down ... up of one touch after it is one drag (aim, wheel, power bar).
// The moves land on whole CSS pixels here.
function readPlaytestShots(file) {
  const shots = [];
  let shot = null;
  const open = new Map();
  for (const raw of require('fs').readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    const head = /^# shot \d+: target (\d+)/.exec(line);
    if (head) {
      shot = { target: Number(head[1]), drags: [] };
      shots.push(shot);
      continue;
    }
    const event = /^\d+ (down|move|up) (\d+) ([-\d.]+) ([-\d.]+)$/.exec(line);
    if (!event || !shot) continue;
    const [, verb, id, x, y] = event;
    const point = { x: Number(x), y: Number(y) };
    if (verb === 'down') {
      open.set(id, [point]);
    } else if (open.has(id)) {
      open.get(id).push(point);
      if (verb === 'up') {
        shot.drags.push(open.get(id));
        open.delete(id);
      }
    }
  }
  return shots;
}
const kLevel1Shots = readPlaytestShots(path.join(__dirname, '..', 'playtest', 'scripts', 'level1.txt'));
const kWhiteBall = 'Game_Img_Ball009.png';

// Servers of another origin: one that answers without allowing other
// origins, one that takes connections and never answers, and a port that
// nothing listens on.
async function startOtherServers() {
  const http = require('http');
  const net = require('net');
  const listen = (srv) => new Promise((resolve) => srv.listen(0, '127.0.0.1', () => resolve(srv.address().port)));
  const noCors = http.createServer((req, res) => res.end('no cors here'));
  const sockets = [];
  const silent = net.createServer((socket) => sockets.push(socket));
  const closed = net.createServer();
  const noCorsPort = await listen(noCors);
  const silentPort = await listen(silent);
  const closedPort = await listen(closed);
  await new Promise((resolve) => closed.close(resolve));
  return {
    noCorsUrl: `http://127.0.0.1:${noCorsPort}/`,
    silentUrl: `http://127.0.0.1:${silentPort}/`,
    closedPort,
    stop() {
      for (const socket of sockets) socket.destroy();
      noCors.close();
      silent.close();
    },
  };
}

async function main() {
  const server = await driver.startServer(args.serve, pageDir);
  const chrome = await driver.launchBrowser(puppeteer, chromium, { width: 960, height: 640, hasTouch: true });
  let game = null;
  try {
    const page = await chrome.browser.newPage();
    game = new driver.GamePage(page);

    await game.goto(server.url);
    await game.waitForMainMenu();
    const view = await game.stats();
    check(view.viewWidth === 960 && view.viewHeight === 640, `the scene fills the 960 x 640 window (${view.viewWidth} x ${view.viewHeight})`);
    check(await game.readDataFile('user.dat') === null, 'a new player has no profile yet');
    await driver.sleep(500);  // the menu's entrance animation
    await game.screenshot(path.join(outDir, 'web', 'menu.png'));

    // Links: a tab for http and https, nothing for any other scheme.
    const tabs = [];
    chrome.browser.on('targetcreated', (t) => { if (t.type() === 'page') tabs.push(t); });
    await page.evaluate(() => {
      for (const url of ['javascript:alert(1)', 'file:///etc/passwd', 'http://', 'data:text/html,x',
        'https://example.invalid/pocket-order']) {
        window.pocket.showUrl(url);
      }
    });
    await driver.waitFor('a tab for the https link', async () => tabs.some((t) => t.url().includes('example.invalid')), 10000);
    await driver.sleep(300);
    check(tabs.length === 1 && (await game.stats()).linksOpened === 1,
      `only the https link opened a tab (${tabs.map((t) => t.url()).join(', ')})`);
    for (const t of tabs) await (await t.page())?.close();

    // The game's mixer plays into the browser's audio (running once a tap
    // has come, or at once with Chromium's autoplay switch).
    await game.tapShown('Login_Btn_Sound_On.png');
    await game.tapShown('Login_Btn_Sound_0ff.png');
    const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
    check(audio === 'running', `the game's sound plays in the browser (audio ${audio})`);

    // HTTP through the browser's fetch (the time request and web pictures
    // use it): what the engine's client reports for each kind of answer.
    const pageSize = require('fs').statSync(path.join(pageDir, 'index.html')).size;
    const other = await startOtherServers();
    const errorsBefore = game.errors.length;
    try {
      const cases = [
        { what: 'a page of its own server', url: server.url + 'index.html',
          expect: (r) => r.succeeded && r.status === 200 && r.statusLine === 'HTTP/1.1 200 OK' && r.date.endsWith('GMT') && r.bodyBytes === pageSize },
        { what: 'a missing page', url: server.url + 'missing.txt',
          expect: (r) => !r.succeeded && r.status === 404 && r.error === 'status' && r.bodyBytes > 0 },
        { what: 'a body over the cap', url: server.url + 'pocket-order.data', options: { maxBodyBytes: 1000000 },
          expect: (r) => !r.succeeded && r.error === 'too large' && r.bodyBytes === 0 },
        { what: 'an address that is not http', url: 'ftp://127.0.0.1/x',
          expect: (r) => !r.succeeded && r.error === 'invalid url' && r.status === 0 },
        { what: 'a closed port', url: `http://127.0.0.1:${other.closedPort}/`,
          expect: (r) => !r.succeeded && r.error === 'network' && r.status === 0 },
        { what: 'another origin that does not allow it', url: other.noCorsUrl,
          expect: (r) => !r.succeeded && r.error === 'network' && r.status === 0 },
        { what: 'a server that never answers', url: other.silentUrl, options: { timeoutSeconds: 1 },
          expect: (r) => !r.succeeded && r.error === 'timeout' && r.status === 0 },
        { what: 'a request cancelled at once', url: server.url + 'index.html', options: { cancelAfterMs: 0 },
          expect: (r) => r === null },
      ];
      for (const c of cases) {
        const answer = await page.evaluate((url, options) => window.pocket.httpGet(url, options), c.url, c.options || {});
        check(c.expect(answer), `HTTP, ${c.what}: ${JSON.stringify(answer)}`);
      }
    } finally {
      other.stop();
    }
    // The browser reports the failures above, which were meant.
    game.errors.length = errorsBefore;

    // A switch: sound off, saved at once.
    await game.tapShown('Login_Btn_Sound_On.png');
    await game.waitForShown('Login_Btn_Sound_0ff.png', 5000);

    // PLAY, the daily reward (the browser's clock is a network time), the
    // stage select, level 1.
    await game.tapShown('Login_Btn_Play.png');
    await game.tapShown('Daily_Btn_Get.png', 15000);
    await game.waitForGone('Daily_Btn_Get.png', 15000);
    const locksBefore = driver.shownNodes(await game.dump(), 'Level_Btn_Lock.png').length;
    const beforeLevel = driver.readProfile(await game.readDataFile('user.dat'));
    check(beforeLevel && beforeLevel.dayRewardTime > 0 && beforeLevel.dayRewardIndex === 1,
      'the daily reward is saved as collected');
    await game.tapShown('Level_Btn_CueLimitType.png', 5000, 'touch');
    const ballAtStart = await game.waitForShown(kWhiteBall, 15000);
    await game.waitForShown('Game_Img_Power_BarFrame.png', 5000);
    await driver.sleep(1000);  // the table's entrance
    await game.screenshot(path.join(outDir, 'web', 'table.png'));

    // Level 1 to its end: each shot pots the ball due, the last one wins.
    const dueBall = async () => {
      const nodes = driver.parseDump(await game.dump()).filter((n) => n.shown && /^Game_Img_BigBall00\d\.png$/.test(n.text));
      return nodes.sort((a, b) => a.x - b.x)[0]?.text;
    };
    check(kLevel1Shots.length > 0 && kLevel1Shots.every((s) => s.drags.length > 0),
      `the playtest script of level 1 has ${kLevel1Shots.length} shots`);
    for (let i = 0; i < kLevel1Shots.length; i++) {
      const shot = kLevel1Shots[i];
      const ballBefore = await game.waitForStill(kWhiteBall, 1000, 30000);
      for (const [k, points] of shot.drags.entries()) {
        // The last drag is the pull of the power bar; the ones before it aim.
        await game.drag(points);
        if (k + 1 < shot.drags.length) await driver.sleep(300);
      }
      const ballMoved = await driver.waitFor(`shot ${i + 1} to move the white ball`, async () => {
        const ball = driver.shownNodes(await game.dump(), kWhiteBall)[0];
        return ball && Math.hypot(ball.x - ballBefore.x, ball.y - ballBefore.y) > 20 ? ball : null;
      }, 15000);
      if (i === 0) {
        check(true, `the first shot moved the white ball from ${ballBefore.x},${ballBefore.y} to ${ballMoved.x},${ballMoved.y}`);
      }
      if (i + 1 < kLevel1Shots.length && kLevel1Shots[i + 1].target !== shot.target) {
        const next = `Game_Img_BigBall00${kLevel1Shots[i + 1].target}.png`;
        const due = await driver.waitFor(`shot ${i + 1} to end with ball ${kLevel1Shots[i + 1].target} due`, async () => {
          const big = await dueBall();
          return big && big !== `Game_Img_BigBall00${shot.target}.png` ? big : null;
        }, 30000);
        check(due === next, `shot ${i + 1} potted ball ${shot.target}: ${due} is due`);
      }
    }
    await game.waitForSteady('TOTAL:', 40000);
    check(true, 'the last shot wins the level: the result panel shows');
    await driver.sleep(1000);
    await game.screenshot(path.join(outDir, 'web', 'result.png'));

    // Everything saved so far reaches IndexedDB.
    await driver.waitFor('the profile copied into IndexedDB', async () => (await game.storage()).idle, 10000);
    const savedBytes = await game.readDataFile('user.dat');
    const saved = driver.readProfile(savedBytes);
    check(saved !== null, 'the profile is 7568 bytes');
    check(saved.lives === beforeLevel.lives - 1 && saved.nextLifeTime > 0,
      `starting the level spent a life and started its timer (lives ${beforeLevel.lives} -> ${saved.lives})`);
    check(saved.soundMuted === 1, 'the sound switch is saved off');
    check(saved.level1Stars === 3 && saved.coins > beforeLevel.coins,
      `the win is saved: level 1 has ${saved.level1Stars} stars, coins ${beforeLevel.coins} -> ${saved.coins}`);
    const storageBefore = await game.storage();
    check(storageBefore.failures === 0, `no copy into IndexedDB failed (${storageBefore.lastError})`);

    // Reload: the same profile comes back and the game shows it.
    await game.reload();
    await game.waitForMainMenu();
    await game.waitForShown('Login_Btn_Sound_0ff.png', 5000);
    check(true, 'after a reload the sound switch shows off');
    const reloadedBytes = await game.readDataFile('user.dat');
    check(reloadedBytes && driver.profileWithoutFrameTime(reloadedBytes).equals(driver.profileWithoutFrameTime(savedBytes)),
      'after a reload the profile (coins, lives, timer, stars, switches, rewards) is the one saved');

    // A save cut short: the music switch, then at once a reload, before the
    // copy into IndexedDB can finish. What comes back is the old or the new
    // profile, whole, and no temporary file.
    await game.tapShown('Login_Btn_MusicOn.png');
    await game.waitForShown('Login_Btn_Music_Off.png', 5000);
    await game.reload();
    await game.waitForMainMenu();
    const afterCut = await game.readDataFile('user.dat');
    const cutProfile = driver.readProfile(afterCut);
    check(cutProfile !== null, 'after a save cut short the profile is still 7568 bytes');
    const expectedOld = Buffer.from(driver.profileWithoutFrameTime(savedBytes));
    const expectedNew = Buffer.from(expectedOld);
    expectedNew[1089] = 1;
    const rest = driver.profileWithoutFrameTime(afterCut);
    check(rest.equals(expectedOld) || rest.equals(expectedNew),
      `after a save cut short the profile is the old or the new one (music ${cutProfile.musicMuted ? 'off' : 'on'})`);
    check(!(await game.listDataFiles()).some((n) => n.endsWith('.tmp')), 'no temporary file is left in the player\'s data');

    // A wider window: the canvas follows it, the scene keeps its size in a
    // letterbox, and taps still land on the buttons under them.
    await page.setViewport({ width: 1200, height: 640, hasTouch: true });
    await driver.waitFor('the canvas to follow the window', async () =>
      page.evaluate(() => Module.canvas.width === 1200 && Module.canvas.height === 640), 5000);
    await driver.sleep(300);
    await game.screenshot(path.join(outDir, 'web', 'menu-letterbox.png'));
    await game.tapShown('Login_Btn_Sound_0ff.png', 5000, 'touch');
    await game.waitForShown('Login_Btn_Sound_On.png', 5000);
    check(true, 'in a letterboxed window a finger turns the sound back on');

    // Escape is the back key: from the stage select back to the menu.
    await game.tapShown('Login_Btn_Play.png', 5000);
    await game.waitForShown('Level_Img_Chapter.png', 15000);
    await driver.sleep(500);
    const locksAfter = driver.shownNodes(await game.dump(), 'Level_Btn_Lock.png').length;
    check(locksAfter === locksBefore - 1, `the kept win shows: one level fewer is locked (${locksBefore} -> ${locksAfter})`);
    await page.keyboard.press('Escape');
    await game.waitForGone('Level_Img_Chapter.png', 10000);
    await game.waitForShown('Login_Btn_Play.png', 5000);
    check(true, 'Escape goes back from the stage select to the menu');

    // A hidden tab is the background: no frames step until it shows again.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await setHidden(true);
    await driver.sleep(200);
    const stepsHidden = (await game.stats()).steps;
    await driver.sleep(700);
    const stepsStill = (await game.stats()).steps;
    await setHidden(false);
    await driver.waitFor('frames to step again', async () => (await game.stats()).steps > stepsStill + 10, 5000);
    check(stepsStill === stepsHidden, `a hidden tab steps no frames (${stepsHidden} then ${stepsStill}), a shown one does again`);

    // A wide window on a dense display, from the start: the scene takes the
    // display's pixels, 16:9 at the widest, letterboxed, and taps still land.
    const wide = new driver.GamePage(await chrome.browser.newPage());
    await wide.page.setViewport({ width: 1400, height: 640, deviceScaleFactor: 2, hasTouch: true });
    await wide.goto(server.url);
    await wide.waitForMainMenu();
    const wideView = await wide.stats();
    const backing = await wide.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    check(wideView.viewWidth === 2276 && wideView.viewHeight === 1280 && backing[0] === 2800 && backing[1] === 1280,
      `a 1400 x 640 window at 2 pixels a point draws a 2276 x 1280 scene in a 2800 x 1280 canvas (${wideView.viewWidth} x ${wideView.viewHeight}, ${backing.join(' x ')})`);
    await driver.sleep(500);
    await wide.screenshot(path.join(outDir, 'web', 'menu-wide.png'));
    await wide.tapShown('Login_Btn_Sound_On.png', 5000);
    await wide.waitForShown('Login_Btn_Sound_0ff.png', 5000);
    check(true, 'taps land on the buttons of the wide, dense page');
    game.errors.push(...wide.errors);

    check(game.errors.length === 0, `the page reported no errors${game.errors.length ? ': ' + game.errors.join(' | ') : ''}`);
    console.log(`screenshots: ${['menu', 'table', 'result'].map((n) => path.join(outDir, 'web', n + '.png')).join(' ')}`);
  } catch (e) {
    // What the page showed when it went wrong.
    if (game) {
      const shot = path.join(outDir, 'web', 'failure.png');
      await game.screenshot(shot).catch(() => {});
      const dump = await game.dump().catch(() => '');
      require('fs').writeFileSync(path.join(outDir, 'web', 'failure.txt'), dump);
      console.error(`the page at the failure: ${shot}, its scene dump beside it`);
    }
    throw e;
  } finally {
    await chrome.close();
    server.stop();
  }
}

main().catch((e) => {
  driver.fail(e.message);
});
