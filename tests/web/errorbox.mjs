// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The error box in the page, which opens without exec() (the program is
// built without asyncify: targets/web/TargetWeb.cpp), in Debian's Chromium,
// headless: every way a bad operand's box opens (leaving the box with the
// mouse, Tab, Alt+digit, a finger) shows one box, modal (a press on the
// window behind it judges nothing), and once Enter closes it the focus is
// back in the operand's box with its text selected and nothing was judged.
// And a drag of selected text, which Qt would run in an event loop of its
// own, leaves the program running.
//
// usage: sh tests/web/contained-node.sh tests/web/errorbox.mjs SITE LAYOUT SCREENSHOTS
// LAYOUT: the layout table as the build printed it (build-web/layout.json).

import fs from "node:fs";
import path from "node:path";
import { check, click, evaluate, failures, launch, pageConsole, pixels, press, readLayout, screenshot, serve, tap, waitFor,
         watchMirror, within } from "./browser.mjs";

const [site, layoutFile, shots] = process.argv.slice(2);
if (!site || !layoutFile || !shots) {
  console.error("usage: errorbox.mjs SITE LAYOUT SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

// As designed (shell/Layout.h, printed by the build): the window's size
// and the places pressed.
const { W, H, control } = readLayout(layoutFile);
const place = {
  primo: control("EdprimoOperando"), choice: (n) => control(`RadioButton${n}`), verdict: control("MeRisultato"),
  continua: control("BtRestart"), aiuto: control("BitBtn1"),
};

const server = await serve(site, "/scuola/contolesto/");
const chrome = await launch({ width: 1024, height: 768 });
const { page, cdp } = chrome;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
try {
  const mirrorHeard = await watchMirror(page);
  await page.goto(server.url, { waitUntil: "domcontentloaded" });
  await waitFor("the window shown", 180, async () => (await js("document.documentElement.dataset.stato")) === "pronto");
  const box = await js("(() => { const r = document.querySelector('#schermo canvas').getBoundingClientRect(); " +
                       "return [r.left, r.top]; })()");
  const at = ([l, t, w, h]) => [box[0] + l + w / 2, box[1] + t + h / 2];
  const pressAt = (p) => click(page, ...at(p));
  // What the page has said for a screen reader, and the boxes it has
  // shown one (as the window's mirror tells the test).
  const counts = async () => {
    const heard = await mirrorHeard();
    return { said: heard.said.length, alerts: heard.boxes, last: heard.said[heard.said.length - 1] };
  };
  // Whether a box is up: Qt draws its title bar in the highlight colour,
  // which the window shows nowhere else but in a selected text.
  const boxUp = async () => {
    const shot = pixels(await screenshot(page));
    let n = 0;
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        if (x >= place.primo[0] && x < place.primo[0] + place.primo[2] && y >= place.primo[1]
            && y < place.primo[1] + place.primo[3]) continue;
        const [r, g, b] = shot.at(box[0] + x, box[1] + y);
        if (Math.abs(r - 48) < 4 && Math.abs(g - 140) < 4 && Math.abs(b - 198) < 4) n++;
      }
    return n > 200;
  };
  await waitFor("the problem announced", 30, async () => (await counts()).said > 0);

  // Each way out of a bad operand's box.
  const ways = [
    ["a press on CONTINUA", () => pressAt(place.continua)],
    ["Tab", () => press(page, "Tab")],
    ["Alt+2", () => press(page, "Alt+2")],
    ["a finger on a choice", () => tap(cdp, ...at(place.choice(3)))],
  ];
  for (const [way, leave] of ways) {
    await pressAt(place.primo);
    await press(page, "Control+a");
    for (const c of "abc") await press(page, c);
    const before = await counts();
    await leave();
    await waitFor(`the error box after ${way}`, 30, async () => (await counts()).alerts > before.alerts && boxUp(), 200);
    await screenshot(page, path.join(shots, `web-error-box-${way.replace(/\W+/g, "-")}.png`));
    // Modal: a press on a choice behind it is not judged.
    await pressAt(place.choice(1));
    await press(page, "Enter");
    await waitFor(`the box closed after ${way}`, 30, async () => !(await boxUp()), 200);
    for (const c of "12") await press(page, c);
    await press(page, "F2");
    const after = await waitFor("F2's announcement", 30, async () => {
      const c = await counts();
      return c.said > before.said && c;
    });
    check(after.alerts === before.alerts + 1 && after.said === before.said + 1 && /^Quanto fa 12 /.test(after.last),
          `${way}: one box, nothing judged behind it, the focus back with the text selected ` +
          `(${after.alerts - before.alerts} box, ${after.said - before.said} announcement: "${after.last.slice(0, 40)}…")`);
  }

  // A drag of selected text in the panel (the help in it): no drag starts,
  // and the program answers.
  await pressAt(place.aiuto);
  const [x, y] = at(place.verdict);
  await within(30000, "a double click", page.mouse.click(x, y, { clickCount: 2 }));
  await within(30000, "a press", page.mouse.down());
  await within(30000, "a drag", page.mouse.move(x + 60, y + 20, { steps: 6 }));
  await within(30000, "a release", page.mouse.up());
  const before = await counts();
  await press(page, "F2");
  check(Boolean(await waitFor("F2 after a drag", 10, async () => (await counts()).said > before.said).catch(() => false)),
        "a drag of selected text leaves the program running");
} catch (error) {
  check(false, error.stack || String(error));
  try { await screenshot(page, path.join(shots, "web-errorbox-failure.png")); } catch { /* the browser is gone */ }
  console.log("page console:\n" + pageSaid.join("\n"));
} finally {
  await chrome.close();
  await server.close();
}

console.log(failures() ? `${failures()} error box check(s) failed` : "every error box check passed");
process.exit(failures() ? 1 : 0);
