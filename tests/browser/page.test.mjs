// The phone web build in a real browser: Debian's Chromium, headless, as a
// phone with touch and software WebGL, against the play command's server.
// Run by scripts/test.sh after the web build (node --test tests/browser/).

import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { writeFileSync, readFileSync, existsSync, mkdtempSync, cpSync, rmSync } from "node:fs";
import os from "node:os";
import { fileURLToPath } from "node:url";
import path from "node:path";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.join(root, "build/web/site");
const figures = path.join(root, "build/web/browser-figures.json");

let server;
let browser;
let origin;

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  return execFileSync("sh", ["-c", "command -v chromium"], { encoding: "utf8" }).trim();
}

// The play command's server on a folder, on a free loopback port.
async function serve(folder) {
  const child = spawn("python3", [path.join(root, "scripts/serve.py"), folder, "--port", "0", "--local", "--quiet"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const port = await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      const m = /:(\d+)\s*$/m.exec(String(d));
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`server stopped (${code})`)));
  });
  return { child, origin: `http://127.0.0.1:${port}` };
}

// The same server, counting what it is asked for by path (query included).
async function serveCounting(folder) {
  const child = spawn("python3", [path.join(root, "scripts/serve.py"), folder, "--port", "0", "--local"], {
    stdio: ["ignore", "pipe", "pipe"],
  });
  const gets = {};
  child.stderr.on("data", (d) => {
    for (const m of String(d).matchAll(/"GET (\S+) HTTP/g)) gets[m[1]] = (gets[m[1]] || 0) + 1;
  });
  const port = await new Promise((resolve, reject) => {
    child.stdout.on("data", (d) => {
      const m = /:(\d+)\s*$/m.exec(String(d));
      if (m) resolve(m[1]);
    });
    child.on("exit", (code) => reject(new Error(`server stopped (${code})`)));
  });
  return { child, origin: `http://127.0.0.1:${port}`, gets };
}

before(async () => {
  assert.ok(existsSync(path.join(site, "index.html")), "build the web preset first");
  ({ child: server, origin } = await serve(site));
  browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--autoplay-policy=user-gesture-required", // as on a phone: sound waits for a touch
    ],
  });
});

after(async () => {
  await browser?.close();
  server?.kill();
});

// A phone: portrait, touch, twice-dense pixels. Console errors and page
// errors are collected for the test to check.
async function phone(options = {}) {
  const context = await browser.newContext({
    viewport: options.viewport ?? { width: 390, height: 844 },
    deviceScaleFactor: options.scale ?? 2,
    isMobile: true,
    hasTouch: true,
    serviceWorkers: "allow",
  });
  if (options.refuseStorage) {
    // What private mode does to a page's storage.
    await context.addInitScript(() => {
      const refuse = () => {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
      Storage.prototype.setItem = refuse;
      Storage.prototype.getItem = refuse;
      Storage.prototype.removeItem = refuse;
    });
  }
  if (options.stored) {
    // What an earlier visit (or a hand in the developer tools) left.
    await context.addInitScript((items) => {
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, options.stored);
  }
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => {
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  return { context, page, errors, cdp };
}

async function open(page, query = "?seed=4", from = origin) {
  const started = Date.now();
  await page.goto(from + "/" + query);
  await page.waitForFunction(() => window.ornelPage && window.ornelPage.firstFrameMs !== null, null, {
    timeout: 30000,
  });
  await waitFor(page, (s) => s.menus.includes("Start"));
  return Date.now() - started;
}

const state = (page) => page.evaluate(() => window.ornelPage.state());

async function waitFor(page, predicate, timeout = 30000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await state(page);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(30);
  }
  assert.fail(`the game never reached the state asked for; last: ${JSON.stringify(last)}`);
}

// One finger, through the browser's own touch events.
async function touch(cdp, type, x, y) {
  await cdp.send("Input.dispatchTouchEvent", {
    type,
    touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }],
  });
}

const track = { x: 195, y: 640 };

// A finger goes down on the track once the scene's transition no longer
// covers it, and drags sideways past the threshold: the game starts.
async function uncovered(page) {
  const end = Date.now() + 30000;
  while ((await page.evaluate((p) => window.ornelPage.hit(p.x, p.y), track)) !== "DragArea") {
    assert.ok(Date.now() < end, "the track never came out from under the transition");
    await page.waitForTimeout(30);
  }
}

async function startLevel(page, cdp) {
  await uncovered(page);
  await touch(cdp, "touchStart", track.x, track.y);
  for (let i = 1; i <= 4; i++) await touch(cdp, "touchMove", track.x + i * 6, track.y);
  return waitFor(page, (s) => s.state === "InGame");
}

// A careful finger plays the started level to its end: down in move
// phases, up from the alarm until the next move phase.
async function playToEnd(page, cdp, timeout = 40000) {
  const end = Date.now() + timeout;
  let down = true;
  for (;;) {
    const s = await state(page);
    if (s.state === "Win" || s.state === "Lose") {
      if (down) await touch(cdp, "touchEnd");
      return s;
    }
    assert.ok(Date.now() < end, `the level did not end: ${JSON.stringify(s)}`);
    const run = s.phase === "move";
    if (run && !down) await touch(cdp, "touchStart", track.x, track.y);
    if (!run && down) await touch(cdp, "touchEnd");
    down = run;
    await page.waitForTimeout(20);
  }
}

async function tap(page, name) {
  await uncovered(page);
  const place = await page.evaluate((n) => window.ornelPage.locate(n), name);
  assert.ok(place, `no ${name} on the page`);
  await page.touchscreen.tap(place.x, place.y);
}

test("the page loads with no console errors; its first frame is timed", async () => {
  // First visits in fresh profiles (no offline copy yet); the median of a
  // few, since the machine may be busy.
  const firsts = [];
  for (let visit = 0; visit < 3; visit++) {
    const { context, page, errors } = await phone();
    await open(page);
    firsts.push(await page.evaluate(() => window.ornelPage.firstFrameMs));
    const s = await state(page);
    assert.equal(s.state, "InMenu");
    assert.equal(s.level, 1);
    assert.deepEqual(errors, []);
    await context.close();
  }
  firsts.sort((a, b) => a - b);
  const size = Number(readFileSync(path.join(site, "size.txt"), "utf8"));
  writeFileSync(figures, JSON.stringify({ firstFrameMs: Math.round(firsts[1]), firsts, gzipBytes: size }) + "\n");
});

test("a touch drag starts the level; holding runs forward and lifting stops", async () => {
  const { context, page, cdp, errors } = await phone();
  await open(page);
  const started = await startLevel(page, cdp);
  assert.equal(started.phase, "move");
  assert.ok(started.menus.includes("Game"), JSON.stringify(started.menus));
  assert.ok(!started.menus.includes("Start"));

  await page.waitForTimeout(600);
  const held = await state(page);
  assert.ok(held.playerZ > started.playerZ + 0.5, `held from ${started.playerZ} to ${held.playerZ}`);

  await touch(cdp, "touchEnd");
  await page.waitForTimeout(1200); // the runner slows to a stop
  const lifted = await state(page);
  await page.waitForTimeout(400);
  const later = await state(page);
  assert.ok(Math.abs(later.playerZ - lifted.playerZ) < 0.05, `still moving: ${lifted.playerZ} → ${later.playerZ}`);
  assert.deepEqual(errors, []);
  await context.close();
});

// How much of a picture is one colour, and how many colours it has, read
// by the browser itself from the PNG.
async function pictureStats(page, png) {
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: "image/png" }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] >> 3) * 1024 + (data[i + 1] >> 3) * 32 + (data[i + 2] >> 3);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    return { colours: counts.size, commonest: most / (data.length / 4) };
  }, png.toString("base64"));
}

test("a screenshot of the running level is not blank", async () => {
  const { context, page, cdp, errors } = await phone();
  await open(page);
  await startLevel(page, cdp);
  await page.waitForTimeout(500);
  const png = await page.screenshot({ path: path.join(root, "build/web/running-level.png") });
  const stats = await pictureStats(page, png);
  assert.ok(stats.colours > 50, `only ${stats.colours} colours`);
  assert.ok(stats.commonest < 0.8, `one colour covers ${Math.round(stats.commonest * 100)}% of the screen`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a second finger is ignored while the first is down", async () => {
  const { context, page, cdp } = await phone();
  await open(page);
  await startLevel(page, cdp);
  const before = await state(page);
  // A second finger goes down and up; the first one still holds.
  await cdp.send("Input.dispatchTouchEvent", {
    type: "touchStart",
    touchPoints: [{ x: track.x, y: track.y, id: 1 }, { x: 100, y: 300, id: 2 }],
  });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ x: track.x, y: track.y, id: 1 }] });
  await page.waitForTimeout(500);
  const after = await state(page);
  assert.ok(after.playerZ > before.playerZ + 0.3, `the lift of the second finger stopped the run`);
  await context.close();
});

test("a hidden page pauses the game and holds its sound until it is shown again", async () => {
  const { context, page, cdp, errors } = await phone();
  await open(page);
  // Headless Chromium lets a page's sound start untouched, so only what
  // follows the touch is checked.
  assert.ok((await page.evaluate(() => window.ornelPage.audioStates())).length > 0, "no audio context");
  await startLevel(page, cdp);
  await page.waitForFunction(() => window.ornelPage.audioStates().every((s) => s === "running"));

  // What a phone does when the player switches apps.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await waitFor(page, (s) => s.state === "Pause" && s.menus.includes("Pause"));
  await page.waitForFunction(() => window.ornelPage.audioStates().every((s) => s === "suspended"));
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => false });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "visible" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await page.waitForFunction(() => window.ornelPage.audioStates().every((s) => s === "running"));
  assert.equal((await state(page)).state, "Pause", "coming back leaves the game paused");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the start screen's buttons answer taps", async () => {
  const { context, page } = await phone();
  await open(page);
  await tap(page, "SettingsButton");
  await waitFor(page, (s) => s.menus.includes("Settings"));
  await context.close();
});

test("a reload keeps the level reached and the coins", async () => {
  const { context, page, cdp, errors } = await phone();
  await open(page);
  await startLevel(page, cdp);
  const won = await playToEnd(page, cdp);
  assert.equal(won.state, "Win", `the careful finger lost: ${JSON.stringify(won)}`);
  const after = await waitFor(page, (s) => s.level === 2);
  await page.reload();
  await page.waitForFunction(() => window.ornelPage && window.ornelPage.firstFrameMs !== null);
  const reloaded = await waitFor(page, (s) => s.menus.includes("Start"));
  assert.equal(reloaded.level, 2);
  assert.equal(reloaded.continues, after.continues);
  assert.equal(reloaded.coins, after.coins);
  assert.deepEqual(errors, []);
  await context.close();
});

test("refused storage still plays and the start screen says progress is not saved", async () => {
  const { context, page, cdp, errors } = await phone({ refuseStorage: true });
  await open(page);
  const s = await state(page);
  assert.equal(s.storageRefused, true);
  assert.ok(await page.evaluate(() => window.ornelPage.locate("StorageNotice")), "no notice on the start screen");
  await startLevel(page, cdp);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a deeply nested analytics queue is kept aside and the level still starts", async () => {
  const deep = "[".repeat(200000);
  const { context, page, cdp, errors } = await phone({ stored: { "ornel.analytics": deep } });
  await open(page);
  await startLevel(page, cdp); // the start event reaches the queue
  const stored = await page.evaluate(() => ({
    queue: localStorage.getItem("ornel.analytics"),
    aside: localStorage.getItem("ornel.analytics.unreadable-1"),
  }));
  assert.equal(stored.aside, deep);
  const queue = JSON.parse(stored.queue);
  assert.equal(queue.length, 1);
  assert.equal(queue[0].status, "start");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a second visit with the network cut still loads and plays", async () => {
  const { context, page, cdp } = await phone();
  await open(page);
  // The worker says when its copy is whole.
  await page.waitForFunction(() => window.ornelPage.offline, null, { timeout: 15000 });
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.ornelPage && window.ornelPage.firstFrameMs !== null, null, {
    timeout: 30000,
  });
  await waitFor(page, (s) => s.menus.includes("Start"));
  await startLevel(page, cdp);
  await context.close();
});

test("a new build replaces the offline copy at the next visit", async () => {
  const copy = mkdtempSync(path.join(os.tmpdir(), "ornel-site-"));
  cpSync(site, copy, { recursive: true });
  const served = await serve(copy);
  try {
    const { context, page } = await phone();
    await open(page, "?seed=4", served.origin);
    await page.evaluate(() => navigator.serviceWorker.ready);
    const first = await page.evaluate(() => caches.keys());
    assert.equal(first.length, 1);

    // The next build: another worker cache name, another page.
    const worker = readFileSync(path.join(copy, "sw.js"), "utf8").replace(/ornel-[0-9a-f]+/, "ornel-nextbuild");
    writeFileSync(path.join(copy, "sw.js"), worker);
    const html = readFileSync(path.join(copy, "index.html"), "utf8").replace("<title>", "<!-- next build --><title>");
    writeFileSync(path.join(copy, "index.html"), html);
    rmSync(path.join(copy, "sw.js.gz"));
    rmSync(path.join(copy, "index.html.gz"));

    await page.reload(); // this visit finds the new worker, which takes over
    const end = Date.now() + 10000;
    let keys;
    while (
      JSON.stringify((keys = await page.evaluate(() => caches.keys()))) !== JSON.stringify(["ornel-nextbuild"])
    ) {
      assert.ok(Date.now() < end, `the old copy stayed: ${keys}`);
      await page.waitForTimeout(50);
    }
    await page.reload(); // and this one is served the new build
    assert.match(await page.content(), /next build/);
    await context.close();
  } finally {
    served.child.kill();
    rmSync(copy, { recursive: true, force: true });
  }
});

// The phone's back gesture, until the game shows what it should. A back
// while a screen still opens is dropped, as a tap on its close button is,
// so a player (and this) tries again.
async function back(page, shown) {
  for (let attempt = 0; attempt < 5; attempt++) {
    await page.goBack();
    const end = Date.now() + 2000;
    while (Date.now() < end) {
      const s = await state(page);
      if (s && shown(s)) return s;
      await page.waitForTimeout(30);
    }
  }
  assert.fail(`back never showed what was asked for: ${JSON.stringify(await state(page))}`);
}

test("the back gesture steps back through the screens and leaves only from the start screen", async () => {
  const { context, page, cdp, errors } = await phone();
  await page.goto("about:blank"); // where leaving goes back to
  await open(page);
  const game = page.url();

  await tap(page, "SettingsButton");
  await waitFor(page, (s) => s.menus.at(-1) === "Settings");
  await back(page, (s) => !s.menus.includes("Settings"));
  assert.equal(page.url(), game, "closing the settings stays on the page");

  // A running level pauses and goes on where it was.
  await startLevel(page, cdp);
  await touch(cdp, "touchEnd");
  const paused = await back(page, (s) => s.state === "Pause" && s.menus.at(-1) === "Pause");
  const resumed = await back(page, (s) => s.state === "InGame" && s.menus.at(-1) === "Game");
  assert.equal(resumed.level, paused.level);
  assert.ok(resumed.playerZ >= paused.playerZ, `the level started again: ${paused.playerZ} → ${resumed.playerZ}`);
  assert.equal(page.url(), game);

  // Back to the start screen by the pause screen's restart; from there back leaves.
  await back(page, (s) => s.state === "Pause");
  const restart = await page.evaluate(() => window.ornelPage.locate("PauseRestartButton"));
  await page.touchscreen.tap(restart.x, restart.y);
  await waitFor(page, (s) => s.state === "InMenu" && s.menus.join() === "Start");
  await page.goBack();
  await page.waitForURL("about:blank");
  assert.deepEqual(errors, []);
  await context.close();
});

test("a first visit downloads each file once and leaves a whole offline copy", async () => {
  const counted = await serveCounting(site);
  try {
    const { context, page } = await phone();
    await open(page, "?seed=4", counted.origin);
    await page.waitForFunction(() => window.ornelPage.offline, null, { timeout: 15000 });
    const cached = await page.evaluate(async () => {
      const cache = await caches.open((await caches.keys())[0]);
      return (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
    });
    assert.deepEqual(cached, [
      "/", "/icon-192.png", "/icon-512.png", "/index.html", "/manifest.webmanifest", "/ornel.js", "/ornel.wasm",
    ]);
    for (const file of ["/?seed=4", "/ornel.js", "/ornel.wasm"]) {
      assert.equal(counted.gets[file], 1, `${file}: ${JSON.stringify(counted.gets)}`);
    }
    // The browser fetches the icon and the manifest on its own, for the tab and
    // the install prompt, through a cache the worker may not see yet: those
    // few kilobytes may come twice, never more.
    for (const [file, n] of Object.entries(counted.gets)) assert.ok(n <= 2, `${file} asked for ${n} times`);
    await context.close();
  } finally {
    counted.child.kill();
  }
});

// ---- replays: watch a level again, share it, open what a friend sent ----------

// The record in an address, replayed headless by a built program: its last
// bills count and whether it won or lost, and the whole trace.
function replayedHeadless(program, url) {
  const args = program.endsWith(".js")
    ? ["--no-experimental-fetch", program, "--headless", "--replay", url, "--trace", "-"]
    : ["--headless", "--replay", url, "--trace", "-"];
  const out = execFileSync(program.endsWith(".js") ? "node" : program, args, {
    encoding: "utf8",
    env: { ...process.env, NODE_PATH: "/usr/share/nodejs" },
    maxBuffer: 64 << 20,
  });
  const lines = out.split("\n").filter((l) => l.startsWith("{\"frame\""));
  let bills = 0;
  let outcome = null;
  for (const line of lines) {
    const r = JSON.parse(line);
    if (r.type === "bill") bills = r.total;
    if (r.type === "action" && (r.action === "Win" || r.action === "Lose")) outcome = r.action;
  }
  return { bills, outcome, trace: lines.join("\n") };
}

// Taps a replay control, found where the page shows it.
async function tapControl(page, name) {
  const place = await page.evaluate((n) => window.ornelPage.locate(n), name);
  assert.ok(place, `no ${name} on the page`);
  await page.touchscreen.tap(place.x, place.y);
  return place;
}

// A menu ignores taps while it opens, and on a busy machine its opening can
// outlast a fixed wait: tap again until the menu answers.
async function tapUntil(page, name, predicate) {
  const end = Date.now() + 30000;
  for (;;) {
    await tapControl(page, name);
    const stepEnd = Date.now() + 1000;
    while (Date.now() < stepEnd) {
      if (predicate(await state(page))) return;
      await page.waitForTimeout(30);
    }
    assert.ok(Date.now() < end, `${name} never answered`);
  }
}

test("a level played on the page is watched, scrubbed and shared, and the address replays it in a fresh profile", async () => {
  const { context, page, cdp, errors } = await phone();
  // The phone's share sheet: it takes the address it is handed.
  await context.addInitScript(() => {
    navigator.share = (data) => {
      window.sharedWith = data;
      return Promise.resolve();
    };
  });
  await open(page);
  await startLevel(page, cdp);
  const ended = await playToEnd(page, cdp);
  await page.waitForTimeout(1200); // the screen's buttons are ready

  // Watch: the level from its start, moving, drawn in place of the game.
  await tapControl(page, "WatchButton");
  const watching = await waitFor(page, (s) => s.replay !== null && s.replay.frame > 5);
  assert.equal(watching.replay.shared, false);
  const later = await waitFor(page, (s) => s.replay.frame > watching.replay.frame + 20);
  assert.ok(later.replay.frames > later.replay.frame);
  // Paused, the scrubber's middle is the level's middle in time (frames need not be even).
  await tapControl(page, "ReplayPlayButton");
  const paused = await waitFor(page, (s) => !s.replay.playing);
  await page.waitForTimeout(300);
  assert.equal((await state(page)).replay.frame, paused.replay.frame, "paused");
  await tapControl(page, "ReplayScrubber");
  const total = paused.replay.totalSeconds;
  await waitFor(page, (s) => Math.abs(s.replay.seconds - total / 2) < total * 0.1 && !s.replay.playing);
  await page.screenshot({ path: path.join(root, "build/web/replay-controls.png") });
  await tapControl(page, "ReplayCloseButton");
  const closed = await waitFor(page, (s) => s.replay === null);
  assert.equal(closed.state, ended.state, "closing returns to the screen it came from");
  // The phone's back gesture closes a replay too, and stays on the page.
  const address = page.url();
  await tapControl(page, "WatchButton");
  await waitFor(page, (s) => s.replay !== null);
  const backed = await back(page, (s) => s.replay === null);
  assert.equal(backed.state, ended.state);
  assert.equal(page.url(), address);

  // Share: the level's record in the address, handed to the share sheet.
  await tapControl(page, "ShareButton");
  await page.waitForFunction(() => window.sharedWith, null, { timeout: 5000 });
  const url = await page.evaluate(() => window.sharedWith.url);
  assert.match(url, /#r=[A-Za-z0-9_-]+$/);
  const record = url.length - url.indexOf("#r=") - 3;
  assert.ok(record < 2048, `a level's record is short: ${record} characters`);
  if (existsSync(figures)) {
    const known = JSON.parse(readFileSync(figures, "utf8"));
    writeFileSync(figures, JSON.stringify({ ...known, sharedRecordChars: record }) + "\n");
  }
  assert.equal(page.url(), url, "the page's own address carries it too");
  assert.deepEqual(errors, []);
  await context.close();

  // The native and the WebAssembly headless programs replay it alike.
  const native = replayedHeadless(path.join(root, "build/release/ornel"), url);
  assert.equal(native.outcome, ended.state, "the replay ends the level as it was played");
  const wasm = path.join(root, "build/web-node/ornel.js");
  if (existsSync(wasm)) assert.equal(replayedHeadless(wasm, url).trace, native.trace);

  // A fresh profile opens the address: the replay plays first, then the game is offered.
  const friend = await phone();
  await friend.page.goto(url);
  const shown = await waitFor(friend.page, (s) => s.replay !== null && s.replay.shared && s.replay.frame > 10, 15000);
  assert.ok(shown.replay.frames > 0);
  assert.ok(!friend.page.url().includes("#r="), "read once: a reload, or the way back, plays the game");
  // The scrubber dragged past its far end (the finger may end on close:
  // a drag is no tap): the replay's last frame shows what was played.
  const strip = await friend.page.evaluate(() => window.ornelPage.locate("ReplayScrubber"));
  const width = await friend.page.evaluate(() => document.getElementById("canvas").getBoundingClientRect().width);
  await touch(friend.cdp, "touchStart", strip.x, strip.y);
  await touch(friend.cdp, "touchMove", width - 5, strip.y);
  await touch(friend.cdp, "touchEnd");
  const last = await waitFor(friend.page, (s) => s.replay.frame === s.replay.frames);
  assert.equal(last.state, native.outcome);
  assert.equal(last.bills, native.bills);
  await tapControl(friend.page, "ReplayPlayGameButton");
  const game = await waitFor(friend.page, (s) => s.replay === null && s.menus.includes("Start"));
  assert.equal(game.level, 1, "the friend's own game, from its start");
  assert.deepEqual(friend.errors, []);
  await friend.context.close();
});

test("a damaged address says why and plays the game", async () => {
  const { context, page, errors } = await phone();
  const warnings = [];
  page.on("console", (m) => {
    if (m.type() === "warning") warnings.push(m.text());
  });
  await open(page, "#r=T1IBA0RhbWFnZWQ");
  const s = await state(page);
  assert.equal(s.replay, null);
  assert.equal(s.level, 1);
  assert.ok(warnings.some((w) => w.startsWith("This replay cannot be played")), JSON.stringify(warnings));
  await page.waitForFunction(() => window.ornelPage.locate("AlertPanel") !== null, null, { timeout: 5000 });
  assert.deepEqual(errors, []);
  await context.close();
});

// The canvas on the page: its CSS size and its framebuffer's.
const canvasSize = (page) =>
  page.evaluate(() => {
    const c = document.getElementById("canvas");
    const r = c.getBoundingClientRect();
    return { width: r.width, height: r.height, pixelWidth: c.width, pixelHeight: c.height };
  });

test("turned sideways mid-level the page fills the screen, the held finger lets go, and the screens still answer", async () => {
  // A dense phone: the page draws two pixels a point, not three.
  const { context, page, cdp, errors } = await phone({ scale: 3 });
  await open(page);
  // At most two pixels a point; fewer when frames run late, as software WebGL's may.
  const drawn = (size) => {
    const ratio = size.pixelWidth / size.width;
    assert.ok(ratio >= 1 && ratio <= 2, `${ratio} pixels a point`);
    assert.ok(Math.abs(size.pixelHeight / size.height - ratio) < 0.01, JSON.stringify(size));
  };
  const upright = await canvasSize(page);
  assert.deepEqual([upright.width, upright.height], [390, 844]);
  drawn(upright);
  await startLevel(page, cdp); // the finger stays down: the runner runs
  await page.waitForTimeout(300);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(1400); // the runner slows to a stop
  const turned = await state(page);
  await page.waitForTimeout(400);
  const later = await state(page);
  assert.ok(Math.abs(later.playerZ - turned.playerZ) < 0.05, `ran on: ${turned.playerZ} → ${later.playerZ}`);
  const sideways = await canvasSize(page);
  assert.deepEqual([sideways.width, sideways.height], [844, 390]);
  drawn(sideways);
  await touch(cdp, "touchEnd");
  await tapControl(page, "PauseButton");
  await waitFor(page, (s) => s.menus.includes("Pause"));
  await tapUntil(page, "ContinueButton", (s) => !s.menus.includes("Pause"));
  assert.deepEqual(errors, []);
  await context.close();
});
