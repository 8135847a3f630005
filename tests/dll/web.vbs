' Pelmet.WebClient from VBScript against the test server (web_server.py).
' Usage: cscript web.vbs PORT REFUSED_PORT
' Prints "ok - ..." or "not ok - ..." per check and a final REPORT line.
' Text beyond ASCII is checked through what the server receives (the
' script engine under test may lack ChrW); web.js checks the text itself.
' Runs after checks.vbs, joined into one script by scripts/test_dll.sh.

Dim base, refused
base = "http://127.0.0.1:" & WScript.Arguments(0)
refused = "http://127.0.0.1:" & WScript.Arguments(1) & "/"

' A second client reads the server's record of the last request; its own
' requests are not recorded.
Dim spy
Set spy = CreateObject("Pelmet.WebClient")
Function Last(field)
  Last = spy.Get(base & "/_last/" & field)
End Function

' Finds the form with this NAME on the page.
Function FormNamed(page, wanted)
  Dim form, found
  Set form = CreateObject("Pelmet.HTMLForm")
  found = form.FindHTMLForm(page)
  Do While form.RawFormData <> ""
    If form.Name = wanted Then Exit Do
    found = form.FindHTMLForm()
  Loop
  Set FormNamed = form
End Function

Dim web, form, page, n, d, pageUrl
Set web = CreateObject("Pelmet.WebClient")
Check "new client: Status", web.Status, 0
Check "new client: URL", web.URL, ""
Check "new client: CodePage", web.CodePage, 65001

' --- GET, status, headers, charset ---
pageUrl = base & "/forms/dir/page.html"
page = web.Get(pageUrl)
Check "Get: Status", web.Status, 200
Check "Get: StatusText", web.StatusText, "OK"
Check "Get: URL", web.URL, pageUrl
Check "Get: Charset", web.Charset, "utf-8"
Check "Get: ResponseText is the page", web.ResponseText, page
Check "Get: ResponseHeaders", InStr(web.ResponseHeaders, "Content-Type: text/html; charset=utf-8" & vbCrLf) > 0, True
Check "Get: sent as GET", Last("method"), "GET"
Check "Get: target", Last("target"), "/forms/dir/page.html"

' --- Relative actions, resolved against the page ---
Set form = FormNamed(page, "query")
Check "?x=1: the page itself again", InStr(web.Submit(form), "<form name=query") > 0, True
Check "?x=1: target keeps the path", Last("target"), "/forms/dir/page.html?x=1&q=a%20b"
Check "?x=1: Referer", Last("header/Referer"), pageUrl
Check "?x=1: form's Action unchanged", form.Action, "?x=1"

page = web.Get(pageUrl)
Set form = FormNamed(page, "up")
Check "../up: POST echo", web.Submit(form), "echo POST n=1"
Check "../up: target", Last("target"), "/forms/up"
Check "../up: Content-Type", Last("header/Content-Type"), "application/x-www-form-urlencoded"
Check "../up: Content-Length", Last("header/Content-Length"), "3"
Check "../up: body", Last("body"), "n=1"
Check "../up: URL after", web.URL, base & "/forms/up"

page = web.Get(pageUrl)
Set form = FormNamed(page, "abs")
Check "/abs with &amp;: Action as written", form.Action, "/abs?a=1&amp;b=2"
web.Submit form
Check "/abs with &amp;: target", Last("target"), "/abs?a=1&b=2&z=3"

page = web.Get(pageUrl)
Set form = FormNamed(page, "host")
web.Submit form
Check "//host/p#frag: target, fragment dropped", Last("target"), "/p?k=v"

' --- Forms that cannot be sent ---
page = web.Get(pageUrl)
Set form = FormNamed(page, "empty")
On Error Resume Next
web.Submit form
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "empty Action: error number", n, 31009
Set form = FormNamed(page, "put")
On Error Resume Next
web.Submit form
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "PUT form: error number", n, 31009
Check "PUT form: description names the method", InStr(d, """PUT""") > 0, True

' --- Non-ASCII values: UTF-8 page, Windows-1251 page, <meta> page ---
page = web.Get(pageUrl)
Set form = FormNamed(page, "text")
web.Submit form
Check "UTF-8 page: body", Last("body"), "u=n%C3%A9%E2%82%AC"

page = web.Get(base & "/cp1251.html")
Check "1251 page: Charset", web.Charset, "windows-1251"
Check "1251 page: CodePage follows it", web.CodePage, 1251
Set form = CreateObject("Pelmet.HTMLForm")
form.FindHTMLForm page
web.Submit form
Check "1251 page: body escaped in 1251", Last("body"), "t=%CF%F0%E8%E2%E5%F2"

page = web.Get(base & "/meta1251.html")
Check "meta page: Charset", web.Charset, "windows-1251"
Set form = CreateObject("Pelmet.HTMLForm")
form.FindHTMLForm page
web.Submit form
Check "meta page: GET target escaped in 1251", Last("target"), "/echo?t=%CF%F0%E8%E2%E5%F2"

page = web.Get(base & "/bom.html")
Check "BOM page: Charset", web.Charset, "utf-8"
Check "BOM page: one character for the mark and two bytes", Len(page), 8
page = web.Get(base & "/bom-latin1.html")
Check "BOM page the server calls Latin-1: Charset", web.Charset, "utf-8"
Check "BOM page the server calls Latin-1: read as UTF-8, the mark dropped", Len(page), 8

web.CodePage = 65001
page = web.Get(base & "/cp1251.html")
Set form = CreateObject("Pelmet.HTMLForm")
form.FindHTMLForm page
web.Submit form
Check "CodePage set: body escaped in UTF-8", Last("body"), "t=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"
web.CodePage = 0
page = web.Get(base & "/cp1251.html")
Check "CodePage 0: follows the page again", web.CodePage, 1251

' --- Login: cookie kept, POST answered by 303 then GET ---
page = web.Get(base & "/login")
Set form = CreateObject("Pelmet.HTMLForm")
form.FindHTMLForm page
form.FormElements(1).Value = "ann"
form.FormElements(2).Value = "s e/cret"
page = web.Submit(form)
Check "login: 303 followed by a GET", page, "welcome cookie=session=abc123"
Check "login: final URL", web.URL, base & "/welcome"
Check "login: Status of the final page", web.Status, 200
Check "login: last request method", Last("method"), "GET"

' --- SetQuery(web) then Send ---
page = web.Get(base & "/login")
Set form = CreateObject("Pelmet.HTMLForm")
form.FindHTMLForm page
form.FormElements(1).Value = "bob"
Check "SetQuery(web)", form.SetQuery(web), True
Check "SetQuery wrote URL", web.URL, "/dologin"
Check "SetQuery wrote httpheader", Left(web.httpheader, 11), "Accept: */*"
page = web.Send()
Check "Send: POST, 303, GET", page, "welcome cookie=session=abc123"
Check "Send: httpheader emptied", web.httpheader, ""
web.URL = base & "/echo?g=1"
Check "Send with empty httpheader: GET", web.Send(), "echo GET "
Check "Send GET: target", Last("target"), "/echo?g=1"

' --- 307 repeats the POST, 302 after POST becomes GET ---
web.URL = base & "/post307"
web.httpheader = "Content-Type: application/x-www-form-urlencoded" & vbCrLf & vbCrLf & "a=1&b=2"
Check "307: POST repeated", web.Send(), "echo POST a=1&b=2"
Check "307: Content-Length", Last("header/Content-Length"), "7"
web.URL = base & "/post302"
web.httpheader = "Content-Type: application/x-www-form-urlencoded" & vbCrLf & vbCrLf & "a=1"
Check "302 after POST: GET without body", web.Send(), "echo GET "
Check "302 after POST: no Content-Type", Last("header/Content-Type"), "(none)"

' --- Statuses that are answers, not errors ---
Check "404: text", web.Get(base & "/status/404"), "not here"
Check "404: Status", web.Status, 404
Check "404: StatusText", web.StatusText, "Not Found"
Check "500: text", web.Get(base & "/status/500"), "broken"
Check "500: Status", web.Status, 500

' --- Errors ---
On Error Resume Next
web.Get base & "/loop"
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "redirect loop: number", n, 31007
Check "redirect loop: description names the URL", InStr(d, base & "/loop") > 0, True

On Error Resume Next
web.Get refused
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "refused port: number", n, 31004
Check "refused port: description names the URL", InStr(d, refused) > 0, True

On Error Resume Next
web.Get "http://"
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "URL without host: number", n, 31001

' Relative to nothing: a client that has fetched no page yet.
On Error Resume Next
CreateObject("Pelmet.WebClient").Get "no scheme at all"
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "URL without scheme: number", n, 31001

On Error Resume Next
web.Get "ftp://127.0.0.1/x"
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "ftp scheme: number", n, 31002

On Error Resume Next
web.Get "http://name.invalid/"
n = Err.Number : d = Err.Description
On Error GoTo 0
Check "name that does not resolve: number", n, 31003

' --- A fresh client has no cookies ---
Dim fresh
Set fresh = CreateObject("Pelmet.WebClient")
Check "new client: no cookie", fresh.Get(base & "/welcome"), "welcome cookie=(none)"

Report "web.vbs"
