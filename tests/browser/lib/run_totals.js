'use strict';
// What a run recorded, counted: printed at its end and, on request, written
// as JSON with the requests that were blocked or refused.
const fs = require('fs');

class RunTotals {
  constructor() {
    this.pages = 0;
    this.forms = 0;
    this.records = 0;
    this.sent = 0;
    this.errors = 0;
    this.reasons = {};
  }

  add(record) {
    this.records += 1;
    if (record.error) this.errors += 1;
    if (record.method) this.sent += 1;
    else this.reasons[record.reason] = (this.reasons[record.reason] || 0) + 1;
  }

  writeSummary(path, { seconds, guard, server, browserVersion }) {
    const summary = {
      pages: this.pages, forms: this.forms, records: this.records, sent: this.sent, errors: this.errors,
      reasons: this.reasons, seconds, browser: browserVersion,
      blocked: guard.blocked, proxy_attempts: server.proxyAttempts, server_log: server.log,
    };
    fs.writeFileSync(path, `${JSON.stringify(summary, null, 1)}\n`);
  }

  print({ seconds, guard, server }) {
    console.log(`recorded ${this.records} submissions (${this.sent} sent a request) of ${this.forms} forms ` +
      `on ${this.pages} pages in ${seconds} s`);
    for (const [reason, count] of Object.entries(this.reasons)) console.log(`  no request ${count}x: ${reason}`);
    console.log(`page requests to other hosts, blocked: ${guard.blocked.length}`);
    const hosts = [...new Set(server.proxyAttempts.map(hostOf))];
    console.log(`browser's own requests, refused at the loopback proxy: ${server.proxyAttempts.length}` +
      (hosts.length ? ` (${hosts.join(', ')})` : ''));
    if (this.errors) console.log(`submissions the recorder could not carry out: ${this.errors}`);
  }
}

// "CONNECT host:443" or "GET http://host/path" -> the host.
function hostOf(attempt) {
  const [method, target] = attempt.split(' ');
  if (method === 'CONNECT') return target;
  try {
    return new URL(target).host;
  } catch {
    return target;
  }
}

module.exports = { RunTotals };
