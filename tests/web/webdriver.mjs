// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// WebKitGTK for the browser tests: WebKitWebDriver starting WebKitGTK's
// MiniBrowser in automation mode (the one browser it drives without
// hanging), spoken to over W3C WebDriver by the small client below, plain
// HTTP over fetch. What it gives is the part of puppeteer's Browser and
// Page that the tests use (tests/web/browser.mjs), so that a test is the
// same in every engine.
//
// W3C WebDriver has no console: WebKitGTK's own copy of it to stdout is off
// in automation mode. So the page's server (server.mjs, option inject) puts
// a script of the test's ahead of the page's own in each page it navigates
// to (not in what a service worker fetches, whose hashes must hold): it
// keeps what the page writes to its console, its uncaught exceptions and
// its unhandled rejections, and each evaluation here takes them along. A
// page a service worker gives from its cache gets it as soon as the visit
// sees the document parsed (goto below): before the program starts (it
// waits for its .wasm), after the page's own first script.

import { spawn } from "node:child_process";
import { EventEmitter } from "node:events";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The script put ahead of the page's own (inject), and what the tests add
// to it (evaluateOnNewDocument); empty while no WebKitGTK is open.
const added = new Map();
let open = 0;
const keeper = `(() => {
  const kept = (globalThis.__contolestoConsole = []);
  globalThis.__contolestoPreloaded = true;
  for (const type of ["error", "warn", "info", "log", "debug"]) {
    const original = console[type];
    console[type] = function (...values) {
      kept.push({ type, text: values.map(String).join(" ") });
      return original.apply(this, values);
    };
  }
  addEventListener("error", (event) => kept.push({ type: "pageerror", text: event.message }));
  addEventListener("unhandledrejection", (event) => kept.push({
    type: "pageerror",
    text: "Unhandled Promise Rejection: " + String(event.reason) + (event.reason && event.reason.stack ? "\\n" + event.reason.stack : ""),
  }));
})();`;
const preloads = () => [keeper, ...added.values()].join("\n");
export const injected = () => (open ? preloads() : null);

// The keys of puppeteer's names that WebDriver codes by a character of its
// own; any other key is its character.
const keys = {
  Alt: "\uE00A", Control: "\uE009", Shift: "\uE008", Meta: "\uE03D", Tab: "\uE004", Enter: "\uE007",
  Escape: "\uE00C", Backspace: "\uE003", Delete: "\uE017", Home: "\uE011", End: "\uE010", PageUp: "\uE00E",
  PageDown: "\uE00F", ArrowLeft: "\uE012", ArrowUp: "\uE013", ArrowRight: "\uE014", ArrowDown: "\uE015",
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, String.fromCharCode(0xe031 + i)])),
};
const code = (key) => {
  if (keys[key]) return keys[key];
  if ([...key].length !== 1) throw new Error(`no WebDriver code for the key ${key}`);
  return key;
};

// WebKitGTK's MiniBrowser: CONTOLESTO_MINIBROWSER, else the one of Debian's
// libwebkit2gtk-4.1-0 for this machine's architecture.
function miniBrowser() {
  if (process.env.CONTOLESTO_MINIBROWSER) return process.env.CONTOLESTO_MINIBROWSER;
  for (const dir of fs.readdirSync("/usr/lib")) {
    const candidate = path.join("/usr/lib", dir, "webkit2gtk-4.1", "MiniBrowser");
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error("no WebKitGTK MiniBrowser (Debian's package libwebkit2gtk-4.1-0)");
}

const freePort = () => new Promise((resolve, reject) => {
  const server = net.createServer();
  server.once("error", reject);
  server.listen(0, "127.0.0.1", () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

// WebKitWebDriver and a session of MiniBrowser, its view width by height,
// its files in profile; each call within limit (within from browser.mjs).
export async function launchWebKit({ profile, width, height, env, args, limit, within }) {
  const port = await freePort();
  const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                       { env, detached: true, stdio: ["ignore", "ignore", "pipe"] });
  const events = new EventEmitter();
  let gone = false;
  driver.once("exit", () => { gone = true; });
  driver.once("error", () => { gone = true; });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, route, body, what = `${method} ${route}`) => {
    let response;
    try {
      response = await fetch(base + route, {
        method, headers: { "Content-Type": "application/json" }, body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(limit),
      });
    } catch (error) {
      if (gone) events.emit("disconnected");
      throw new Error(`WebKitWebDriver, ${what}: ${error.message}`);
    }
    const answer = await response.json();
    if (!response.ok || (answer.value && answer.value.error))
      throw new Error(`WebKitWebDriver, ${what}: ${answer.value?.error}: ${answer.value?.message}`);
    return answer.value;
  };
  // Ready once it answers its status.
  const end = Date.now() + limit;
  for (;;) {
    if (gone) throw new Error("WebKitWebDriver ended at once (Debian's package webkit2gtk-driver)");
    try {
      if ((await call("GET", "/status")).ready) break;
    } catch (error) {
      if (Date.now() > end) throw error;
    }
    await sleep(100);
  }
  const session = await within(limit, "a WebKitGTK session", call("POST", "/session", {
    capabilities: { alwaysMatch: {
      pageLoadStrategy: "none",
      "webkitgtk:browserOptions": { binary: miniBrowser(), args: ["--automation", ...args] },
    } },
  }));
  const id = session.sessionId;
  const version = `${session.capabilities.browserName} ${session.capabilities.browserVersion}`;
  const on = (method, route, body) => call(method, `/session/${id}${route}`, body);
  await on("POST", "/timeouts", { script: limit, pageLoad: limit, implicit: 0 });
  open++;

  // The page: what the test evaluates there, and what the page kept of
  // its console since the last evaluation, told to the page's listeners.
  const page = new EventEmitter();
  const tell = (kept) => {
    for (const { type, text } of kept || []) {
      if (type === "pageerror") page.emit("pageerror", new Error(text));
      else page.emit("console", { type: () => type, text: () => text });
    }
  };
  // What the test evaluates goes into the script's own body, which
  // WebDriver compiles apart from the page: an eval() in the page would be
  // refused by its Content-Security-Policy (no 'unsafe-eval').
  const run = async (body) => {
    const answer = await on("POST", "/execute/async", { args: [], script:
      "const done = arguments[arguments.length - 1];" +
      "const kept = globalThis.__contolestoConsole ? globalThis.__contolestoConsole.splice(0) : [];" +
      `Promise.resolve().then(async () => {\n${body}\n}).then((value) => done({ value, kept }),` +
      " (error) => done({ error: String(error) + (error && error.stack ? '\\n' + error.stack : ''), kept }));" });
    tell(answer.kept);
    if (answer.error !== undefined) throw new Error(answer.error);
    return answer.value === null ? undefined : answer.value;
  };
  page.evaluate = (expression) => run(`return (\n${expression}\n);`);
  page.flush = () => page.evaluate("0").catch(() => {});
  // A visit, done once the new document is parsed, as puppeteer's
  // "domcontentloaded" (the old document is marked, to be told from it),
  // with the script put ahead (above) where its server could not. The
  // rest of the page loads meanwhile: WebDriver itself waits for nothing
  // (pageLoadStrategy "none"), since WebKitGTK 2.50 under "eager" left
  // the first call after a visit unanswered.
  page.goto = async (url) => {
    await run("globalThis.__contolestoLeft = true;").catch(() => {});
    await on("POST", "/url", { url });
    const preload = url.startsWith("http") ? `if (!globalThis.__contolestoPreloaded) {\n${preloads()}\n}` : "";
    // (A call may fail while the old document goes: the last failure is told.)
    const end = Date.now() + limit;
    for (;;) {
      let parsed = false, last;
      try {
        parsed = await run(`if (globalThis.__contolestoLeft || document.readyState === "loading") return false;\n` +
                           `${preload}\nreturn true;`);
        last = "the old document there still, or the new one loading";
      } catch (error) {
        last = error.message;
      }
      if (parsed) return;
      if (Date.now() > end) throw new Error(`WebKitGTK: ${url} not parsed within ${Math.round(limit / 1000)} s (${last})`);
      await sleep(20);
    }
  };
  page.screenshot = async () => Buffer.from(await on("GET", "/screenshot"), "base64");
  page.evaluateOnNewDocument = async (source) => {
    const identifier = String(added.size + 1 + Math.random());
    added.set(identifier, typeof source === "function" ? `(${source})();` : source);
    return { identifier };
  };
  page.removeScriptToEvaluateOnNewDocument = async (identifier) => { added.delete(identifier); };
  // The view width by height: the window is sized, then made larger by
  // what its toolbar takes.
  page.setViewport = async ({ width: w, height: h }) => {
    await on("POST", "/window/rect", { width: w, height: h });
    const [iw, ih] = await page.evaluate("[innerWidth, innerHeight]");
    if (iw !== w || ih !== h) await on("POST", "/window/rect", { width: 2 * w - iw, height: 2 * h - ih });
  };
  const act = (actions) => on("POST", "/actions", { actions });
  const keyboard = (steps) => act([{ type: "key", id: "keyboard", actions: steps }]);
  page.keyboard = {
    down: (key) => keyboard([{ type: "keyDown", value: code(key) }]),
    up: (key) => keyboard([{ type: "keyUp", value: code(key) }]),
    press: (key) => keyboard([{ type: "keyDown", value: code(key) }, { type: "keyUp", value: code(key) }]),
  };
  let at = [0, 0];
  const pointer = (type, steps) => act([{ type: "pointer", id: type, parameters: { pointerType: type }, actions: steps }]);
  const move = (x, y, duration = 0) => {
    at = [Math.round(x), Math.round(y)];
    return { type: "pointerMove", origin: "viewport", x: at[0], y: at[1], duration };
  };
  page.mouse = {
    click: (x, y, { clickCount = 1 } = {}) => pointer("mouse", [move(x, y), ...Array.from({ length: clickCount },
      () => [{ type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }]).flat()]),
    down: () => pointer("mouse", [move(...at), { type: "pointerDown", button: 0 }]),
    up: () => pointer("mouse", [move(...at), { type: "pointerUp", button: 0 }]),
    move: (x, y, { steps = 1 } = {}) => pointer("mouse", [move(x, y, 20 * steps)]),
  };
  page.touchscreen = {
    tap: (x, y) => pointer("touch", [move(x, y), { type: "pointerDown", button: 0 }, { type: "pointerUp", button: 0 }]),
  };
  await within(limit, "WebKitGTK's view size", page.setViewport({ width, height }));

  const browser = new EventEmitter();
  events.once("disconnected", () => browser.emit("disconnected"));
  browser.process = () => driver;
  browser.pages = async () => [page];
  browser.version = async () => {
    await on("GET", "/window");
    return version;
  };
  let closed = false;
  browser.close = async () => {
    if (closed) return;
    closed = true;
    open--;
    try { await on("DELETE", ""); } finally { driver.kill("SIGTERM"); }
  };
  return browser;
}
