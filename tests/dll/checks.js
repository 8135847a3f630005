// The checks of the JScript suites and their report, shared by forms.js,
// hostile.js and web.js. Windows Script Host would join them in a .wsf job;
// Wine's cscript runs no .wsf, so scripts/test_dll.sh runs this file and
// a suite as one script, this file first.
// Each check prints "ok - <name>" or "not ok - <name>: <detail>"; report
// prints the last line, "REPORT <suite> checks=N failures=M".
var checks = 0, failures = 0;

// Values compare by type and value (===).
function check(name, actual, expected) {
  checks++;
  if (actual === expected) {
    WScript.Echo("ok - " + name);
  } else {
    failures++;
    WScript.Echo("not ok - " + name + ": got [" + actual + "] (" + typeof actual +
                 "), expected [" + expected + "] (" + typeof expected + ")");
  }
}

// Runs f, expecting an automation error; returns [number, description].
function failure(f) {
  try {
    f();
  } catch (e) {
    return [e.number & 0xFFFF, e.description];
  }
  return [0, "no error"];
}

// Runs f, expecting an automation error; returns its number (0 for none).
function errorOf(f) {
  return failure(f)[0];
}

function report(suite) {
  WScript.Echo("REPORT " + suite + " checks=" + checks + " failures=" + failures);
}

// ---------------------------------------------------------------------------
