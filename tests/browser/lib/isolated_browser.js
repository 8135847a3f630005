'use strict';
// Starts chromium so that nothing it does can leave this machine: every
// request a page makes passes the guard below, names resolve to nothing, and
// whatever the browser sends on its own goes to our server as its proxy,
// which refuses it.

// Loaded when first needed, so that bad arguments are told before a
// missing install is.
function loadPuppeteer() {
  try {
    return require('puppeteer-core');
  } catch {
    throw new Error('puppeteer-core is not installed where NODE_PATH points; run through scripts/lib/browser.sh ' +
      '(ensure_browser, record_browser_requests)');
  }
}

function isolationFlags(proxyPort) {
  return [
    // Chromium's sandbox needs user namespaces, which containers and root
    // lack; the pages run with scripts disabled.
    '--no-sandbox',
    '--disable-gpu',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-domain-reliability',
    '--disable-client-side-phishing-detection',
    '--disable-sync',
    '--disable-default-apps',
    '--disable-extensions',
    '--no-pings',
    '--no-first-run',
    '--no-default-browser-check',
    '--dns-prefetch-disable',
    '--metrics-recording-only',
    '--safebrowsing-disable-auto-update',
    '--lang=en-US',
    // Loopback is reached directly; everything else would go to this proxy.
    `--proxy-server=http://127.0.0.1:${proxyPort}`,
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
    '--disable-features=NetworkTimeServiceQuerying,OptimizationGuideModelDownloading,' +
      'AutofillServerCommunication,DnsOverHttps,CertificateTransparencyComponentUpdater',
  ];
}

// Sees every request of every tab before it is sent: lets through those to
// the allowed origins, fails every other, and, while a submission is
// expected, takes the first document request as that submission and sends it
// on to the capture address instead of its own.
class RequestGuard {
  constructor(session, allowedOrigins) {
    this.session = session;
    this.allowedOrigins = new Set(allowedOrigins);
    this.blocked = [];
    this.expected = null;
    session.on('Fetch.requestPaused', (event) => this.decide(event));
  }

  static async attach(browser, allowedOrigins) {
    const session = await browser.target().createCDPSession();
    const guard = new RequestGuard(session, allowedOrigins);
    await session.send('Fetch.enable', { patterns: [{ urlPattern: '*', requestStage: 'Request' }] });
    return guard;
  }

  // Resolves with the request (url, fragment, method, headers) once a page
  // starts a document request; cancel() stops waiting.
  expectSubmission(captureUrl) {
    let resolve;
    const intercepted = new Promise((done) => { resolve = done; });
    this.expected = { captureUrl, resolve };
    return { intercepted, cancel: () => { this.expected = null; } };
  }

  async decide(event) {
    const { requestId, request, resourceType } = event;
    try {
      if (this.expected && resourceType === 'Document') {
        const { captureUrl, resolve } = this.expected;
        this.expected = null;
        resolve({ url: request.url, fragment: request.urlFragment || '', method: request.method, headers: request.headers });
        await this.session.send('Fetch.continueRequest', { requestId, url: captureUrl });
        return;
      }
      if (this.allowedOrigins.has(originOf(request.url))) {
        await this.session.send('Fetch.continueRequest', { requestId });
        return;
      }
      this.blocked.push(request.url);
      await this.session.send('Fetch.failRequest', { requestId, errorReason: 'BlockedByClient' });
    } catch {
      // The tab went away while its request was paused; nothing to answer.
    }
  }
}

function originOf(url) {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

async function launchIsolatedBrowser({ executablePath, proxyPort, allowedOrigins }) {
  const browser = await loadPuppeteer().launch({
    executablePath,
    headless: true,
    // Over a pipe the browser ends by itself when this process does.
    pipe: true,
    args: isolationFlags(proxyPort),
    handleSIGINT: false,
    handleSIGTERM: false,
    handleSIGHUP: false,
    timeout: 60000,
    protocolTimeout: 60000,
  });
  try {
    const guard = await RequestGuard.attach(browser, allowedOrigins);
    return { browser, guard };
  } catch (error) {
    await stopBrowser(browser);
    throw error;
  }
}

// Closes the browser, and kills its process by id if closing fails.
async function stopBrowser(browser) {
  const child = browser.process();
  try {
    await Promise.race([browser.close(), new Promise((_, reject) => setTimeout(() => reject(new Error('close timed out')), 10000))]);
  } catch {
    if (child && child.pid && child.exitCode === null) {
      try {
        process.kill(child.pid, 'SIGKILL');
      } catch {
        // Already gone.
      }
    }
  }
}

module.exports = { launchIsolatedBrowser, stopBrowser };
