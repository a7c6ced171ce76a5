// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's Content-Security-Policy as the browser applies it: every
// violation it reports in any document of the page, and a script and an
// eval() put into the page from outside, which the policy must refuse.

import { evaluate } from "./browser.mjs";

const mark = "contolesto: policy violated: ";

// From now on, every violation reported in the page's documents, each as
// "directive blocked at file:line"; returns the list, which grows.
export async function policyViolations(page) {
  const seen = [];
  page.on("console", (message) => {
    const text = message.text();
    if (text.startsWith(mark)) seen.push(text.slice(mark.length));
  });
  await page.evaluateOnNewDocument(`document.addEventListener("securitypolicyviolation", (e) =>
    console.log(${JSON.stringify(mark)} + e.effectiveDirective + " " + e.blockedURI + " at " +
                (e.sourceFile || "the page") + ":" + e.lineNumber));`);
  return seen;
}

// What became of an inline script and an eval() put into the page:
// { ran, refusedBy, evaluated } (refusedBy: the directive the browser
// reported, or null; evaluated: eval's value, or the error's name).
export const injected = (page) => evaluate(page, `(async () => {
  const refused = new Promise((resolve) => document.addEventListener("securitypolicyviolation",
    (e) => resolve(e.effectiveDirective), { once: true }));
  const script = document.createElement("script");
  script.textContent = "window.contolestoInjected = true;";
  document.body.appendChild(script);
  const refusedBy = await Promise.race([refused, new Promise((resolve) => setTimeout(() => resolve(null), 5000))]);
  let evaluated;
  try {
    evaluated = eval("1 + 1");
  } catch (error) {
    evaluated = error.name;
  }
  return { ran: Boolean(window.contolestoInjected), refusedBy, evaluated };
})()`);
