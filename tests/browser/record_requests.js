#!/usr/bin/env node
'use strict';
// Records the exact request headless chromium sends for every form of a set
// of pages: one implicit submission and one click of each submit button per
// form, each on a freshly loaded page with page scripts disabled.
//
//   node record_requests.js [options] ROOT CHARSETS OUT.jsonl PAGE...
//   node record_requests.js --probe [--chromium PATH]
//
// ROOT is the folder to serve, or the base URL of a server already running
// on 127.0.0.1. CHARSETS is a JSON file (or inline JSON) mapping a page's
// path to the charset its Content-Type names; pages not in it get none.
// PAGE paths are relative to ROOT. puppeteer-core is found through NODE_PATH.
//
// Options: --chromium PATH (default $PELMET_CHROMIUM or /usr/bin/chromium),
// --uploads DIR (the files set on file inputs, default upload/ beside this
// script), --wait-ms N (how long a submission may take to start, default
// 2000), --deadline-seconds N (the whole run, default 900), --max-requests N
// (the server's bound, default 100000), --summary PATH (counts, blocked
// requests, the server's log and the time, as JSON).
//
// Exit status: 0 done, 1 failed, 2 bad arguments, 3 stopped at the deadline
// or the request bound, 4 done but some submission could not be carried out.
const fs = require('fs');
const path = require('path');
const { startPageServer } = require('./lib/page_server');
const { launchIsolatedBrowser, stopBrowser } = require('./lib/isolated_browser');
const { PageSlot } = require('./lib/page_slot');
const { surveyPage } = require('./lib/submission');
const { recordPages } = require('./lib/record_pages');
const { RunTotals } = require('./lib/run_totals');

const USAGE = 'usage: record_requests.js [--chromium PATH] [--uploads DIR] [--wait-ms N] [--deadline-seconds N] ' +
  '[--max-requests N] [--summary PATH] ROOT CHARSETS OUT.jsonl PAGE...\n' +
  '       record_requests.js --probe [--chromium PATH]';
const PAGE_LOAD_TIMEOUT_MS = 30000;

class UsageError extends Error {}

function parseArguments(argv) {
  const options = {
    chromium: process.env.PELMET_CHROMIUM || '/usr/bin/chromium',
    uploads: path.join(__dirname, 'upload'),
    waitMs: 2000,
    deadlineSeconds: 900,
    maxRequests: 100000,
    summary: null,
    probe: false,
    positional: [],
  };
  const valued = { '--chromium': 'chromium', '--uploads': 'uploads', '--summary': 'summary' };
  const numeric = { '--wait-ms': 'waitMs', '--deadline-seconds': 'deadlineSeconds', '--max-requests': 'maxRequests' };
  for (let i = 0; i < argv.length; i++) {
    const argument = argv[i];
    if (argument === '--probe') {
      options.probe = true;
    } else if (valued[argument] || numeric[argument]) {
      if (i + 1 >= argv.length) throw new UsageError(`${argument} needs a value`);
      const value = argv[++i];
      if (valued[argument]) {
        options[valued[argument]] = value;
      } else {
        options[numeric[argument]] = Number(value);
        if (!(Number(value) > 0)) throw new UsageError(`${argument} needs a positive number, not ${value}`);
      }
    } else if (argument.startsWith('--')) {
      throw new UsageError(`unknown option ${argument}`);
    } else {
      options.positional.push(argument);
    }
  }
  if (!options.probe && options.positional.length < 4) throw new UsageError('too few arguments');
  return options;
}

function readCharsets(argument) {
  return JSON.parse(argument.trim().startsWith('{') ? argument : fs.readFileSync(argument, 'utf8'));
}

function uploadFiles(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder).sort().map((name) => path.resolve(folder, name));
}

// Where the pages come from: our own server over ROOT, or a base URL that
// must be on 127.0.0.1 (no other address is ever a target).
function pageSource(root) {
  if (/^https?:\/\//i.test(root)) {
    const base = new URL(root.endsWith('/') ? root : `${root}/`);
    if (base.hostname !== '127.0.0.1') throw new UsageError(`the base URL must be on 127.0.0.1, not ${base.hostname}`);
    return { folder: null, base };
  }
  if (!fs.statSync(root).isDirectory()) throw new UsageError(`${root} is not a folder`);
  return { folder: root, base: null };
}

let signalled = false;

async function main() {
  const options = parseArguments(process.argv.slice(2));
  const started = Date.now();
  const [root, charsetsArgument, outPath, ...pages] = options.positional;
  const source = options.probe ? { folder: null, base: null } : pageSource(root);
  const charsets = options.probe ? {} : readCharsets(charsetsArgument);
  const server = await startPageServer({ root: source.folder, charsets, maxRequests: options.maxRequests });
  const base = source.base || new URL(`${server.origin}/`);
  let browser = null;
  const stop = async () => {
    if (browser) await stopBrowser(browser);
    await server.close();
  };
  // A signal ends the run at once; the records written so far stay.
  for (const [signal, number] of [['SIGHUP', 1], ['SIGINT', 2], ['SIGTERM', 15]]) {
    process.once(signal, () => {
      signalled = true;
      stop().finally(() => process.exit(128 + number));
    });
  }
  try {
    const launched = await launchIsolatedBrowser({
      executablePath: options.chromium,
      proxyPort: server.port,
      allowedOrigins: [server.origin, base.origin],
    });
    browser = launched.browser;
    const slot = new PageSlot(browser, PAGE_LOAD_TIMEOUT_MS);
    await slot.open();
    if (options.probe) {
      await surveyPage({ slot, pageUrl: `${server.origin}/` });
      console.log(`${await browser.version()} runs headless here`);
      return 0;
    }
    const totals = new RunTotals();
    const stoppedBecause = await recordPages({
      pages, base, outPath, totals, slot, server,
      guard: launched.guard,
      deadline: started + options.deadlineSeconds * 1000,
      shouldStop: () => signalled,
      uploads: uploadFiles(options.uploads),
      waitMs: options.waitMs,
    });
    if (signalled) return 1;
    const seconds = Number(((Date.now() - started) / 1000).toFixed(1));
    const facts = { seconds, guard: launched.guard, server, browserVersion: await browser.version() };
    if (options.summary) totals.writeSummary(options.summary, facts);
    totals.print(facts);
    if (stoppedBecause) {
      console.error(`record_requests: stopped: ${stoppedBecause}`);
      return 3;
    }
    return totals.errors ? 4 : 0;
  } finally {
    await stop();
  }
}

main().then(
  (status) => process.exit(status),
  (error) => {
    console.error(`record_requests: ${error.message}`);
    if (error instanceof UsageError) console.error(USAGE);
    process.exit(error instanceof UsageError ? 2 : 1);
  },
);
