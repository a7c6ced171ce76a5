// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The page's half of the window's mirror (WebMirror.h; the kinds and the
// tree the program sends are described in MirrorTree.h): linked into the
// program's script after Qt's own code (emscripten's --post-js), it takes
// the tree after each change and keeps one element of the page for each
// control, over its place on the canvas: invisible, but there for the
// browser's accessibility tree, a screen reader's pointer and a finger. The page's focus is on the element
// of the program's focused control; what reaches an element (keys,
// presses, touches, a screen reader's "activate", which the browser makes
// a press at the element's middle) goes on to the canvas, to the program,
// as if it had reached the canvas itself.
//
// What a screen reader is to hear beside (the kit's notifications) goes
// with the focus when the focus moves: the newly focused element says it
// after its own description. That element is a new one, made with that
// description: a description changed on an element about to be focused
// may reach the screen reader after the focus (the browser sends the focus
// at once, other changes when it will), and be said twice. Where the focus
// stays, what is said goes to a live region; but right after Alt and a
// digit (the choices' keys) Orca 43 takes the key for a switch of browser
// tab and drops all text a page inserts until the next key: then the
// focused control's element is made anew and focused, saying it, as if the
// focus had come.
//
// (No destructuring here: emscripten 3.1.6's optimizer of the script
// mangles it.)
Module["contolestoMirror"] = (function () {
  "use strict";

  // ---- Delays, each with its reason --------------------------------------

  // An element that said something gets its own description back this long
  // after the focus has left it: a screen reader presents no change of an
  // element that lost the focus once it has presented the focus elsewhere,
  // which Orca does within 0.4 s of the key. (Made anew at once, the
  // element the screen reader had in focus would be gone, and Orca would
  // present the new one in its place.)
  const SAID_KEPT_AFTER_FOCUS_MS = 1000;
  // The page's focus moved by someone else is answered once the events
  // already queued behind it have run: a screen reader's "activate"
  // focuses, then presses, and the press, if one comes, is queued by then.
  const PRESS_AFTER_FOCUS_MS = 0;
  // The first trees wait for the frame after the next, which draws the
  // first board: the window is to show no later for the mirror.
  const FIRST_BOARD_FRAMES = 2;

  // ---- What the mirror takes of Qt 6.4 for WebAssembly -------------------
  //
  // Qt's loader draws the window on a canvas inside the first element of
  // the option qtContainerElements (the page passes it, index.html), and
  // listens on that canvas for keys, pointers, touches, the wheel and the
  // clipboard; it sets the canvas's cursor, and focuses the canvas as it
  // starts. If another Qt changes any of this (a loader that takes its
  // options under other names, a canvas out of the page's reach in a
  // shadow root), the mirror finds no canvas and makes no layer: the page
  // then shows the window but gives a screen reader nothing, and the
  // browser tests fail at the first thing the page is to say for a screen
  // reader. If Qt listens elsewhere, the elements take the keys and
  // presses and the program never gets them. Only this section knows
  // these facts.
  const qt = {
    canvas: null,
    container: null,
    // The canvas, once Qt has made it; false before.
    find() {
      this.container = (Module["qtContainerElements"] || [])[0] || null;
      this.canvas = this.container && this.container.querySelector("canvas");
      return Boolean(this.canvas);
    },
    // The event sent on to the canvas, where Qt listens; what Qt takes,
    // the browser does not do as well.
    forward(event, copy) {
      if (!this.canvas.dispatchEvent(copy)) event.preventDefault();
    },
    cursor() {
      return this.canvas.style.cursor;
    },
    // A touch's identifier that Qt makes a press from: Qt makes the
    // widgets' press of a finger only from a point whose id is not
    // negative, and Firefox's "activate" for a screen reader is a touch
    // numbered -1 (then a click).
    touchId(identifier) {
      return identifier >= 0 ? identifier : 2 ** 31 + identifier;
    },
  };

  // ---- The one hook for tests -------------------------------------------
  //
  // What the mirror said and the boxes it opened, told to a test that
  // watches the page (tests/web/browser.mjs, watchMirror), which puts a
  // function here before the page's scripts run. The page keeps no record.
  function tellWatcher(what, text) {
    const watch = globalThis.contolestoMirrorWatch;
    if (typeof watch === "function") watch(what, text);
  }

  // ---- The elements ------------------------------------------------------

  const known = new Map(); // id -> { el, node, origin, description, said }
  let layer = null; // over the canvas; the application, named as the main window
  let region = null; // the live region, beside the layer
  // What each kind of node is in the page, as the program sends it at the
  // start (MirrorTree.h, MirrorKinds); a kind it does not name, a plain
  // element.
  let kinds = {};
  const PLAIN = { element: "div", type: "", role: "", focusable: false, nameIsText: false, groupsRadios: false,
                  box: false, frame: false };
  const kindOf = (node) => kinds[node.kind] || PLAIN;

  function describe(entry, text, said) {
    entry.description = text;
    entry.said = said;
    if (text) entry.el.setAttribute("aria-description", text);
    else entry.el.removeAttribute("aria-description");
  }

  // The element of a node, made of the kind the program's control is.
  function make(node) {
    const kind = kindOf(node);
    const el = document.createElement(kind.element || PLAIN.element);
    if (kind.type) el.type = kind.type;
    if (kind.role) el.setAttribute("role", kind.role);
    if (kind.focusable) el.tabIndex = -1; // the program's Tab order, not the browser's
    // A text box's text is the program's (its numbers, its verdicts): no
    // spell checker marks it, nor has a screen reader say "misspelled".
    if (el.localName === "input" || el.localName === "textarea") el.spellcheck = false;
    // A screen reader reads a multi-line box a line at a time: its lines
    // are the program's own (the verdict one, the help eight), not where
    // the browser would wrap them in the unseen element.
    if (el.localName === "textarea") el.wrap = "off";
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
    if (kindOf(node).nameIsText) {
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
    if (kindOf(node).box) el.setAttribute("aria-modal", String(Boolean(node.modal)));
  }

  // Places node's element at the nth place in parent, with its children;
  // met tells what was seen ({ ids, focused }).
  function place(node, parent, origin, nth, met, group) {
    const kind = kindOf(node);
    met.ids.add(node.id);
    let entry = known.get(node.id);
    if (!entry || entry.node.kind !== node.kind) {
      if (entry) entry.el.remove();
      entry = { el: make(node), node, origin, description: null, said: false };
      known.set(node.id, entry);
      if (kind.box) tellWatcher("box", node.name);
    }
    entry.node = node;
    entry.origin = origin;
    // Its own description, unless it carries what it said.
    if (!entry.said) describe(entry, node.description || "", false);
    if (parent.children[nth] !== entry.el) parent.insertBefore(entry.el, parent.children[nth] || null);
    if (group) entry.el.name = "contolesto-" + group;
    show(entry);
    if (node.focused) met.focused = node.id;
    const children = node.children || [];
    children.forEach((child, i) => place(child, entry.el, node.rect, i, met, kind.groupsRadios ? node.id : null));
    if (!kind.nameIsText)
      while (entry.el.children.length > children.length) entry.el.lastElementChild.remove();
    // A box says its text as it opens: the texts in it describe it.
    if (kind.box) {
      const texts = children.filter((c) => kindOf(c).nameIsText).map((c) => "contolesto-" + c.id);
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

  function select(entry) {
    const sel = entry.node.selection;
    if (!sel || document.activeElement !== entry.el) return;
    const start = Math.min(sel[0], sel[1]);
    const end = Math.max(sel[0], sel[1]);
    if (entry.el.selectionStart !== start || entry.el.selectionEnd !== end) entry.el.setSelectionRange(start, end);
  }

  // ---- The page's focus --------------------------------------------------
  //
  // One state, written only by the transitions below it; follow() reads it
  // to decide where the page's focus goes and how what is said is said.
  const focus = {
    program: null, // the id of the program's focused control, as the last tree says
    awaited: null, // someone else (a screen reader, a click) gave the page's focus to this
                   // control's element: the mirror moves it no more until the program answers
    pressed: false, // a press reached the layer since the page's focus last moved by someone else
    moving: false, // the mirror itself is moving the page's focus: the focus event is its own
    altDigit: false, // the last key was Alt and a digit (Orca 43 then drops what the page inserts)
    finger: false, // a finger is on the layer
    held: null, // what a focus held back for the finger is to say once it is lifted ("" for nothing)
  };

  // Transition: a tree came, its elements placed, with the program's
  // focused control (null: none); with "answer", it is the program's
  // answer to a move of the page's focus, which then goes where the
  // program's is, wherever that is.
  function treeCame(tree, focused) {
    focus.program = focused;
    if (tree.answer) focus.awaited = null;
    follow(tree.announce || "");
  }

  // Transition: someone else moved the page's focus to the element of
  // control id (a screen reader's "focus" or "activate", a click). The
  // program's focus follows, unless a press follows (a screen reader's
  // "activate" focuses, then presses), which moves it as a press does.
  // Either way the program answers (treeCame with "answer").
  function focusMovedByOthers(id) {
    focus.awaited = id;
    focus.pressed = false;
    setTimeout(() => {
      if (focus.pressed || id === focus.program) Module["contolestoMirrorAnswer"]();
      else Module["contolestoMirrorFocus"](id);
    }, PRESS_AFTER_FOCUS_MS);
  }

  // Transition: a press reached the layer.
  function pressCame() {
    focus.pressed = true;
  }

  // Transition: a key went down (modifiers alone change nothing).
  function keyCame(event) {
    if (["Alt", "AltGraph", "Control", "Shift", "Meta"].indexOf(event.key) < 0)
      focus.altDigit = event.altKey && /^Digit[0-9]$/.test(event.code);
  }

  // Transition: the fingers on the layer changed, and the touch goes on to
  // the program (passOn). The last one lifted, a focus held back for it
  // comes now.
  function fingersChanged(count, passOn) {
    focus.finger = count > 0;
    passOn();
    if (!focus.finger && focus.held !== null) {
      const announce = focus.held;
      focus.held = null;
      follow(announce);
    }
  }

  // Whether the page's focus is the window's to move: on nothing, on the
  // canvas or in the layer, not on something else of the page.
  function mayTakeFocus() {
    const active = document.activeElement;
    return !active || active === document.body || active === qt.canvas || layer.contains(active);
  }

  // Transition: the page's focus to the program's focused control, its
  // description saying what is to be said (announce, "" for nothing), and
  // its selection; or nothing yet, where the state says to wait.
  function follow(announce) {
    const entry = known.get(focus.program);
    if (!entry) return;
    // Awaiting the program's answer: its focus is yet to reach the element
    // someone else focused. Once it has, the wait is over.
    if (focus.awaited !== null && focus.program !== focus.awaited) return;
    focus.awaited = null;
    // The focus arrives: on another element, or, right after Alt+digit,
    // on the same one made anew, so that what is said comes as if the
    // focus came. (A change of the focused element's description could
    // reach the screen reader with a focus it has yet to present: a screen
    // reader's "activate" focuses, then presses; and be read twice.)
    const arriving = document.activeElement !== entry.el || (Boolean(announce) && focus.altDigit);
    if (arriving && !mayTakeFocus()) return; // the page's focus is elsewhere: nothing to say through
    // Not while a finger is down: the touch's element, made anew, would
    // never see it lifted, nor the program either.
    if (arriving && focus.finger) {
      focus.held = announce || focus.held || "";
      return;
    }
    if (announce) tellWatcher("said", announce);
    if (arriving) {
      const own = entry.node.description || "";
      const wanted = announce ? (own ? own + ". " + announce : announce) : own;
      if (entry.description !== wanted) renew(entry, wanted, Boolean(announce));
      focus.moving = true;
      entry.el.focus({ preventScroll: true });
      focus.moving = false;
      // What the others said goes from them once the screen reader has
      // presented this focus.
      setTimeout(() => {
        for (const other of known.values())
          if (other.said && other.el !== document.activeElement) describe(other, other.node.description || "", false);
      }, SAID_KEPT_AFTER_FOCUS_MS);
    } else if (announce) {
      // A paragraph in place of the last (a screen reader reading the page
      // finds no old news); the same text again ends in a no-break space,
      // which no screen reader says, or Orca takes it for the same message.
      const last = region.lastElementChild;
      const p = document.createElement("p");
      p.textContent = last && last.textContent === announce ? announce + "\u00a0" : announce;
      region.appendChild(p);
      if (last) last.remove();
    }
    select(entry);
  }

  // ---- The layer and its listeners ---------------------------------------

  function ensureLayer() {
    if (layer && layer.isConnected) return true;
    if (!qt.find()) return false;
    layer = document.createElement("div");
    layer.id = "contolesto-finestra";
    layer.setAttribute("role", "application");
    layer.style.cssText = "position:absolute;left:0;top:0;width:100%;height:100%;opacity:0;overflow:hidden";
    qt.container.appendChild(layer);
    // The page may give the program the keys back (a press beside the
    // window does, as on a desktop).
    const page = globalThis.contolestoPage;
    if (page) page.focusProgram = () => follow("");
    region = document.createElement("div");
    region.id = "contolesto-annunci";
    region.setAttribute("aria-live", "polite");
    region.style.cssText = "position:absolute;left:0;top:0;width:1px;height:1px;overflow:hidden;opacity:0";
    qt.container.appendChild(region);
    // The canvas is the controls' pixels; the layer stands for them. Inert,
    // it is out of the tree and never keeps the page's focus (Qt gives it
    // the focus as it starts, and aria-hidden does not hold on a focused
    // element), yet its listeners still take what is sent to it.
    qt.canvas.inert = true;
    if (document.activeElement === qt.canvas) qt.canvas.blur();
    listen();
    return true;
  }

  // Qt places a touch or a wheel from its client coordinates and the
  // canvas's rectangle, which measures unscaled: they are given at the
  // window's scale (WebView.js). (A pointer event it places by offsetX,
  // which the browser measures in the canvas's own, unscaled, pixels.)
  function toWindow(x, y) {
    const view = Module["contolestoView"];
    return view ? view.toWindow(qt.canvas, x, y) : [x, y];
  }

  // Fingers' pointers down on the layer. A touch that comes with none is
  // no finger's: Firefox's "activate" for a screen reader, a touch and a
  // click, with no pointer events.
  let fingerPointers = 0;

  function retouch(list) {
    return Array.from(list, (t) => {
      const p = toWindow(t.clientX, t.clientY);
      return new Touch({
        identifier: fingerPointers ? t.identifier : qt.touchId(t.identifier), target: qt.canvas, clientX: p[0], clientY: p[1],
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
      layer.addEventListener(type, (event) => qt.forward(event, new KeyboardEvent(event.type, event)));
    layer.addEventListener("keydown", keyCame, true);
    for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"]) {
      layer.addEventListener(type, (event) => {
        if (type === "pointerdown") pressCame();
        if (event.pointerType === "touch")
          fingerPointers = Math.max(0, fingerPointers + (type === "pointerdown" ? 1 : type === "pointermove" ? 0 : -1));
        qt.forward(event, new PointerEvent(event.type, event));
        layer.style.cursor = qt.cursor(); // the program's cursor over its controls
      });
    }
    for (const type of ["pointerenter", "pointerleave"])
      layer.addEventListener(type, (event) => { if (event.target === layer) qt.forward(event, new PointerEvent(event.type, event)); });
    for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
      layer.addEventListener(type, (event) => {
        fingersChanged(event.touches.length, () => qt.forward(event, new TouchEvent(event.type, {
          touches: retouch(event.touches), targetTouches: retouch(event.touches),
          changedTouches: retouch(event.changedTouches), ctrlKey: event.ctrlKey, shiftKey: event.shiftKey,
          altKey: event.altKey, metaKey: event.metaKey, bubbles: true, cancelable: true, composed: true,
        })));
      }, { passive: false });
    }
    layer.addEventListener("wheel", (event) => qt.forward(event, rewheel(event)), { passive: false });
    // Qt's clipboard listens on the canvas too.
    for (const type of ["cut", "copy", "paste"]) {
      layer.addEventListener(type, (event) => qt.forward(event, new ClipboardEvent(event.type, {
        clipboardData: event.clipboardData, bubbles: true, cancelable: true, composed: true })));
    }
    layer.addEventListener("focusin", (event) => {
      const id = idOf(event.target);
      if (!focus.moving && id !== null) focusMovedByOthers(id);
    });
    // Text that reaches a box without keys (an on-screen keyboard, a
    // screen reader's editing) is written into the program's box.
    layer.addEventListener("input", (event) => {
      const id = idOf(event.target);
      if (id !== null && "value" in event.target) Module["contolestoMirrorText"](id, event.target.value);
    });
  }

  // ---- The trees ---------------------------------------------------------

  function afterFrames(count, then) {
    if (count === 0) then();
    else requestAnimationFrame(() => afterFrames(count - 1, then));
  }

  let waiting = null; // the trees that came before the first board was drawn
  function update(json) {
    if (waiting) {
      waiting.push(json);
    } else if (!layer || !layer.childElementCount) {
      waiting = [json];
      afterFrames(FIRST_BOARD_FRAMES, () => {
        const trees = waiting.map((t) => JSON.parse(t));
        waiting = null;
        // Placed in turn, then followed as one: what they say goes with
        // the first focus, which they bring (as a page loads, a screen
        // reader may present its first focus and a live region's news in
        // either order, or drop the news: Orca in Firefox).
        const last = trees[trees.length - 1];
        last.announce = trees.map((t) => t.announce).filter(Boolean).join(" ");
        for (const t of trees) apply(t, t === last);
      });
    } else {
      apply(JSON.parse(json), true);
    }
  }

  // The tree's elements placed; then, if settle, the
  // page's focus and what is said follow it.
  function apply(tree, settle) {
    if (!ensureLayer()) return;
    const met = { ids: new Set(), focused: null };
    let nth = 0;
    for (const win of tree.windows) {
      if (kindOf(win).frame) {
        if (nth === 0) layer.setAttribute("aria-label", win.name);
        for (const control of win.children) place(control, layer, [0, 0], nth++, met, null);
      } else {
        place(win, layer, [0, 0], nth++, met, null);
      }
    }
    while (layer.children.length > nth) layer.lastElementChild.remove();
    layer.hidden = nth === 0; // no window (ESCI closed it)
    for (const id of Array.from(known.keys())) {
      if (!met.ids.has(id)) {
        known.get(id).el.remove();
        known.delete(id);
      }
    }
    if (settle) treeCame(tree, met.focused);
  }

  // What the program calls (WebMirror.cpp): start with the kinds, then
  // update with each tree (MirrorTree.h).
  function start(kindsJson) {
    kinds = JSON.parse(kindsJson);
    return ensureLayer();
  }

  return { start, update };
})();
