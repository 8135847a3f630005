' Pelmet.HTMLForm from VBScript: reads a page, walks its forms, fills the
' search form and prepares each form's request on an HTTP object of the
' script's own.
'
'   cscript //nologo forms.vbs [page.html]     (sample.html beside this file by default)
Option Explicit

' Stands in for your HTTP object: SetQuery writes these two properties.
Class HttpRequest
  Public URL
  Public httpheader
End Class

Dim fso, path, page, form, found, element, opt, request
Set fso = CreateObject("Scripting.FileSystemObject")
If WScript.Arguments.Count > 0 Then
  path = WScript.Arguments(0)
Else
  path = fso.BuildPath(fso.GetParentFolderName(WScript.ScriptFullName), "sample.html")
End If
page = fso.OpenTextFile(path).ReadAll   ' read in the system's code page

Set form = CreateObject("Pelmet.HTMLForm")
found = form.FindHTMLForm(page)
' A block that is not a complete form gives False but leaves its text in
' RawFormData; the walk is over when both are empty.
Do While found Or form.RawFormData <> ""
  If found Then
    WScript.Echo "Form """ & form.Name & """: " & form.Method & " " & form.Action
    If form.Name = "search" Then
      For Each element In form.FormElements
        Select Case element.Name
          Case "q"
            element.Value = "wine"
          Case "lang"
            For Each opt In element.Options
              opt.Selected = (opt.Value = "Deutsch")
            Next
        End Select
      Next
    End If
    WScript.Echo "  Query: " & form.Query
    Set request = New HttpRequest
    If form.SetQuery(request) Then WScript.Echo "  Request: " & form.Method & " " & request.URL
  Else
    WScript.Echo "(passed over a form block without ACTION or closing tag)"
  End If
  found = form.FindHTMLForm()   ' no argument: the next form of the same page
Loop
