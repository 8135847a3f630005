' The form walk timed from VBScript, the way a script author writes it.
'
'   cscript //nologo walk.vbs PAGE JOB ROUNDS
'
' The same jobs and output lines as walk.js: pelmet (For Each over FormElements
' and Options), regexp (the same job with RegExp) and calls.
Option Explicit

Dim pagePath, job, rounds
pagePath = WScript.Arguments(0)
job = WScript.Arguments(1)
rounds = 3
If WScript.Arguments.Count > 2 Then rounds = CInt(WScript.Arguments(2))

' Milliseconds since midnight.
Function Now_()
  Now_ = Timer * 1000
End Function

Function ReadPage(path)
  Dim fso, stream, text
  Set fso = CreateObject("Scripting.FileSystemObject")
  Set stream = fso.OpenTextFile(path, 1, False, -1)  ' for reading, Unicode; skips the byte-order mark
  text = ""
  Do While Not stream.AtEndOfStream
    text = text & stream.Read(1048576)  ' Join is missing in some hosts
  Loop
  stream.Close
  ReadPage = text
End Function

Function WalkPelmet(page)
  Dim forms, elements, options, units, form, found, element, kind, opt
  forms = 0 : elements = 0 : options = 0 : units = 0
  Set form = CreateObject("Pelmet.HTMLForm")
  found = form.FindHTMLForm(page)
  Do While found
    forms = forms + 1
    units = units + Len(form.Name) + Len(form.Action) + Len(form.Method)
    For Each element In form.FormElements
      kind = element.ElementType
      units = units + Len(kind) + Len(element.Name) + Len(element.Value)
      elements = elements + 1
      If kind = "SELECT" Or kind = "RADIO" Then
        For Each opt In element.Options
          units = units + Len(opt.Value) + Len(opt.Text)
          If opt.Selected Then units = units + 1
          options = options + 1
        Next
      End If
    Next
    units = units + Len(form.Query)
    found = form.FindHTMLForm()
  Loop
  WalkPelmet = Array(forms, elements, options, units)
End Function

' --- The same job with regular expressions ---------------------------------------

Function Pattern(text)
  Set Pattern = New RegExp
  Pattern.Pattern = text
  Pattern.IgnoreCase = True
  Pattern.Global = True
End Function

Function AttributePattern(name)
  Set AttributePattern = Pattern("\b" & name & "\s*=\s*(?:""([^""]*)""|'([^']*)'|([^\s>]+))")
  AttributePattern.Global = False
End Function

Dim formPattern, controlPattern, optionPattern, controlTypes
Dim nameAttribute, valueAttribute, typeAttribute, actionAttribute, methodAttribute
Dim checkedFlag, selectedFlag
Set formPattern = Pattern("<form\b([^>]*)>([\s\S]*?)</form\s*>")
Set controlPattern = Pattern("<input\b([^>]*)>|<select\b([^>]*)>([\s\S]*?)</select\s*>|<textarea\b([^>]*)>([\s\S]*?)</textarea\s*>")
Set optionPattern = Pattern("<option\b([^>]*)>([^<]*)")
Set controlTypes = Pattern("^(TEXT|PASSWORD|HIDDEN|CHECKBOX|RADIO)$")
Set nameAttribute = AttributePattern("name")
Set valueAttribute = AttributePattern("value")
Set typeAttribute = AttributePattern("type")
Set actionAttribute = AttributePattern("action")
Set methodAttribute = AttributePattern("method")
Set checkedFlag = Pattern("\bchecked\b")
Set selectedFlag = Pattern("\bselected\b")

' The value of the attribute `pattern` finds in `tag`, or "".
Function Attribute(tag, pattern)
  Dim matches, m
  Set matches = pattern.Execute(tag)
  Attribute = ""
  If matches.Count > 0 Then
    Set m = matches(0)
    Attribute = m.SubMatches(0) & m.SubMatches(1) & m.SubMatches(2)
  End If
End Function

' The characters that would break a query, escaped (Escape is missing in some hosts).
Function Encode(text)
  Encode = Replace(Replace(Replace(Replace(Replace(text, "%", "%25"), "&", "%26"), "=", "%3D"), "+", "%2B"), " ", "%20")
End Function

' Adds one name=value pair to a query.
Sub AddPair(query, name, value)
  query = query & "&" & Encode(name) & "=" & Encode(value)
End Sub

' Reads each control as it comes: radio buttons of one name count as one
' element whose buttons are its options, as the component reads them.
Function WalkRegExp(page)
  Dim forms, elements, options, units, f, c, o, tag, kind, radios, query, name, value, text, method, marked
  forms = 0 : elements = 0 : options = 0 : units = 0
  For Each f In formPattern.Execute(page)
    forms = forms + 1
    tag = f.SubMatches(0)
    method = UCase(Attribute(tag, methodAttribute))
    If method = "" Then method = "GET"
    units = units + Len(Attribute(tag, nameAttribute)) + Len(Attribute(tag, actionAttribute)) + Len(method)
    Set radios = CreateObject("Scripting.Dictionary")
    query = ""
    For Each c In controlPattern.Execute(f.SubMatches(1))
      kind = LCase(Mid(c.Value, 2, 1))
      If kind = "i" Then
        tag = c.SubMatches(0)
        kind = UCase(Attribute(tag, typeAttribute))
        If kind = "" Then kind = "TEXT"
        If controlTypes.Test(kind) Then
          name = Attribute(tag, nameAttribute)
          value = Attribute(tag, valueAttribute)
          marked = checkedFlag.Test(tag)
          If kind = "RADIO" Then
            If Not radios.Exists(name) Then
              radios.Add name, True
              elements = elements + 1
              units = units + Len(kind) + Len(name)
            End If
            options = options + 1
            units = units + Len(value)
            If marked Then
              units = units + 1
              AddPair query, name, value
            End If
          Else
            elements = elements + 1
            units = units + Len(kind) + Len(name) + Len(value)
            If kind <> "CHECKBOX" Or marked Then AddPair query, name, value
          End If
        End If
      ElseIf kind = "s" Then
        name = Attribute(c.SubMatches(1), nameAttribute)
        elements = elements + 1
        units = units + Len("SELECT") + Len(name)
        For Each o In optionPattern.Execute(c.SubMatches(2))
          text = o.SubMatches(1)
          value = Attribute(o.SubMatches(0), valueAttribute)
          If value = "" Then value = text
          options = options + 1
          units = units + Len(value) + Len(text)
          If selectedFlag.Test(o.SubMatches(0)) Then
            units = units + 1
            AddPair query, name, value
          End If
        Next
      Else
        name = Attribute(c.SubMatches(3), nameAttribute)
        value = c.SubMatches(4)
        elements = elements + 1
        units = units + Len("TEXTAREA") + Len(name) + Len(value)
        AddPair query, name, value
      End If
    Next
    units = units + Len(query)
  Next
  WalkRegExp = Array(forms, elements, options, units)
End Function

' --- Cost of one call ---------------------------------------------------------------

Const CALLS = 200000

Sub TimeCalls(page)
  Dim form, element, dictionary, i, x, start
  Set form = CreateObject("Pelmet.HTMLForm")
  form.FindHTMLForm page
  Set element = form.FormElements.Item(1)
  Set dictionary = CreateObject("Scripting.Dictionary")
  dictionary.Add "key", 1
  start = Now_()
  For i = 1 To CALLS : x = i : Next
  WScript.Echo "PERCALL empty " & FormatNumber((Now_() - start) * 1000 / CALLS, 3, True, False, False)
  start = Now_()
  For i = 1 To CALLS : x = element.Name : Next
  WScript.Echo "PERCALL propertyGet " & FormatNumber((Now_() - start) * 1000 / CALLS, 3, True, False, False)
  start = Now_()
  For i = 1 To CALLS : x = dictionary.Count : Next
  WScript.Echo "PERCALL dictionaryCount " & FormatNumber((Now_() - start) * 1000 / CALLS, 3, True, False, False)
End Sub

Dim page, r, start, counts
page = ReadPage(pagePath)
If job = "calls" Then
  For r = 1 To rounds
    TimeCalls page
  Next
ElseIf job = "pelmet" Or job = "regexp" Then
  For r = 1 To rounds
    start = Now_()
    If job = "pelmet" Then counts = WalkPelmet(page) Else counts = WalkRegExp(page)
    WScript.Echo "TIME " & job & " " & r & " " & Round(Now_() - start)
  Next
  WScript.Echo "COUNT " & job & " " & counts(0) & " " & counts(1) & " " & counts(2)
Else
  WScript.Echo "unknown job " & job
  WScript.Quit 2
End If
