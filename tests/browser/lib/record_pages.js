'use strict';
// The run over the pages: each page's forms, and for each form one implicit
// submission and one click per submit button, written as JSON lines as
// they come, so that a run cut short keeps what it did.
const fs = require('fs');
const { recordSubmission, surveyPage, noRequest } = require('./submission');

async function recordPages({ pages, base, outPath, deadline, shouldStop, slot, guard, server, uploads, waitMs, totals }) {
  const out = fs.openSync(outPath, 'w');
  const write = (record) => {
    if (shouldStop()) return;
    fs.writeSync(out, `${JSON.stringify(record)}\n`);
    totals.add(record);
  };
  try {
    for (const page of pages) {
      if (shouldStop()) return 'signal';
      if (Date.now() > deadline) return `the deadline passed before ${page}`;
      if (server.overloaded()) return `the server took too many requests before ${page}`;
      const pageUrl = new URL(page, base).href;
      totals.pages += 1;
      let survey;
      try {
        survey = await surveyPage({ slot, pageUrl });
      } catch (error) {
        write({ page, form: null, submitter: null, ...noRequest(`page did not load: ${error.message.split('\n')[0]}`), error: true });
        continue;
      }
      for (const [formIndex, buttons] of survey.submitterCounts.entries()) {
        totals.forms += 1;
        for (const buttonIndex of [null, ...Array.from({ length: buttons }, (_, i) => i)]) {
          const record = await recordSubmission({ slot, guard, server, pageUrl, formIndex, buttonIndex, uploads, waitMs });
          write({ page, ...record });
        }
      }
    }
    return null;
  } finally {
    fs.closeSync(out);
  }
}

module.exports = { recordPages };
