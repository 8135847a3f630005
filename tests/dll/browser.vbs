' Pelmet.WebClient's forms read by browser rules from VBScript against the
' test server (web_server.py): code written for HTMLForm's objects (For Each,
' FormElements(n), Value, Checked, Options, Selected) on the forms the client
' holds, and a log-in with a token, a file and the second submit button.
' Usage: cscript browser.vbs PORT UPLOAD_FILE (a Windows path)
' Runs after checks.vbs, joined into one script by scripts/test_dll.sh.

Dim base, spy, web, form, element, opt, page, n, names
base = "http://127.0.0.1:" & WScript.Arguments(0)
Set spy = CreateObject("Pelmet.WebClient")
Function Last(field)
  Last = spy.Get(base & "/_last/" & field)
End Function
Set web = CreateObject("Pelmet.WebClient")

' --- HTMLForm's object model on a browser form ---
page = web.Get(base & "/browser/controls.html")
names = ""
For Each form In web.Forms
  names = names & form.Name & ","
Next
Check "For Each over Forms", names, "everything,noaction,,plain,upload,override,disableddefault,"
Set form = web.Form("everything")
n = 0
For Each element In form.FormElements
  n = n + 1
  Select Case element.Name
    Case "text": element.Value = "vb"
    Case "pw": element.Value = "x y"
    Case "box": If element.Value = "b2" Then element.Checked = True
    Case "size": If element.Value = "s" Then element.Checked = True
    Case "many"
      For Each opt In element.Options
        opt.Selected = (opt.Value = "b")
      Next
  End Select
Next
Check "For Each over FormElements", n, 19
Check "FormElements(n), the default member", form.FormElements(1).Value, "vb"
Check "the radio group keeps one checked", form.FormElements(7).Checked, False
Check "Options(n).Selected", form.FormElements("many").Options(2).Selected, True
Check "Options(n).Selected cleared", form.FormElements("many").Options(1).Selected, False
web.Submit form, "go"
Check "filled form: body", Last("body"), _
  "text=vb&pw=x+y&token=h%261&box=b1&box=b2&size=s&one=2&many=b&note=line1%0D%0Aline2&n=12&_charset_=UTF-8&go=Go"
Check "filled form: target", Last("target"), "/echo"

' A form without ACTION goes to the page's own address, its button by number.
page = web.Get(base & "/browser/controls.html")
web.Submit web.Form(2), 1
Check "no ACTION: target", Last("target"), "/browser/controls.html"
Check "no ACTION: body", Last("body"), "x=1+2&s=S"

' --- Log in: a token, a form without ACTION, the second button, a file ---
page = web.Get(base & "/browser/login")
Set form = web.Forms(1)
form.FormElements("user").Value = "ann"
form.FormElements("password").Value = "s3cr&t"
form.FormElements("remember").Checked = True
form.FormElements("lang").Value = "de"
form.FormElements("avatar").File = WScript.Arguments(1)
page = web.Submit(form, 2)
Check "log-in: accepted", web.Status, 200
Check "log-in: the server's answer", page, "welcome ann; avatar upload.txt, 21 bytes, hello upload" & vbCrLf & "line 2" & vbLf
Check "log-in: sent to the page's own address", Last("target"), "/browser/login"

' The first button cancels: the server refuses it.
page = web.Get(base & "/browser/login")
Set form = web.Forms(1)
form.FormElements("user").Value = "ann"
page = web.Submit(form)
Check "pressing Enter sends the first button: refused", web.Status, 403
Check "pressing Enter sends the first button: why", Left(page, 11), "refused: op"

Report "browser.vbs"
