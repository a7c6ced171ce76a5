// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests and the benchmark share: a static server on
// 127.0.0.1 for the page's folder (server.mjs), and a browser in a fresh
// profile, the engine named by CONTOLESTO_ENGINE:
//   chromium  Debian's Chromium, driven by puppeteer-core over a pipe (the
//             DevTools protocol);
//   firefox   Debian's Firefox ESR, driven by puppeteer-core over WebDriver
//             BiDi;
//   webkit    WebKitGTK's MiniBrowser in automation mode, driven through
//             WebKitWebDriver over W3C WebDriver by the small client of
//             webdriver.mjs.
// Whatever the engine, launch() gives a page with the same few calls
// (goto, evaluate, keyboard, mouse, touchscreen, screenshot, on "console"
// and "pageerror", evaluateOnNewDocument), the calls of puppeteer's Page
// that the tests use; what one engine alone can do (Chromium's DevTools
// session, cdp) is null elsewhere. Firefox headless and WebKitGTK draw
// WebGL only on an X server: they get one of their own (Xvfb).
// The npm packages are pinned in tests/web/package.json; nothing is
// fetched from anywhere. Everything has a time limit: each call, each
// wait, each child process. A browser that dies, or whose connection
// closes, ends the test at once: its pending calls are rejected, and lost()
// says what died.

import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";
import { serve as serveFolder } from "./server.mjs";
import { injected, launchWebKit } from "./webdriver.mjs";

// A loaded machine gets longer waits (as the desktop tests do).
export const timeScale = Number(process.env.CONTOLESTO_TIME_SCALE || 1);
const seconds = (s) => s * 1000 * timeScale;
// One DevTools call or one evaluation in the page: the longest the page
// legitimately blocks is the .wasm's compilation, a few seconds.
const callLimit = seconds(60);
// Puppeteer's own limit on a call, a little later than ours, so that a
// browser that stops answering is named by our limit (within), whichever
// call it was in, never by puppeteer's wording.
const protocolLimit = callLimit + seconds(5);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first browser of this process that ended while in use: what to say
// of it (a promise, settled once what ended it is known), or null.
let ended = null;
let endedNow;
const whenEnded = new Promise((resolve) => { endedNow = resolve; });
export const lost = () => ended;

// A promise's value, or a failure naming what after limit milliseconds; a
// browser lost meanwhile ends it at once, with what died.
export async function within(limit, what, promise) {
  let timer;
  const late = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${Math.round(limit / 1000)} s`)), limit);
  });
  const gone = whenEnded.then((why) => { throw new Error(`${why} (during ${what})`); });
  try {
    return await Promise.race([promise, late, gone]);
  } finally {
    clearTimeout(timer);
  }
}

// Polls check until it returns something truthy, or fails after s seconds
// (times the scale) with what; each try is bounded by the time left, and a
// lost browser ends it at once.
export async function waitFor(what, s, check, every = 100) {
  const end = Date.now() + seconds(s);
  let last;
  for (;;) {
    if (ended) throw new Error(`${await ended} (while waiting for ${what})`);
    try {
      last = await within(Math.max(end - Date.now(), 1000), what, Promise.resolve().then(check));
      if (last) return last;
    } catch (error) {
      if (ended) throw new Error(`${await ended} (while waiting for ${what})`);
      last = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(every);
  }
}

// A child process's output, with a time limit (OCR, say), env added to
// its environment.
export function run(command, args, input, env = {}) {
  return execFileSync(command, args, { input, stdio: ["pipe", "pipe", "ignore"], timeout: callLimit,
                                       killSignal: "SIGKILL", env: { ...process.env, ...env } });
}

// The page's server (server.mjs), which puts the script WebKitGTK's
// client needs ahead of the page's own (webdriver.mjs).
export const serve = (folder, prefix, port, options = {}) => serveFolder(folder, prefix, port, { inject: injected, ...options });

// What a stop asks to be undone at once: Chromium killed, its profile
// removed. Handled, a signal also reaches the script where it is its
// namespace's first process (tests/web/contained-node.sh), which without a
// handler would ignore it.
const onStop = new Set();
for (const [signal, number] of [["SIGINT", 2], ["SIGTERM", 15], ["SIGHUP", 1]]) {
  process.on(signal, () => {
    for (const undo of onStop) undo();
    process.exit(128 + number);
  });
}

// The engine the tests run in (CONTOLESTO_ENGINE), and its name as said.
export const engine = process.env.CONTOLESTO_ENGINE || "chromium";
const engineNames = { chromium: "Chromium", firefox: "Firefox", webkit: "WebKitGTK" };
if (!engineNames[engine]) throw new Error(`CONTOLESTO_ENGINE=${engine}: not one of ${Object.keys(engineNames).join(", ")}`);
export const engineName = engineNames[engine];

// A program: named (CONTOLESTO_CHROMIUM, say), else the first of names on
// PATH.
function program(variable, names, debian) {
  const named = process.env[variable];
  if (named && named.includes("/")) return named;
  for (const name of named ? [named] : names)
    for (const dir of (process.env.PATH || "").split(":")) {
      const candidate = path.join(dir || ".", name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch { /* not here */ }
    }
  throw new Error(`no ${named || names[0]} on PATH (Debian's package ${debian})`);
}

// An X server of the test's own (Xvfb, as tests/xvfb.sh starts one), for
// the engines that draw WebGL only on one; started once, stopped when the
// test ends however it ends (contained-node.sh's namespace, or here).
let xServer = null;
async function ownDisplay() {
  if (xServer) return xServer.display;
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "2048x1536x24", "-nolisten", "tcp", "-noreset"],
                      { stdio: ["ignore", "ignore", "ignore", "pipe"] });
  const stop = () => { try { child.kill("SIGTERM"); } catch { /* gone */ } };
  onStop.add(stop);
  process.once("exit", stop);
  const display = await within(seconds(20), "Xvfb naming its display", new Promise((resolve, reject) => {
    let text = "";
    child.stdio[3].on("data", (chunk) => {
      text += chunk;
      if (text.includes("\n")) resolve(":" + text.trim());
    });
    child.once("error", (error) => reject(new Error(`Xvfb did not start: ${error.message} (Debian's package xvfb)`)));
    child.once("exit", (code) => reject(new Error(`Xvfb ended at once (exit status ${code})`)));
  }));
  xServer = { child, display };
  return display;
}

// The browser, in a profile of its own (removed by close), headless unless
// told, its page's viewport width by height. env and args are added to its
// own; preferences, if given, are Chromium's profile Preferences before it
// starts (Firefox's prefs, firefoxPrefs). Returns { engine, name, browser,
// page, cdp, pid, answers, close, problems, log }: page has puppeteer's calls
// (above); cdp is a DevTools session of the page's own for the protocol's
// raw calls, in Chromium (else null); problems() what the page has
// reported as an error so far (console errors, exceptions and promise
// rejections nothing caught).
export async function launch({ width = 1024, height = 768, headless = true, env = {}, args = [],
                               preferences = null, firefoxPrefs = {} } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `contolesto-${engine}-`));
  // The browser's own files (fontconfig's cache, NSS's database) go to its HOME.
  const environment = {
    ...process.env, HOME: profile, XDG_CONFIG_HOME: path.join(profile, "config"),
    XDG_CACHE_HOME: path.join(profile, "cache"), XDG_DATA_HOME: path.join(profile, "data"), ...env,
  };
  if (engine !== "chromium" && headless) environment.DISPLAY = await ownDisplay();
  let closing = false;
  let child = null;
  const remove = () => {
    if (child) try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
    fs.rmSync(profile, { recursive: true, force: true });
  };
  onStop.add(remove);
  let browser;
  let page;
  let cdp = null;
  try {
    if (engine === "webkit") {
      browser = await launchWebKit({ profile, width, height, env: environment, args, limit: callLimit, within });
    } else if (engine === "firefox") {
      browser = await puppeteer.launch({
        browser: "firefox", executablePath: program("CONTOLESTO_FIREFOX", ["firefox-esr", "firefox"], "firefox-esr"),
        headless, userDataDir: profile, env: environment, args, timeout: seconds(60), protocolTimeout: protocolLimit,
        defaultViewport: null, handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
        // The page is in Italian: no offer to translate it (a screen reader
        // would speak it). Touch events on, as on a device with a touch
        // screen (tap() touches it).
        extraPrefsFirefox: { "browser.translations.enable": false, "dom.w3c_touch_events.enabled": 1, ...firefoxPrefs },
      });
    } else {
      if (preferences) {
        fs.mkdirSync(path.join(profile, "Default"));
        fs.writeFileSync(path.join(profile, "Default", "Preferences"), JSON.stringify(preferences));
      }
      const flags = [
        "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
        "--no-default-browser-check", "--disable-quic", "--disable-extensions",
        `--window-size=${width},${height}`, ...args,
      ];
      // The sandbox needs an unprivileged user; as root Chromium refuses to start with it.
      if (process.getuid && process.getuid() === 0) flags.unshift("--no-sandbox");
      browser = await puppeteer.launch({
        executablePath: program("CONTOLESTO_CHROMIUM", ["chromium"], "chromium"), headless, pipe: true,
        userDataDir: profile, env: environment, args: flags,
        defaultViewport: { width, height, deviceScaleFactor: 1 }, timeout: seconds(60), protocolTimeout: protocolLimit,
        handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
      });
    }
  } catch (error) {
    onStop.delete(remove);
    remove();
    throw new Error(`${engineName} did not start: ${error.message}`);
  }
  child = browser.process();
  const pid = child.pid;
  // Its messages, the last of them kept (and the pipe drained, or a chatty
  // browser would block on it).
  let log = "";
  child.stderr?.on("data", (chunk) => { log = (log + chunk).slice(-65536); });
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  // What ended it is told once the process is seen to end, which may come
  // a moment after its pipe closed; a crashed page leaves it running.
  const died = (what, running = false) => {
    if (closing || ended) return;
    ended = (async () => {
      const how = running ? null : await Promise.race([exited, sleep(2000).then(() => null)]);
      const end = !how ? "still running" : how.signal ? `killed by ${how.signal}` : `exit status ${how.code}`;
      return `${what} (${engineName}, pid ${pid}: ${end})`;
    })();
    endedNow(ended);
    console.error(`lost the browser: ${what}`);
  };
  child.once("exit", () => died(`${engineName} ended`));
  browser.once("disconnected", () => died(`the connection to ${engineName} closed`));

  [page] = await within(callLimit, `${engineName}'s first page`, browser.pages());
  page.setDefaultTimeout?.(callLimit);
  page.setDefaultNavigationTimeout?.(seconds(60));
  page.on("error", (error) => died(`the page's renderer crashed (${error.message})`, true));
  if (engine === "chromium") cdp = await within(callLimit, "a DevTools session for the page", page.createCDPSession());
  if (engine === "firefox") await within(callLimit, "the viewport's size", page.setViewport({ width, height }));
  // What the page reports as an error: a console error, or an exception or
  // a promise's rejection that nothing caught.
  const reported = [];
  page.on("console", (message) => { if (message.type() === "error") reported.push(message.text()); });
  page.on("pageerror", (error) => reported.push("exception: " + (error.message || error)));

  const close = async () => {
    closing = true;
    try {
      await within(seconds(10), `closing ${engineName}`, browser.close());
    } catch { /* killed below */ }
    try { process.kill(-pid, "SIGKILL"); } catch { /* gone */ }
    await Promise.race([exited, sleep(seconds(10))]);
    onStop.delete(remove);
    fs.rmSync(profile, { recursive: true, force: true });
  };
  // Whether it still answers (a wait that ran out may have been on a
  // frozen browser).
  const answers = () => within(seconds(5), engineName, browser.version()).then(() => true, () => false);
  const problems = async () => {
    await page.flush?.();
    return [...reported];
  };
  return { engine, name: engineName, browser, page, cdp, pid, answers, close, problems, log: () => log };
}

// The line slowed to rate bytes a second (0: as fast as it goes): by
// Chromium's network emulation (20 ms each way too), else, in the engines
// that have none, by the page's server.
export async function slowLine(launched, server, rate) {
  if (launched.cdp)
    await within(callLimit, "the network's emulation", launched.page.emulateNetworkConditions(
      rate ? { latency: 20, download: rate, upload: rate } : null));
  else server.rate = rate;
}

// The page's evaluation of an expression (promises awaited), within the
// call's limit.
export const evaluate = (page, expression) => within(callLimit, expression, page.evaluate(expression));

// A key and its modifiers, pressed and let go in turn: "F2", "Alt+1",
// "Control+a", " " (Space).
export async function press(page, keys) {
  const parts = keys === "+" ? ["+"] : keys.split("+");
  const key = parts.pop();
  await within(callLimit, `the key ${keys}`, (async () => {
    for (const modifier of parts) await page.keyboard.down(modifier);
    await page.keyboard.press(key);
    for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
  })());
}

export const click = (page, x, y) => within(callLimit, `a click at ${x}, ${y}`, page.mouse.click(x, y));

// A tap of one finger at x, y of the view, in the browser launch() gave
// (or on Chromium's DevTools session). Chromium's page is under its touch
// emulation meanwhile (puppeteer's own would reload the page to emulate a
// touch screen); the other engines take a touch pointer's actions.
export async function tap(browser, x, y) {
  const cdp = browser.send ? browser : browser.cdp;
  await within(callLimit, `a tap at ${x}, ${y}`, (async () => {
    if (!cdp) return browser.page.touchscreen.tap(x, y);
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: false });
  })());
}

// The view as a PNG (into file, if given), or the part clip of it enlarged
// by scale. Chromium draws the part at that scale; the other engines take
// no scale, and their part is cut from the view and enlarged here, each
// pixel a square of them.
export async function screenshot(page, file = undefined, clip = undefined, scale = 1) {
  const options = { type: "png", captureBeyondViewport: false };
  if (clip && engine === "chromium") options.clip = { ...clip, scale };
  let png = Buffer.from(await within(callLimit, "a screenshot", page.screenshot(options)));
  if (clip && engine !== "chromium") png = cut(png, clip, scale);
  if (file) fs.writeFileSync(file, png);
  return png;
}

function cut(png, { x, y, width, height }, scale) {
  const whole = PNG.sync.read(png);
  const [left, top, w, h] = [Math.round(x), Math.round(y), Math.round(width), Math.round(height)];
  const k = Math.max(1, Math.round(scale));
  const part = new PNG({ width: w * k, height: h * k });
  for (let j = 0; j < h * k; j++)
    for (let i = 0; i < w * k; i++) {
      const sx = Math.min(whole.width - 1, left + Math.floor(i / k)), sy = Math.min(whole.height - 1, top + Math.floor(j / k));
      whole.data.copy(part.data, 4 * (j * w * k + i), 4 * (sy * whole.width + sx), 4 * (sy * whole.width + sx) + 4);
    }
  return PNG.sync.write(part);
}

// The window's size (W, H) and a control's place in it, [left, top,
// width, height], as designed (shell/Layout.h, printed by the build); and
// the layout's controls and the window's mirror's kinds as printed.
export function readLayout(file) {
  const layout = JSON.parse(fs.readFileSync(file, "utf8"));
  const control = (name) => {
    const c = layout.controls[name];
    if (!c) throw new Error(`no control ${name} in ${file}`);
    return [c.left, c.top, c.width, c.height];
  };
  return { W: layout.window.width, H: layout.window.height, control, controls: layout.controls, kinds: layout.kinds };
}

// What the window's mirror said for a screen reader and the boxes it
// opened, as it tells a test that watches it (WebMirror.js, its one hook
// for tests): the watch goes into the page before the page's scripts, on
// every visit of page from now on. The function returned gives, at any
// time, { said: [every text, in order], boxes: how many opened }.
export async function watchMirror(page) {
  await within(callLimit, "the mirror's watch", page.evaluateOnNewDocument(() => {
    const heard = { said: [], boxes: 0 };
    const watch = (what, text) => {
      if (what === "said") heard.said.push(text);
      else if (what === "box") heard.boxes += 1;
    };
    watch.heard = heard;
    globalThis.contolestoMirrorWatch = watch;
  }));
  return () => evaluate(page, "(globalThis.contolestoMirrorWatch || { heard: { said: [], boxes: 0 } }).heard");
}

// What the page writes to its console and the exceptions it does not
// catch, in order, to show when a test fails.
export function pageConsole(page) {
  const said = [];
  page.on("console", (message) => said.push(message.text()));
  page.on("pageerror", (error) => said.push("exception: " + error.message));
  return said;
}

// A test's checks, each said as it is made; failures() counts those that
// failed.
let failed = 0;
export function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failed++;
  return ok;
}
export const failures = () => failed;

// A test's steps, in the browser launch() gave: each step runs its checks,
// and a step that fails (a wait that runs out, say) is one failed check,
// named, its screenshot taken as NAME-failure-N.png in shots; the next
// steps still run, so that a run tells every failure, not only its first.
// Only a lost or frozen browser, or a failed step marked needed (the
// program never started, say), leaves the rest untried, each said so.
// Returns step(what, body, { needed }), true if body ended well.
export function steps(launched, shots, name) {
  let stopped = null;
  let count = 0;
  return async (what, body, { needed = false } = {}) => {
    if (stopped) {
      console.log(`skip ${what} (${stopped})`);
      return false;
    }
    try {
      await body();
      return true;
    } catch (error) {
      // A lost or frozen browser is named first, with what the test was doing.
      const why = lost() ? await lost()
        : !(await launched.answers()) && `${launched.name} (pid ${launched.pid}) does not answer`;
      const said = error.message || String(error);
      check(false, `${what}: ${why && !said.includes(why) ? `${why}: ${said}` : why ? said : error.stack || said}`);
      if (!why && shots)
        try { await screenshot(launched.page, path.join(shots, `${name}-failure-${++count}.png`)); } catch { /* gone */ }
      if (why || needed) stopped = why ? "the browser is lost" : `${what} failed`;
      return false;
    }
  };
}

// The end of a test, the same for every test: the page reported no error
// (its console, its uncaught exceptions and rejections: launched.problems)
// unless told otherwise, everything closed (each of close, in turn), the
// page's console shown if a check failed, the count said, and the exit
// status: 1 if any check failed, else 0.
export async function finish(what, { launched = [], close = [], console: said = [] } = {}) {
  for (const browser of launched) {
    try {
      const problems = await within(callLimit, "the page's errors", browser.problems());
      check(problems.length === 0, `${browser.name} reported no error in the page` +
            (problems.length ? `: ${problems.map((p) => p.split("\n")[0]).join(" | ")}` : ""));
    } catch (error) {
      check(false, `the page's errors in ${browser.name}: ${error.message}`);
    }
  }
  for (const undo of close)
    try { await undo(); } catch (error) { check(false, `closing: ${error.message}`); }
  if (failed && said.length) console.log("page console:\n" + said.join("\n"));
  console.log(failed ? `${failed} ${what} check(s) failed in ${engineName}` : `every ${what} check passed in ${engineName}`);
  process.exit(failed ? 1 : 0);
}

// A PNG's pixels: { width, height, at(x, y) -> [r, g, b] }.
export function pixels(png) {
  const { width, height, data } = PNG.sync.read(png);
  return { width, height, at: (x, y) => [0, 1, 2].map((k) => data[4 * (y * width + x) + k]) };
}
