' The checks of the VBScript suites and their report, shared by forms.vbs,
' hostile.vbs, web.vbs and web_hostile.vbs. Windows Script Host would join
' them in a .wsf job; Wine's cscript runs no .wsf, so scripts/test_dll.sh
' runs this file and a suite as one script, this file first: its
' Option Explicit, which must come first, holds for the suite too.
' Each check prints "ok - <name>" or "not ok - <name>: <detail>"; Report
' prints the last line, "REPORT <suite> checks=N failures=M".
Option Explicit

Dim checks, failures
checks = 0
failures = 0

' Counts one check and prints its line; the detail follows a failure.
Sub CheckThat(name, passed, detail)
  checks = checks + 1
  If passed Then
    WScript.Echo "ok - " & name
  Else
    failures = failures + 1
    WScript.Echo "not ok - " & name & ": " & detail
  End If
End Sub

' Integers of any width compare by value; everything else by type and value.
Function IsWholeNumber(v)
  Select Case VarType(v)
    Case vbInteger, vbLong, vbByte
      IsWholeNumber = True
    Case Else
      IsWholeNumber = False
  End Select
End Function

Function SameValue(actual, expected)
  SameValue = False
  If VarType(actual) = VarType(expected) Or (IsWholeNumber(actual) And IsWholeNumber(expected)) Then
    If actual = expected Then SameValue = True
  End If
End Function

' The detail is made only for a failure: a value that has no text form
' (an object without a default member) can only be compared.
Sub Check(name, actual, expected)
  If SameValue(actual, expected) Then
    CheckThat name, True, ""
  Else
    CheckThat name, False, "got [" & actual & "] (" & TypeName(actual) & "), expected [" & expected & "] (" & TypeName(expected) & ")"
  End If
End Sub

Sub CheckTrue(name, condition)
  Check name, CBool(condition), True
End Sub

' An automation error's number and description, as two checks.
Sub CheckError(name, number, description, expectedNumber, expectedDescription)
  Check name & " (number)", number, expectedNumber
  Check name & " (description)", description, expectedDescription
End Sub

Sub Report(suite)
  WScript.Echo "REPORT " & suite & " checks=" & checks & " failures=" & failures
End Sub

' ---------------------------------------------------------------------------
