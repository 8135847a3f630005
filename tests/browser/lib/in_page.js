'use strict';
// What the recorder asks of a page's DOM. Page scripts are disabled, but
// these run through DevTools, which that does not stop; they read the DOM
// and focus fields, and change nothing a submission sends.

// Returns a handle to an object of helper functions living in the page.
function installHelpers(page) {
  return page.evaluateHandle(() => {
    // The input types whose Enter key is implicit submission in the HTML
    // standard (the fields that block implicit submission).
    const enterSubmits = new Set(['text', 'search', 'url', 'tel', 'email', 'password', 'date', 'month', 'week',
      'time', 'datetime-local', 'number']);
    const isSubmitButton = (element) =>
      element.type === 'submit' || (element.localName === 'input' && element.type === 'image');
    const isEnterField = (element) => element.localName === 'input' && enterSubmits.has(element.type);
    // form.elements leaves out image buttons, so the buttons are looked for
    // among every input and button whose form owner is the form.
    const ownedBy = (form, selector) =>
      [...document.querySelectorAll(selector)].filter((element) => element.form === form);
    const submitButtonsOf = (form) => ownedBy(form, 'input, button').filter(isSubmitButton);
    const effective = (form, submitter) => ({
      method: submitter && submitter.hasAttribute('formmethod') ? submitter.formMethod : form.method,
      action: submitter && submitter.hasAttribute('formaction') ? submitter.formAction : form.action,
    });

    return {
      submitterCounts: () => [...document.forms].map((form) => submitButtonsOf(form).length),
      form: (formIndex) => document.forms[formIndex],
      submitButton: (formIndex, buttonIndex) => submitButtonsOf(document.forms[formIndex])[buttonIndex],
      fileInputs: (formIndex) => ownedBy(document.forms[formIndex], 'input').filter((input) => input.type === 'file'),
      // The first field whose Enter key submits and that takes the focus
      // (a hidden one cannot), focused; null when there is none.
      focusEnterField(formIndex) {
        for (const element of document.forms[formIndex].elements) {
          if (!isEnterField(element) || element.matches(':disabled')) continue;
          element.focus();
          if (document.activeElement === element) return element;
        }
        return null;
      },
      // True when (x, y) in the viewport lands on the element or inside it.
      hits(element, x, y) {
        const hit = document.elementFromPoint(x, y);
        return hit === element || element.contains(hit);
      },
      // Why a submission made no request, from what the standard says stops one.
      whyNoRequest(formIndex, buttonIndex, how) {
        const form = document.forms[formIndex];
        const buttons = submitButtonsOf(form);
        let submitter = buttonIndex === null ? null : buttons[buttonIndex];
        if (how === 'enter') {
          submitter = buttons[0] || null;
          if (submitter && submitter.matches(':disabled')) return 'the default button is disabled';
          const blocking = [...form.elements].filter(isEnterField).length;
          if (!submitter && blocking > 1) {
            return `no submit button and ${blocking} fields that block implicit submission`;
          }
        } else if (submitter && submitter.matches(':disabled')) {
          return 'the button is disabled';
        }
        const { method, action } = effective(form, submitter);
        if (method === 'dialog') return 'method dialog: the form closes its dialog and sends nothing';
        const scheme = action.slice(0, action.indexOf(':') + 1).toLowerCase();
        if (scheme !== 'http:' && scheme !== 'https:') return `the action is a ${scheme} URL`;
        return null;
      },
    };
  });
}

module.exports = { installHelpers };
