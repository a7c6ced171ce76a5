// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's half of the window's mirror (platform/WebMirror.h): linked
// into the program's script after Qt's own code (emscripten's --post-js),
// it takes the tree WebMirror.cpp sends after each change and keeps one
// element of the page for each control, over its place on the canvas:
// invisible, but there for the browser's accessibility tree, a reader's
// pointer and a finger. The page's focus is on the element of the
// program's focused control; what reaches an element (keys, presses,
// touches, a reader's "activate", which the browser makes a press at the
// element's middle) goes on to the canvas, to the program, as if it had
// reached the canvas itself.
//
// What a reader is to hear beside is said through the focused element's
// description, the one change Orca 43 presents whatever key came last (it
// takes Alt+digit, the choices' keys, for a switch of browser tab and drops
// all text that a page inserts until the next key). When the focus moves
// with it, the description is written a frame before the focus moves, so
// that the reader hears it once, read with the newly focused element;
// where the focus stays, the description becomes what is said.

// (No destructuring here: emscripten 3.1.6's optimizer of the script mangles it.)
Module["contolestoMirror"] = (function () {
  "use strict";

  const known = new Map(); // id -> { el, node }
  let layer = null; // over the canvas; the application, named as the main window
  let canvas = null;
  let program = null; // the id of the program's focused control
  let shown = null; // the id of the element the mirror last gave the page's focus
  let speaking = null; // the id of the element whose description carries what was said
  const fading = new Set(); // ids of elements that spoke, to get their own description back
  let focusing = false; // the mirror itself is moving the page's focus
  let pressed = false; // a press reached the layer since the page's focus last moved
  const ownDescription = (id) => known.get(id).node.description || "";

  // Two frames on: by then the browser has sent readers what the page
  // changed before.
  function later(work) {
    requestAnimationFrame(() => requestAnimationFrame(work));
  }

  function describe(id, text) {
    const entry = known.get(id);
    if (!entry) return;
    if (text) {
      if (entry.el.getAttribute("aria-description") !== text) entry.el.setAttribute("aria-description", text);
    } else if (entry.el.hasAttribute("aria-description")) {
      entry.el.removeAttribute("aria-description");
    }
  }

  // The element of a node, made of the kind the program's control is.
  function make(node) {
    let el;
    switch (node.kind) {
      case "edit": el = document.createElement("input"); el.type = "text"; break;
      case "memo": el = document.createElement("textarea"); break;
      case "radio": el = document.createElement("input"); el.type = "radio"; break;
      case "button": el = document.createElement("button"); el.type = "button"; break;
      case "group": el = document.createElement("div"); el.setAttribute("role", "radiogroup"); break;
      case "dialog": el = document.createElement("div"); el.setAttribute("role", "dialog"); break;
      default: el = document.createElement("div"); break;
    }
    if (node.kind === "edit" || node.kind === "memo" || node.kind === "radio" || node.kind === "button")
      el.tabIndex = -1; // the program's Tab order, not the browser's
    el.id = "contolesto-" + node.id;
    el.dataset.mirror = String(node.id);
    el.style.cssText = "position:absolute;margin:0;padding:0;border:0;box-sizing:border-box;overflow:hidden;resize:none";
    return el;
  }

  // Places node's element in parent (at the nth place), laid over the node's
  // rectangle, which is in the canvas; origin is the parent's.
  function place(node, parent, origin, nth, seen) {
    seen.add(node.id);
    let entry = known.get(node.id);
    if (!entry || entry.node.kind !== node.kind) {
      if (entry) entry.el.remove();
      entry = { el: make(node), node };
      known.set(node.id, entry);
    }
    entry.node = node;
    const el = entry.el;
    if (parent.children[nth] !== el) parent.insertBefore(el, parent.children[nth] || null);
    const r = node.rect;
    const style = el.style;
    style.left = r[0] - origin[0] + "px";
    style.top = r[1] - origin[1] + "px";
    style.width = r[2] + "px";
    style.height = r[3] + "px";
    if (node.kind === "text") {
      if (el.textContent !== node.name) el.textContent = node.name;
    } else if (node.name) {
      if (el.getAttribute("aria-label") !== node.name) el.setAttribute("aria-label", node.name);
    } else {
      el.removeAttribute("aria-label");
    }
    if ("value" in node && el.value !== node.value) el.value = node.value;
    if ("checked" in node) el.checked = node.checked;
    if ("readOnly" in node) el.readOnly = node.readOnly;
    if (node.disabled) el.setAttribute("aria-disabled", "true");
    else el.removeAttribute("aria-disabled");
    if (node.kind === "dialog") el.setAttribute("aria-modal", String(Boolean(node.modal)));
    if (node.focused) program = node.id;
    const children = node.children || [];
    children.forEach((child, i) => {
      place(child, el, r, i, seen);
      if (child.kind === "radio") known.get(child.id).el.name = "contolesto-" + node.id;
    });
    while (el.children.length > children.length && node.kind !== "text") el.lastElementChild.remove();
    // A box says its text as it opens: the texts in it describe it.
    if (node.kind === "dialog") {
      const texts = children.filter((c) => c.kind === "text").map((c) => "contolesto-" + c.id);
      el.setAttribute("aria-describedby", texts.join(" "));
    }
  }

  function mayTakeFocus() {
    const active = document.activeElement;
    return !active || active === document.body || active === canvas || layer.contains(active);
  }

  // The page's focus to the program's focused control, with its selection;
  // then the elements that spoke get their own descriptions back.
  function settle() {
    later(() => {
      const entry = known.get(program);
      if (!entry) return;
      if (mayTakeFocus() && document.activeElement !== entry.el) {
        focusing = true;
        entry.el.focus({ preventScroll: true });
        focusing = false;
      }
      shown = program;
      select(entry);
      later(() => {
        for (const id of fading)
          if (id !== speaking && known.has(id)) describe(id, ownDescription(id));
        fading.clear();
      });
    });
  }

  function select(entry) {
    const sel = entry.node.selection;
    if (!sel || document.activeElement !== entry.el) return;
    const start = Math.min(sel[0], sel[1]);
    const end = Math.max(sel[0], sel[1]);
    if (entry.el.selectionStart !== start || entry.el.selectionEnd !== end) entry.el.setSelectionRange(start, end);
  }

  function speak(id, said) {
    if (speaking !== null && speaking !== id) fading.add(speaking);
    speaking = id;
    if (id !== shown) {
      // Read with the element as the focus arrives.
      const own = ownDescription(id);
      describe(id, own ? own + ". " + said : said);
    } else if (known.get(id).el.getAttribute("aria-description") === said) {
      // The same again: a change the reader sees needs a frame between.
      describe(id, "");
      later(() => { if (speaking === id) describe(id, said); });
    } else {
      describe(id, said);
    }
  }

  function ensureLayer() {
    if (layer && layer.isConnected) return true;
    const container = (Module["qtContainerElements"] || [])[0];
    canvas = container && container.querySelector("canvas");
    if (!canvas) return false;
    layer = document.createElement("div");
    layer.id = "contolesto-finestra";
    layer.setAttribute("role", "application");
    layer.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;opacity:0;overflow:hidden";
    container.appendChild(layer);
    listen();
    return true;
  }

  function update(json) {
    const tree = JSON.parse(json);
    if (!ensureLayer()) return;
    const seen = new Set();
    program = null;
    let nth = 0;
    for (const win of tree.windows) {
      if (win.kind === "window") {
        if (nth === 0) layer.setAttribute("aria-label", win.name);
        for (const control of win.children) place(control, layer, [0, 0], nth++, seen);
      } else {
        place(win, layer, [0, 0], nth++, seen);
      }
    }
    while (layer.children.length > nth) layer.lastElementChild.remove();
    for (const id of Array.from(known.keys())) {
      if (!seen.has(id)) {
        known.get(id).el.remove();
        known.delete(id);
        fading.delete(id);
        if (speaking === id) speaking = null;
      }
    }
    for (const id of known.keys())
      if (id !== speaking && !fading.has(id)) describe(id, ownDescription(id));
    if (tree.announce && program !== null) speak(program, tree.announce);
    if (program !== null && program !== shown) settle();
    else if (program !== null) select(known.get(program));
  }

  // What reaches the layer goes on to the canvas, where Qt listens; what Qt
  // takes, the browser does not do as well.
  function forward(event, copy) {
    if (!canvas.dispatchEvent(copy)) event.preventDefault();
  }

  function retouch(list) {
    return Array.from(list, (t) => new Touch({
      identifier: t.identifier, target: canvas, clientX: t.clientX, clientY: t.clientY,
      screenX: t.screenX, screenY: t.screenY, pageX: t.pageX, pageY: t.pageY,
      radiusX: t.radiusX, radiusY: t.radiusY, rotationAngle: t.rotationAngle, force: t.force,
    }));
  }

  function idOf(el) {
    const host = el && el.closest && el.closest("[data-mirror]");
    return host ? Number(host.dataset.mirror) : null;
  }

  function listen() {
    for (const type of ["keydown", "keyup"])
      layer.addEventListener(type, (event) => forward(event, new KeyboardEvent(event.type, event)));
    for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"]) {
      layer.addEventListener(type, (event) => {
        if (type === "pointerdown") pressed = true;
        forward(event, new PointerEvent(event.type, event));
        layer.style.cursor = canvas.style.cursor; // the program's cursor over its controls
      });
    }
    for (const type of ["pointerenter", "pointerleave"])
      layer.addEventListener(type, (event) => { if (event.target === layer) forward(event, new PointerEvent(event.type, event)); });
    for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
      layer.addEventListener(type, (event) => {
        forward(event, new TouchEvent(event.type, {
          touches: retouch(event.touches), targetTouches: retouch(event.touches),
          changedTouches: retouch(event.changedTouches), ctrlKey: event.ctrlKey, shiftKey: event.shiftKey,
          altKey: event.altKey, metaKey: event.metaKey, bubbles: true, cancelable: true, composed: true,
        }));
      }, { passive: false });
    }
    layer.addEventListener("wheel", (event) => forward(event, new WheelEvent(event.type, event)), { passive: false });
    // The page's focus moved by someone else (a reader's "focus", say): the
    // program's focus follows, unless a press follows, which moves it as a
    // press does.
    layer.addEventListener("focusin", (event) => {
      if (focusing) return;
      const id = idOf(event.target);
      pressed = false;
      setTimeout(() => {
        if (!pressed && id !== null && id !== program) Module["contolestoMirrorFocus"](id);
        settle();
      }, 0);
    });
    // Text that reaches a box without keys (an on-screen keyboard, a
    // reader's editing) is written into the program's box.
    layer.addEventListener("input", (event) => {
      const id = idOf(event.target);
      if (id !== null && "value" in event.target) Module["contolestoMirrorText"](id, event.target.value);
    });
    // The canvas itself never keeps the page's focus while the mirror is up.
    canvas.addEventListener("focus", () => settle());
  }

  return { update };
})();
