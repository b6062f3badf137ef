// The browser build played on a phone-sized page: headless Chromium on
// loopback, 915x412 landscape with touch. From a fresh start it taps through
// the consent prompt, the app-open ad, the main menu and the level menu into
// level 1, which the game's driver (autoplay=1 in the address) finishes through
// the on-screen controls, then reloads and checks the progress is still there. A screenshot of every screen goes to
// the output folder; any page error fails the run.
//
//   node play_in_browser.mjs PAGE_URL OUT_DIR CHROMIUM
// Prints one JSON line with the gameplay frame cost in the browser.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

// puppeteer-core is installed outside the clone (tests/web/run.sh).
const puppeteer = createRequire(path.join(process.env.BW_NODE_MODULES || ".", "noop.js"))("puppeteer-core");

const [url, outDir, chromium] = process.argv.slice(2);
if (!url || !outDir || !chromium) {
  console.error("usage: node play_in_browser.mjs PAGE_URL OUT_DIR CHROMIUM");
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

async function openPage(browser) {
  const page = await browser.newPage();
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
