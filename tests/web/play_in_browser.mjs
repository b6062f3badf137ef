// The browser build played on a phone-sized page: headless Chromium on
// loopback, 915x412 landscape with touch. From a fresh start it taps through
// the consent prompt, the app-open ad, the main menu and the level menu into
// level 1, which the game's driver (autoplay=1 in the address) finishes through
// the on-screen controls, then reloads and checks the progress is still there. A screenshot of every screen goes to
// the output folder; any page error fails the run. Then it plays every case of
// the pose hash table (tests/determinism/cases.txt) in a fresh page and
// compares the hash the page prints with the one the native build pinned.
//
//   node play_in_browser.mjs PAGE_URL OUT_DIR CHROMIUM HASH_TABLE
// Prints one JSON line with the gameplay frame cost in the browser.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

// puppeteer-core is installed outside the clone (tests/web/run.sh).
const puppeteer = createRequire(path.join(process.env.BW_NODE_MODULES || ".", "noop.js"))("puppeteer-core");

const [url, outDir, chromium, hashTable] = process.argv.slice(2);
if (!url || !outDir || !chromium || !hashTable) {
  console.error("usage: node play_in_browser.mjs PAGE_URL OUT_DIR CHROMIUM HASH_TABLE");
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
const consoleLog = fs.createWriteStream(path.join(outDir, "console.log"));
const pageErrors = [];
let step = "starting the browser";

function fail(why) {
  throw new Error(`${step}: ${why}`);
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The running game's answer to one question (app/frame_loop_web.cpp).
async function probe(page, question) {
  const text = await page.evaluate((q) => {
    if (!window.Module || !Module.calledRun) return "null";
    return Module.ccall("bw_probe", "string", ["string"], [q]);
  }, question);
  return JSON.parse(text);
}

async function waitFor(page, what, check, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    if (pageErrors.length) fail(`page error: ${pageErrors[0]}`);
    const value = await check();
    if (value !== null && value !== undefined && value !== false) return value;
    if (Date.now() > until) fail(`${what} did not happen within ${seconds} s`);
    await sleep(100);
  }
}

const waitForScene = (page, name, seconds) =>
  waitFor(page, `the scene ${name}`, async () => (await probe(page, "scene")) === name, seconds);
const waitForWidget = (page, op, seconds) =>
  waitFor(page, `a button bound to ${op}`, () => probe(page, `widget ${op}`), seconds);

async function tap(page, op, seconds = 10) {
  const at = await waitForWidget(page, op, seconds);
  await page.touchscreen.tap(at.x, at.y);
  return at;
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(outDir, `${name}.png`) });
}

// A phone-sized page of `owner` (the browser, or a context with storage of its own).
async function openPage(owner) {
  const page = await owner.newPage();
  await page.setViewport({ width: 915, height: 412, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                           isLandscape: true });
  page.on("pageerror", (e) => pageErrors.push(String(e && e.message ? e.message : e)));
  page.on("console", (m) => {
    consoleLog.write(`${m.type()}: ${m.text()}\n`);
    if (m.type() === "error") pageErrors.push(m.text());
  });
  page.on("requestfailed", (r) => pageErrors.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  return page;
}

// Level 1 asks for steering into a bay; the driver steers it by the panel's
// controls, and the page's slow software frames do not throw it off.
const playUrl = `${url}${url.includes("?") ? "&" : "?"}autoplay=1&scene=0`;

async function load(page) {
  await page.goto(playUrl, { waitUntil: "load" });
  await waitFor(page, "the game starting", () => page.evaluate(() => !!(window.Module && Module.calledRun)), 60);
}

// The pose hash table's cases, as tools/pose_hashes.py reads them.
function readHashTable(file) {
  const columns = ["level", "steering", "dt", "seed", "frames", "hash"];
  const cases = [];
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const words = line.trim().split(/\s+/);
    if (!words[0] || words[0].startsWith("#")) continue;
    if (words.length !== columns.length) fail(`${file}: "${line}" needs the columns ${columns.join(" ")}`);
    cases.push(Object.fromEntries(columns.map((c, i) => [c, words[i]])));
  }
  return cases;
}

// "1/60" as the nearest double, written out as the native test passes it to --dt.
function stepSeconds(dt) {
  const [num, den] = dt.split("/");
  return String(den === undefined ? Number(num) : Number(num) / Number(den));
}

const describe = (c) => `level ${c.level}, steering ${c.steering}, dt ${c.dt}, seed ${c.seed}, ${c.frames} frames`;

// One case in a page of its own storage: the run ends after its frames and
// prints its hash on the console. It runs headless in the page, as the
// native test does: the same 1280x720 layout for the driver's fingers, and
// frames as fast as the page takes them instead of one per animation frame
// (a software-drawn page would take minutes per case).
async function pageHash(browser, c) {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPage(context);
    let hash = null;
    page.on("console", (m) => {
      const found = /^pose hash: ([0-9a-f]{16})$/.exec(m.text());
      if (found) hash = found[1];
    });
    const query = new URLSearchParams({ autoplay: "1", level: c.level, steering: c.steering, dt: stepSeconds(c.dt),
                                        seed: c.seed, frames: c.frames, posehash: "1", headless: "1" });
    await page.goto(`${url}${url.includes("?") ? "&" : "?"}${query}`, { waitUntil: "load" });
    return await waitFor(page, "the pose hash", () => hash, 300);
  } finally {
    await context.close();
  }
}

async function comparePoseHashes(browser) {
  const wrong = [];
  for (const c of readHashTable(hashTable)) {
    step = `the pose hash of ${describe(c)}`;
    const got = await pageHash(browser, c);
    process.stderr.write(`pose hash of ${describe(c)}: browser ${got}, native ${c.hash}\n`);
    if (got !== c.hash) wrong.push(`${describe(c)}: native ${c.hash}, browser ${got}`);
  }
  step = "the pose hashes";
  if (wrong.length) fail(`the page played differently from the native build:\n  ${wrong.join("\n  ")}`);
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bridgeworks-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--enable-unsafe-swiftshader", "--use-angle=swiftshader", `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  // headless: false keeps puppeteer's own headless flags out; ours are above.
  const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args });
  try {
    const page = await openPage(browser);
    step = "loading the page";
    await load(page);

    step = "the consent prompt";
    await waitForWidget(page, "UserConsent.Ok", 20);
    await shot(page, "1-consent");
    await tap(page, "UserConsent.Ok");
    await waitFor(page, "the answer stored", async () => (await probe(page, "pref UserConsent")) === 1, 5);

    step = "the app-open ad";
    await waitForWidget(page, "AdOverlay.Close", 20);
    await shot(page, "2-app-open-ad");
    await tap(page, "AdOverlay.Close");

    step = "the main menu";
    await waitForScene(page, "mainmenu", 10);
    await sleep(500);
    await shot(page, "3-main-menu");
    await tap(page, "MainMenuController.Play");

    step = "the level menu";
    await waitForScene(page, "levelselect", 10);
    await sleep(800);
    await shot(page, "4-level-menu");
    await tap(page, "LevelMenuController.NextScene");

    step = "the objective";
    await waitForScene(page, "objective", 10);
    await sleep(300);
    await shot(page, "5-objective");
    await tap(page, "ObjectiveManager.ok");

    step = "level 1";
    await waitForScene(page, "gameplay", 30);
    await waitForWidget(page, "MyVehicleUIController.ThrottleInput", 20);
    await sleep(2500);  // the level's opening seconds, as a player looks at it
    await shot(page, "6-level1");
    await sleep(3000);
    await shot(page, "7-level1-driving");
    await waitFor(page, "level 1 complete", async () => (await probe(page, "pref LevelsUnlocked")) === 2, 180);
    const frames = await probe(page, "frames");
    // A touch on the end screen's empty foot takes the controls back before
    // the driver's demo moves on to level 2.
    await page.touchscreen.tap(457, 400);
    // Half a second after the end screen opens an interstitial covers it.
    await waitForWidget(page, "AdOverlay.Close", 10);
    await shot(page, "8-interstitial");
    await tap(page, "AdOverlay.Close");
    await waitForWidget(page, "GenericUIFunctions.Home", 10);
    await sleep(600);
    await shot(page, "9-level-complete");
    if ((await probe(page, "pref StarLevel1")) < 1) fail("level 1 ended without a star");

    step = "the reload";
    // The progress is in the browser's storage once the store after the save is done.
    await waitFor(page, "the data folder stored", () => page.evaluate(() => new Promise((done) => {
      Module.FS.syncfs(false, (e) => done(!e));
    })), 10);
    await page.reload({ waitUntil: "load" });
    await waitFor(page, "the game starting again", () => page.evaluate(() => !!(window.Module && Module.calledRun)), 60);
    const unlocked = await waitFor(page, "the stored progress", () => probe(page, "pref LevelsUnlocked"), 20);
    if (unlocked !== 2) fail(`LevelsUnlocked is ${unlocked} after the reload, not 2`);
    if ((await probe(page, "pref UserConsent")) !== 1) fail("the consent answer was lost in the reload");
    // No second consent prompt: the app-open ad, then the menu, whose level 2 is open.
    await tap(page, "AdOverlay.Close", 20);
    await waitForScene(page, "mainmenu", 10);
    await tap(page, "MainMenuController.Play");
    await waitForScene(page, "levelselect", 10);
    await sleep(800);
    await shot(page, "10-level-menu-after-reload");

    step = "turning the phone";
    const turnShown = () => page.evaluate(() => getComputedStyle(document.getElementById("turn")).display !== "none");
    await page.setViewport({ width: 412, height: 915, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                             isLandscape: false });
    await waitFor(page, "the ask to turn the phone", turnShown, 5);
    await shot(page, "11-portrait");
    await page.setViewport({ width: 800, height: 380, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
                             isLandscape: true });
    // The game's drawing follows the page's new size.
    await waitFor(page, "the game taking the new size", () => page.evaluate(() => {
      const c = document.getElementById("canvas");
      return c.width === 800 && c.height === 380;
    }), 5);
    if (await turnShown()) fail("the ask to turn the phone stays in landscape");
    if (pageErrors.length) fail(`page error: ${pageErrors[0]}`);

    await comparePoseHashes(browser);
    console.log(JSON.stringify({ browser_gameplay_frame_ms: frames.mean_ms, frame_interval_ms: frames.interval_ms,
                                 frames: frames.frames,
                                 levels_unlocked_after_reload: unlocked }));
  } finally {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
    consoleLog.end();
  }
}

main().catch((e) => {
  console.error(`browser test failed: ${e.message}`);
  process.exit(1);
});
