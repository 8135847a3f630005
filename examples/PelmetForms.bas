Attribute VB_Name = "PelmetForms"
' Pelmet.HTMLForm and Pelmet.WebClient from VBA (Excel, Word, Access,
' Outlook): in the VBA editor, File > Import File... this module, then run
' ListForms; it prints to the Immediate window (Ctrl+G). For example:
'     Dim web As Object: Set web = CreateObject("Pelmet.WebClient")
'     Debug.Print LogIn(web, "https://example.org/login", "ann", "secret")
' Late binding, no reference needed. For early binding add a reference to
' "Halyard HTML Form Object" and declare Dim form As New Pelmet.HTMLForm.
Option Explicit

' Prints every form of a page file with its query.
Public Sub ListForms(Optional ByVal path As String)
    Dim form As Object, found As Boolean
    If path = "" Then path = InputBox("Page file to read, for example sample.html:", "Pelmet")
    If path = "" Then Exit Sub
    Set form = CreateObject("Pelmet.HTMLForm")
    found = form.FindHTMLForm(ReadFile(path))
    ' A block that is not a complete form gives False but leaves its text in
    ' RawFormData; the walk is over when both are empty.
    Do While found Or form.RawFormData <> ""
        If found Then
            Debug.Print "Form """ & form.Name & """: " & form.Method & " " & form.Action
            Debug.Print "  Query: " & form.Query
        Else
            Debug.Print "(passed over a form block without ACTION or closing tag)"
        End If
        found = form.FindHTMLForm()     ' no argument: the next form of the same page
    Loop
End Sub

' Fills the form named "login" of a page and prepares its request on your
' HTTP object: any object with writable URL and httpheader properties.
' Returns False when the page has no such form.
Public Function FillAndSubmit(ByVal pageText As String, ByVal http As Object) As Boolean
    Dim form As Object, element As Object, found As Boolean
    Set form = CreateObject("Pelmet.HTMLForm")
    found = form.FindHTMLForm(pageText)
    Do While Not (found And form.Name = "login")
        If Not found And form.RawFormData = "" Then Exit Function
        found = form.FindHTMLForm()
    Loop
    For Each element In form.FormElements
        Select Case element.Name
            Case "user": element.Value = "ann"
            Case "remember": element.Checked = True
        End Select
    Next
    Debug.Print form.Query
    ' Sets http.URL, and for POST http.httpheader (headers and body);
    ' send the request with http afterwards.
    FillAndSubmit = form.SetQuery(http)
End Function

' Logs in with Pelmet.WebClient: fetches the page at url, fills its first form
' that has a password field and submits it. Returns the page the server
' answered with; web.Status and web.URL tell where the session went, and the
' same web object carries the session cookie to later requests.
Public Function LogIn(ByVal web As Object, ByVal url As String, ByVal user As String, _
                      ByVal password As String) As String
    Dim form As Object, element As Object, found As Boolean, hasPassword As Boolean
    Set form = CreateObject("Pelmet.HTMLForm")
    found = form.FindHTMLForm(web.Get(url))
    Do While found Or form.RawFormData <> ""
        If found Then
            hasPassword = False
            For Each element In form.FormElements
                If element.ElementType = "PASSWORD" Then hasPassword = True
            Next
            If hasPassword Then Exit Do
        End If
        found = form.FindHTMLForm()
    Loop
    If Not found Then Err.Raise 5, "LogIn", "No login form on " & web.URL
    For Each element In form.FormElements
        Select Case element.ElementType
            Case "TEXT": element.Value = user
            Case "PASSWORD": element.Value = password
        End Select
    Next
    LogIn = web.Submit(form)
End Function

Private Function ReadFile(ByVal path As String) As String
    Dim file As Integer
    file = FreeFile
    Open path For Binary Access Read As #file
    ReadFile = Space$(LOF(file))
    Get #file, , ReadFile
    Close #file
End Function
