// Prints how Pelmet.HTMLForm escapes characters in the system's ANSI code
// page: one line "<code point in hex> <escape>" per character, for the
// code points listed in the file named by the first argument (one hex
// number a line). Each batch of characters is one form with one control per
// character, whose values are set through the object model, so that any
// UTF-16 unit, a lone surrogate too, reaches the escaping as it is.
var batch = 2048;

function readCodePoints(path) {
  var fso = new ActiveXObject("Scripting.FileSystemObject");
  var file = fso.OpenTextFile(path, 1);
  var list = [];
  while (!file.AtEndOfStream) {
    var line = file.ReadLine();
    if (line.length) list.push(parseInt(line, 16));
  }
  file.Close();
  return list;
}

function unitsOf(codePoint) {
  if (codePoint < 0x10000) return String.fromCharCode(codePoint);
  var c = codePoint - 0x10000;
  return String.fromCharCode(0xD800 + (c >> 10), 0xDC00 + (c & 0x3FF));
}

var codePoints = readCodePoints(WScript.Arguments(0));
var controls = [];
for (var i = 0; i < batch; i++) controls.push('<input name="c">');
var fullPage = '<form action="/">' + controls.join("") + "</form>";
for (var start = 0; start < codePoints.length; start += batch) {
  var count = Math.min(batch, codePoints.length - start);
  var form = new ActiveXObject("Pelmet.HTMLForm");
  var page = count == batch ? fullPage : '<form action="/">' + controls.slice(0, count).join("") + "</form>";
  if (!form.FindHTMLForm(page)) {
    WScript.Echo("error: no form");
    WScript.Quit(1);
  }
  var elements = form.FormElements;
  for (var k = 0; k < count; k++) elements.Item(k + 1).Value = unitsOf(codePoints[start + k]);  // from 1
  var pairs = form.Query.split("&");
  var out = [];
  for (var k = 0; k < count; k++) out.push(codePoints[start + k].toString(16) + " " + pairs[k].substring(2));
  WScript.Echo(out.join("\n"));
}
WScript.Echo("done");
