'use strict';
// One submission of one form, on a freshly loaded page, and the record of
// the request it made (or of why it made none).
const { installHelpers } = require('./in_page');

// Image buttons send where they were clicked; clicking every button at this
// offset from its top left corner makes name.x and name.y known.
const CLICK_OFFSET = { x: 3, y: 4 };
const CAPTURE_TIMEOUT_MS = 15000;

// Every file input of the form gets files from the uploads folder: one that
// takes several gets them all, the others one each, in turn.
async function setFiles(helpers, formIndex, uploads) {
  if (uploads.length === 0) return;
  const inputs = await (await helpers.evaluateHandle((h, i) => h.fileInputs(i), formIndex)).getProperties();
  let next = 0;
  for (const [key, handle] of inputs) {
    if (!/^\d+$/.test(key)) continue;
    const input = handle.asElement();
    const multiple = await input.evaluate((element) => element.multiple);
    await input.uploadFile(...(multiple ? uploads : [uploads[next++ % uploads.length]]));
  }
}

// Presses Enter in the form's first field where that submits, or, when it
// has none, calls requestSubmit() with no submitter. Returns which it did.
async function submitImplicitly(page, helpers, formIndex) {
  const field = await helpers.evaluate((h, i) => h.focusEnterField(i) !== null, formIndex);
  if (field) {
    await page.keyboard.press('Enter');
    return 'enter';
  }
  await helpers.evaluate((h, i) => h.form(i).requestSubmit(), formIndex);
  return 'requestSubmit';
}

// Clicks the button with the mouse where it can be hit; a button that is not
// rendered or is covered is clicked through the DOM instead (an image
// button then sends 0,0). Returns which it did.
async function clickButton(page, helpers, formIndex, buttonIndex) {
  const button = (await helpers.evaluateHandle((h, i, j) => h.submitButton(i, j), formIndex, buttonIndex)).asElement();
  await button.evaluate((element) => element.scrollIntoView({ block: 'center', inline: 'center' }));
  const box = await button.boundingBox();
  if (box && box.width > CLICK_OFFSET.x && box.height > CLICK_OFFSET.y) {
    const x = box.x + CLICK_OFFSET.x;
    const y = box.y + CLICK_OFFSET.y;
    if (await helpers.evaluate((h, element, px, py) => h.hits(element, px, py), button, x, y)) {
      await page.mouse.click(x, y);
      return 'mouse';
    }
  }
  await button.evaluate((element) => element.click());
  return 'dom';
}

function boundaryOf(contentType) {
  const match = /;\s*boundary=("?)([^";]+)\1/i.exec(contentType || '');
  return match ? match[2] : null;
}

function originOf(url) {
  try {
    return new URL(url).origin;
  } catch {
    return null;
  }
}

let tokens = 0;

// One try on a freshly loaded page: sets the files, lets the form be sent
// whatever constraint validation says, performs the action ('enter', which
// becomes 'requestSubmit' when no field takes Enter, 'requestSubmit' or
// 'click') and waits for the request. Returns what happened.
async function attempt({ slot, guard, server, pageUrl, formIndex, buttonIndex, uploads, waitMs }, action) {
  const token = String(++tokens);
  const outcome = { how: null, request: null, capture: null, why: null };
  let expectation = null;
  let keepPage = false;
  try {
    const page = await slot.load(pageUrl);
    const helpers = await installHelpers(page);
    outcome.charset = await page.evaluate(() => document.characterSet);
    await setFiles(helpers, formIndex, uploads);
    // The tool does not validate: novalidate lets a form whose values fail
    // constraint validation be sent all the same, and constraint_valid
    // tells whether a browser would have stopped it.
    outcome.constraintValid = await helpers.evaluate((h, i) => {
      const form = h.form(i);
      const valid = form.checkValidity();
      form.noValidate = true;
      return valid;
    }, formIndex);
    expectation = guard.expectSubmission(server.captureUrl(token));
    if (action === 'click') {
      outcome.how = await clickButton(page, helpers, formIndex, buttonIndex);
    } else if (action === 'enter') {
      outcome.how = await submitImplicitly(page, helpers, formIndex);
    } else {
      await helpers.evaluate((h, i) => h.form(i).requestSubmit(), formIndex);
      outcome.how = 'requestSubmit';
    }
    outcome.request = await Promise.race([expectation.intercepted, new Promise((resolve) => setTimeout(resolve, waitMs, null))]);
    if (outcome.request === null) {
      const how = action === 'click' ? null : outcome.how;
      outcome.why = (await helpers.evaluate((h, i, j, way) => h.whyNoRequest(i, j, way), formIndex, buttonIndex, how)) ||
        `no request within ${waitMs} ms`;
      keepPage = true;
      return outcome;
    }
    outcome.capture = await server.waitForCapture(token, CAPTURE_TIMEOUT_MS);
    const pageOrigin = originOf(pageUrl);
    keepPage = originOf(outcome.request.url) === pageOrigin && originOf(server.captureUrl(token)) === pageOrigin;
    return outcome;
  } finally {
    if (expectation) expectation.cancel();
    if (!keepPage) await slot.discard();
    await slot.closeOthers();
  }
}

// buttonIndex: 0-based among the form's submit buttons, or null for an
// implicit submission: Enter in the form's first field where that submits,
// or requestSubmit() with no submitter when there is no such field or Enter
// sent nothing (implicit_note then says why).
async function recordSubmission(context) {
  const { formIndex, buttonIndex } = context;
  const record = {
    form: formIndex + 1,
    submitter: buttonIndex === null ? null : buttonIndex + 1,
    implicit: null,
    implicit_note: null,
    click: null,
  };
  try {
    let outcome;
    if (buttonIndex === null) {
      outcome = await attempt(context, 'enter');
      if (outcome.request === null && outcome.how === 'enter') {
        record.implicit_note = `Enter sent nothing: ${outcome.why}`;
        outcome = await attempt(context, 'requestSubmit');
      }
      record.implicit = outcome.how;
    } else {
      outcome = await attempt(context, 'click');
      record.click = outcome.how;
    }
    record.charset = outcome.charset;
    record.constraint_valid = outcome.constraintValid;
    if (outcome.request === null) return Object.assign(record, noRequest(outcome.why));
    if (outcome.capture === null || outcome.capture.truncated) {
      const why = outcome.capture ? 'the body is larger than the server keeps' : 'the request was caught but never reached the server';
      return Object.assign(record, noRequest(why), { error: true });
    }
    const contentType = outcome.capture.headers['content-type'] || null;
    return Object.assign(record, {
      method: outcome.capture.method,
      url: outcome.request.url,
      url_fragment: outcome.request.fragment || null,
      content_type: contentType,
      boundary: boundaryOf(contentType),
      body_base64: outcome.capture.body.toString('base64'),
      reason: null,
    });
  } catch (error) {
    return Object.assign(record, noRequest(`recorder error: ${error.message.split('\n')[0]}`), { error: true });
  }
}

function noRequest(reason) {
  return { method: null, url: null, url_fragment: null, content_type: null, boundary: null, body_base64: null, reason };
}

// The page's forms in tree order and how many submit buttons each has.
async function surveyPage({ slot, pageUrl }) {
  const page = await slot.load(pageUrl);
  const helpers = await installHelpers(page);
  return {
    charset: await page.evaluate(() => document.characterSet),
    submitterCounts: await helpers.evaluate((h) => h.submitterCounts()),
  };
}

module.exports = { recordSubmission, surveyPage, noRequest };
