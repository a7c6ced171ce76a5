// SPDX-FileCopyrightText: 2026 Contolesto developers
// SPDX-License-Identifier: GPL-3.0-or-later
// `dev.sh web --serve`: the page's folder on 127.0.0.1, on
// CONTOLESTO_WEB_PORT or else a free port, until Ctrl+C.
// usage: node scripts/web-serve.mjs SITE
import { serve } from "../tests/web/browser.mjs";

const site = process.argv[2];
const server = await serve(site, "/", Number(process.env.CONTOLESTO_WEB_PORT || 0));
console.log(`Contolesto: ${server.url}  (Ctrl+C stops the server)`);
process.on("SIGINT", () => process.exit(0));
