' Pelmet.WebClient with Pelmet.HTMLForm from VBScript: fetches a login page,
' fills its form, submits it and shows where the session went. The client
' follows the redirect and keeps the session cookie for later requests.
'
'   cscript //nologo login.vbs URL [USER [PASSWORD]]
Option Explicit

Dim url, user, password, web, form, found, element, page
If WScript.Arguments.Count < 1 Then
  WScript.Echo "usage: cscript //nologo login.vbs URL [USER [PASSWORD]]"
  WScript.Quit 2
End If
url = WScript.Arguments(0)
user = "ann"
password = "secret"
If WScript.Arguments.Count > 1 Then user = WScript.Arguments(1)
If WScript.Arguments.Count > 2 Then password = WScript.Arguments(2)

Set web = CreateObject("Pelmet.WebClient")
Set form = CreateObject("Pelmet.HTMLForm")
page = web.Get(url)
' The login form is the first form with a password field.
found = form.FindHTMLForm(page)
Do While found Or form.RawFormData <> ""
  If found Then
    If HasPassword(form) Then Exit Do
  End If
  found = form.FindHTMLForm()
Loop
If Not found Then
  WScript.Echo "no login form on " & web.URL
  WScript.Quit 1
End If

WScript.Echo "Login form: " & form.Method & " " & form.Action
For Each element In form.FormElements
  Select Case element.ElementType
    Case "TEXT": element.Value = user
    Case "PASSWORD": element.Value = password
  End Select
Next
page = web.Submit(form)
WScript.Echo web.Status & " " & web.URL
WScript.Echo page

Function HasPassword(form)
  Dim element
  HasPassword = False
  For Each element In form.FormElements
    If element.ElementType = "PASSWORD" Then HasPassword = True
  Next
End Function
