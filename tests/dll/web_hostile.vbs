' Pelmet.WebClient against a misbehaving server (hostile_web_server.py).
' Usage: cscript web_hostile.vbs PORT TLS_PORT [wine]
' "wine": WinHTTP is Wine's, whose cookie rules differ (see the cookies below).
' Prints "ok - ..." or "not ok - ..." per check and a final REPORT line.
' Every answer must end in a defined result: an automation error with its
' number, or a bounded text. Where WinHTTP implementations differ in what
' they let through, a case names each result it accepts.
' Runs after checks.vbs, joined into one script by scripts/test_dll.sh.

Dim base, secure
base = "http://127.0.0.1:" & WScript.Arguments(0)
secure = "https://127.0.0.1:" & WScript.Arguments(1)
Dim onWine
onWine = False
If WScript.Arguments.Count > 2 Then onWine = WScript.Arguments(2) = "wine"

' The outcome of the last Fetch.
Dim errNumber, errText, text, seconds

Sub Fetch(web, url)
  Dim started
  started = Timer
  On Error Resume Next
  text = web.Get(url)
  errNumber = Err.Number
  errText = Err.Description
  On Error GoTo 0
  If errNumber <> 0 Then text = ""
  seconds = Timer - started
  If seconds < 0 Then seconds = seconds + 86400
End Sub

Function Outcome()
  If errNumber <> 0 Then
    Outcome = "error " & errNumber & " (" & errText & ")"
  Else
    Outcome = "text of " & Len(text) & " characters: [" & Left(text, 60) & "]"
  End If
End Function

Function Repeated(c, n)
  Repeated = Replace(Space(n), " ", c)
End Function

' The value of a response header, "" when there is none.
Function HeaderValue(web, name)
  Dim line
  HeaderValue = ""
  For Each line In Split(web.ResponseHeaders, vbCrLf)
    If LCase(Left(line, Len(name) + 2)) = LCase(name) & ": " Then HeaderValue = Mid(line, Len(name) + 3)
  Next
End Function

' Does the outcome satisfy one expectation?
'   "error N"        automation error N
'   "names X"        an error whose description contains X
'   "text X"         no error, the text is exactly X
'   "contains X"     no error, the text contains X
'   "length N"       no error, the text has N characters
'   "charset X"      no error, Charset is X
'   "raw gzip"       no error, compressed bytes read as they came: no more than
'                    the Content-Length the server gave for them
Function Meets(web, expectation)
  Dim kind, value, space
  space = InStr(expectation, " ")
  kind = Left(expectation, space - 1)
  value = Mid(expectation, space + 1)
  Select Case kind
    Case "error": Meets = errNumber = CLng(value)
    Case "names": Meets = errNumber <> 0 And InStr(errText, value) > 0
    Case "text": Meets = errNumber = 0 And text = value
    Case "contains": Meets = errNumber = 0 And InStr(text, value) > 0
    Case "length": Meets = errNumber = 0 And Len(text) = CLng(value)
    Case "charset": Meets = errNumber = 0 And web.Charset = value
    Case "raw": Meets = errNumber = 0 And Len(text) > 0 And HeaderValue(web, "Content-Encoding") = "gzip" And _
      Len(text) <= CDbl("0" & HeaderValue(web, "Content-Length"))
    Case Else: Meets = False
  End Select
End Function

' Each row: path, Timeout in seconds, then what the result must meet: every
' expectation of one of its "|"-separated alternatives (joined by " & ").
Dim cases
cases = Array( _
  Array("/page", 10, "contains <form name=control"), _
  Array("/echo", 10, "text "), _
  Array("/huge-declared", 10, "error 31010"), _
  Array("/huge-chunked", 60, "error 31010"), _
  Array("/short-length", 10, "error 31008 & names 10 of 1000 bytes"), _
  Array("/long-length", 10, "text 0123456789"), _
  Array("/conflicting-lengths", 10, "error 31008 & names Content-Length"), _
  Array("/closed-mid-body", 10, "error 31008|text " & Repeated("b", 100)), _
  Array("/bad-chunked", 10, "error 31008"), _
  Array("/gzip-bomb", 30, "error 31010|raw gzip"), _
  Array("/deflate-page", 10, "contains <form name=control"), _
  Array("/unknown-charset", 10, "contains <form name=odd & charset utf-8"), _
  Array("/redirect-file", 10, "error 31002 & names file:///etc/passwd"), _
  Array("/redirect-ftp", 10, "error 31002 & names ftp://127.0.0.1/x"), _
  Array("/redirect-javascript", 10, "error 31002 & names javascript:alert(1)"), _
  Array("/redirect-unparsable", 10, "error 31001 & names http://[::1"), _
  Array("/redirect-bad-port", 10, "error 31001 & names http://127.0.0.1:99999/"), _
  Array("/redirect-loop", 10, "error 31007 & names /redirect-loop"), _
  Array("/slow-body", 2, "error 31005"), _
  Array("/slow-headers", 2, "error 31005"), _
  Array("/endless-headers", 2, "error 31005|error 31008"))

Dim row, web, alternatives, alternative, expectation, met, all
For Each row In cases
  Set web = CreateObject("Pelmet.WebClient")
  web.Timeout = row(1)
  Fetch web, base & row(0)
  met = False
  alternatives = Split(row(2), "|")
  For Each alternative In alternatives
    all = True
    For Each expectation In Split(alternative, " & ")
      If Not Meets(web, expectation) Then all = False
    Next
    If all Then met = True
  Next
  CheckThat row(0) & ": " & row(2), met, "got " & Outcome()
  ' How long it took, for the log only: the machine is shared.
  WScript.Echo "# " & row(0) & ": " & Outcome() & " after " & FormatNumber(seconds, 1) & " s"
Next

' --- A failed or malformed answer spoils nothing after it ---
' Under /keep/ the server leaves the connection open after each answer, with
' whatever the answer left on it: the client that got it then reads a plain
' page, exactly, as if nothing had happened.
Dim plainPage
Set web = CreateObject("Pelmet.WebClient")
Fetch web, base & "/page"
plainPage = text
CheckThat "a plain page to compare with", errNumber = 0 And InStr(plainPage, "<form name=control") > 0, Outcome()
For Each row In cases
  Set web = CreateObject("Pelmet.WebClient")
  web.Timeout = row(1)
  Fetch web, base & "/keep" & row(0)
  WScript.Echo "# /keep" & row(0) & ": " & Outcome()
  web.Timeout = 10
  Fetch web, base & "/keep/page"
  CheckThat "after /keep" & row(0) & " the same client reads the plain page", _
    errNumber = 0 And text = plainPage And web.Status = 200, "got " & Outcome()
Next

' --- Cookies with odd attributes: WinHTTP's own rules ---
Set web = CreateObject("Pelmet.WebClient")
Fetch web, base & "/odd-cookies"
CheckThat "odd cookies: the page", errNumber = 0 And InStr(text, "cookies set") > 0, Outcome()
Fetch web, base & "/cookies"
CheckThat "odd cookies: /cookies answered", errNumber = 0, Outcome()
WScript.Echo "# cookies sent back: " & text
Dim sent, cookie, pair
sent = "; " & text & ";"
' Wine's WinHTTP gives a cookie without a Path attribute the whole path of
' the page that set it (/odd-cookies) where Windows gives its directory (/),
' so forever=5 and odd=7 do not reach /cookies there.
For Each pair In Array(Array("plain=1", True), Array("forever=5", Not onWine), Array("odd=7", Not onWine), _
                       Array("foreign=2", False), Array("tld=3", False), Array("expired=4", False))
  cookie = pair(0)
  CheckThat "odd cookies: " & cookie & IIf(pair(1), " comes back", " does not come back"), _
    (InStr(sent, "; " & cookie & ";") > 0) = pair(1), "Cookie: " & text
Next

' --- A charset label that names nothing: the page read as UTF-8 ---
Set web = CreateObject("Pelmet.WebClient")
Dim form
Fetch web, base & "/unknown-charset"
Set form = CreateObject("Pelmet.HTMLForm")
CheckThat "unknown charset: the form is found", errNumber = 0 And form.FindHTMLForm(text), Outcome()
CheckThat "unknown charset: CodePage follows what was used", web.CodePage = 65001, "got " & web.CodePage
CheckThat "unknown charset: the value read as UTF-8 goes back as UTF-8", web.Submit(form) = "word=caf%C3%A9", _
  "got " & web.ResponseText

' --- A self-signed certificate ---
Set web = CreateObject("Pelmet.WebClient")
CheckThat "AllowInvalidCertificates is False by default", web.AllowInvalidCertificates = False And _
  VarType(web.AllowInvalidCertificates) = vbBoolean, "got " & web.AllowInvalidCertificates
web.Timeout = 10
Fetch web, secure & "/page"
CheckThat "self-signed: error 31006 naming the URL", errNumber = 31006 And InStr(errText, secure & "/page") > 0, Outcome()
web.AllowInvalidCertificates = True
CheckThat "AllowInvalidCertificates put True", web.AllowInvalidCertificates = True, "got " & web.AllowInvalidCertificates
Fetch web, secure & "/page"
CheckThat "self-signed allowed: the page is read", errNumber = 0 And InStr(text, "<form name=control") > 0, Outcome()
web.AllowInvalidCertificates = False
Fetch web, secure & "/page"
CheckThat "allowed no more: error 31006 again", errNumber = 31006, Outcome()

Function IIf(condition, yes, no)
  If condition Then IIf = yes Else IIf = no
End Function

Report "web_hostile.vbs"
