// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The browser test with its browser killed under it: it must fail at once,
// not when its wait's limit runs out, saying what died, and leave none of
// Chromium's processes behind. The real test (e2e.mjs) runs as a child;
// while it waits up to 180 s for the window to show:
//   - the browser itself is killed (its pending calls are rejected, its
//     pipe closes);
//   - its renderers are killed (the page crashes; the browser lives on);
//   - the browser is frozen (SIGSTOP): nothing answers, nothing closes, and
//     the time limits end it.
//
// usage: sh tests/web/contained-node.sh tests/web/lost.mjs SITE LAYOUT SCREENSHOTS

import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { check, failures, timeScale, waitFor } from "./browser.mjs";

const [site, layout, shots] = process.argv.slice(2);
if (!site || !layout || !shots) {
  console.error("usage: lost.mjs SITE LAYOUT SCREENSHOTS");
  process.exit(2);
}
const e2e = path.join(path.dirname(fileURLToPath(import.meta.url)), "e2e.mjs");
// What "at once" allows on a busy machine: far below the wait's 180 s and
// a DevTools call's 60 s, either of which would end a hung test too.
const atOnce = 20 * timeScale;

// The processes running: pid -> { ppid, pgid, command line }.
function processes() {
  const all = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = fs.readFileSync(`/proc/${name}/cmdline`, "utf8").split("\0").filter(Boolean);
      // A zombie has ended: only its parent's wait is missing (an orphan's
      // is this script, the namespace's first process).
      if (fields[0] !== "Z") all.set(Number(name), { ppid: Number(fields[1]), pgid: Number(fields[2]), cmdline });
    } catch { /* gone */ }
  }
  return all;
}
// The descendants of pid.
function descendants(pid) {
  const all = processes();
  const found = [];
  for (const [p, info] of all) {
    for (let q = info.ppid; q > 1; q = all.get(q)?.ppid ?? 0)
      if (q === pid) { found.push({ pid: p, ...info }); break; }
  }
  return found;
}

const browser = (test, p) => p.ppid === test && /chromium/.test(p.cmdline[0] ?? "")
  && !p.cmdline.join(" ").includes("--type=");
const renderer = (test, p) => p.cmdline.join(" ").includes("--type=renderer");
const cases = [
  // what befalls which of Chromium's processes (a test's process, a
  // process -> one of them), the signal, the test's time scale, how soon it
  // must fail and what it must say
  { what: "the browser killed", which: browser, signal: "SIGKILL", scale: timeScale, within: atOnce,
    says: /(Chromium ended|connection to Chromium closed) \(Chromium, pid \d+: killed by SIGKILL\)/ },
  { what: "the renderers killed", which: renderer, signal: "SIGKILL", scale: timeScale, within: atOnce,
    says: /the page's renderer crashed/ },
  // Frozen, it answers nothing and never closes: each call's limit ends
  // each try, the wait's limit the wait (180 s, shortened here to 18).
  { what: "the browser frozen", which: browser, signal: "SIGSTOP", scale: 0.1, within: 18 + atOnce,
    says: /Chromium \(pid \d+\) does not answer: (timed out waiting for|.*no answer within)/ },
];

for (const { what, which, signal, scale, within, says } of cases) {
  // This case's screenshots, none left from a run before.
  const folder = path.join(shots, what.replace(/\W+/g, "-"));
  fs.rmSync(folder, { recursive: true, force: true });
  const test = spawn(process.execPath, [e2e, site, layout, folder],
                     { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, CONTOLESTO_TIME_SCALE: String(scale) } });
  let output = "";
  test.stdout.on("data", (chunk) => { output += chunk; });
  test.stderr.on("data", (chunk) => { output += chunk; });
  const ended = new Promise((resolve) => test.on("exit", (code) => resolve({ code, at: Date.now() })));
  try {
    // The page loading, throttled: once its screenshot is written, the test
    // is in its long wait for the window.
    await waitFor(`${what}: the test's page loading`, 120, () => fs.existsSync(path.join(folder, "web-loading.png")));
    await new Promise((r) => setTimeout(r, 500));
    const victims = await waitFor(`${what}: the processes`, 30, () => {
      const found = descendants(test.pid).filter((p) => which(test.pid, p));
      return found.length && found;
    });
    const group = descendants(test.pid).filter((p) => p.pgid === victims[0].pgid).map((p) => p.pid);
    const at = Date.now();
    for (const victim of victims) process.kill(victim.pid, signal);
    const end = await Promise.race([ended, new Promise((r) => setTimeout(() => r(null), within * 1000))]);
    if (!end) {
      test.kill("SIGKILL");
      check(false, `${what}: the test still running after ${within} s`);
      continue;
    }
    const said = output.split("\n").find((line) => line.startsWith("FAIL")) ?? "";
    check(end.code !== 0 && end.code !== null,
          `${what}: the test failed (status ${end.code}) ${((end.at - at) / 1000).toFixed(1)} s later`);
    check(says.test(said), `${what}: it says so: "${said}"`);
    check(!/every browser check passed/.test(output), `${what}: no pass claimed`);
    const left = await waitFor(`${what}: Chromium's processes gone`, 10, () => {
      const alive = processes();
      return group.every((p) => !alive.has(p)) && "none";
    }).catch(() => "some");
    check(left === "none", `${what}: none of Chromium's ${group.length} processes left`);
  } catch (error) {
    test.kill("SIGKILL");
    check(false, `${what}: ${error.message}\n${output}`);
  }
}
console.log(failures() ? `${failures()} check(s) of a lost browser failed` : "a lost browser ends the test at once, named");
process.exit(failures() ? 1 : 0);
