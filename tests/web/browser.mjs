// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the browser tests and the benchmark share: a static server on
// 127.0.0.1 for the page's folder (server.mjs), Debian's Chromium headless
// in a fresh profile, and a small client of its DevTools protocol. Nothing
// is fetched from anywhere.

import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import os from "node:os";
import path from "node:path";
import zlib from "node:zlib";

// Node's own WebSocket where it has one (22, or 20 with
// --experimental-websocket), else Debian's node-ws: Debian 12's Node is 18.
// (require, unlike import, looks in NODE_PATH, where Debian keeps it.)
const webSocketClient = () => globalThis.WebSocket ?? createRequire(import.meta.url)("ws");

// A loaded machine gets longer waits (as the desktop tests do).
export const timeScale = Number(process.env.CONTOLESTO_TIME_SCALE || 1);

// The page's server lives in server.mjs.
export { serve } from "./server.mjs";

// Polls check until it returns something truthy, or fails after seconds
// (times the scale) with what.
export async function waitFor(what, seconds, check, every = 100) {
  const end = Date.now() + seconds * 1000 * timeScale;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await new Promise((r) => setTimeout(r, every));
  }
}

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

// Debian's Chromium, headless, in a profile of its own (removed by close),
// with the page's viewport width by height.
export async function launch({ width = 1024, height = 768 } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "contolesto-chromium-"));
  const args = [
    "--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    `--user-data-dir=${profile}`, "--remote-debugging-port=0", "--remote-debugging-address=127.0.0.1",
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-quic", "--disable-breakpad",
    "--disable-extensions", "--disable-default-apps", "--password-store=basic", "--use-mock-keychain",
    "--disable-features=Translate,MediaRouter,OptimizationHints", "--mute-audio",
    `--window-size=${width},${height}`, "about:blank",
  ];
  // The sandbox needs an unprivileged user; as root Chromium refuses to start with it.
  if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
  // Chromium's own files (fontconfig's cache, NSS's database) go to its HOME.
  const env = { ...process.env, HOME: profile, XDG_CONFIG_HOME: path.join(profile, "config"),
                XDG_CACHE_HOME: path.join(profile, "cache"), XDG_DATA_HOME: path.join(profile, "data") };
  const child = spawn("chromium", args, { env, stdio: ["ignore", "ignore", "pipe"], detached: true });
  let log = "";
  const endpoint = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("Chromium gave no DevTools address:\n" + log)),
                             60000 * timeScale);
    child.stderr.on("data", (chunk) => {
      log += chunk;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Chromium ended (${code}):\n${log}`)); });
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  const kill = () => {
    try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ }
    fs.rmSync(profile, { recursive: true, force: true });
  };
  onStop.add(kill);
  const browser = await Cdp.connect(endpoint);
  const close = async () => {
    try { browser.socket.close(); } catch { /* gone */ }
    try { process.kill(-child.pid, "SIGTERM"); } catch { /* gone */ }
    const killer = setTimeout(() => { try { process.kill(-child.pid, "SIGKILL"); } catch { /* gone */ } }, 5000);
    await exited;
    clearTimeout(killer);
    onStop.delete(kill);
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, log: () => log };
}

// The DevTools protocol over one WebSocket, with flat sessions for pages.
export class Cdp {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const socket = new (webSocketClient())(url);
      socket.onopen = () => resolve(new Cdp(socket));
      socket.onerror = (e) => reject(new Error("DevTools connection failed: " + (e.message || e.type)));
    });
  }

  constructor(socket) {
    this.socket = socket;
    this.next = 1;
    this.pending = new Map();
    this.listeners = [];
    socket.onmessage = (message) => {
      const data = JSON.parse(message.data);
      if (data.id && this.pending.has(data.id)) {
        const { resolve, reject, method } = this.pending.get(data.id);
        this.pending.delete(data.id);
        if (data.error) reject(new Error(`${method}: ${data.error.message}`));
        else resolve(data.result);
      } else if (data.method) {
        for (const listener of this.listeners) listener(data);
      }
    };
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.socket.send(JSON.stringify(message));
    });
  }

  on(listener) { this.listeners.push(listener); }

  // The first page target, attached.
  async page() {
    const { targetInfos } = await this.send("Target.getTargets");
    const target = targetInfos.find((t) => t.type === "page");
    const { sessionId } = await this.send("Target.attachToTarget", { targetId: target.targetId, flatten: true });
    return new Page(this, sessionId);
  }
}

export class Page {
  constructor(cdp, sessionId) {
    this.cdp = cdp;
    this.sessionId = sessionId;
    this.console = [];
    this.requests = [];
    cdp.on((event) => {
      if (event.sessionId !== sessionId) return;
      if (event.method === "Runtime.consoleAPICalled")
        this.console.push(event.params.args.map((a) => a.value ?? a.description).join(" "));
      if (event.method === "Runtime.exceptionThrown")
        this.console.push("exception: " + event.params.exceptionDetails.exception?.description);
      if (event.method === "Network.requestWillBeSent") this.requests.push(event.params.request.url);
    });
  }

  send(method, params = {}) { return this.cdp.send(method, params, this.sessionId); }

  async enable(width, height) {
    await this.send("Page.enable");
    await this.send("Runtime.enable");
    await this.send("Network.enable");
    await this.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // An expression's value in the page (promises awaited).
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
    return r.result.value;
  }

  async click(x, y) {
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    await this.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", buttons: 1, clickCount: 1 });
    await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", buttons: 0, clickCount: 1 });
  }

  // A tap of one finger (the page under Chromium's touch emulation).
  async tap(x, y) {
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await this.send("Emulation.setTouchEmulationEnabled", { enabled: false });
  }

  // A key by its DOM name ("F2", "Tab", "Enter", "a", "1"), with modifiers
  // (Alt 1, Ctrl 2, Shift 8).
  async key(name, modifiers = 0) {
    const named = {
      F2: ["F2", 113], Tab: ["Tab", 9], Enter: ["Enter", 13], Escape: ["Escape", 27], " ": ["Space", 32],
      ArrowDown: ["ArrowDown", 40], ArrowUp: ["ArrowUp", 38], ArrowLeft: ["ArrowLeft", 37],
      ArrowRight: ["ArrowRight", 39], Backspace: ["Backspace", 8],
    };
    let code, keyCode, text;
    if (named[name]) {
      [code, keyCode] = named[name];
      if (name === " " || name === "Enter") text = name === " " ? " " : "\r";
    } else if (/^[0-9]$/.test(name)) {
      code = "Digit" + name; keyCode = name.charCodeAt(0); text = name;
    } else if (/^[a-z]$/i.test(name)) {
      code = "Key" + name.toUpperCase(); keyCode = name.toUpperCase().charCodeAt(0); text = name;
    } else {
      throw new Error("no such key " + name);
    }
    // A modified key types nothing.
    if (modifiers & 7) text = undefined;
    const common = { key: name, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode, modifiers };
    await this.send("Input.dispatchKeyEvent", { type: text ? "keyDown" : "rawKeyDown", text, ...common });
    await this.send("Input.dispatchKeyEvent", { type: "keyUp", ...common });
  }

  async screenshot(file, clip = undefined, scale = 1) {
    const params = { format: "png" };
    if (clip) params.clip = { ...clip, scale };
    const { data } = await this.send("Page.captureScreenshot", params);
    const png = Buffer.from(data, "base64");
    if (file) fs.writeFileSync(file, png);
    return png;
  }
}

// The pixels of an 8-bit RGB or RGBA PNG, not interlaced (as Chromium
// writes them): { width, height, at(x, y) -> [r, g, b] }.
export function decodePng(png) {
  let at = 8;
  let width, height, channels;
  const idat = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("latin1", at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error("PNG not 8-bit or interlaced");
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error("PNG colour type " + data[9]);
    } else if (type === "IDAT") {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = v & 255;
    }
  }
  return {
    width, height,
    at: (x, y) => [0, 1, 2].map((k) => pixels[y * stride + x * channels + k]),
  };
}
