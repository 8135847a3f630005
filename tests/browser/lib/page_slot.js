'use strict';
// The tab the pages are loaded in, kept from one submission to the next
// (opening a tab costs far more than loading a page) until a submission
// leaves it in doubt: one to another origin makes chromium start the
// navigation in another renderer, after which the tab may no longer answer.
class PageSlot {
  constructor(browser, loadTimeoutMs) {
    this.browser = browser;
    this.loadTimeoutMs = loadTimeoutMs;
    this.page = null;
    this.keeper = null;
  }

  // A tab of its own that stays open, so that the browser always has one.
  async open() {
    this.keeper = (await this.browser.pages())[0] || (await this.browser.newPage());
  }

  // Loads url afresh: every submission starts from the page as served.
  async load(url) {
    if (!this.page) {
      const page = await this.browser.newPage();
      // Before the navigation, so that the document is parsed as with
      // scripting disabled: <noscript> content is markup, as the tool reads it.
      await page.setJavaScriptEnabled(false);
      await page.setViewport({ width: 1024, height: 768, deviceScaleFactor: 1 });
      this.page = page;
    }
    try {
      await this.page.goto(url, { waitUntil: 'load', timeout: this.loadTimeoutMs });
    } catch (error) {
      await this.discard();
      throw error;
    }
    return this.page;
  }

  async discard() {
    const page = this.page;
    this.page = null;
    if (page) await page.close().catch(() => {});
  }

  // Closes the tabs a submission opened (a target of _blank, say).
  async closeOthers() {
    for (const page of await this.browser.pages()) {
      if (page !== this.page && page !== this.keeper) await page.close().catch(() => {});
    }
  }
}

module.exports = { PageSlot };
