// Pelmet.WebClient's forms read by browser rules (Forms, Form, Submit with a
// button) from JScript against the test server (web_server.py): the object
// model and its filling rules, every case of browser_cases.py sent as the
// tool sent it, and a log-in with a token, a file and the second button.
// Usage: cscript browser.js PORT CASES_FILE UPLOAD_FILE (Windows paths)
// Runs after checks.js, joined into one script by scripts/test_dll.sh.

var base = "http://127.0.0.1:" + WScript.Arguments(0);
var spy = new ActiveXObject("Pelmet.WebClient");
function last(field) { return spy.Get(base + "/_last/" + field); }
var web = new ActiveXObject("Pelmet.WebClient");

// --- Reading: forms, controls, options ---
check("no page yet: no forms", web.Forms.Count, 0);
web.Get(base + "/browser/controls.html");
check("Forms.Count", web.Forms.Count, 7);
var names = [];
for (var e = new Enumerator(web.Forms); !e.atEnd(); e.moveNext()) names.push(e.item().Name);
check("For Each over Forms, in page order", names.join(","), "everything,noaction,,plain,upload,override,disableddefault");
var all = web.Form("everything");
check("Form by name: Id", all.Id, "all");
check("Form by id", web.Form("all").Name, "everything");
check("Form by number", web.Form(2).Name, "noaction");
check("Forms(n), the default member", web.Forms(5).Name, "upload");
check("Forms.Item by id", web.Forms.Item("getnoaction").Method, "GET");
check("Action as written", web.Form("getnoaction").Action + "|" + all.Action, "|/echo");
check("Method", all.Method, "POST");
check("Enctype: default", all.Enctype, "application/x-www-form-urlencoded");
check("Enctype: multipart", web.Form("upload").Enctype, "multipart/form-data");
check("Enctype: text/plain", web.Form("plain").Enctype, "text/plain");
check("Form out of range: 9", errorOf(function () { web.Form(8); }), 9);
check("Form of no such name: 5", errorOf(function () { web.Form("nosuch"); }), 5);

var elements = all.FormElements;
check("FormElements.Count", elements.Count, 19);
// index, ElementType, Type, Tag, Name, Id, Value, Checked, Disabled, Multiple
var controls = [
  [1, "TEXT", "text", "input", "text", "text-id", "t1", false, false, false],
  [2, "PASSWORD", "password", "input", "pw", "", "", false, false, false],
  [3, "HIDDEN", "hidden", "input", "token", "", "h&1", false, false, false],
  [4, "CHECKBOX", "checkbox", "input", "box", "", "b1", true, false, false],
  [5, "CHECKBOX", "checkbox", "input", "box", "", "b2", false, false, false],
  [6, "RADIO", "radio", "input", "size", "", "s", false, false, false],
  [7, "RADIO", "radio", "input", "size", "", "l", true, false, false],
  [8, "SELECT", "select-one", "select", "one", "", "2", false, false, false],
  [9, "SELECT", "select-multiple", "select", "many", "", "a", false, false, true],
  [10, "TEXTAREA", "textarea", "textarea", "note", "", "line1\nline2", false, false, false],
  [11, "TEXT", "text", "input", "off", "", "x", false, true, false],
  [12, "TEXT", "text", "input", "fenced", "", "y", false, true, false],
  [13, "NUMBER", "number", "input", "n", "", "12", false, false, false],
  [14, "BUTTON", "button", "input", "plain", "", "no", false, false, false],
  [16, "SUBMIT", "submit", "input", "go", "", "Go", false, false, false],
  [17, "BUTTON", "submit", "button", "act", "", "save", false, false, false],
  [19, "IMAGE", "image", "input", "pic", "", "", false, false, false]
];
for (var i = 0; i < controls.length; i++) {
  var want = controls[i], c = elements.Item(want[0]);
  check("control " + want[0] + " " + want[4],
        [c.ElementType, c.Type, c.Tag, c.Name, c.Id, c.Value, c.Checked, c.Disabled, c.Multiple].join("|"),
        want.slice(1).join("|"));
}
check("FormElements by id", elements.Item("text-id").Name, "text");
check("FormElements(name): the first of that name", elements("box").Value, "b1");
var count = 0;
for (e = new Enumerator(elements); !e.atEnd(); e.moveNext()) count++;
check("For Each over FormElements", count, 19);

var one = elements("one").Options;
check("Options.Count", one.Count, 3);
check("option 1: value from its text", one(1).Value + "|" + one(1).Text, "first|first");
check("option 2: value attribute, selected", one(2).Value + "|" + one(2).Text + "|" + one(2).Selected, "2|second|true");
check("option 3: disabled", one(3).Disabled, true);
check("Options by value", one.Item("2").Text, "second");
check("Options by label", one.Item("second").Value, "2");

// --- Filling as a user does ---
elements(6).Checked = true;
check("checking a radio button unchecks its group", elements(7).Checked, false);
one(1).Selected = true;
check("selecting in a single list deselects the rest", one(2).Selected, false);
var many = elements("many").Options;
many(2).Selected = true;
check("selecting in a multiple list keeps the rest", many(1).Selected && many(2).Selected && many(3).Selected, true);
elements("one").Value = "2";
check("Value of a list selects that option", one(2).Selected && !one(1).Selected, true);
check("Value of a list: no such option is 5", errorOf(function () { elements("one").Value = "nine"; }), 5);
check("Checked of a text field is 5", errorOf(function () { elements(1).Checked = true; }), 5);
check("File of a text field is 5", errorOf(function () { elements(1).File = "C:\\x.txt"; }), 5);
var doc = web.Form("upload").FormElements("doc");
check("Value of a file control is 5", errorOf(function () { doc.Value = "x"; }), 5);
check("File that is not there is 53", errorOf(function () { doc.File = "C:\\no\\such\\file.txt"; }), 53);
check("Item out of range is 9", errorOf(function () { elements(20); }), 9);
elements("text").Value = "shared";
check("objects of one page share what is filled", web.Form(1).FormElements(1).Value, "shared");
web.Get(base + "/browser/controls.html");
check("the next page is read afresh", web.Form(1).FormElements(1).Value, "t1");

// --- What cannot be sent ---
var form = web.Form("everything");
check("button number beyond the buttons: 31009", errorOf(function () { web.Submit(form, 5); }), 31009);
check("no button of that name or value: 31009", errorOf(function () { web.Submit(form, "nosuch"); }), 31009);
check("pressing Enter with a disabled default button: 31009",
      errorOf(function () { web.Submit(web.Form("disableddefault")); }), 31009);
var component = new ActiveXObject("Pelmet.HTMLForm");
component.FindHTMLForm(web.Get(base + "/browser/controls.html"));
check("a button with an HTMLForm: 13", errorOf(function () { web.Submit(component, 1); }), 13);

// A file chosen and gone by the time the form is sent stops the request.
var fso = new ActiveXObject("Scripting.FileSystemObject");
var gone = fso.BuildPath(fso.GetSpecialFolder(2), fso.GetTempName());
fso.CreateTextFile(gone, true).Close();
web.Get(base + "/browser/controls.html");
form = web.Form("upload");
form.FormElements("doc").File = gone;
check("File: the path as put", form.FormElements("doc").File, gone);
fso.DeleteFile(gone);
var before = last("target");
check("a file gone when sent: 31011", errorOf(function () { web.Submit(form); }), 31011);
check("a file gone when sent: no request", last("target"), before);
form.FormElements("doc").File = "";
check("File put empty: no file", form.FormElements("doc").File, "");

// --- Each case as the tool sent it (browser_cases.py) ---
function windowsPath(path) { return "Z:" + path.replace(/\//g, "\\"); }
function boundaryOf(contentType) {
  var at = contentType.indexOf("boundary=");
  return at < 0 ? "" : contentType.substr(at + 9);
}
function withoutBoundary(text, boundary) { return boundary ? text.split(boundary).join("BOUNDARY") : text; }
function hex(text) {
  var out = "";
  for (var i = 0; i < text.length; i++) out += (text.charCodeAt(i) < 16 ? "0" : "") + text.charCodeAt(i).toString(16);
  return out;
}
function fill(form, step) {
  var kind = step[0], name = step[1], value = step[2];
  if (kind == "set") { form.FormElements(name).Value = value; return; }
  if (kind == "check") { form.FormElements(name).Checked = true; return; }
  for (var e = new Enumerator(form.FormElements); !e.atEnd(); e.moveNext()) {
    var c = e.item();
    if (c.Name != name) continue;
    if (c.Tag == "select") { c.Options(value).Selected = true; return; }
    if (c.Value == value) { c.Checked = true; return; }
  }
}
var lines = fso.OpenTextFile(WScript.Arguments(1), 1, false, 0);
var cases = 0;
while (!lines.AtEndOfStream) {
  var line = lines.ReadLine();
  if (!line) continue;
  var c = eval("(" + line + ")");
  cases++;
  web.Get(base + "/browser/" + c.page);
  form = web.Form(c.form);
  for (i = 0; i < c.fills.length; i++) fill(form, c.fills[i]);
  for (i = 0; i < c.files.length; i++) form.FormElements(c.files[i][0]).File = windowsPath(c.files[i][1]);
  var sent = failure(function () { if (c.button === null) web.Submit(form); else web.Submit(form, c.button); });
  check(c.name + ": sent", sent[1], "no error");
  check(c.name + ": method", last("method"), c.method);
  check(c.name + ": target", last("target"), c.target);
  var type = last("header/Content-Type");
  if (type == "(none)") type = "";
  check(c.name + ": Content-Type", withoutBoundary(type, boundaryOf(type)),
        withoutBoundary(c.contentType, boundaryOf(c.contentType)));
  // In hexadecimal: the bytes as they came, whatever the client reads text as.
  check(c.name + ": body", withoutBoundary(last("body-hex"), hex(boundaryOf(type))),
        withoutBoundary(c.bodyHex, hex(boundaryOf(c.contentType))));
  check(c.name + ": Referer", last("header/Referer"), base + "/browser/" + c.page);
}
lines.Close();
check("every case was sent", cases, 19);

// --- Log in: a token, a form without ACTION, the second button, a file ---
web.Get(base + "/browser/login");
form = web.Forms(1);
form.FormElements("user").Value = "ann";
form.FormElements("password").Value = "s3cr&t";
form.FormElements("remember").Checked = true;
form.FormElements("lang").Value = "de";
form.FormElements("avatar").File = WScript.Arguments(2);
var page = web.Submit(form, 2);
check("log-in: accepted", web.Status, 200);
check("log-in: the server's answer", page, "welcome ann; avatar upload.txt, 21 bytes, hello upload\r\nline 2\n");
check("log-in: sent to the page's own address", last("target"), "/browser/login");

report("browser.js");
