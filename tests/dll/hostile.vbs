' Hostile values from VBScript: what Pelmet.HTMLForm answers when a script
' hands it values that are no page text, no option and no working control.
' Prints "ok - ..." or "not ok - ..." per check and a final REPORT line.
' Runs after checks.vbs, joined into one script by scripts/test_dll.sh.

' An object whose default value is page text.
Class PageHolder
  Public Default Property Get Text
    Text = "<form name=held action=/h></form>"
  End Property
End Class

' An HTTP control whose properties refuse the value when told to.
Class PickyControl
  Public URL
  Public header
  Public refuseHeader
  Public Property Let httpheader(value)
    If refuseHeader Then Err.Raise 1001, "PickyControl", "header refused"
    header = value
  End Property
End Class

Class UrlRefusingControl
  Public httpheader
  Public Property Let URL(value)
    Err.Raise 1002, "UrlRefusingControl", "URL refused"
  End Property
End Class

Class ClientOption
  Public Selected
  Public Value
End Class

Dim page, form, n, found, v
page = "<form name=a action=/a method=post><input name=q value=1>" & _
       "<select name=s multiple><option value=x selected>X</select></form>" & _
       "<form name=b action=/b></form>"
Set form = CreateObject("Pelmet.HTMLForm")

' NewData that cannot become text: the error, and the walk goes on untouched.
Dim bad(2), badNumbers, badNames, i
bad(0) = Null
bad(1) = Array(1, 2)
Set bad(2) = Nothing
badNumbers = Array(13, 13, 91)
badNames = Array("Null", "an array", "Nothing")
For i = 0 To 2
  form.FindHTMLForm page
  On Error Resume Next
  Err.Clear
  found = form.FindHTMLForm(bad(i))
  n = Err.Number
  On Error GoTo 0
  Check "NewData " & badNames(i) & ": error", n, badNumbers(i)
  Check "NewData " & badNames(i) & ": the form is still a", form.Name, "a"
  Check "NewData " & badNames(i) & ": the walk goes on to b", form.FindHTMLForm(), True
Next

' Values that become text without a form in it: False, the walk is over.
Dim plain
plain = Array(Empty, True, 1.5, CDate("2000-01-01"), CByte(7), CCur(2.5))
For i = 0 To UBound(plain)
  form.FindHTMLForm page
  Check "NewData " & TypeName(plain(i)) & ": False", form.FindHTMLForm(plain(i)), False
  Check "NewData " & TypeName(plain(i)) & ": the walk is over", form.FindHTMLForm(), False
Next

' An object with a default value is converted through it.
Dim holder
Set holder = New PageHolder
Check "NewData object with a default value: found", form.FindHTMLForm(holder), True
Check "NewData object with a default value: its form", form.Name, "held"

' Options that are no options.
form.FindHTMLForm page
Dim options
Set options = form.FormElements(2).Options
options.Add Nothing
On Error Resume Next
Err.Clear
v = form.Query
n = Err.Number
On Error GoTo 0
Check "Nothing in Options: error 91", n, 91
Dim ctl
Set ctl = New PickyControl
Check "Nothing in Options: SetQuery False", form.SetQuery(ctl), False
Check "Nothing in Options: control untouched", IsEmpty(ctl.URL), True
options.Remove 2

Dim mine
Set mine = New ClientOption
mine.Selected = "True"
mine.Value = True
options.Add mine
Check "an option whose Value is a Boolean", form.Query, "q=1&s=x&s=True"
options.Remove 2

' Controls that refuse a property.
ctl.refuseHeader = True
Check "httpheader refused: False", form.SetQuery(ctl), False
Check "httpheader refused: URL already written", ctl.URL, "/a"
Check "httpheader refused: no header", IsEmpty(ctl.header), True
Dim refusing
Set refusing = New UrlRefusingControl
Check "URL refused: False", form.SetQuery(refusing), False
Check "URL refused: nothing written", IsEmpty(refusing.httpheader), True
ctl.refuseHeader = False
Check "the same control, now willing", form.SetQuery(ctl), True
Check "... gets the body", Right(ctl.header, 9), vbCrLf & "q=1&s=x"

' A NUL inside a value travels unchanged.
form.FindHTMLForm "<form action=/n><input name=q value=""a" & Chr(0) & "b""></form>"
Check "NUL in a value", form.FormElements(1).Value, "a" & Chr(0) & "b"
Check "... escaped in the query", form.Query, "q=a%00b"

Report "hostile.vbs"
