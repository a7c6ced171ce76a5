// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program's screen in the page (the element Qt draws its canvas in):
// the window scaled as one, keeping its proportions, to the largest size
// the visible part of the view holds, centred in it on whole device
// pixels, and scaled again whenever the view changes (a rotation, a
// resized window, the browser's zoom, a pinch, an on-screen keyboard: the
// window's and the visual viewport's resize and scroll, a new pixel
// density); drawn at the real pixel density of its size, and drawn anew
// at each new one. Linked into the program's script, and run before Qt's
// code starts (emscripten's --post-js).
//
// Qt 6.4's wasm plug-in takes its screen's size in CSS pixels from the
// canvas's getBoundingClientRect() (which a CSS transform scales with the
// canvas), and its device pixel ratio from window.devicePixelRatio (times
// visualViewport.scale where that is below 1); it renders the canvas at
// size times ratio. So the screen keeps the window's own size in CSS
// pixels and is shown scaled by a transform; its canvas measures unscaled;
// and Qt is told, as the device pixel ratio, the device pixels that one
// pixel of the window covers once scaled: its backing store has the very
// pixels the scaled window covers, never a stretched picture. On a new
// density the plug-in measures its screen again and the program paints
// every window whole (redraw). The
// elements of the window's mirror lie in the screen, so they are scaled
// with it, over the controls drawn; a touch or a wheel, whose place the
// plug-in measures from the canvas's rectangle, is given to the canvas at
// the window's own scale (toWindow).
// (No destructuring here: emscripten 3.1.6's optimizer of the script mangles it.)
Module["contolestoView"] = (function () {
  "use strict";

  const screen = (Module["qtContainerElements"] || [])[0] || null;
  let scale = 1; // CSS pixels of the page per pixel of the window
  let density = 1; // device pixels per pixel of the window
  let running = false; // the window shows: a new density is drawn anew

  // The browser's own device pixel ratio (the page's is the window's).
  let owner = window;
  while (owner && !Object.getOwnPropertyDescriptor(owner, "devicePixelRatio")) owner = Object.getPrototypeOf(owner);
  const own = owner ? Object.getOwnPropertyDescriptor(owner, "devicePixelRatio") : null;
  const deviceRatio = () => (own && own.get ? own.get.call(window) : 1) || 1;
  const viewZoom = () => (window.visualViewport ? window.visualViewport.scale : 1) || 1;

  if (screen) {
    // Qt multiplies the ratio by the visual viewport's scale below 1.
    Object.defineProperty(window, "devicePixelRatio", {
      configurable: true, get: () => density / Math.min(1, viewZoom()),
    });
    const measure = Element.prototype.getBoundingClientRect;
    HTMLCanvasElement.prototype.getBoundingClientRect = function () {
      const r = measure.call(this);
      return screen.contains(this) ? new DOMRect(r.left, r.top, this.offsetWidth, this.offsetHeight) : r;
    };
  }

  function fit() {
    if (!screen) return;
    const view = window.visualViewport;
    const w = screen.offsetWidth;
    const h = screen.offsetHeight;
    if (!w || !h) return;
    const ratio = deviceRatio() * viewZoom(); // device pixels per CSS pixel, as the view is now
    const roomWidth = view ? view.width : document.documentElement.clientWidth;
    const roomHeight = view ? view.height : document.documentElement.clientHeight;
    // The window's width on whole device pixels, the most the room holds;
    // told so that Qt's product of it, truncated, is that whole number.
    const across = Math.max(1, Math.floor(Math.min(roomWidth / w, roomHeight / h) * w * ratio + 1e-3));
    let told = across / w;
    if (Math.floor(told * w) < across) told = (across + 1e-6) / w;
    const changed = told !== density;
    density = told;
    scale = across / w / ratio;
    // (Fixed in the layout viewport, the screen never makes the page
    // scroll, nor a phone's browser zoom the page out to show it whole,
    // while a change of view is being fitted.)
    const place = (room, size, origin) => origin + Math.max(0, Math.floor((room - size * scale) / 2 * ratio)) / ratio;
    screen.style.position = "fixed";
    screen.style.transformOrigin = "0 0";
    screen.style.transform = Math.abs(scale - 1) < 1e-6 ? "" : "scale(" + scale + ")";
    screen.style.left = place(roomWidth, w, view ? view.offsetLeft : 0) + "px";
    screen.style.top = place(roomHeight, h, view ? view.offsetTop : 0) + "px";
    if (changed && running) redraw();
  }

  // Qt measures its screen again (its canvas takes the new density), and
  // the program paints every window whole at it (contolestoRepaint): left
  // to itself, Qt 6.4 would repaint only what changes next, in a backing
  // store of the new density whose rest is fresh memory, a garbled board.
  // The new density is told in the same task, before any paint.
  function redraw() {
    Module["qtResizeAllScreens"](null);
    Module["contolestoRepaint"]();
  }

  // A new pixel density without a resize (a window moved to another
  // monitor): the query for the present one stops matching.
  function watchDensity() {
    if (!window.matchMedia) return;
    const query = window.matchMedia("(resolution: " + deviceRatio() + "dppx)");
    const changed = () => {
      query.removeEventListener("change", changed);
      fit();
      watchDensity();
    };
    query.addEventListener("change", changed);
  }

  if (screen) {
    window.addEventListener("resize", fit);
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", fit);
      window.visualViewport.addEventListener("scroll", fit);
    }
    watchDensity();
    fit();
  }

  return {
    // The window is shown, width by height (its outer size): the screen
    // takes that size, scaled to the view.
    show(width, height) {
      if (!screen) return;
      screen.style.width = width + "px";
      screen.style.height = height + "px";
      const before = density;
      fit();
      running = true;
      // Measured again before the window's first paint, if the view
      // changed while the program started.
      if (density !== before) redraw();
    },
    // A point of the page (client coordinates) as the canvas, measured
    // unscaled, takes it.
    toWindow(canvas, x, y) {
      const r = canvas.getBoundingClientRect();
      return [r.left + (x - r.left) / scale, r.top + (y - r.top) / scale];
    },
    scale: () => scale,
  };
})();
