// The form walk timed from JScript, the way a script author writes it.
//
//   cscript //nologo walk.js PAGE JOB ROUNDS
//
// PAGE is a UTF-16 file (with its byte-order mark), read in pieces: reading
// 10 MB with one ReadAll takes seconds in some hosts. JOB is one of
//   pelmet  every form through Pelmet.HTMLForm: Name, Action, Method, every
//           element's ElementType, Name and Value, the options of every
//           list and radio group, and Query
//   regexp  the same job by hand with regular expressions
//   calls   one property get through IDispatch against the host's own
//           Scripting.Dictionary Count, and an empty loop
// Prints one "TIME job round milliseconds" line per round (and for calls
// "PERCALL name microseconds"), and one "COUNT job forms elements options" line.
var args = WScript.Arguments;
var pagePath = args(0), job = args(1), rounds = args.length > 2 ? +args(2) : 3;

function now() { return new Date().getTime(); }

function readPage(path) {
  var fso = new ActiveXObject("Scripting.FileSystemObject");
  var stream = fso.OpenTextFile(path, 1, false, -1);  // for reading, Unicode
  var pieces = [];
  while (!stream.AtEndOfStream) pieces.push(stream.Read(1 << 20));
  stream.Close();
  var page = pieces.join("");
  return page.charCodeAt(0) == 0xFEFF ? page.substring(1) : page;
}

function walkPelmet(page) {
  var forms = 0, elements = 0, options = 0, units = 0;
  var form = new ActiveXObject("Pelmet.HTMLForm");
  for (var found = form.FindHTMLForm(page); found; found = form.FindHTMLForm()) {
    ++forms;
    units += form.Name.length + form.Action.length + form.Method.length;
    for (var e = new Enumerator(form.FormElements); !e.atEnd(); e.moveNext()) {
      var element = e.item();
      var type = element.ElementType;
      units += type.length + element.Name.length + element.Value.length;
      ++elements;
      if (type == "SELECT" || type == "RADIO") {
        for (var o = new Enumerator(element.Options); !o.atEnd(); o.moveNext()) {
          var option = o.item();
          units += option.Value.length + option.Text.length + (option.Selected ? 1 : 0);
          ++options;
        }
      }
    }
    units += form.Query.length;
  }
  return [forms, elements, options, units];
}

// --- The same job with regular expressions --------------------------------------

var formPattern = /<form\b([^>]*)>([\s\S]*?)<\/form\s*>/gi;
var controlPattern =
    /<input\b([^>]*)>|<select\b([^>]*)>([\s\S]*?)<\/select\s*>|<textarea\b([^>]*)>([\s\S]*?)<\/textarea\s*>/gi;
var controlTypes = /^(TEXT|PASSWORD|HIDDEN|CHECKBOX|RADIO)$/;
var optionPattern = /<option\b([^>]*)>([^<]*)/gi;
var attributePatterns = {};
function attribute(tag, name) {
  var pattern = attributePatterns[name];
  if (!pattern) {
    pattern = attributePatterns[name] =
        new RegExp("\\b" + name + "\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))", "i");
  }
  // Groups that took no part in a match are empty strings in some hosts.
  var m = pattern.exec(tag);
  return m ? m[1] || m[2] || m[3] : null;
}
var flagPatterns = {};
function flag(tag, name) {
  var pattern = flagPatterns[name];
  if (!pattern) pattern = flagPatterns[name] = new RegExp("\\b" + name + "\\b", "i");
  return pattern.test(tag);
}

function walkRegExp(page) {
  var forms = 0, elements = 0, options = 0, units = 0;
  var f, c, o;
  formPattern.lastIndex = 0;
  while ((f = formPattern.exec(page))) {
    ++forms;
    var name = attribute(f[1], "name") || "", action = attribute(f[1], "action") || "";
    var method = (attribute(f[1], "method") || "GET").toUpperCase();
    units += name.length + action.length + method.length;
    var list = [], radios = {};
    controlPattern.lastIndex = 0;
    while ((c = controlPattern.exec(f[2]))) {
      var element, kind = c[0].charAt(1).toLowerCase();
      if (kind == "i") {
        var type = (attribute(c[1], "type") || "text").toUpperCase();
        if (!controlTypes.test(type)) continue;  // buttons, e-mail and other inputs are no elements
        var controlName = attribute(c[1], "name") || "", value = attribute(c[1], "value") || "";
        if (type == "RADIO") {
          var group = radios[controlName];
          if (!group) {
            group = radios[controlName] = {type: type, name: controlName, value: "", options: []};
            list.push(group);
          }
          group.options.push({value: value, text: "", selected: flag(c[1], "checked")});
          continue;
        }
        element = {type: type, name: controlName, value: value, checked: flag(c[1], "checked")};
      } else if (kind == "s") {
        element = {type: "SELECT", name: attribute(c[2], "name") || "", value: "", options: []};
        optionPattern.lastIndex = 0;
        while ((o = optionPattern.exec(c[3]))) {
          element.options.push({value: attribute(o[1], "value") || o[2], text: o[2],
                                selected: flag(o[1], "selected")});
        }
      } else {
        element = {type: "TEXTAREA", name: attribute(c[4], "name") || "", value: c[5]};
      }
      list.push(element);
    }
    var query = [];
    for (var i = 0; i < list.length; ++i) {
      var e = list[i];
      units += e.type.length + e.name.length + e.value.length;
      ++elements;
      if (e.options) {
        for (var j = 0; j < e.options.length; ++j) {
          var option = e.options[j];
          units += option.value.length + option.text.length + (option.selected ? 1 : 0);
          ++options;
          if (option.selected) query.push(encodeURIComponent(e.name) + "=" + encodeURIComponent(option.value));
        }
      } else if (e.type != "CHECKBOX" || e.checked) {
        query.push(encodeURIComponent(e.name) + "=" + encodeURIComponent(e.value));
      }
    }
    units += query.join("&").length;
  }
  return [forms, elements, options, units];
}

// --- Cost of one call -------------------------------------------------------------

function perCall(label, loop, calls) {
  var start = now();
  loop(calls);
  return (now() - start) * 1000 / calls;
}

function timeCalls(page) {
  var form = new ActiveXObject("Pelmet.HTMLForm");
  form.FindHTMLForm(page);
  var element = form.FormElements.Item(1);
  var dictionary = new ActiveXObject("Scripting.Dictionary");
  dictionary.Add("key", 1);
  var calls = 200000, x;
  return {
    empty: perCall("empty", function (n) { for (var i = 0; i < n; ++i) x = calls; }, calls),
    propertyGet: perCall("propertyGet", function (n) { for (var i = 0; i < n; ++i) x = element.Name; }, calls),
    dictionaryCount: perCall("dictionaryCount", function (n) { for (var i = 0; i < n; ++i) x = dictionary.Count; }, calls)
  };
}

var page = readPage(pagePath);
var walks = {pelmet: walkPelmet, regexp: walkRegExp};
if (job == "calls") {
  for (var round = 1; round <= rounds; ++round) {
    var costs = timeCalls(page);
    for (var name in costs) WScript.Echo("PERCALL " + name + " " + costs[name].toFixed(3));
  }
} else if (walks[job]) {
  var counts;
  for (var round = 1; round <= rounds; ++round) {
    var start = now();
    counts = walks[job](page);
    WScript.Echo("TIME " + job + " " + round + " " + (now() - start));
  }
  WScript.Echo("COUNT " + job + " " + counts.slice(0, 3).join(" "));
} else {
  WScript.Echo("unknown job " + job);
  WScript.Quit(2);
}
