// Pelmet.HTMLForm from JScript: Enumerator, script objects as HTTP controls,
// error numbers. Prints "ok - ..." / "not ok - ..." and a final REPORT line.
// Runs after checks.js, joined into one script by scripts/test_dll.sh.

function names(collection) {
  var out = [];
  for (var e = new Enumerator(collection); !e.atEnd(); e.moveNext()) out.push(e.item().Name);
  return out.join(",");
}

var page =
  '<form name="order" action="/order" method="post">' +
  '<input type="hidden" name="id" value="42">' +
  '<input name="who" value="Ann Lee">' +
  '<select name="size" multiple><option value="s" selected>Small<option value="m">Medium' +
  '<option value="l" selected>Large</select>' +
  '<textarea name="note" value="hi"></textarea>' +
  '</form>' +
  '<form action="/search?x=1"><input name="q" value="2"></form>';

var form = new ActiveXObject("Pelmet.HTMLForm");
check("first form", form.FindHTMLForm(page), true);
check("Method upper case", form.Method, "POST");
check("Enumerator over FormElements", names(form.FormElements), "id,who,size,note");

var list = form.FormElements.Item(3);
var values = [];
for (var e = new Enumerator(list.Options); !e.atEnd(); e.moveNext()) values.push(e.item().Text);
check("Enumerator over Options", values.join(","), "Small,Medium,Large");
check("Multiple", list.Multiple, true);
check("Query", form.Query, "id=42&who=Ann%20Lee&size=s&size=l&note=hi");

// A plain JScript object is a fine HTTP control.
var control = { URL: "", httpheader: "" };
check("SetQuery POST", form.SetQuery(control), true);
check("POST URL", control.URL, "/order");
check("POST header", control.httpheader,
      "Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\n" +
      "Content-Length: 41\r\n\r\nid=42&who=Ann%20Lee&size=s&size=l&note=hi");

var urlOnly = { URL: "" };
check("POST to a control without httpheader", form.SetQuery(urlOnly), false);
check("its URL was written first", urlOnly.URL, "/order");

// Lower-case method stored by a client is upper-cased by SetQuery.
form.Method = "get";
control = { URL: "", httpheader: "unchanged" };
check("SetQuery with method get", form.SetQuery(control), true);
check("GET URL", control.URL, "/order?id=42&who=Ann%20Lee&size=s&size=l&note=hi");
check("GET leaves httpheader", control.httpheader, "unchanged");

form.Method = "PUT";
control = { URL: "none" };
check("SetQuery with another method", form.SetQuery(control), true);
check("nothing written for another method", control.URL, "none");

check("second form", form.FindHTMLForm(), true);
check("second form Method defaults to GET", form.Method, "GET");
form.SetQuery(control);
check("GET joins the query to the action's own query with &", control.URL, "/search?x=1&q=2");
check("end of page", form.FindHTMLForm(), false);

// Errors
var err = failure(function () { return form.FormElements.Item(5); });
check("out of range: number", err[0], 9);
check("out of range: description", err[1], "Subscript out of range");
err = failure(function () { return form.FormElements.Item("missing"); });
check("unknown key: number", err[0], 5);
check("unknown key: description", err[1], "Invalid procedure call or argument");
err = failure(function () { return form.Nonexistent(); });
check("unknown member", err[0], 438);

// Identity: one COM object per core object.
check("same collection twice", form.FormElements === form.FormElements, true);

// A JScript object in Options is read by name.
var other = new ActiveXObject("Pelmet.HTMLForm");
other.FindHTMLForm(page);
var size = other.FormElements.Item(3);
size.Options.Item(1).Selected = false;
size.Options.Item(3).Selected = false;
size.Options.Add({ Selected: true, Value: "xl" });
check("JScript option object", other.Query, "id=42&who=Ann%20Lee&size=xl&note=hi");
size.Options.Add({ Value: "no Selected" });
err = failure(function () { return other.Query; });
check("option without Selected", err[0], 438);

// Member names in any case; another class's member is no member of a form.
var cased = new ActiveXObject("Pelmet.HTMLForm");
check("member names in any case",
      cased.findhtmlform(page) + ":" + cased.NAME + ":" + cased.formelements.ITEM(2).vAlUe, "true:order:Ann Lee");
check("an element's member on a form", failure(function () { return cased.Options(); })[0], 438);

report("forms.js");
