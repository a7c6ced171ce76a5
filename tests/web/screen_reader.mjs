// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A whole round played in the page with the Orca screen reader, in the
// browser CONTOLESTO_ENGINE names (Debian's Chromium or Firefox ESR),
// headed, on an X server of their own, keys pressed by xdotool as a person
// presses them (so that Orca hears them as it would), checked phrase by
// phrase against what Orca says: the problem at the start and after
// CONTINUA, the choices on F2 and when moving among them, each verdict once
// (with a division's remainder) after Alt+digit, an arrow and Space, a click
// and a screen reader's "activate", the verdict panel read whole on Tab, the
// score, the operand boxes' numbers read whole, the error box's text, and no
// word "misspelled". Beside it, the page's tree as a screen reader reads it
// (AT-SPI, tests/web/atspi.py): the roles, names, descriptions, texts and
// states of the window's controls in the program's order, which follow the
// program (the captions after CONTINUA, the checked choice, the focus, the
// verdict's text), and where a reader finds them on the screen; and, in
// Chromium alone, its DevTools' tree (Accessibility.getFullAXTree).
//
// The problems are random: the test reads each board from the page's tree
// and works out what must be said.
//
// usage: sh tests/web/contained-node.sh --orca LOG_DIR tests/web/screen_reader.mjs SITE LAYOUT LOG_DIR
// (tests/web/with-orca.py runs the session and hands over Orca's phrases.)

import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { engine, engineName, evaluate, launch, lost, pageConsole, readLayout, run, serve, waitFor } from "./browser.mjs";

const [site, layoutFile, logs] = process.argv.slice(2);
const orcaFd = Number(process.env.CONTOLESTO_ORCA_FD);
if (!site || !layoutFile || !logs || !orcaFd) {
  console.error("usage: (with-orca.py) screen_reader.mjs SITE LAYOUT LOG_DIR");
  process.exit(2);
}
fs.mkdirSync(logs, { recursive: true });
const here = path.dirname(new URL(import.meta.url).pathname);
const { control } = readLayout(layoutFile);

// Every phrase Orca said, in order; and those it said reading the page on
// its own ("say all"). Orca does when Chromium says the page has loaded,
// which Chromium may say again after DevTools has read its tree: that
// reading is Orca's, not the program's, and the test leaves it out.
const spoken = [];
const ownReading = new Set();
{
  let pending = "";
  // A socket on the pipe, not a file stream: a file stream reads in a
  // thread of Node's own that would hold the process at its exit.
  new net.Socket({ fd: orcaFd, readable: true, writable: false }).setEncoding("utf8").on("data", (chunk) => {
    pending += chunk;
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) {
      const item = JSON.parse(line);
      if (typeof item !== "string") ownReading.add(spoken.length);
      spoken.push(typeof item === "string" ? item : item.reading);
    }
  });
}
const mark = () => spoken.length;
// The phrases from since to until, but Orca's own reading.
const heardFrom = (since, until = spoken.length) =>
  spoken.slice(since, until).filter((_, i) => !ownReading.has(since + i));
// A phrase as compared: a no-break space at its end (how the page tells a
// text said again from the same text said before) is nothing said.
const plain = (phrase) => phrase.replace(/\u00a0+$/, "");

function tellHeard(since = 0, until = undefined) {
  console.log(`Orca said in that step${until === undefined ? " and since" : ""}:`);
  spoken.slice(since, until).forEach((phrase, i) =>
    console.log("    " + JSON.stringify(phrase) + (ownReading.has(since + i) ? "   (Orca's own reading)" : "")));
}

class Failure extends Error {}
function fail(message, since = 0, until = undefined) {
  console.log("FAIL: " + message);
  tellHeard(since, until);
  throw new Failure(message);
}

// Waits until Orca has said the phrases in this order from since on (others,
// such as the keys it echoes, may come between); returns the position after
// the last. A phrase is a string (the whole phrase) or a RegExp.
async function expect(phrases, since, what, timeout = 15) {
  let missing = null;
  const said = () => {
    let at = since;
    for (const phrase of phrases) {
      let i = at;
      while (i < spoken.length && (ownReading.has(i) || !(phrase instanceof RegExp ? phrase.test(plain(spoken[i]))
                                                                                  : plain(spoken[i]) === phrase)))
        i++;
      if (i === spoken.length) {
        missing = phrase;
        return null;
      }
      at = i + 1;
    }
    return at;
  };
  try {
    return await waitFor(what, timeout, said);
  } catch (error) {
    if (error instanceof Failure || lost()) throw error;
    return fail(`Orca did not say ${missing} (${what})`, since);
  }
}

// Keys, pressed and let go as a person does: a modifier held down a moment
// before the key and let go a moment after. (Pressed at xdotool's own speed,
// Orca finds no Alt on the last key event, and takes Alt+digit for what it
// is not: a person's Alt+digit is what Orca takes for a switch of browser
// tab, the case the page must be heard through.)
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const X = { alt: "Alt_L", shift: "Shift_L", ctrl: "Control_L" };
const xdo = (...args) => run("xdotool", args.map(String)).toString();
async function key(keys) {
  const parts = keys.split("+");
  const last = parts.pop();
  for (const modifier of parts) {
    xdo("keydown", X[modifier]);
    await sleep(120);
  }
  xdo("keydown", last);
  await sleep(80);
  xdo("keyup", last);
  for (const modifier of parts.reverse()) {
    await sleep(150);
    xdo("keyup", X[modifier]);
  }
}

// What the program says of its own accord, as Orca says it: the problem,
// the choices, a verdict, the score. In a phrase it may follow a control's
// description ("Risposta 2. ESATTO!").
const SAID = /(?:^|\. )((?:Quanto fa|ESATTO!|ERRATO!|PUNTEGGIO=).*)$/;
const unstop = (text) => plain(text).replace(/\.$/, "");
const saidIn = (phrases) => phrases.map((p) => SAID.exec(plain(p))).filter(Boolean).map((m) => unstop(m[1]));

// Each step: where it began, and all it must have Orca say of that kind,
// each once and nothing else of the kind, checked at the end.
const steps = [];
async function step(keys, phrases, what, said = []) {
  const since = mark();
  for (const k of keys) await key(k);
  steps.push({ since, said, what });
  return expect(phrases, since, what);
}

// A sentence as Orca ends it: a full stop after a letter or a digit.
const sentence = (text) => text + (/[\p{L}\p{N}]$/u.test(text) ? "." : "");
const WORDS = { "+": "più", "-": "meno", "*": "per", "/": "diviso" };
const problem = (a, op, b) => `Quanto fa ${a} ${WORDS[op]} ${b}?`;
const listing = (a, op, b, captions) =>
  problem(a, op, b) + " " + captions.map((c, i) => `Risposta ${i + 1}: ${c}.`).join(" ");

// The verdict panel's text after choice n of value: its pieces, each after
// a blank run of 40 (the right one of choice 1 after 4 blanks).
function panel(n, value, a, op, b) {
  const result = op === "/" ? Math.trunc(a / b) : { "+": a + b, "-": a - b, "*": a * b }[op];
  const blanks = " ".repeat(40);
  let text = value === result ? (n === 1 ? "    ESATTO!" : "ESATTO!") : `ERRATO!${blanks}RISPOSTA ESATTA=${result}`;
  if (op === "/" && !(value === result && n === 1)) text += blanks + (value === result && n === 4 ? "Resto=" : "RESTO=") + (a % b);
  return text;
}
// The verdict as said: its blank runs one blank.
const verdict = (...args) => panel(...args).trim().replace(/ +/g, " ");
// Tab onto the verdict panel: its name, role and whole text, blanks as
// Orca leaves them (a screen reader reads a line: the whole verdict is one).
const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
const verdictRead = (said) => new RegExp(`^Esito entry +${escape(sentence(said)).replace(/ /g, " +")}$`);
const rightOf = (a, op, b, captions) => {
  const result = op === "/" ? Math.trunc(a / b) : { "+": a + b, "-": a - b, "*": a * b }[op];
  return captions.indexOf(result) + 1;
};
const score = (right, wrong) => `PUNTEGGIO=${Math.round((100 * right) / (right + wrong))}%`;

// The verdict panel's accessible text: the verdict whole.
function wholeIn(text) {
  const got = tree().find("entry", "Esito")?.text;
  check(got === text, `the verdict panel's text in the tree: ${JSON.stringify(got)}` +
        (got === text ? "" : `, not ${JSON.stringify(text)}`));
}

let checks = 0;
function check(ok, what) {
  checks++;
  if (!ok) fail(what, mark());
  console.log("ok   " + what);
}

const server = await serve(site, "/scuola/contolesto/");
// Headed, on the session's X server, where Orca sees it; the window at the
// screen's corner, so that a point of the page is a point of the screen
// plus the browser's own bars; the view as high as the window, which is
// then at its designed size. Opened on the page, as a pupil opens it. The
// page is in Italian: no offer to translate it, which Orca would speak
// (Firefox's is off in every test, browser.mjs). Firefox shows itself to
// screen readers when the desktop says one may be listening.
const chrome = await launch({
  width: 1024, height: 599, headless: false,
  ...(engine === "chromium"
    ? { preferences: { translate: { enabled: false } },
        args: ["--window-position=0,0", "--no-first-run", "--password-store=basic", server.url] }
    : { env: { GNOME_ACCESSIBILITY: "1" }, args: [server.url] }),
});
const { page, cdp } = chrome;
// The DevTools' accessibility kept on, rather than turned on for each
// reading of the tree.
if (cdp) await cdp.send("Accessibility.enable");
const js = (expression) => evaluate(page, expression);
const pageSaid = pageConsole(page);
const atspi = (...args) => run("/usr/bin/python3", [path.join(here, "atspi.py"), ...args]).toString();

// The page's accessibility tree as Chromium gives it to its DevTools
// (Accessibility.getFullAXTree): Chromium alone has this call.
async function devtoolsTree() {
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const byId = new Map(nodes.map((n) => [n.nodeId, n]));
  const prop = (n, name) => (n.properties || []).find((p) => p.name === name)?.value?.value;
  const view = (n) => ({
    role: n.role?.value, name: n.name?.value ?? "", description: n.description?.value ?? "",
    value: n.value?.value, focused: prop(n, "focused") === true, checked: prop(n, "checked"),
    readonly: prop(n, "readonly"), children: (n.childIds || []).map((id) => byId.get(id)).filter((c) => c && !c.ignored),
    node: n,
  });
  const all = nodes.filter((n) => !n.ignored).map(view);
  const find = (role, name) => all.find((n) => n.role === role && (name === undefined || n.name === name));
  return { all, find, view };
}

// The page's tree as a screen reader reads it, in any engine (AT-SPI,
// tests/web/atspi.py): every node in the page's order, each with its role,
// name, description, accessible text and states.
function tree() {
  const all = [];
  const walk = (n) => { all.push(n); n.children.forEach(walk); };
  walk(JSON.parse(atspi("tree")));
  for (const n of all) n.has = (state) => n.states.includes(state);
  const find = (role, name) => all.find((n) => n.role === role && (name === undefined || n.name === name));
  const below = (n, role) => { const out = []; const w = (c) => { if (c.role === role) out.push(c); c.children.forEach(w); };
                               n.children.forEach(w); return out; };
  return { all, find, below };
}

// The board, read from the tree: the problem, the captions in order, the
// checked choice, the focused control.
function board() {
  const t = tree();
  const box = (name) => t.find("entry", name)?.text ?? null;
  const group = t.all.find((n) => n.name === "Risposte");
  const radios = group ? t.below(group, "radio button") : [];
  const focused = t.all.find((n) => n.has("focused") && n.role !== "document web");
  return {
    a: box("Primo operando"), op: box("Operatore"), b: box("Secondo operando"),
    captions: radios.map((r) => Number(r.name)), checked: radios.map((r) => r.has("checked")),
    focused: focused ? `${focused.role} ${focused.name}` : null, tree: t,
  };
}

try {
  // Orca sees the browser, and the page loads.
  await waitFor("the program in the page", 180,
                async () => (await js("document.documentElement.dataset.stato || ''")) === "pronto");
  const win = xdo("search", "--onlyvisible", "--class", engine).trim().split("\n").pop();
  xdo("windowfocus", "--sync", win);

  // 1. The start: the first box, focused, with its number whole and
  //    selected, and its description; then the problem.
  let since = 0;
  let b0 = await waitFor("the board in the tree", 30, () => { const b = board(); return b.a && b; });
  let [a, op, bb] = [Number(b0.a), b0.op, Number(b0.b)];
  steps.push({ since, said: [problem(a, op, bb)], what: "the start" });
  // (The problem comes with the first focus when the program says it with
  // its first trees; else after it, but Orca, as the page loads, may say it
  // first.)
  await expect([`Primo operando entry ${a} selected.`, /^Il primo numero del problema\./], since, "the start", 60);
  await expect([new RegExp(`(^|\\. )${escape(problem(a, op, bb))}$`)], since, "the start's problem", 60);
  console.log(`start: ${problem(a, op, bb)}`);

  // The tree as the screen reader reads it (AT-SPI): the first box
  // focused, each control described as the program describes it, the
  // boxes editable, as the program's are (none is read-only).
  let t = board().tree;
  fs.writeFileSync(path.join(logs, `atspi-tree-${engine}.json`), JSON.stringify(t.all[0], null, 1));
  check(t.find("entry", "Primo operando").has("focused") && t.find("entry", "Operatore").description === "L'operazione: + - * oppure /"
        && t.find("push button", "CONTINUA").description === "Propone un nuovo problema",
        "the first box focused; each control described as the program describes it");
  check(["Primo operando", "Operatore", "Secondo operando", "Esito", "Punteggio"]
    .every((n) => t.find("entry", n).has("editable") && !t.find("entry", n).has("read-only")),
        "the boxes editable, as the program's are (none is read-only)");
  // The window is an application named as it is (an embedded component
  // for AT-SPI), the canvas is not there, every control a person reaches
  // is, with its role and name (a label, its text), in the program's order.
  const order = [
    "section CONTOLESTO", "section Risoluzione consigliata: 1024*768", "entry Primo operando", "entry Operatore",
    "entry Secondo operando", "panel Risposte", "entry Esito", "push button CONTINUA", "push button PUNTEGGIO",
    "entry Punteggio", "push button ESCI", "push button AIUTO"];
  const app = t.find("embedded", "Contolesto");
  const seen = app ? app.children.map((n) => `${n.role} ${n.name || n.text}`) : [];
  check(app && !t.find("canvas") && JSON.stringify(seen) === JSON.stringify(order),
        `the window an application, the canvas hidden, its controls in the program's order: ${seen.join("; ")}`);
  // And as Chromium gives it to its DevTools, ARIA's roles.
  if (cdp) {
    const d = await devtoolsTree();
    check(d.find("application", "Contolesto") && !d.find("Canvas"), "the window is an application in the tree, the canvas hidden");
    // (A label is a text in a generic element of its own.)
    const named = (n) => n.role === "generic" && n.children.length === 1 ? d.view(n.children[0]) : n;
    const roles = d.find("application", "Contolesto").children.map((c) => named(d.view(c))).map((n) => `${n.role} ${n.name}`);
    check(JSON.stringify(roles) === JSON.stringify([
      "StaticText CONTOLESTO", "StaticText Risoluzione consigliata: 1024*768",
      "textbox Primo operando", "textbox Operatore", "textbox Secondo operando", "radiogroup Risposte", "textbox Esito",
      "button CONTINUA", "button PUNTEGGIO", "textbox Punteggio", "button ESCI", "button AIUTO"]),
          `its controls in the program's order: ${roles.join("; ")}`);
  } else {
    console.log(`     (not asked of ${engineName}: the ARIA roles in order, as Chromium's DevTools' call gives them)`);
  }

  // Where a screen reader's pointer or a finger finds them: each over its control
  // on the canvas, as the layout places it; a choice over its mark and
  // caption, as Qt's accessibility gives it on the desktop too.
  const controls = JSON.parse(run("/usr/bin/python3", [path.join(here, "atspi.py"), "controls"]).toString());
  const canvas = await js("(() => { const r = document.querySelector('#schermo canvas').getBoundingClientRect(); " +
                          "return [r.left, r.top]; })()");
  const origin = [controls[0].extents[0] + canvas[0], controls[0].extents[1] + canvas[1]];
  const OBJECT = { "Primo operando": "EdprimoOperando", Operatore: "EdOperatore", "Secondo operando": "EdSecondoOperando",
                   Esito: "MeRisultato", CONTINUA: "BtRestart", PUNTEGGIO: "Button2", Punteggio: "EdPunteggio",
                   ESCI: "Button1", AIUTO: "BitBtn1" };
  const radiosSeen = controls.filter((c) => c.role === "radio button");
  const placed = [...Object.entries(OBJECT).map(([name, object]) => [controls.find((c) => c.name === name), object]),
                  ...radiosSeen.map((c, i) => [c, `RadioButton${i + 1}`])];
  const misplaced = placed.filter(([c, object]) => {
    const [left, top, width, height] = control(object);
    if (!c) return true;
    const [x, y, w, h] = c.extents;
    return x !== origin[0] + left || y !== origin[1] + top || h !== height
      || (object.startsWith("RadioButton") ? !(w > 20 && w <= width) : w !== width);
  });
  check(radiosSeen.length === 4 && misplaced.length === 0,
        `over its control, for a screen reader's pointer: ${placed.length} controls` +
        (misplaced.length ? `; not: ${misplaced.map(([c, o]) => `${o} at ${c && c.extents}`).join(", ")}` : ""));
  const centre = (name, role) => {
    const c = JSON.parse(run("/usr/bin/python3", [path.join(here, "atspi.py"), "controls"]).toString())
      .find((x) => x.name === name && (!role || x.role === role));
    return [c.extents[0] + (c.extents[2] >> 1), c.extents[1] + (c.extents[3] >> 1)];
  };

  // 2. F2: the problem and the four choices; the focus stays.
  let captions = b0.captions;
  await step(["F2"], [listing(a, op, bb, captions)], "F2", [listing(a, op, bb, captions)]);
  console.log(`F2: ${listing(a, op, bb, captions)}`);

  // 3. A wrong answer by Alt+digit on the right one's neighbour: the focus
  //    moves to it, which says the verdict with it; then the right one by
  //    an arrow and Space.
  let right = rightOf(a, op, bb, captions);
  let wrongN = right > 1 ? right - 1 : 2;
  const arrow = right > 1 ? "Down" : "Up";
  let said = verdict(wrongN, captions[wrongN - 1], a, op, bb);
  await step([`alt+${wrongN}`], ["Risposte panel.", `${captions[wrongN - 1]}.`, "selected radio button",
                                 sentence(`Risposta ${wrongN}. ${said}`)], `a wrong answer by Alt+${wrongN}`, [said]);
  console.log(`Alt+${wrongN}: ${said}`);
  let now = board();
  check(now.focused === `radio button ${captions[wrongN - 1]}` && now.checked.join() === [1, 2, 3, 4].map((n) => n === wrongN).join(),
        `choice ${wrongN} focused and the only one checked in the tree`);
  await step([arrow], [`${captions[right - 1]}.`, "not selected radio button", `Risposta ${right}.`],
             `an arrow onto choice ${right}`);
  said = verdict(right, captions[right - 1], a, op, bb);
  await step(["space"], ["selected", said], "the right answer by Space", [said]);
  console.log(`${arrow}, Space: ${said}`);
  let rights = 1, wrongs = 1;

  // 4. Tab to PUNTEGGIO (past the verdict panel, read whole, and CONTINUA)
  //    and press it.
  await step(["Tab"], [verdictRead(said)], "Tab to the verdict panel, read whole");
  wholeIn(panel(right, captions[right - 1], a, op, bb));
  await step(["Tab"], ["CONTINUA push button.", "Propone un nuovo problema."], "Tab to CONTINUA");
  await step(["Tab"], ["PUNTEGGIO push button."], "Tab to PUNTEGGIO");
  await step(["space"], [score(rights, wrongs)], "PUNTEGGIO", [score(rights, wrongs)]);
  console.log(`PUNTEGGIO: ${score(rights, wrongs)}`);

  // 5. CONTINUA until a division whose right result is not on choice 1
  //    (so that the right answer says the remainder too); each problem is
  //    said, and the tree takes the new captions.
  await step(["shift+Tab"], ["CONTINUA push button."], "Shift+Tab to CONTINUA");
  let presses = 0;
  for (;;) {
    if (++presses > 100) fail("no division in 100 problems");
    since = mark();
    await key("space");
    await expect([/^Quanto fa /], since, "a problem after CONTINUA");
    now = board();
    [a, op, bb, captions] = [Number(now.a), now.op, Number(now.b), now.captions];
    steps.push({ since, said: [problem(a, op, bb)], what: `CONTINUA ${presses}` });
    await expect([problem(a, op, bb)], since, "the problem after CONTINUA, as the tree has it");
    right = rightOf(a, op, bb, captions);
    // One of the program's choices is always right.
    if (right < 1) fail(`the tree's choices ${captions.join(", ")} for ${problem(a, op, bb)} hold no right one: ` +
                        "the captions did not follow CONTINUA", since);
    if (op === "/" && right > 1) break;
  }
  console.log(`CONTINUA x${presses}: ${problem(a, op, bb)}`);
  // The captions after CONTINUA are those F2 says; none is checked.
  await step(["F2"], [listing(a, op, bb, captions)], "F2 after CONTINUA", [listing(a, op, bb, captions)]);
  check(right >= 1 && now.checked.every((c) => !c), "the tree's captions are the new choices, none checked");

  // 6. The division: a wrong and a right answer by Alt+digit, each with the
  //    remainder; then a wrong one by a click, and the right one again by a
  //    reader's "activate": each judged and said once.
  said = verdict(1, captions[0], a, op, bb);
  await step(["alt+1"], ["Risposte panel.", `${captions[0]}.`, "selected radio button", sentence(`Risposta 1. ${said}`)],
             "the division, Alt+1", [said]);
  wrongs++;
  said = verdict(right, captions[right - 1], a, op, bb);
  await step([`alt+${right}`], [`${captions[right - 1]}.`, "selected radio button", sentence(`Risposta ${right}. ${said}`)],
             `the division, Alt+${right}`, [said]);
  rights++;
  console.log(`Alt+1, Alt+${right}: ${said}`);
  const other = right === 2 ? 3 : 2;
  since = mark();
  const [cx, cy] = centre(String(captions[other - 1]), "radio button");
  // The pointer comes to rest on the choice, then presses, as a person's
  // does (moved and pressed at once, the press was lost now and then in
  // Firefox).
  xdo("mousemove", "--sync", cx, cy);
  await sleep(300);
  xdo("click", "1");
  said = verdict(other, captions[other - 1], a, op, bb);
  steps.push({ since, said: [said], what: `a click on choice ${other}` });
  await expect([`${captions[other - 1]}.`, "selected radio button", sentence(`Risposta ${other}. ${said}`)], since,
               `a click on choice ${other}`);
  wrongs++;
  since = mark();
  run("/usr/bin/python3", [path.join(here, "atspi.py"), "activate", "radio button", String(captions[right - 1])]);
  said = verdict(right, captions[right - 1], a, op, bb);
  steps.push({ since, said: [said], what: `a screen reader's activate on choice ${right}` });
  // (The browser focuses the element, then presses it; the last key being
  // Alt+digit, the verdict comes with the element made anew and focused.)
  await expect([`${captions[right - 1]}.`, "selected radio button", sentence(`Risposta ${right}. ${said}`)], since,
               `a screen reader's activate on choice ${right}`);
  rights++;
  console.log(`click on ${other}, activate on ${right}: ${said}`);
  now = board();
  check(now.focused === `radio button ${captions[right - 1]}` && now.checked.filter(Boolean).length === 1 && now.checked[right - 1],
        `after the click and the activate, choice ${right} focused and checked`);

  // Counted once each: the score.
  for (const [name, phrase] of [["the verdict panel, read whole", verdictRead(said)], ["CONTINUA", "CONTINUA push button."],
                                ["PUNTEGGIO", "PUNTEGGIO push button."]])
    await step(["Tab"], [phrase], `Tab to ${name}`);
  wholeIn(panel(right, captions[right - 1], a, op, bb));
  await step(["space"], [score(rights, wrongs)], "PUNTEGGIO again", [score(rights, wrongs)]);
  console.log(`PUNTEGGIO: ${score(rights, wrongs)} (${rights} right, ${wrongs} wrong)`);
  // The score box reads it; AIUTO shows the help, which the tree then holds.
  await step(["Tab"], [`Punteggio entry ${score(rights, wrongs)} selected.`], "Tab to the score box");
  await step(["Tab"], ["ESCI push button."], "Tab to ESCI");
  await step(["Tab"], ["AIUTO push button."], "Tab to AIUTO");
  check(!tree().find("entry", "Aiuto"), "no help in the tree while it is hidden");
  await step(["space"], [], "AIUTO");
  const help = await waitFor("the help in the tree", 10, () => tree().find("entry", "Aiuto"));
  check(/^Clicca sulla risposta che ritieni esatta\.\nSu questa finestra/.test(help.text) && help.description === "Come si usa il programma",
        `the help in the tree while it shows: ${JSON.stringify(help.text.slice(0, 60))}…`);

  // 7. A screen reader gives the focus to the second box: the program's focus
  //    follows (Shift+Tab goes on from there). Back through the boxes, each
  //    number read whole; then a bad operand and its error box.
  since = mark();
  run("/usr/bin/python3", [path.join(here, "atspi.py"), "focus", "entry", "Secondo operando"]);
  steps.push({ since, said: [], what: "a screen reader's focus on the second box" });
  await expect([new RegExp(`^Secondo operando entry ${bb}\\b`)], since, "a screen reader's focus on the second box");
  await waitFor("the program's focus in the second box", 10, async () => board().focused === "entry Secondo operando");
  await step(["shift+Tab"], ["Operatore entry / selected."], "Shift+Tab to the operator");
  await step(["shift+Tab"], [`Primo operando entry ${a} selected.`], "Shift+Tab to the first operand");
  await step(["a", "b", "c", "Tab"], ["Contolesto dialog 'abc' is not a valid integer value.", "OK push button."],
             "the error box");
  t = tree();
  const box = t.find("dialog", "Contolesto");
  check(box && box.description === "'abc' is not a valid integer value." && t.find("push button", "OK")?.has("focused"),
        "the error box in the tree: a dialog named Contolesto, its text as its description, OK focused");
  await step(["Return"], ["Primo operando entry abc selected."], "the error box closed");
  console.log("error box: 'abc' is not a valid integer value.");

  // F2 reads the boxes as they are, the user's text included.
  const last = `Quanto fa abc ${WORDS[op]} ${bb}? ` + captions.map((c, i) => `Risposta ${i + 1}: ${c}.`).join(" ");
  await step(["F2"], [last], "F2 at the end", [last]);

  // Orca presents what the page sends in order: once Home's move of the
  // caret is said, all the page said before has been presented, anything
  // late or twice included. Then each step brought what it had to, once.
  // (Orca says the letter at the caret in Chromium; in Firefox, that the
  // selected text no longer is.)
  await step(["Home"], [/^(a|Text unselected\.)$/], "Home, the last key");
  check(!spoken.some((phrase) => /misspelled/i.test(phrase)), "no word said misspelled: the boxes are not spell-checked");
  const bounds = [...steps.slice(1).map((s) => s.since), spoken.length];
  steps.forEach((s, i) => {
    const got = saidIn(heardFrom(s.since, bounds[i]));
    if (JSON.stringify(got) !== JSON.stringify(s.said.map(unstop)))
      fail(`${s.what} brought ${JSON.stringify(got)}, not ${JSON.stringify(s.said)}`, s.since, bounds[i]);
  });
  console.log(`PASS: Orca in ${engineName}, ${steps.length} steps and ${checks} checks of the tree` +
              (ownReading.size ? ` (${ownReading.size} phrases of Orca reading the page on its own left out)` : ""));
} catch (error) {
  if (!(error instanceof Failure)) {
    console.log("FAIL: " + (error.stack || error));
    tellHeard(Math.max(0, spoken.length - 30));
  }
  console.log("page console:\n" + pageSaid.slice(-40).join("\n"));
  fs.writeFileSync(path.join(logs, "orca-phrases.txt"), spoken.join("\n") + "\n");
  process.exitCode = 1;
} finally {
  await chrome.close();
  await server.close();
}
process.exit(process.exitCode || 0);
