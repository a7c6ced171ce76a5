// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page on the screens a school has, in Debian's Chromium, headless,
// each view emulated (its size in CSS pixels, its pixel density, touch
// where the device has it): a phone and a tablet upright and sideways, a
// Chromebook, a projector, an interactive whiteboard. For each view:
// - the whole window in view, scaled as one to the largest size the view
//   holds, centred on whole device pixels, its canvas drawn with as many
//   pixels as it covers on the screen;
// - the board's pixels the same as the designed board's, the window at its
//   designed size in a view of that size whose pixel density is the scaled
//   window's (drawn so by Qt itself, with no scaling): a stretched picture
//   differs along every edge of every text;
// - the view rotated, then back: each time the window fitted again and
//   drawn anew at the density of its new size, the board whole and sharp,
//   as the designed one at that density;
// - a finger (raw touch events), or the mouse where the device has no
//   touch, on each kind of control, at its place as scaled: the right
//   choice judged, CONTINUA drawing a new problem, a box focused, its
//   element the page's focus, with an on-screen keyboard (no inputmode
//   "none"); the mirror's elements over the controls drawn, their places
//   in the page's accessibility tree too; and with the view shortened as an
//   on-screen keyboard shortens it, the box still whole in view.
// The problem is the same on every load (the clock it is drawn from held
// still); it is read from what the page says for a screen reader.
//
// usage: sh tests/web/contained-node.sh tests/web/views.mjs SITE LAYOUT SCREENSHOTS

import fs from "node:fs";
import path from "node:path";
import { PNG } from "pngjs";
import { check, evaluate, finish, launch, pageConsole, press, readLayout, serve, steps, waitFor, watchMirror, within }
  from "./browser.mjs";

const [site, layoutFile, shots] = process.argv.slice(2);
if (!site || !layoutFile || !shots) {
  console.error("usage: views.mjs SITE LAYOUT SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });
const { W, H, control } = readLayout(layoutFile);

// The views: CSS pixels, device pixels per CSS pixel, touch.
const table = [
  { name: "phone upright", width: 390, height: 844, ratio: 3, touch: true },
  { name: "phone sideways", width: 844, height: 390, ratio: 3, touch: true },
  { name: "tablet upright", width: 768, height: 1024, ratio: 2, touch: true },
  { name: "tablet sideways", width: 1024, height: 768, ratio: 2, touch: true },
  { name: "Chromebook", width: 1366, height: 768, ratio: 1, touch: false },
  { name: "projector", width: 1024, height: 768, ratio: 1, touch: false },
  { name: "whiteboard", width: 1920, height: 1080, ratio: 1, touch: true },
];
// (CONTOLESTO_VIEWS, a regular expression, runs the views whose names it finds.)
const views = table.filter((v) => new RegExp(process.env.CONTOLESTO_VIEWS || "").test(v.name));
// Pixels of the window whose colour differs from the designed board's by
// more than a trace; a stretched picture differs in thousands.
const tolerance = { level: 24, share: 0.002 };

// "Quanto fa 53 più 26?" -> [53, "+", 26]
function parseProblem(text) {
  const m = /Quanto fa (\d+) (più|meno|per|diviso) (\d+)\?/.exec(text || "");
  return m ? [Number(m[1]), m[2], Number(m[3])] : null;
}
const solve = ([a, op, b]) => ({ più: a + b, meno: a - b, per: a * b, diviso: Math.trunc(a / b) })[op];

const server = await serve(site, "/scuola/contolesto/");
const chrome = await launch({ width: 1024, height: 768 });
const { page, cdp } = chrome;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
const send = (method, params = {}) => within(60000, method, cdp.send(method, params));
await page.evaluateOnNewDocument("Date.now = () => 1767225600000;");
const heard = await watchMirror(page);

// The view emulated, as a device's: its size, density, touch.
async function emulate(view) {
  await send("Emulation.setDeviceMetricsOverride", {
    width: view.width, height: view.height, deviceScaleFactor: view.ratio, mobile: view.touch,
    screenWidth: view.width, screenHeight: view.height,
    screenOrientation: view.width > view.height ? { type: "landscapePrimary", angle: 90 }
      : { type: "portraitPrimary", angle: 0 },
  });
  await send("Emulation.setTouchEmulationEnabled", { enabled: view.touch, maxTouchPoints: view.touch ? 5 : 1 });
}

// The device pixels of the view, as a PNG's: { width, height, at(x, y) }.
async function shoot(file) {
  const { data } = await send("Page.captureScreenshot", { format: "png" });
  const png = Buffer.from(data, "base64");
  if (file) fs.writeFileSync(path.join(shots, file), png);
  const image = PNG.sync.read(png);
  return { ...image, at: (x, y) => [0, 1, 2].map((k) => image.data[4 * (y * image.width + x) + k]) };
}

// Where the page shows the window: the screen's place and size in CSS
// pixels (the element Qt draws into, as scaled), the canvas's pixels, the
// density Qt was told, the view's room.
const where = () => js(`(() => {
  const s = document.getElementById("schermo"), c = s.querySelector("canvas"), r = s.getBoundingClientRect();
  const v = window.visualViewport;
  return { left: r.left, top: r.top, width: r.width, height: r.height, canvas: c ? [c.width, c.height] : null,
           told: window.devicePixelRatio, room: [v.width, v.height], scroll: [document.documentElement.scrollWidth,
           document.documentElement.scrollHeight, document.documentElement.clientWidth, document.documentElement.clientHeight] };
})()`);

// What is expected of a view: the window's width on whole device pixels,
// the most the view holds, and the density that draws it so (the device
// pixels one pixel of the window covers, whose product with its width Qt
// truncates to that whole number).
function expected(view) {
  const across = Math.floor(Math.min(view.width / W, view.height / H) * W * view.ratio + 1e-3);
  const density = Math.floor((across / W) * W) < across ? (across + 1e-6) / W : across / W;
  return { across, scale: across / W / view.ratio, density };
}

// The page loaded in the view emulated, the board drawn.
async function load(view) {
  await emulate(view);
  await page.goto(server.url, { waitUntil: "domcontentloaded" });
  await waitFor("the window shown", 180, async () => ["pronto", "errore"].includes(await js("document.documentElement.dataset.stato || ''")));
  if ((await js("document.documentElement.dataset.stato")) !== "pronto")
    throw new Error("the page says: " + (await js("document.getElementById('messaggio').textContent")));
  await settled();
}

// The window as drawn, once two shots a while apart are the same (the
// program has painted what it had to).
async function settled(file) {
  let last = null;
  return waitFor("the board painted and still", 60, async () => {
    await new Promise((r) => setTimeout(r, 400));
    const shot = await shoot();
    const same = last && last.width === shot.width && last.data.equals(shot.data);
    last = shot;
    if (same && file) fs.writeFileSync(path.join(shots, file), PNG.sync.write(shot));
    return same && shot;
  });
}

// The window's pixels in a shot: from its top left device pixel, across by
// down device pixels.
function windowPixels(shot, left, top, across, down) {
  return { across, down, at: (x, y) => shot.at(left + x, top + y) };
}
function differing(a, b) {
  let n = 0;
  for (let y = 0; y < a.down; y++)
    for (let x = 0; x < a.across; x++) {
      const p = a.at(x, y), q = b.at(x, y);
      if (p.some((v, i) => Math.abs(v - q[i]) > tolerance.level)) n++;
    }
  return n;
}

// The designed board at a density: the window at its designed size, in a
// view of that size, drawn by Qt at that density. Kept by density.
const designed = new Map();
async function designedBoard(density) {
  const key = density.toFixed(6);
  if (!designed.has(key)) {
    await load({ width: W, height: H, ratio: density, touch: false });
    const at = await where();
    check(Math.abs(at.width - W) < 1e-3 && Math.abs(at.height - H) < 1e-3 && at.left === 0 && at.top === 0,
          `the designed view at density ${key}: the window at its size (${at.width} by ${at.height} at ${at.left}, ${at.top})`);
    const shot = await settled(`views-designed-${key}.png`);
    designed.set(key, shot);
  }
  return designed.get(key);
}

// The window in the view: whole, at the scale expected, centred on whole
// device pixels, its canvas with the pixels it covers; the board the same
// as the designed one at that density. Returns the window's place.
async function judgeView(view, what) {
  const want = expected(view);
  // (A change of view is fitted once the browser has told the page of it.)
  const at = await waitFor(`${what}: the window fitted`, 10, async () => {
    const now = await where();
    return Math.abs(now.width * view.ratio - want.across) < 0.01 && now;
  }).catch(() => where());
  const e = 1e-3;
  const inView = at.left >= -e && at.top >= -e && at.left + at.width <= at.room[0] + e && at.top + at.height <= at.room[1] + e;
  check(inView, `${what}: the whole window in view (${at.width.toFixed(1)} by ${at.height.toFixed(1)} at ` +
        `${at.left.toFixed(2)}, ${at.top.toFixed(2)} in ${at.room.join(" by ")})`);
  check(Math.abs(at.width * view.ratio - want.across) < 0.01,
        `${what}: scaled ${(at.width / W).toFixed(4)} (expected ${want.scale.toFixed(4)}: ${want.across} device pixels across, ` +
        `${(at.width * view.ratio).toFixed(2)} shown)`);
  const fits = Math.min(view.width - at.width, view.height - at.height);
  check(fits >= -e && fits * view.ratio < 1 + e,
        `${what}: as large as the view holds (${(fits * view.ratio).toFixed(2)} device pixels to spare on its tight side)`);
  const centred = Math.abs(at.left - (view.width - at.width) / 2) <= 1 && Math.abs(at.top - (view.height - at.height) / 2) <= 1;
  const whole = [at.left, at.top].every((v) => Math.abs(v * view.ratio - Math.round(v * view.ratio)) < 1e-3);
  check(centred && whole, `${what}: centred on whole device pixels`);
  check(at.scroll[0] <= at.scroll[2] && at.scroll[1] <= at.scroll[3], `${what}: nothing to scroll (${at.scroll.join(", ")})`);
  // Qt told the device pixels one pixel of the window covers: its canvas
  // has the pixels the window covers on the screen.
  const down = Math.floor(H * want.density);
  check(at.canvas && at.canvas[0] === want.across && at.canvas[1] === down && Math.abs(at.told * W - want.across) < 1e-3,
        `${what}: the canvas drawn at the density of its size (${at.canvas} pixels, Qt told ${at.told.toFixed(6)}, ` +
        `expected ${want.across},${down} and ${want.density.toFixed(6)})`);
  const left = Math.round(at.left * view.ratio), top = Math.round(at.top * view.ratio);
  return { at, left, top, across: want.across, down: down - 1, density: want.density };
}

// Where the window is drawn in a shot, in device pixels: its left and top
// edges, the first pixels not of the page's background (the view's corner,
// which the window never covers) along a row and a column through it,
// looked for from a CSS pixel before its place. Chromium's device emulation
// paints on whole CSS pixels (a window placed at 222.5 in a view of 2
// device pixels per CSS pixel is drawn from device pixel 446, not 445, as
// is a plain element placed there): the window may be drawn up to half a
// CSS pixel from its place, and it is compared where it is drawn.
function windowEdges(shot, place, ratio) {
  const background = shot.at(0, 0).join();
  const reach = Math.ceil(ratio);
  const edge = (start, at) => {
    for (let i = Math.max(0, start - reach); i <= start + reach; i++)
      if (at(i).join() !== background) return i;
    return NaN;
  };
  const x = place.left + Math.floor(place.across / 2), y = place.top + Math.floor(place.down / 2);
  return [edge(place.left, (i) => shot.at(i, y)), edge(place.top, (i) => shot.at(x, i))];
}

function judgeBoard(shot, place, reference, what, ratio) {
  const [left, top] = windowEdges(shot, place, ratio);
  const near = [left - place.left, top - place.top].every((d) => Math.abs(d) <= ratio / 2 + 1e-3);
  check(near, `${what}: the window drawn from device pixel ${left}, ${top} (placed at ${place.left}, ${place.top})`);
  const whole = reference.width >= place.across && reference.height >= place.down;
  check(whole, `${what}: the designed board as large as the window (${reference.width} by ${reference.height})`);
  if (!near || !whole) return;
  const a = windowPixels(shot, left, top, place.across, place.down);
  const b = windowPixels(reference, 0, 0, place.across, place.down);
  const n = differing(a, b);
  check(n <= tolerance.share * place.across * place.down,
        `${what}: the board as the designed one at density ${place.density.toFixed(4)} (${n} of ${place.across * place.down} pixels differ)`);
}

// A page point (CSS pixels) of a control's middle, as the window is scaled.
const middle = (place, name) => {
  const [l, t, w, h] = control(name);
  const s = place.at.width / W;
  return [place.at.left + (l + w / 2) * s, place.at.top + (t + h / 2) * s];
};

// A finger, or the mouse, on a page point.
async function touch(view, [x, y]) {
  if (view.touch) {
    await send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }] });
    await send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  } else {
    await within(60000, "a click", page.mouse.click(x, y));
  }
}

// What the page has said for a screen reader (the window's mirror tells
// the test's watch): how many texts, and the last.
const spoken = async () => {
  const { said } = await heard();
  return { count: said.length, last: said[said.length - 1] };
};
async function next(what, after) {
  const now = await waitFor(what, 30, async () => { const r = await spoken(); return r.count > after && r; });
  return now.last;
}

// The mirror's element of a control, over its place: its rectangle in the
// page, and in the accessibility tree (DOM.getBoxModel gives what the
// browser gives readers: the element's quad on the page).
async function elementPlace(name) {
  return js(`(() => {
    const label = ${JSON.stringify(name)};
    const el = [...document.querySelectorAll("#contolesto-finestra [data-mirror]")].find((e) =>
      e.getAttribute("aria-label") === label || e.getAttribute("aria-description") === label);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return { id: el.id, rect: [r.left, r.top, r.width, r.height], focused: document.activeElement === el,
             tag: el.tagName, inputMode: el.inputMode, readOnly: Boolean(el.readOnly) };
  })()`);
}

const step = steps(chrome, shots, "views");
for (const view of views) {
  await step(view.name, async () => {
    console.log(`-- ${view.name}: ${view.width} by ${view.height}, ${view.ratio} device pixels per CSS pixel` +
                `${view.touch ? ", touch" : ""}`);
    const tag = view.name.replace(/\s+/g, "-");
    await load(view);
    let place = await judgeView(view, view.name);
    const shot = await settled(`views-${tag}.png`);

    // Rotated, and back: each time fitted again and redrawn whole and sharp
    // at the density of the new size, as the designed board at it.
    const turned = { ...view, width: view.height, height: view.width };
    await emulate(turned);
    const turnedPlace = await judgeView(turned, `${view.name}, rotated`);
    const turnedShot = await settled(`views-${tag}-rotated.png`);
    await emulate(view);
    const backPlace = await judgeView(view, `${view.name}, rotated back`);
    const backShot = await settled(`views-${tag}-back.png`);
    const reference = await designedBoard(place.density);
    judgeBoard(shot, place, reference, view.name, view.ratio);
    judgeBoard(turnedShot, turnedPlace, await designedBoard(turnedPlace.density), `${view.name}, rotated`, view.ratio);
    judgeBoard(backShot, backPlace, reference, `${view.name}, rotated back`, view.ratio);
    await load(view);
    place = await judgeView(view, `${view.name}, loaded again`);

    // The mirror's elements over the controls drawn: a screen reader's pointer and
    // a finger land on the control.
    const s = place.at.width / W;
    let worst = 0;
    for (const [name, label] of [["EdSecondoOperando", "Secondo operando"], ["BtRestart", "CONTINUA"]]) {
      const el = await elementPlace(label);
      const [l, t, w, h] = control(name);
      const drawn = [place.at.left + l * s, place.at.top + t * s, w * s, h * s];
      worst = Math.max(worst, ...(el ? el.rect.map((v, i) => Math.abs(v - drawn[i])) : [Infinity]));
    }
    check(worst < 1.5, `the mirror's elements over the controls as drawn (off by ${worst.toFixed(2)} CSS pixels at most)`);

    // The right choice, by a finger.
    let heard = (await spoken()).count;
    await press(page, "F2");
    const f2 = await next("F2's announcement", heard);
    const problem = parseProblem(f2);
    const captions = [...(f2 || "").matchAll(/Risposta (\d): (-?\d+)\./g)].map((m) => Number(m[2]));
    const right = problem ? captions.indexOf(solve(problem)) + 1 : 0;
    if (!check(right >= 1, `the problem and its choices: ${f2}`)) return;
    heard = (await spoken()).count;
    await touch(view, middle(place, `RadioButton${right}`));
    const verdict = await next("the verdict of a tap on the right choice", heard);
    check(/^ESATTO!/.test(verdict), `${view.touch ? "a tap" : "a click"} on the right choice, ${right}: "${verdict}"`);

    // CONTINUA: a new problem.
    heard = (await spoken()).count;
    await touch(view, middle(place, "BtRestart"));
    const fresh = await next("a new problem after CONTINUA", heard);
    check(parseProblem(fresh) !== null, `${view.touch ? "a tap" : "a click"} on CONTINUA: "${fresh}"`);

    // A box: focused, its element the page's focus, with a keyboard.
    await touch(view, middle(place, "EdSecondoOperando"));
    const box = await waitFor("the second box focused", 30, async () => {
      const el = await elementPlace("Secondo operando");
      return el && el.focused && el;
    });
    check(box.tag === "INPUT" && box.inputMode !== "none" && !box.readOnly,
          `the box focused, an editable text box of the page (${box.tag}, inputmode "${box.inputMode}")`);
    if (view.touch) {
      // The on-screen keyboard takes the lower part of the view.
      const keyboard = { ...view, height: Math.round(view.height * 0.55) };
      await emulate(keyboard);
      const fitted = await waitFor("the window fitted above the keyboard", 10, async () => {
        const at = await where();
        return Math.abs(at.width * view.ratio - expected(keyboard).across) < 0.01 && at;
      }).catch(() => where());
      const el = await elementPlace("Secondo operando");
      check(el && el.focused && el.rect[1] >= 0 && el.rect[1] + el.rect[3] <= keyboard.height,
            `with the keyboard up (${keyboard.width} by ${keyboard.height}), the box whole in view above it ` +
            `(${el && el.rect.map((v) => v.toFixed(1)).join(", ")}; the window ${fitted.width.toFixed(1)} by ` +
            `${fitted.height.toFixed(1)} at ${fitted.left.toFixed(1)}, ${fitted.top.toFixed(1)})`);
      await emulate(view);
    }
  });
}
// No error in the page's console: finish's check.
await finish("views", { launched: [chrome], close: [chrome.close, server.close], console: pageSaid });
