// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's half of the window's mirror (WebMirror.h): linked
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
// What a reader is to hear beside (the layer's notifications) goes with
// the focus when the focus moves: the newly focused element says it after
// its own description. That element is a new one, made with that
// description: a description changed on an element about to be focused
// may reach the reader after the focus (the browser sends the focus at
// once, other changes when it will), and be said twice. An element that
// said something gets its own description back a while after the focus
// has left it, and is made anew if the focus comes back before. Where the
// focus stays, what is said goes to a live region; but right after Alt and
// a digit (the choices' keys) Orca 43 takes the key for a switch of
// browser tab and drops all text a page inserts until the next key: then
// the focused control's element is made anew and focused, saying it, as
// if the focus had come.
// (No destructuring here: emscripten 3.1.6's optimizer of the script mangles it.)
Module["contolestoMirror"] = (function () {
  "use strict";

  const known = new Map(); // id -> { el, node, origin, description, said }
  let layer = null; // over the canvas; the application, named as the main window
  let canvas = null;
  let program = null; // the id of the program's focused control
  let focusing = false; // the mirror itself is moving the page's focus
  let pressed = false; // a press reached the layer since the page's focus last moved
  let awaiting = null; // the id of an element someone else gave the page's focus, till the program answers
  let tabSwitch = false; // the last key was Alt and a digit (a press after it changes nothing for Orca)
  let region = null; // the live region, beside the layer
  let touching = false; // a finger is on the layer
  let untouched = null; // what is to be said once it is lifted
  const FOCUSABLE = ["edit", "memo", "radio", "button"];

  function describe(entry, text, said) {
    entry.description = text;
    entry.said = said;
    if (text) entry.el.setAttribute("aria-description", text);
    else entry.el.removeAttribute("aria-description");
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
    if (FOCUSABLE.indexOf(node.kind) >= 0) el.tabIndex = -1; // the program's Tab order, not the browser's
    el.id = "contolesto-" + node.id;
    el.dataset.mirror = String(node.id);
    el.style.cssText = "position:absolute;margin:0;padding:0;border:0;box-sizing:border-box;overflow:hidden;resize:none";
    return el;
  }

  // The node's place (its rectangle is in the canvas, as its parent's,
  // origin), name, value and states on its element.
  function show(entry) {
    const node = entry.node;
    const el = entry.el;
    const r = node.rect;
    el.style.left = r[0] - entry.origin[0] + "px";
    el.style.top = r[1] - entry.origin[1] + "px";
    el.style.width = r[2] + "px";
    el.style.height = r[3] + "px";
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
  }

  // Places node's element at the nth place in parent, with its children.
  function place(node, parent, origin, nth, seen, group) {
    seen.add(node.id);
    let entry = known.get(node.id);
    if (!entry || entry.node.kind !== node.kind) {
      if (entry) entry.el.remove();
      entry = { el: make(node), node, origin, description: null, said: false };
      known.set(node.id, entry);
      if (node.kind === "dialog") layer.dataset.boxes = String(Number(layer.dataset.boxes || 0) + 1);
    }
    entry.node = node;
    entry.origin = origin;
    // Its own description, unless it carries what it said.
    if (!entry.said) describe(entry, node.description || "", false);
    if (parent.children[nth] !== entry.el) parent.insertBefore(entry.el, parent.children[nth] || null);
    if (group) entry.el.name = "contolesto-" + group;
    show(entry);
    if (node.focused) program = node.id;
    const children = node.children || [];
    children.forEach((child, i) => place(child, entry.el, node.rect, i, seen, node.kind === "group" ? node.id : null));
    if (node.kind !== "text")
      while (entry.el.children.length > children.length) entry.el.lastElementChild.remove();
    // A box says its text as it opens: the texts in it describe it.
    if (node.kind === "dialog") {
      const texts = children.filter((c) => c.kind === "text").map((c) => "contolesto-" + c.id);
      entry.el.setAttribute("aria-describedby", texts.join(" "));
    }
  }

  // A new element in the place of entry's, with the description given.
  function renew(entry, description, said) {
    const old = entry.el;
    entry.el = make(entry.node);
    if (old.name) entry.el.name = old.name;
    show(entry);
    describe(entry, description, said);
    old.replaceWith(entry.el);
  }

  function mayTakeFocus() {
    const active = document.activeElement;
    return !active || active === document.body || active === canvas || layer.contains(active);
  }

  // The page's focus to the program's focused control, its description
  // saying what is to be said, and its selection. The layer counts what
  // it said, and keeps the last (data-said, data-last-said), and counts the
  // boxes that opened (data-boxes), for a page or a test to know.
  function follow(announce) {
    const entry = known.get(program);
    if (!entry) return;
    // The page's focus, moved by someone else, waits for the program's to
    // follow, or for its answer.
    if (awaiting !== null && program !== awaiting) return;
    awaiting = null;
    // Right after Alt+digit what is said where the focus stays comes as if
    // the focus came, with a new element: a change of the focused element's
    // description could reach the reader with a focus it has yet to present
    // (a reader's "activate" focuses, then presses), and be read twice.
    const arriving = document.activeElement !== entry.el || (Boolean(announce) && tabSwitch);
    if (arriving && !mayTakeFocus()) return; // the page's focus is elsewhere: nothing to say through
    // Not while a finger is down: the touch's element, made anew, would
    // never see it lifted, nor the program either.
    if (arriving && touching) {
      untouched = { announce: announce || (untouched ? untouched.announce : "") };
      return;
    }
    if (announce) {
      layer.dataset.said = String(Number(layer.dataset.said || 0) + 1);
      layer.dataset.lastSaid = announce;
    }
    if (arriving) {
      const own = entry.node.description || "";
      const wanted = announce ? (own ? own + ". " + announce : announce) : own;
      if (entry.description !== wanted) renew(entry, wanted, Boolean(announce));
      focusing = true;
      entry.el.focus({ preventScroll: true });
      focusing = false;
      // What the others said goes from them a while after the focus has
      // left: a reader presents no change of an element that lost the focus,
      // once it has presented the focus elsewhere. (Made anew at once, the
      // element the reader had in focus would be gone, and Orca would
      // present the new one in its place.)
      setTimeout(() => {
        for (const other of known.values())
          if (other.said && other.el !== document.activeElement) describe(other, other.node.description || "", false);
      }, 1000);
    } else if (announce) {
      // A paragraph in place of the last (a reader reading the page finds
      // no old news); the same text again ends in a no-break space, which
      // no reader says, or Orca takes it for the same message.
      const last = region.lastElementChild;
      const p = document.createElement("p");
      p.textContent = last && last.textContent === announce ? announce + "\u00a0" : announce;
      region.appendChild(p);
      if (last) last.remove();
    }
    select(entry);
  }

  function select(entry) {
    const sel = entry.node.selection;
    if (!sel || document.activeElement !== entry.el) return;
    const start = Math.min(sel[0], sel[1]);
    const end = Math.max(sel[0], sel[1]);
    if (entry.el.selectionStart !== start || entry.el.selectionEnd !== end) entry.el.setSelectionRange(start, end);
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
    // The page may give the program the keys back (a press beside the
    // window does, as on a desktop).
    const page = globalThis.contolestoPage;
    if (page) page.focusProgram = () => follow("");
    region = document.createElement("div");
    region.id = "contolesto-annunci";
    region.setAttribute("aria-live", "polite");
    region.style.cssText = "position:absolute;left:0;top:0;width:1px;height:1px;overflow:hidden;opacity:0";
    container.appendChild(region);
    // The canvas is the controls' pixels; the layer stands for them. Inert,
    // it is out of the tree and never keeps the page's focus (Qt gives it
    // the focus as it starts, and aria-hidden does not hold on a focused
    // element), yet its listeners still take what is sent to it.
    canvas.inert = true;
    if (document.activeElement === canvas) canvas.blur();
    listen();
    return true;
  }

  // The first trees wait for the frame after the next, which draws the
  // first board: the window is to show no later for the mirror.
  let waiting = null;
  function update(json) {
    if (waiting) {
      waiting.push(json);
    } else if (!layer || !layer.childElementCount) {
      waiting = [json];
      requestAnimationFrame(() => requestAnimationFrame(() => {
        const trees = waiting;
        waiting = null;
        for (const t of trees) apply(t);
      }));
    } else {
      apply(json);
    }
  }

  function apply(json) {
    const tree = JSON.parse(json);
    if (!ensureLayer()) return;
    const seen = new Set();
    program = null;
    let nth = 0;
    for (const win of tree.windows) {
      if (win.kind === "window") {
        if (nth === 0) layer.setAttribute("aria-label", win.name);
        for (const control of win.children) place(control, layer, [0, 0], nth++, seen, null);
      } else {
        place(win, layer, [0, 0], nth++, seen, null);
      }
    }
    while (layer.children.length > nth) layer.lastElementChild.remove();
    layer.hidden = nth === 0; // no window (ESCI closed it)
    for (const id of Array.from(known.keys())) {
      if (!seen.has(id)) {
        known.get(id).el.remove();
        known.delete(id);
      }
    }
    if (tree.answer) awaiting = null;
    follow(tree.announce || "");
  }

  // What reaches the layer goes on to the canvas, where Qt listens; what Qt
  // takes, the browser does not do as well.
  function forward(event, copy) {
    if (!canvas.dispatchEvent(copy)) event.preventDefault();
  }

  // Qt places a touch or a wheel from its client coordinates and the
  // canvas's rectangle, which measures unscaled: they are given at the
  // window's scale (WebView.js). (A pointer event it places by offsetX,
  // which the browser measures in the canvas's own, unscaled, pixels.)
  function toWindow(x, y) {
    const view = Module["contolestoView"];
    return view ? view.toWindow(canvas, x, y) : [x, y];
  }

  function retouch(list) {
    return Array.from(list, (t) => {
      const p = toWindow(t.clientX, t.clientY);
      return new Touch({
        identifier: t.identifier, target: canvas, clientX: p[0], clientY: p[1],
        screenX: t.screenX, screenY: t.screenY, pageX: t.pageX, pageY: t.pageY,
        radiusX: t.radiusX, radiusY: t.radiusY, rotationAngle: t.rotationAngle, force: t.force,
      });
    });
  }

  function rewheel(event) {
    const p = toWindow(event.clientX, event.clientY);
    return new WheelEvent(event.type, {
      deltaX: event.deltaX, deltaY: event.deltaY, deltaZ: event.deltaZ, deltaMode: event.deltaMode,
      clientX: p[0], clientY: p[1], screenX: event.screenX, screenY: event.screenY, button: event.button,
      buttons: event.buttons, ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey,
      metaKey: event.metaKey, bubbles: true, cancelable: true, composed: true,
    });
  }

  function idOf(el) {
    const host = el && el.closest && el.closest("[data-mirror]");
    return host ? Number(host.dataset.mirror) : null;
  }

  function listen() {
    for (const type of ["keydown", "keyup"])
      layer.addEventListener(type, (event) => forward(event, new KeyboardEvent(event.type, event)));
    layer.addEventListener("keydown", (event) => {
      if (["Alt", "AltGraph", "Control", "Shift", "Meta"].indexOf(event.key) < 0)
        tabSwitch = event.altKey && /^Digit[0-9]$/.test(event.code);
    }, true);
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
        touching = event.touches.length > 0;
        forward(event, new TouchEvent(event.type, {
          touches: retouch(event.touches), targetTouches: retouch(event.touches),
          changedTouches: retouch(event.changedTouches), ctrlKey: event.ctrlKey, shiftKey: event.shiftKey,
          altKey: event.altKey, metaKey: event.metaKey, bubbles: true, cancelable: true, composed: true,
        }));
        if (!touching && untouched) {
          const later = untouched;
          untouched = null;
          follow(later.announce);
        }
      }, { passive: false });
    }
    layer.addEventListener("wheel", (event) => forward(event, rewheel(event)), { passive: false });
    // Qt's clipboard listens on the canvas too.
    for (const type of ["cut", "copy", "paste"]) {
      layer.addEventListener(type, (event) => forward(event, new ClipboardEvent(event.type, {
        clipboardData: event.clipboardData, bubbles: true, cancelable: true, composed: true })));
    }
    // The page's focus moved by someone else (a reader's "focus", say): the
    // program's focus follows, unless a press follows (a reader's
    // "activate" focuses, then presses), which moves it as a press does.
    // Either way the program answers, and the page's focus then goes where
    // the program's is.
    layer.addEventListener("focusin", (event) => {
      const id = idOf(event.target);
      if (focusing || id === null) return;
      awaiting = id;
      pressed = false;
      setTimeout(() => {
        if (pressed || id === program) Module["contolestoMirrorAnswer"]();
        else Module["contolestoMirrorFocus"](id);
      }, 0);
    });
    // Text that reaches a box without keys (an on-screen keyboard, a
    // reader's editing) is written into the program's box.
    layer.addEventListener("input", (event) => {
      const id = idOf(event.target);
      if (id !== null && "value" in event.target) Module["contolestoMirrorText"](id, event.target.value);
    });
  }

  return { start: ensureLayer, update };
})();
