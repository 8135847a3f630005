// The same job with htmlparser2, streaming: read each page given in pieces,
// collect every form's successful controls, url-encode them, print one
// query line per form. bench/compare installs htmlparser2 into the build
// folder and points NODE_PATH at it.
"use strict";
const fs = require("fs");
const { StringDecoder } = require("string_decoder");
const { Parser } = require("htmlparser2");

function runPage(name, out) {
  let form = null;      // [name, value] pairs of the open form
  let select = null;    // the open select: its name, options and whether several may be chosen
  let option = null;    // the open option: its value (null: its text) and text
  let textarea = null;  // the open textarea: its name and text
  const closeOption = () => {
    if (option && select) select.options.push(option);
    option = null;
  };
  const parser = new Parser(
    {
      onopentag(tag, attributes) {
        if (tag === "form") {
          form = [];
        } else if (!form) {
          return;
        } else if (tag === "input") {
          const type = (attributes.type || "text").toLowerCase();
          if (!attributes.name || ["submit", "reset", "button", "image", "file"].includes(type)) return;
          if ((type === "checkbox" || type === "radio") && !("checked" in attributes)) return;
          form.push([attributes.name, attributes.value ?? (type === "checkbox" || type === "radio" ? "on" : "")]);
        } else if (tag === "select") {
          select = { name: attributes.name, multiple: "multiple" in attributes, options: [] };
        } else if (tag === "option") {
          closeOption();
          option = { value: attributes.value ?? null, text: "", selected: "selected" in attributes };
        } else if (tag === "textarea") {
          textarea = { name: attributes.name, text: "" };
        }
      },
      ontext(text) {
        if (option) option.text += text;
        if (textarea) textarea.text += text;
      },
      onclosetag(tag) {
        if (!form) return;
        if (tag === "option") {
          closeOption();
        } else if (tag === "select" && select) {
          closeOption();
          const chosen = select.options.filter((o) => o.selected);
          const values = chosen.length || select.multiple ? chosen : select.options.slice(0, 1);
          if (select.name) for (const o of values) form.push([select.name, o.value ?? o.text.trim()]);
          select = null;
        } else if (tag === "textarea" && textarea) {
          if (textarea.name) form.push([textarea.name, textarea.text]);
          textarea = null;
        } else if (tag === "form") {
          out.push(new URLSearchParams(form).toString());
          form = null;
        }
      },
    },
    { decodeEntities: true },
  );
  const file = fs.openSync(name, "r");
  const piece = Buffer.allocUnsafe(1 << 16);
  const decoder = new StringDecoder("utf8");  // keeps a sequence cut at a piece's end for the next
  for (let got; (got = fs.readSync(file, piece, 0, piece.length, null)) > 0; )
    parser.write(decoder.write(piece.subarray(0, got)));
  fs.closeSync(file);
  parser.end(decoder.end());
}

const out = [];
for (const name of process.argv.slice(2)) runPage(name, out);
fs.writeSync(1, out.join("\n") + "\n");
