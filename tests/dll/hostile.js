// Hostile values from JScript: null and undefined, plain script objects
// where options are expected, values where elements are expected.
// Prints "ok - ..." / "not ok - ..." and a final REPORT line.
// Runs after checks.js, joined into one script by scripts/test_dll.sh.

var page = '<form name="a" action="/a"><input name="q" value="1">' +
           '<select name="s" multiple><option value="x" selected>X</select></form>' +
           '<form name="b" action="/b"></form>';
var form = new ActiveXObject("Pelmet.HTMLForm");

form.FindHTMLForm(page);
check("NewData null: type mismatch", errorOf(function () { form.FindHTMLForm(null); }), 13);
check("NewData null: the walk goes on to b", form.FindHTMLForm() && form.Name, "b");

form.FindHTMLForm(page);
check("NewData undefined is empty text: False", form.FindHTMLForm(undefined), false);
check("... and the walk is over", form.FindHTMLForm(), false);

form.FindHTMLForm(page);
var options = form.FormElements(2).Options;
options.Add({ Selected: true });
check("an option object without Value: error 438", errorOf(function () { return form.Query; }), 438);
options.Remove(2);
options.Add({ Selected: 1, Value: 2.5 });
check("an option object with a number Value", form.Query, "q=1&s=x&s=2.5");
options.Remove(2);
options.Add(null);
// JScript's null arrives as the Null value, not as an empty object reference.
check("null in Options: object required", errorOf(function () { return form.Query; }), 424);
check("null in Options: SetQuery False", form.SetQuery({ URL: "", httpheader: "" }), false);
options.Remove(2);

form.FormElements.Add({ ElementType: "TEXT", Name: "x", Value: "y" });
check("a script object in FormElements: type mismatch", errorOf(function () { return form.Query; }), 13);
form.FormElements.Remove(3);
check("SetQuery after the member is gone", form.SetQuery({ URL: "", httpheader: "" }), true);

report("hostile.js");
