// Pelmet.WebClient from JScript against the test server (web_server.py):
// decoded page text, a login round trip, errors with their numbers.
// Usage: cscript web.js PORT REFUSED_PORT
// Runs after checks.js, joined into one script by scripts/test_dll.sh.

var base = "http://127.0.0.1:" + WScript.Arguments(0);
var refused = "http://127.0.0.1:" + WScript.Arguments(1) + "/";
var spy = new ActiveXObject("Pelmet.WebClient");
function last(field) { return spy.Get(base + "/_last/" + field); }

var web = new ActiveXObject("Pelmet.WebClient");

// --- Page text in each encoding ---
var page = web.Get(base + "/forms/dir/page.html");
check("UTF-8 page: value decoded", page.indexOf('value="n\u00e9\u20ac"') >= 0, true);
page = web.Get(base + "/cp1251.html");
check("1251 page: text decoded", page.indexOf("<p>\u041f\u0440\u0438\u0432\u0435\u0442</p>") >= 0, true);
check("1251 page: Charset", web.Charset, "windows-1251");
page = web.Get(base + "/meta1251.html");
check("meta page: text decoded", page.indexOf("<p>\u041f\u0440\u0438\u0432\u0435\u0442</p>") >= 0, true);
check("BOM page: mark dropped", web.Get(base + "/bom.html"), "<p>\u00e9</p>");
check("BOM page the server calls Latin-1: read as UTF-8", web.Get(base + "/bom-latin1.html"), "<p>\u00e9</p>");
check("BOM page the server calls Latin-1: Charset", web.Charset, "utf-8");

// --- Login: the cookie goes with the form, 303 leads to a GET ---
var form = new ActiveXObject("Pelmet.HTMLForm");
check("login page has a form", form.FindHTMLForm(web.Get(base + "/login")), true);
form.FormElements.Item(1).Value = "ann";
form.FormElements.Item(2).Value = "p\u00e4ss";
check("login: welcome page with the cookie", web.Submit(form), "welcome cookie=session=abc123");
check("login: Status", web.Status, 200);
check("login: URL", web.URL, base + "/welcome");

// --- The HTTP control role ---
form.FindHTMLForm(web.Get(base + "/login"));
form.FormElements.Item(1).Value = "bob";
check("SetQuery(web)", form.SetQuery(web), true);
check("Send after SetQuery", web.Send(), "welcome cookie=session=abc123");
web.URL = base + "/post307";
web.httpheader = "Content-Type: text/plain\r\n\r\nraw body";
check("307 re-POST", web.Send(), "echo POST raw body");
check("307: Content-Type kept", last("header/Content-Type"), "text/plain");

// --- Settings ---
web.UserAgent = "Tester/1.0";
web.Get(base + "/echo");
check("UserAgent sent", last("header/User-Agent"), "Tester/1.0");
check("Timeout default", web.Timeout, 30);
web.Timeout = 5;
check("Timeout put", web.Timeout, 5);
check("CodePage refuses an unknown page", failure(function () { web.CodePage = 12345; })[0], 5);

// --- Statuses and errors ---
check("404 is no error", web.Get(base + "/status/404"), "not here");
check("404 Status", web.Status, 404);
var e = failure(function () { web.Get(refused); });
check("refused: number", e[0], 31004);
check("refused: description names the URL", e[1].indexOf(refused) >= 0, true);
e = failure(function () { web.Get(base + "/loop"); });
check("loop: number", e[0], 31007);
check("http:// without host: number", failure(function () { web.Get("http://"); })[0], 31001);
check("mailto: number", failure(function () { web.Get("mailto:a@b"); })[0], 31002);
check("Submit(not a form): number", failure(function () { web.Submit(spy); })[0], 13);

report("web.js");
