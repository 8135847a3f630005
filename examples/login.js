// Pelmet.WebClient with Pelmet.HTMLForm from JScript: fetches a login page,
// fills its form, submits it and shows where the session went. The client
// follows the redirect and keeps the session cookie for later requests.
//
//   cscript //nologo login.js URL [USER [PASSWORD]]
var args = WScript.Arguments;
if (args.length < 1) {
  WScript.Echo("usage: cscript //nologo login.js URL [USER [PASSWORD]]");
  WScript.Quit(2);
}
var user = args.length > 1 ? args(1) : "ann";
var password = args.length > 2 ? args(2) : "secret";

function elements(form) {
  var out = [];
  for (var e = new Enumerator(form.FormElements); !e.atEnd(); e.moveNext()) out.push(e.item());
  return out;
}

function hasPassword(form) {
  var all = elements(form);
  for (var i = 0; i < all.length; i++) if (all[i].ElementType == "PASSWORD") return true;
  return false;
}

var web = new ActiveXObject("Pelmet.WebClient");
var form = new ActiveXObject("Pelmet.HTMLForm");
var page = web.Get(args(0));
// The login form is the first form with a password field.
var found = form.FindHTMLForm(page);
while ((found || form.RawFormData != "") && !(found && hasPassword(form))) found = form.FindHTMLForm();
if (!found) {
  WScript.Echo("no login form on " + web.URL);
  WScript.Quit(1);
}

WScript.Echo("Login form: " + form.Method + " " + form.Action);
var all = elements(form);
for (var i = 0; i < all.length; i++) {
  if (all[i].ElementType == "TEXT") all[i].Value = user;
  if (all[i].ElementType == "PASSWORD") all[i].Value = password;
}
page = web.Submit(form);
WScript.Echo(web.Status + " " + web.URL);
WScript.Echo(page);
