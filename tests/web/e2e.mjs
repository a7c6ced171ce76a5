// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page in a browser (the engine CONTOLESTO_ENGINE names:
// tests/web/browser.mjs), headless, served from a sub-folder of 127.0.0.1: the load, the window's size and place, choices pressed with the
// mouse and with Alt+digit, a division's remainder, the score, the error box
// of a bad operand and the focus back, what a screen reader gets (the
// window's controls in the page's accessibility tree, and what the page
// says), and ESCI. (What Orca hears of it: tests/web/screen_reader.mjs.)
// The problem is random: it is read from what the page says for a screen
// reader to hear, and the right result worked out here.
//
// usage: sh tests/web/contained-node.sh tests/web/e2e.mjs SITE LAYOUT SCREENSHOTS
// LAYOUT: the layout table as the build printed it (build-web/layout.json).
// Run by tests/web/contained-node.sh, so that the browser dies with it.

import fs from "node:fs";
import path from "node:path";
import { check, click, engineName, evaluate, finish, launch, pageConsole, pixels, press, readLayout, run, screenshot, serve,
         slowLine, steps, tap, timeScale, waitFor, watchMirror } from "./browser.mjs";
import { injected, policyViolations } from "./policy.mjs";

const [site, layoutFile, shots] = process.argv.slice(2);
if (!site || !layoutFile || !shots) {
  console.error("usage: e2e.mjs SITE LAYOUT SCREENSHOTS");
  process.exit(2);
}
fs.mkdirSync(shots, { recursive: true });

// As designed (shell/Layout.h, printed by the build): the window's outer
// size and, in its client area, the places the test presses or reads.
const { W, H, control, controls, kinds } = readLayout(layoutFile);
const place = {
  primo: control("EdprimoOperando"), choice: (n) => control(`RadioButton${n}`),
  verdict: control("MeRisultato"), continua: control("BtRestart"), punteggio: control("Button2"),
  esci: control("Button1"), aiuto: control("BitBtn1"), punteggioBox: control("EdPunteggio"), title: control("Label2"),
};
// As high as the window: it is at its designed size, as on the desktop,
// with the page beside it (the window scaled to other views: views.mjs).
const viewport = { width: 1024, height: 599 };
const pageBackground = [0x5f, 0x6b, 0x78];

// "Quanto fa 53 più 26?" -> [53, "+", 26]
function parseProblem(text) {
  const m = /Quanto fa (\d+) (più|meno|per|diviso) (\d+)\?/.exec(text);
  if (!m) return null;
  return [Number(m[1]), { più: "+", meno: "-", per: "*", diviso: "/" }[m[2]], Number(m[3])];
}
function solve([a, op, b]) {
  switch (op) {
    case "+": return { result: a + b };
    case "-": return { result: a - b };
    case "*": return { result: a * b };
    default: return { result: Math.trunc(a / b), rest: a % b };
  }
}

// The bounds, in the window, of the pixels of Qt's highlight colour outside
// the first operand's box (whose text is selected): the error box's title
// bar (the window itself has none).
function titleBar(shot) {
  let l = W, t = H, r = -1, b = -1;
  const [pl, pt, pw, ph] = place.primo;
  for (let y = 0; y < H; y++)
    for (let x = 0; x < W; x++) {
      if (x >= pl && x < pl + pw && y >= pt && y < pt + ph) continue;
      const [red, green, blue] = shot.at(origin[0] + x, origin[1] + y);
      if (Math.abs(red - 48) < 4 && Math.abs(green - 140) < 4 && Math.abs(blue - 198) < 4) {
        l = Math.min(l, x); t = Math.min(t, y); r = Math.max(r, x); b = Math.max(b, y);
      }
    }
  return r > l + 20 && b > t + 5 ? [l, t, r - l + 1, b - t + 1] : null;
}
let origin = [0, 0];

const server = await serve(site, "/scuola/contolesto/");
const browser = await launch(viewport);
const { page } = browser;
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
const violations = await policyViolations(page);
const requests = [];
page.on("request", (request) => requests.push(request.url()));
const step = steps(browser, shots, "web");
const mirrorHeard = await watchMirror(page);

// What the page has said for a screen reader (as the window's mirror
// tells the test). said(what) waits for the next and returns it; each is
// said once, so two new ones at a time fail the test.
let heard = 0;
const said = async (what) => {
  const now = await waitFor(what, 30, async () => { const s = (await mirrorHeard()).said; return s.length > heard && s; });
  const many = now.length - heard;
  heard = now.length;
  if (many > 1) throw new Error(`${what}: ${many} announcements at once: ${JSON.stringify(now.slice(-many))}`);
  return now[now.length - 1];
};
const state = () => js("document.documentElement.dataset.stato || ''");
// A page point from a place in the window's client area (its centre).
const at = ([l, t, w, h]) => [origin[0] + l + w / 2, origin[1] + t + h / 2];
const pressAt = (p) => click(page, ...at(p));
const ocr = async (name, [l, t, w, h], scale = 1) => {
  const png = await screenshot(page, path.join(shots, name), { x: origin[0] + l, y: origin[1] + t, width: w, height: h }, scale);
  // One thread: OpenMP's threads spin while they wait, and on a busy
  // machine one small image then takes tesseract 40 s instead of 0.4.
  return run("tesseract", ["stdin", "stdout", "--psm", "6"], png, { OMP_THREAD_LIMIT: "1" })
    .toString().replace(/\s+/g, " ").trim();
};
// What OCR reads in a place once it matches (the panel is drawn a moment
// after the verdict is said), or what it read last.
const shows = async (name, where, expected) => {
  let text = "";
  await waitFor(`${expected} in ${name}`, 10, async () => expected.test(text = await ocr(name, where)), 300).catch(() => {});
  return text;
};
// F2: the problem and the four choices.
const board = async () => {
  await press(page, "F2");
  const text = await said("F2's announcement");
  const p = parseProblem(text);
  const captions = [...text.matchAll(/Risposta (\d): (-?\d+)\./g)].map((m) => Number(m[2]));
  if (!p || captions.length !== 4) throw new Error("F2 said: " + text);
  const { result, rest } = solve(p);
  return { p, captions, result, rest, right: captions.indexOf(result) + 1, text };
};
// A new problem, with CONTINUA.
const another = async () => {
  await pressAt(place.continua);
  return parseProblem(await said("a new problem"));
};

let problem = null;
let next = null;
await step("the load", async () => {
  // Slowed to a school's network, so that the progress is seen.
  await slowLine(browser, server, 4 * 1024 * 1024);
  await page.goto(server.url, { waitUntil: "domcontentloaded" });
  const progress = await waitFor("the progress bar moving", 60, () => js(
    "(() => { const p = document.getElementById('avanzamento'); return p && !p.hidden && p.value > 0 && p.value < 90 " +
    "&& document.getElementById('messaggio').textContent; })()"), 20);
  check(/Caricamento/.test(progress), `progress while loading: "${progress}"`);
  await screenshot(page, path.join(shots, "web-loading.png"));
  await waitFor("the window shown", 180, async () => (await state()) === "pronto" || (await state()) === "errore");
  await slowLine(browser, server, 0);
  if (!check((await state()) === "pronto", "the program starts"))
    throw new Error("the page says: " + (await js("document.getElementById('messaggio').textContent")));
}, { needed: true });

await step("the window's size and place, its first board", async () => {
  // The window whole at its designed size, centred.
  const box = await js("(() => { const r = document.querySelector('#schermo canvas').getBoundingClientRect(); " +
                       "return [r.left, r.top, r.width, r.height]; })()");
  origin = [Math.floor(box[0]), Math.floor(box[1])];
  check(box[2] === W && box[3] === H, `the screen is ${box[2]} by ${box[3]} (${W} by ${H})`);
  check(Math.abs(box[0] - (viewport.width - W) / 2) <= 1 && Math.abs(box[1] - (viewport.height - H) / 2) <= 1,
        `centred: left ${box[0]}, top ${box[1]}`);
  // Half a pixel off, the browser resamples the window and blurs its texts.
  check(Number.isInteger(box[0]) && Number.isInteger(box[1]), "on whole pixels");
  check((await js("document.title")) === "Contolesto", "the page's title is Contolesto");

  // The first board drawn: the red title and the window's face, the page's
  // background right outside the window and no frame drawn inside it.
  const red = (shot, [l, t, w, h]) => {
    let n = 0;
    for (let y = t; y < t + h; y++)
      for (let x = l; x < l + w; x++) {
        const [r, g, b] = shot.at(origin[0] + x, origin[1] + y);
        if (r > 200 && g < 90 && b < 90) n++;
      }
    return n;
  };
  const first = await waitFor("the board drawn", 30, async () => {
    const shot = pixels(await screenshot(page));
    return red(shot, place.title) > 200 && shot; // "CONTOLESTO" in red
  });
  await screenshot(page, path.join(shots, "web-window.png"));
  const same = (p, q) => p.every((v, i) => Math.abs(v - q[i]) <= 2);
  const face = first.at(origin[0] + 2, origin[1] + 2);
  check(same(first.at(origin[0] + W - 3, origin[1] + H - 3), face) && !same(face, pageBackground),
        `the window's face reaches its corners (${face})`);
  check(same(first.at(origin[0] - 2, origin[1] + Math.floor(H / 2)), pageBackground)
        && same(first.at(origin[0] + W + 1, origin[1] + Math.floor(H / 2)), pageBackground), "the page's background beside it");
});

await step("the problem announced, F2", async () => {
  // What a screen reader gets: the problem is announced at start.
  problem = parseProblem(await said("the problem announced at start"));
  check(problem !== null, `the problem is announced: ${problem}`);
  // Each control is, in the page, an element of its kind lying at its
  // place (from its top left corner: a label takes its text's size, a
  // choice its mark's and caption's): the window's mirror's kinds, as
  // layout.json prints them. The help, hidden, is left out: the verdict's
  // panel lies at its place.
  const unlike = await js(`(() => {
    const controls = ${JSON.stringify(controls)}, kinds = ${JSON.stringify(kinds)}, unlike = [];
    const all = [...document.querySelectorAll("#contolesto-finestra *")];
    for (const [name, c] of Object.entries(controls)) {
      if (name === "MemoHelp") continue;
      const k = kinds[c.kind];
      const there = all.filter((el) => { const r = el.getBoundingClientRect();
        return r.left === ${origin[0]} + c.left && r.top === ${origin[1]} + c.top; });
      if (!k || there.length !== 1 || there[0].localName !== k.element || (k.type && there[0].type !== k.type)
          || (there[0].getAttribute("role") || "") !== k.role)
        unlike.push(name + " (" + c.kind + "): " + (there.map((el) => el.outerHTML.slice(0, 60)).join(", ") || "nothing"));
    }
    return unlike;
  })()`);
  check(unlike.length === 0, `each control of the layout is the element of its kind${unlike.length ? ": not " + unlike.join("; ") : ""}`);
  // Its text boxes are not spell-checked (a screen reader would say
  // "misspelled" of a number or a verdict).
  const checked = await js("[...document.querySelectorAll('#contolesto-finestra input[type=text], #contolesto-finestra textarea')]" +
                           ".filter((el) => el.spellcheck).map((el) => el.getAttribute('aria-label') || el.id)");
  check(checked.length === 0, `no text box of the window is spell-checked${checked.length ? ": " + checked.join(", ") : ""}`);
  // The keys reach the program from the start, with no press first.
  const b = await board();
  check(JSON.stringify(b.p) === JSON.stringify(problem) && b.right >= 1,
        `F2 says the problem and the choices, one of them right: ${b.text}`);
});

await step("choices with the mouse, the score, AIUTO", async () => {
  // A wrong choice with the mouse, then the right one.
  const b = await board();
  const wrong = [1, 2, 3, 4].find((n) => n !== b.right);
  await pressAt(place.choice(wrong));
  let verdict = await said("the verdict of a wrong choice");
  check(verdict.startsWith("ERRATO!") && verdict.includes(`RISPOSTA ESATTA=${b.result}`), `wrong choice: "${verdict}"`);
  const seen = await shows("web-verdict-wrong.png", place.verdict, new RegExp(`ERRATO.*${b.result}`));
  check(/ERRATO/.test(seen) && seen.includes(String(b.result)), `the panel shows it: "${seen}"`);
  await pressAt(place.choice(b.right));
  verdict = await said("the verdict of the right choice");
  check(verdict.startsWith("ESATTO!"), `right choice: "${verdict}"`);
  check(/ESATTO/.test(await shows("web-verdict-right.png", place.verdict, /ESATTO/)), "the panel shows ESATTO!");

  // The score: one right of two.
  await pressAt(place.punteggio);
  const score = await said("the score");
  check(score === "PUNTEGGIO=50%", `score: "${score}"`);
  check(/PUNTEGGIO=50%/.test(await shows("web-score.png", place.punteggioBox, /PUNTEGGIO=50%/)), "the score box shows it");

  // AIUTO: the help over the verdict panel.
  await pressAt(place.aiuto);
  const help = await waitFor("the help shown", 30, async () => {
    const t = await ocr("web-help.png", place.verdict);
    return /Clicca sulla risposta/.test(t) && t;
  }, 300);
  check(/Per uscire dal programma premi ESCI/.test(help), `AIUTO shows the help: "${help.slice(0, 80)}…"`);
});

await step("a division's remainder", async () => {
  // CONTINUA until the quiz draws one, then a wrong choice, whose verdict
  // gives both the quotient and the remainder.
  for (let i = 0; ; i++) {
    if (i === 300) throw new Error("no division in 300 problems");
    const p = await another();
    if (p && p[1] === "/") break;
  }
  const b = await board();
  await pressAt(place.choice([1, 2, 3, 4].find((n) => n !== b.right)));
  const verdict = await said("a division's verdict");
  check(verdict.includes(`RISPOSTA ESATTA=${b.result}`) && verdict.endsWith(`RESTO=${b.rest}`),
        `division ${b.p.join(" ")}: "${verdict}"`);
});

await step("the keyboard", async () => {
  // Alt and the right choice's number.
  await another();
  const b = await board();
  await press(page, `Alt+${b.right}`);
  let verdict = await said("the verdict of Alt+digit");
  check(verdict.startsWith("ESATTO!"), `Alt+${b.right} on ${b.p.join(" ")}: "${verdict}"`);

  // The keyboard alone: from the selected choice an arrow moves the focus
  // to a neighbour, Space selects it (a wrong one), Tab goes on to the
  // verdict panel and then CONTINUA, and Enter presses it.
  const neighbour = b.right < 4 ? b.right + 1 : b.right - 1;
  await press(page, b.right < 4 ? "ArrowDown" : "ArrowUp");
  await press(page, " ");
  verdict = await said("the verdict of Space on a choice");
  check(verdict.startsWith("ERRATO!") && verdict.includes(`RISPOSTA ESATTA=${b.result}`),
        `arrow to choice ${neighbour}, Space: "${verdict}"`);
  await press(page, "Tab");
  await press(page, "Tab");
  await press(page, "Enter");
  next = parseProblem(await said("a new problem after Tab, Tab, Enter"));
  check(next !== null, `Tab to CONTINUA, Enter: a new problem, ${next}`);
});

await step("a press beside the window, a tap", async () => {
  // A press on the page beside the window leaves the keys with the program.
  await click(page, origin[0] / 2, origin[1] + H / 2);
  const b = await board();
  check(b.right >= 1, "F2 after a press beside the window");
  // A tablet's finger: a tap on the right choice.
  await tap(browser, ...at(place.choice(b.right)));
  const verdict = await said("the verdict of a tap");
  check(verdict.startsWith("ESATTO!"), `a tap on choice ${b.right} of ${b.p.join(" ")}: "${verdict}"`);
});

// What a screen reader gets of the error box: a dialog in the page, named as the
// box, its text describing it, its button focused.
const dialog = () => js("(() => { const d = [...document.querySelectorAll('#contolesto-finestra [role=dialog]')]; " +
                        "return d.map((e) => ({ name: e.getAttribute('aria-label'), text: e.textContent, " +
                        "focused: document.activeElement && e.contains(document.activeElement) " +
                        "&& document.activeElement.getAttribute('aria-label') })); })()");
await step("a bad operand's error box", async () => {
  // One error box, titled Contolesto; once it closes the focus is back in
  // the box with its text selected, so that what is typed next replaces it
  // (F2 reads the box as the problem's first number).
  const shown = next || parseProblem((await board()).text);
  await pressAt(place.primo);
  await press(page, "Control+a");
  for (const c of "abc") await press(page, c);
  await pressAt(place.continua);
  const whole = [0, 0, W, H];
  const boxText = await waitFor("the error box", 30, async () => {
    const t = await ocr("web-error-box.png", whole);
    return /valid integer/.test(t) && t;
  }, 300);
  const message = /.abc. is not a valid integer value\./.exec(boxText);
  check(message !== null, `the error box: "${message ? message[0] : boxText}"`);
  const dialogs = await waitFor("the error box in the page", 10, async () => { const d = await dialog(); return d.length && d; });
  check(dialogs.length === 1 && dialogs[0].name === "Contolesto" && dialogs[0].text === "'abc' is not a valid integer value."
        && dialogs[0].focused === "OK", `the page's dialog for it: ${JSON.stringify(dialogs)}`);
  // Its title bar (Qt draws it, in its highlight colour), read enlarged.
  const bar = titleBar(pixels(await screenshot(page)));
  const title = bar ? await ocr("web-error-box-title.png", bar, 3) : "";
  check(/(^|[^A-Za-z])Contolesto([^A-Za-z]|$)/.test(title), `the error box's title: "${title}"`);
  await press(page, "Enter");
  await waitFor("the error box closed", 30, async () => !/valid integer/.test(await ocr("web-after-box.png", whole)), 300);
  for (const c of "12") await press(page, c);
  await press(page, "F2");
  const afterBox = await said("F2 after the box");
  check(afterBox.startsWith("Quanto fa 12 "), `the focus came back with the text selected: "${afterBox}"`);
  // The press on CONTINUA that failed to leave the box did nothing else: the
  // same problem (said() has also seen no announcement of a new one).
  const kept = parseProblem(afterBox);
  check(kept && shown && kept[1] === shown[1] && kept[2] === shown[2], `the press that left the box drew nothing new: ${kept}`);
  check(!/valid integer/.test(await ocr("web-after-box.png", whole)) && (await dialog()).length === 0,
        "one error box only, gone from the page too");
});

await step("the accessibility tree", async () => {
  // The window's controls, the canvas hidden, in the tree Chromium's
  // DevTools show (the other engines have no call for theirs; the page's
  // roles are read above, and tests/web/screen_reader.mjs hears them).
  if (!browser.cdp) {
    console.log(`     (not read in ${engineName}: its accessibility tree is Chromium's DevTools' call)`);
    return;
  }
  const ax = await browser.cdp.send("Accessibility.getFullAXTree");
  const nodes = ax.nodes.filter((n) => !n.ignored)
    .map((n) => `${n.role?.value} ${JSON.stringify(n.name?.value ?? "")}${n.value ? " = " + JSON.stringify(n.value.value) : ""}`);
  fs.writeFileSync(path.join(shots, "web-ax-tree.txt"), nodes.join("\n") + "\n");
  check(!nodes.some((n) => n.startsWith("Canvas")) && nodes.includes('application "Contolesto"')
        && nodes.includes('textbox "Primo operando" = "12"') && nodes.includes('radiogroup "Risposte"')
        && nodes.filter((n) => n.startsWith("radio ")).length === 4 && nodes.includes('button "CONTINUA"'),
        "the accessibility tree holds the window's controls, the canvas hidden");
  console.log("     accessibility tree, but for its texts: " +
              nodes.filter((n) => !/^(InlineTextBox|StaticText|paragraph|generic)/.test(n)).join("; "));
});

await step("the mirror draws nothing", async () => {
  // The page looks the same without it (the focus on a button, where no
  // caret blinks), once the new problem is drawn: the mirror says it
  // before the browser shows the frame that draws it (Firefox showed the
  // old board, CONTINUA held down, in the first shot now and then).
  await another();
  let last = null;
  const withMirror = await waitFor("the new problem drawn and still", 30, async () => {
    const shot = await screenshot(page);
    const still = last && last.equals(shot);
    last = shot;
    return still && shot;
  }, 250);
  await js("document.getElementById('contolesto-finestra').style.display = 'none'");
  const withoutMirror = await screenshot(page);
  await js("document.getElementById('contolesto-finestra').style.display = ''");
  check(withMirror.equals(withoutMirror), "the page looks the same without the window's mirror (it draws nothing)");
});

// What the page reported as an error while the program ran: nothing.
await step("no error in the page", async () => {
  const problems = await browser.problems();
  check(problems.length === 0, `${engineName} reported no error in the page during the round` +
        (problems.length ? `: ${problems.map((p) => p.split("\n")[0]).join(" | ")}` : ""));
});

await step("ESCI, Ricomincia", async () => {
  // The page says the program has ended, and Ricomincia starts it again.
  const problemsBefore = (await browser.problems()).length;
  await pressAt(place.esci);
  await waitFor("the end message", 30, async () => (await state()) === "terminato");
  // The program's last tasks run after the page says so (its event loop
  // quits at the next): no error from them either.
  await new Promise((resolve) => setTimeout(resolve, 1000 * timeScale));
  const atEnd = (await browser.problems()).slice(problemsBefore);
  check(atEnd.length === 0, `${engineName} reported no error in the page as the program ended` +
        (atEnd.length ? `: ${atEnd.map((p) => p.split("\n")[0]).join(" | ")}` : ""));
  const end = await js("document.getElementById('fine').innerText");
  check(/Contolesto è terminato/.test(end) && /Ricomincia/.test(end) && (await js("document.getElementById('schermo').hidden")),
        `ESCI: "${end.replace(/\s+/g, " ")}"`);
  await screenshot(page, path.join(shots, "web-ended.png"));
  // Ricomincia has the focus, for the keys; pressed as a pupil would.
  check((await js("document.activeElement && document.activeElement.id")) === "ricomincia", "Ricomincia has the focus");
  const [x, y] = await js("(() => { const r = document.getElementById('ricomincia').getBoundingClientRect(); " +
                          "return [r.left + r.width / 2, r.top + r.height / 2]; })()");
  await click(page, x, y);
  check(await waitFor("the program started again", 120, async () => (await state()) === "pronto"),
        "Ricomincia starts the program again");
});

// A browser without WebAssembly, or without WebGL: a message, not a blank
// page (the page is told so before it loads, on its first visit: no
// service worker yet).
for (const [what, hide, expected] of [
  ["WebAssembly", "delete globalThis.WebAssembly;", /non supporta WebAssembly/],
  ["WebGL", "HTMLCanvasElement.prototype.getContext = function () { return null; };", /WebGL non è disponibile/],
]) {
  await step(`a browser without ${what}`, async () => {
    await js("navigator.serviceWorker.getRegistrations().then((all) => Promise.all(all.map((r) => r.unregister())))");
    const { identifier } = await page.evaluateOnNewDocument(hide);
    try {
      await page.goto(server.url, { waitUntil: "domcontentloaded" });
      await waitFor(`the page without ${what}`, 30, async () => (await state()) === "errore");
      const text = await js("document.getElementById('messaggio').textContent");
      check(expected.test(text) && (await js("document.getElementById('stato').getAttribute('role')")) === "alert",
            `without ${what}: "${text}"`);
      await screenshot(page, path.join(shots, `web-without-${what.toLowerCase()}.png`));
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(identifier);
    }
  });
}

await step("requests, and the page as a file", async () => {
  // No request left the page's own host (where the engine tells each
  // request, else the current document's resources).
  const asked = requests.length ? requests : await js("performance.getEntriesByType('resource').map((e) => e.name)");
  const foreign = asked.filter((u) => !u.startsWith(server.origin + "/scuola/contolesto/") && u !== server.hook);
  check(foreign.length === 0, `every request went to the page's own folder (${asked.length} requests)` +
        (foreign.length ? ": " + foreign.join(" ") : ""));

  // The page's policy: a script put into the page is refused, and so is
  // eval() (the program runs with neither 'unsafe-inline' nor 'unsafe-eval').
  // Put in last, once the page's errors have been judged: the browser
  // reports each refusal as one.
  const foreignCode = await injected(page);
  check(!foreignCode.ran && foreignCode.refusedBy === "script-src-elem" && foreignCode.evaluated === "EvalError",
        `a script put into the page is refused (${foreignCode.refusedBy}), and eval() (${foreignCode.evaluated})`);
  // The whole round: no violation of the page's policy but the two put in
  // just now (the script and the eval()), each reported in a task of its own.
  // (WebKitGTK's page hands over its console at each call: page.flush.)
  await waitFor("the two refusals reported", 10, async () => {
    await page.flush?.();
    return violations.length >= 2;
  }).catch(() => {});
  check(violations.length === 2, `no violation of the page's policy in the whole round but the two put in: ` +
        `${violations.length} (${violations.join("; ")})`);

  // Opened as a file, the page says it needs a web server.
  await page.goto("file://" + path.resolve(site, "index.html"), { waitUntil: "domcontentloaded" });
  await waitFor("the page opened as a file", 30, async () => (await state()) === "errore");
  const asFile = await js("document.getElementById('messaggio').textContent");
  check(/va aperto da un server web/.test(asFile), `opened as a file: "${asFile}"`);
});

await finish("browser", { close: [browser.close, server.close], console: pageSaid });
