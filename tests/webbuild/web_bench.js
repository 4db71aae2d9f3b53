// The web build's figures, measured in headless Chromium (SwiftShader, so
// drawing runs on the CPU):
//   download: the page's files as a server would send them compressed
//     (gzip -9), and their raw sizes;
//   first menu frame: from navigation to the end of the first frame that
//     shows the main menu (the page's performance.now()), a fresh profile
//     each time, the median of three loads from a local server;
//   table frame: the work of each drawn frame on level 1's table while
//     aiming (steps, drawing, handing the frame over, in the page's thread),
//     median and 95th percentile over about five seconds, and the time
//     between frames.
// Lines read "name: value" so that scripts/test prints them with the others.
//
//   node web_bench.js --page build-web/web --chromium /usr/bin/chromium --serve apps/web/serve.py
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const driver = require('./page_driver');

const args = driver.parseArgs(process.argv.slice(2));

function notMeasured(why) {
  console.log(`not measured: ${why}`);
  process.exit(0);
}

function mb(bytes) {
  return (bytes / 1e6).toFixed(2);
}

function downloadSizes(pageDir) {
  const files = ['index.html', 'pocket-order.js', 'pocket-order.wasm', 'pocket-order.data'];
  const sizes = {};
  let raw = 0;
  let packed = 0;
  for (const name of files) {
    const bytes = fs.readFileSync(path.join(pageDir, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    sizes[name] = gz;
    raw += bytes.length;
    packed += gz;
  }
  return { raw, packed, sizes };
}

async function firstMenuFrame(puppeteer, chromium, url) {
  const chrome = await driver.launchBrowser(puppeteer, chromium, { width: 960, height: 640 });
  try {
    const game = new driver.GamePage(await chrome.browser.newPage());
    await game.goto(url);
    await game.waitForMainMenu();
    return { chrome, game, ms: (await game.stats()).firstMenuFrameMs };
  } catch (e) {
    await chrome.close();
    throw e;
  }
}

async function main() {
  // Figures only: a missing piece is reported, never a failure.
  const { page: pageDir, chromium, puppeteer } = driver.checkPrerequisites(args, notMeasured);

  const d = downloadSizes(pageDir);
  console.log(`download compressed: ${mb(d.packed)} MB (wasm ${mb(d.sizes['pocket-order.wasm'])}, ` +
    `data ${mb(d.sizes['pocket-order.data'])}, js ${mb(d.sizes['pocket-order.js'])} MB; gzip -9) of ${mb(d.raw)} MB raw`);

  const server = await driver.startServer(args.serve, pageDir);
  try {
    const loads = [];
    let last = null;
    for (let i = 0; i < 3; i++) {
      if (last) await last.chrome.close();
      last = await firstMenuFrame(puppeteer, chromium, server.url);
      loads.push(last.ms);
    }
    loads.sort((a, b) => a - b);
    console.log(`first menu frame: ${loads[1].toFixed(0)} ms from navigation (median of 3: ${loads.map((v) => v.toFixed(0)).join(', ')} ms)`);

    const game = last.game;
    try {
      await game.tapShown('Login_Btn_Play.png');
      await game.tapShown('Daily_Btn_Get.png', 15000);
      await game.waitForGone('Daily_Btn_Get.png', 15000);
      await game.tapShown('Level_Btn_CueLimitType.png', 5000);
      await game.waitForShown('Game_Img_Power_BarFrame.png', 15000);
      await driver.sleep(1500);
      await game.page.evaluate(() => window.pocket.clearFrameTimes());
      await driver.sleep(5000);
      const s = await game.stats();
      console.log(`table frame: ${s.tickMedianMs.toFixed(2)} ms median, ${s.tickP95Ms.toFixed(2)} ms p95 of work per drawn frame ` +
        `over ${s.tickCount} frames; ${s.intervalMedianMs.toFixed(1)} ms median between frames (${(1000 / s.intervalMedianMs).toFixed(0)} fps)`);
    } finally {
      await last.chrome.close();
    }
  } finally {
    server.stop();
  }
}

main().catch((e) => notMeasured(e.message));
