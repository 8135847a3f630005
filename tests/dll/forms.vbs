' Pelmet.HTMLForm from VBScript: the way script clients use it.
' Prints "ok - ..." or "not ok - ..." per check and a final REPORT line.
' Runs after checks.vbs, joined into one script by scripts/test_dll.sh.

' An HTTP control: any object with writable URL and httpheader.
Class HttpControl
  Public URL
  Public httpheader
End Class

' A control that lacks httpheader.
Class UrlOnly
  Public URL
End Class

' A client's own option object, read by name by the query builder.
Class ClientOption
  Public Selected
  Public Value
End Class

Dim q
q = Chr(34)
Dim page
page = "<html><body><p>intro</p>" & _
  "<form name=" & q & "search" & q & " action=" & q & "/find" & q & " method=get>" & _
  "<input type=text name=q value=" & q & "a b" & q & " maxlength=20>" & _
  "<input type=checkbox name=agree checked>" & _
  "<select name=color><option value=red>Red<option value=green selected>Green<option value=blue>Blue</select>" & _
  "</form>" & _
  "<FORM name=login ACTION=/login METHOD=post>" & _
  "<input type=password name=pw value=secret>" & _
  "<input type=radio name=size value=s><input type=radio name=size value=l checked>" & _
  "</FORM></body></html>"

Dim form, other, el, opt, coll, ctl, n, d, x, count
Set form = CreateObject("Pelmet.HTMLForm")

' --- A new form ---
Check "new form: Name empty", form.Name, ""
Check "new form: Method empty", form.Method, ""
Check "new form: Action empty", form.Action, ""
Check "new form: RawFormData empty", form.RawFormData, ""
Check "new form: Query empty", form.Query, ""
Check "new form: FormElements empty", form.FormElements.Count, 0
CheckTrue "FormElements: one identity", form.FormElements Is form.FormElements
Check "TypeName of the form", TypeName(form), "_HTMLForm"

' --- Walking the forms of a page ---
Check "first form found", form.FindHTMLForm(page), True
Check "first form: Name", form.Name, "search"
Check "first form: Action", form.Action, "/find"
Check "first form: Method", form.Method, "GET"
Check "first form: element count", form.FormElements.Count, 3
Check "default member by index", form.FormElements(1).Name, "q"
Check "Item by index", form.FormElements.Item(2).ElementType, "CHECKBOX"
Check "text Value", form.FormElements(1).Value, "a b"
Check "text Maxlength", form.FormElements(1).Maxlength, 20
Check "checkbox Checked", form.FormElements(2).Checked, True
Set el = form.FormElements(3)
Check "select type", el.ElementType, "SELECT"
Check "select Multiple", el.Multiple, False
Check "select option count", el.Options.Count, 3
Check "option Text", el.Options(2).Text, "Green"
Check "option Value", el.Options(2).Value, "green"
Check "option Selected", el.Options(2).Selected, True
Check "option not Selected", el.Options(1).Selected, False

' For Each over FormElements and Options
Dim names
names = ""
For Each x In form.FormElements
  names = names & x.Name & ","
Next
Check "For Each over FormElements", names, "q,agree,color,"
names = ""
For Each opt In el.Options
  names = names & opt.Value & ","
Next
Check "For Each over Options", names, "red,green,blue,"

Check "Query of the parsed form", form.Query, "q=a%20b&agree=TRUE&color=green"

' Changing elements changes the query
form.FormElements(1).Value = "xyz"
el.Options(2).Selected = False
el.Options(3).Selected = True
form.FormElements(2).Checked = False
Check "Query after changes", form.Query, "q=xyz&agree=FALSE&color=blue"
el.Multiple = True
el.Options(1).Selected = True
Check "multiple selection", form.Query, "q=xyz&agree=FALSE&color=red&color=blue"

' SetQuery with a script object, GET
Set ctl = New HttpControl
Check "SetQuery GET result", form.SetQuery(ctl), True
Check "SetQuery GET URL", ctl.URL, "/find?q=xyz&agree=FALSE&color=red&color=blue"
CheckTrue "SetQuery GET leaves httpheader", IsEmpty(ctl.httpheader)

' Keep an element; move on to the second form
Dim kept
Set kept = form.FormElements(1)
Check "second form found without NewData", form.FindHTMLForm(), True
Check "second form: Name", form.Name, "login"
Check "second form: Method", form.Method, "POST"
Check "kept element survives the move", kept.Value, "xyz"
Check "second form: elements", form.FormElements.Count, 2
Set el = form.FormElements(2)
Check "radio group type", el.ElementType, "RADIO"
Check "radio buttons", el.Options.Count, 2
Check "second form Query", form.Query, "pw=secret&size=l"

' SetQuery POST
Set ctl = New HttpControl
Check "SetQuery POST result", form.SetQuery(ctl), True
Check "SetQuery POST URL", ctl.URL, "/login"
Check "SetQuery POST header", ctl.httpheader, "Accept: */*" & vbCrLf & _
  "Content-Type: application/x-www-form-urlencoded" & vbCrLf & _
  "Content-Length: 16" & vbCrLf & vbCrLf & "pw=secret&size=l"

' A control without httpheader: URL set, then False
Dim partial
Set partial = New UrlOnly
Check "POST to control without httpheader", form.SetQuery(partial), False
Check "URL written before the failure", partial.URL, "/login"
Dim nothingCtl
Set nothingCtl = Nothing
Check "SetQuery with Nothing", form.SetQuery(nothingCtl), False

' End of the page
Check "no third form", form.FindHTMLForm(), False
Check "RawFormData emptied", form.RawFormData, ""
Check "last form's Name kept", form.Name, "login"

' --- Puts ---
form.Method = "post"
Check "Method put keeps case", form.Method, "post"
form.Query = "x"
Check "Query put ignored", form.Query, "pw=secret&size=l"
form.RawFormData = "x"
Check "RawFormData put ignored", form.RawFormData, ""
form.Name = "a" & Chr(0) & "b"
Check "embedded NUL kept", Len(form.Name), 3
Check "embedded NUL content", form.Name, "a" & Chr(0) & "b"

' Set FormElements: shared collection; Nothing gives a fresh one
Set other = CreateObject("Pelmet.HTMLForm")
Set coll = other.FormElements
Set form.FormElements = coll
CheckTrue "Set FormElements keeps the collection", form.FormElements Is coll
Check "Query from an empty collection", form.Query, ""
Set form.FormElements = Nothing
CheckTrue "FormElements after Nothing is new", Not (form.FormElements Is coll)
Check "FormElements after Nothing is empty", form.FormElements.Count, 0

' --- Collection operations ---
Set coll = other.FormElements
other.FindHTMLForm page
Set coll = other.FormElements
Set el = coll(1)
coll.Add el, "first"
Check "Add appends", coll.Count, 4
CheckTrue "Item by key", coll("FIRST") Is el
coll.Add coll(3), "before2", 2
Check "Add Before", coll(2).Name, "color"
coll.Add coll(2), , , 4
Check "Add After", coll(5).Name, "color"
coll.Remove "before2"
Check "Remove by key", coll.Count, 5
coll.Remove 5
Check "Remove by index", coll.Count, 4
Check "Query after collection edits", other.Query, "q=a%20b&agree=TRUE&color=green&color=green"

' A client's option objects are read by name
Set el = coll(3)
Dim mine
Set mine = New ClientOption
mine.Selected = True
mine.Value = "mine"
el.Options(2).Selected = False
el.Options.Add mine
Check "foreign option read by name", other.Query, "q=a%20b&agree=TRUE&color=mine&color=mine"
CheckTrue "foreign member comes back as itself", el.Options(4) Is mine

' --- Errors ---
On Error Resume Next
Err.Clear
x = coll(99)
n = Err.Number : d = Err.Description
On Error GoTo 0
CheckError "index out of range", n, d, 9, "Subscript out of range"

On Error Resume Next
Err.Clear
x = coll("no such key")
n = Err.Number : d = Err.Description
On Error GoTo 0
CheckError "unknown key", n, d, 5, "Invalid procedure call or argument"

On Error Resume Next
Err.Clear
coll(1).Maxlength = "many"
n = Err.Number
On Error GoTo 0
Check "Maxlength from text: type mismatch", n, 13

On Error Resume Next
Err.Clear
coll(1).Maxlength = 1E20
n = Err.Number
On Error GoTo 0
Check "Maxlength too large: overflow", n, 6

On Error Resume Next
Err.Clear
x = form.NoSuchMember
n = Err.Number
On Error GoTo 0
Check "unknown member", n, 438

el.Options.Add 5
On Error Resume Next
Err.Clear
x = other.Query
n = Err.Number : d = Err.Description
On Error GoTo 0
' The number option is never reached: the list stops at the first selected.
Check "Query stops at the first selected option", x, "q=a%20b&agree=TRUE&color=mine&color=mine"
el.Multiple = True
On Error Resume Next
Err.Clear
x = other.Query
n = Err.Number : d = Err.Description
On Error GoTo 0
CheckError "option that is no object", n, d, 424, "Object required"

Set ctl = New HttpControl
Check "SetQuery turns a query error into False", other.SetQuery(ctl), False
CheckTrue "control untouched after a query error", IsEmpty(ctl.URL)

el.Options.Remove el.Options.Count
coll.Add "text"
On Error Resume Next
Err.Clear
x = other.Query
n = Err.Number : d = Err.Description
On Error GoTo 0
CheckError "FormElements member that is no element", n, d, 13, "Type mismatch"

On Error Resume Next
Err.Clear
x = form.FindHTMLForm(Null)
n = Err.Number
On Error GoTo 0
Check "NewData that is no text", n, 13

' Member names in any case; another class's member is no member of a form.
Set other = CreateObject("Pelmet.HTMLForm")
Check "member names in any case", other.FINDHTMLFORM(page) & ":" & other.name & ":" & other.formelements(1).VALUE, "True:search:a b"
On Error Resume Next
Err.Clear
x = other.Options
n = Err.Number
On Error GoTo 0
Check "an element's member on a form", n, 438

Report "forms.vbs"
