// Pelmet.HTMLForm from JScript: reads a page, walks its forms, fills the
// search form and prepares each form's request on an HTTP object of the
// script's own.
//
//   cscript //nologo forms.js [page.html]     (sample.html beside this file by default)
var fso = new ActiveXObject("Scripting.FileSystemObject");
var path = WScript.Arguments.length > 0
  ? WScript.Arguments(0)
  : fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "sample.html");
var page = fso.OpenTextFile(path).ReadAll();  // read in the system's code page

var form = new ActiveXObject("Pelmet.HTMLForm");
var found = form.FindHTMLForm(page);
// A block that is not a complete form gives false but leaves its text in
// RawFormData; the walk is over when both are empty.
while (found || form.RawFormData != "") {
  if (found) {
    WScript.Echo('Form "' + form.Name + '": ' + form.Method + " " + form.Action);
    if (form.Name == "search") {
      for (var e = new Enumerator(form.FormElements); !e.atEnd(); e.moveNext()) {
        var element = e.item();
        if (element.Name == "q") element.Value = "wine";
        if (element.Name == "lang") {
          for (var o = new Enumerator(element.Options); !o.atEnd(); o.moveNext())
            o.item().Selected = o.item().Value == "Deutsch";
        }
      }
    }
    WScript.Echo("  Query: " + form.Query);
    // Any object with writable URL and httpheader properties will do.
    var request = { URL: "", httpheader: "" };
    if (form.SetQuery(request)) WScript.Echo("  Request: " + form.Method + " " + request.URL);
  } else {
    WScript.Echo("(passed over a form block without ACTION or closing tag)");
  }
  found = form.FindHTMLForm();  // no argument: the next form of the same page
}
