// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests and the benchmark share: a static server on
// 127.0.0.1 for the page's folder (server.mjs), and Debian's Chromium in a
// fresh profile, driven by puppeteer-core over a pipe
// (tests/web/package.json; nothing is fetched from anywhere). Everything has a time limit: each DevTools call,
// each wait, each child process. A browser that dies, or whose connection
// closes, ends the test at once: its pending calls are rejected, and lost()
// says what died.

import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { PNG } from "pngjs";
import puppeteer from "puppeteer-core";

// A loaded machine gets longer waits (as the desktop tests do).
export const timeScale = Number(process.env.CONTOLESTO_TIME_SCALE || 1);
const seconds = (s) => s * 1000 * timeScale;
// One DevTools call or one evaluation in the page: the longest the page
// legitimately blocks is the .wasm's compilation, a few seconds.
const callLimit = seconds(60);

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

// The page's server (server.mjs).
export { serve } from "./server.mjs";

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

// The browser: CONTOLESTO_CHROMIUM, else chromium on PATH (Debian's is
// /usr/bin/chromium).
function chromium() {
  const named = process.env.CONTOLESTO_CHROMIUM || "chromium";
  if (named.includes("/")) return named;
  for (const dir of (process.env.PATH || "").split(":")) {
    const candidate = path.join(dir || ".", named);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch { /* not here */ }
  }
  throw new Error(`no ${named} on PATH (Debian's package chromium)`);
}

// Chromium in a profile of its own (removed by close), headless unless
// told, its page's viewport width by height. env and args are added to its
// own; preferences, if given, are its profile's Preferences before it starts.
// Returns { browser, page, cdp, pid, answers, close, log }: page is
// puppeteer's, cdp a DevTools session of the page's own for the protocol's
// raw calls.
export async function launch({ width = 1024, height = 768, headless = true, env = {}, args = [],
                               preferences = null } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-chromium-"));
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
  // Chromium's own files (fontconfig's cache, NSS's database) go to its HOME.
  const environment = {
    ...process.env, HOME: profile, XDG_CONFIG_HOME: path.join(profile, "config"),
    XDG_CACHE_HOME: path.join(profile, "cache"), XDG_DATA_HOME: path.join(profile, "data"), ...env,
  };
  let closing = false;
  let child = null;
  const remove = () => {
    if (child) try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
    fs.rmSync(profile, { recursive: true, force: true });
  };
  onStop.add(remove);
  let browser;
  try {
    browser = await puppeteer.launch({
      executablePath: chromium(), headless, pipe: true, userDataDir: profile, env: environment, args: flags,
      defaultViewport: { width, height, deviceScaleFactor: 1 }, timeout: seconds(60), protocolTimeout: callLimit,
      handleSIGINT: false, handleSIGTERM: false, handleSIGHUP: false,
    });
  } catch (error) {
    onStop.delete(remove);
    remove();
    throw new Error(`Chromium did not start: ${error.message}`);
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
      return `${what} (Chromium, pid ${pid}: ${end})`;
    })();
    endedNow(ended);
    console.error(`lost the browser: ${what}`);
  };
  child.once("exit", () => died(`Chromium ended`));
  browser.once("disconnected", () => died("the DevTools connection to Chromium closed"));

  const [page] = await within(callLimit, "Chromium's first page", browser.pages());
  page.setDefaultTimeout(callLimit);
  page.setDefaultNavigationTimeout(seconds(60));
  page.on("error", (error) => died(`the page's renderer crashed (${error.message})`, true));
  const cdp = await within(callLimit, "a DevTools session for the page", page.createCDPSession());

  const close = async () => {
    closing = true;
    try {
      await within(seconds(10), "closing Chromium", browser.close());
    } catch { /* killed below */ }
    try { process.kill(-pid, "SIGKILL"); } catch { /* gone */ }
    await Promise.race([exited, sleep(seconds(10))]);
    onStop.delete(remove);
    fs.rmSync(profile, { recursive: true, force: true });
  };
  // Whether it still answers (a wait that ran out may have been on a
  // frozen browser).
  const answers = () => within(seconds(5), "Chromium", browser.version()).then(() => true, () => false);
  return { browser, page, cdp, pid, answers, close, log: () => log };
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

// A tap of one finger, the page under Chromium's touch emulation meanwhile
// (puppeteer's own would reload the page to emulate a touch screen).
export async function tap(cdp, x, y) {
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: false });
}

// The view as a PNG (into file, if given), or the part clip of it enlarged
// by scale.
export async function screenshot(page, file = undefined, clip = undefined, scale = 1) {
  const options = { type: "png", captureBeyondViewport: false };
  if (clip) options.clip = { ...clip, scale };
  const png = Buffer.from(await within(callLimit, "a screenshot", page.screenshot(options)));
  if (file) fs.writeFileSync(file, png);
  return png;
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

// A PNG's pixels: { width, height, at(x, y) -> [r, g, b] }.
export function pixels(png) {
  const { width, height, data } = PNG.sync.read(png);
  return { width, height, at: (x, y) => [0, 1, 2].map((k) => data[4 * (y * width + x) + k]) };
}
