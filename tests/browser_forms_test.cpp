// Forms read and sent as a browser reads and sends them: which form owns
// which control, the values an untouched page holds, and the request each
// submission makes.
#include "pelmet/browser_forms.hpp"

#include <gtest/gtest.h>

#include <string>

#include "text_literals.hpp"

namespace pelmet {
namespace {

std::string Narrowed(const Text& text) {
  std::string out;
  for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string BodyText(const BrowserRequest& request) {
  std::string body;
  for (const BodyPiece& piece : request.body) body += piece.filePath.empty() ? piece.bytes : "<" + piece.filePath + ">";
  return body;
}

// "METHOD URL" and, for a POST, " | Content-Type | body".
std::string RequestOf(TextView page, std::size_t formIndex = 0, int submitterIndex = -1,
                      const char* encoding = "utf-8") {
  const BrowserPage read = ReadBrowserPage(page);
  if (formIndex >= read.forms.size()) return "no form " + std::to_string(formIndex);
  const BrowserForm& form = read.forms[formIndex];
  BrowserSubmission submission;
  if (submitterIndex >= 0) {
    int seen = -1;
    for (const BrowserControl& control : form.controls)
      if (control.IsSubmitButton() && ++seen == submitterIndex) submission.submitter = &control;
    if (!submission.submitter) return "no submit button " + std::to_string(submitterIndex);
  }
  const BrowserRequest request =
      PrepareBrowserRequest(read, form, submission, u"http://h/dir/page?old=1", *CharsetByLabel(encoding), "B");
  std::string shown = request.method + " " + Narrowed(request.url);
  if (request.method == "POST") shown += " | " + request.contentType + " | " + BodyText(request);
  return shown;
}

const struct Case {
  const char* what;
  const char16_t* page;
  const char* expected;
  int submitter = -1;
  std::size_t form = 0;
} kCases[] = {
    {"a login page", u"<form method=post action=/login><input type=email name=user value=' a@b.c '>"
                     u"<input type='hidden' name=csrf value='t 1'><input type=password name=pw>"
                     u"<select name=lang><option>en<option selected=\"selected\">de</select></form>",
     "POST http://h/login | application/x-www-form-urlencoded | user=a%40b.c&csrf=t+1&pw=&lang=de"},
    {"no action: the page itself, its query replaced", u"<form><input name=q value='a b'></form>",
     "GET http://h/dir/page?q=a+b"},
    {"a GET action's query is replaced", u"<form action='x?keep=no#frag'><input name=q value=1></form>",
     "GET http://h/dir/x?q=1"},
    {"checkboxes: checked ones, their value or on", u"<form><input type=checkbox name=c value=1 checked>"
                                                   u"<input type=checkbox name=c value=2><input type=checkbox name=d checked></form>",
     "GET http://h/dir/page?c=1&d=on"},
    {"the last checked radio of a group", u"<form><input type=radio name=r value=a checked>"
                                         u"<input type=radio name=r value=b checked><input type=radio name=s value=c></form>",
     "GET http://h/dir/page?r=b"},
    {"an untouched select sends its first option", u"<form><select name=s><option value=''>---<option>x</select></form>",
     "GET http://h/dir/page?s="},
    {"but not a disabled one", u"<form><select name=s><option disabled>a<option>b</select></form>",
     "GET http://h/dir/page?s=b"},
    {"a list box with none selected sends nothing", u"<form><select name=s size=3><option>a</select></form>",
     "GET http://h/dir/page?"},
    {"select multiple", u"<form><select name=m multiple><option selected>a<option>b<option selected>c</select></form>",
     "GET http://h/dir/page?m=a&m=c"},
    {"option text stripped and collapsed", u"<form><select name=s><option>  a \n b  </select></form>",
     "GET http://h/dir/page?s=a+b"},
    {"textarea text, its first newline dropped", u"<form><textarea name=t>\nx &amp; &#x2713;\ny</textarea></form>",
     "GET http://h/dir/page?t=x+%26+%E2%9C%93%0D%0Ay"},
    {"no submit button sent unless pressed", u"<form><input name=a value=1><button name=b value=2>B</button></form>",
     "GET http://h/dir/page?a=1"},
    {"the pressed button", u"<form><input name=a value=1><button name=b value=2>B</button>"
                           u"<input type=submit name=c value=3></form>",
     "GET http://h/dir/page?a=1&c=3", 1},
    {"formaction, formmethod, formenctype", u"<form action=/a><input name=a value='1 2'>"
                                            u"<button formaction=/b formmethod=post formenctype=text/plain>B</button></form>",
     "POST http://h/b | text/plain | a=1 2\r\n", 0},
    {"disabled controls and fieldsets", u"<form><input name=a disabled value=1><fieldset disabled>"
                                        u"<legend><input name=b value=2></legend><input name=c value=3></fieldset></form>",
     "GET http://h/dir/page?b=2"},
    {"no name, no entry", u"<form><input value=1><input name='' value=2></form>", "GET http://h/dir/page?"},
    {"the form attribute", u"<input name=before form=f value=1><form id=f><input name=in value=2></form>"
                           u"<input name=after form=f value=3><input name=other form=nope value=4>",
     "GET http://h/dir/page?before=1&in=2&after=3"},
    {"a nested form tag is ignored", u"<form action=/outer><form action=/inner><input name=a value=1></form>"
                                     u"<input name=b value=2>",
     "GET http://h/outer?a=1"},
    {"a control after a stray end tag of another element stays", u"<form><div></span><input name=a value=1></div></form>",
     "GET http://h/dir/page?a=1"},
    {"template contents are not the page's", u"<form><template><input name=t value=1></template><input name=a value=2></form>",
     "GET http://h/dir/page?a=2"},
    {"a form in a table keeps the controls after it", u"<table><form><tr><td><input name=a value=1></td></tr></form></table>",
     "GET http://h/dir/page?a=1"},
    {"an image button sends its point", u"<form><input type=image name=i src=x.png><input name=a value=1></form>",
     "GET http://h/dir/page?i.x=0&i.y=0&a=1", 0},
    {"_charset_ and dirname", u"<form><input type=hidden name=_charset_><input name=t value=x dirname=t.dir></form>",
     "GET http://h/dir/page?_charset_=UTF-8&t=x&t.dir=ltr"},
    {"multipart", u"<form method=post enctype=multipart/form-data><input name=a value=1><input type=file name=f></form>",
     "POST http://h/dir/page?old=1 | multipart/form-data; boundary=B | --B\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n"
     "--B\r\nContent-Disposition: form-data; name=\"f\"; filename=\"\"\r\nContent-Type: application/octet-stream\r\n\r\n\r\n"
     "--B--\r\n"},
    {"a base element moves relative actions", u"<base href='http://other/x/'><form action=y><input name=a value=1></form>",
     "GET http://other/x/y?a=1"},
    {"an svg input is no control", u"<form><svg><input name=a value=1></svg><input name=b value=2></form>",
     "GET http://h/dir/page?b=2"},
    {"the second form", u"<form action=/1></form><form action=/2><input name=a value=1></form>",
     "GET http://h/2?a=1", -1, 1},
    {"a submit button without a value sends its label", u"<form><input type=submit name=s></form>",
     "GET http://h/dir/page?s=Submit", 0},
    {"an action as browsers parse URLs", u"<form action=' /a b\\c/../d?q=\u00E9 x\n#f' method=post></form>",
     "POST http://h/a%20b/d?q=%C3%A9%20x | application/x-www-form-urlencoded | "},
    {"the default port dropped", u"<form action='HTTP://Example.COM:80'></form>", "GET http://example.com/?"},
    {"a colon in a relative action's first segment", u"<form action='h_t:x'></form>", "GET http://h/dir/h_t:x?"},
    {"method dialog sends nothing", u"<form method=dialog><input name=a></form>", " "},
};

TEST(BrowserForms, RequestsAsBrowsersSendThem) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RequestOf(c.page, c.form, c.submitter), c.expected);
  }
}

TEST(BrowserForms, CharactersTheEncodingCannotHoldAreSentAsReferences) {
  EXPECT_EQ(RequestOf(u"<form><input name=q value='\u0416\u00E9'></form>", 0, -1, "windows-1251"),
            "GET http://h/dir/page?q=%C6%26%23233%3B");
  // accept-charset names the encoding; UTF-16 sends UTF-8.
  EXPECT_EQ(RequestOf(u"<form accept-charset='x-nothing, koi8-r'><input name=q value='\u0416'></form>"),
            "GET http://h/dir/page?q=%F6");
  EXPECT_EQ(RequestOf(u"<form><input name=q value='\u00E9'></form>", 0, -1, "utf-16le"), "GET http://h/dir/page?q=%C3%A9");
}

TEST(BrowserForms, TheDefaultButtonIsTheFirstSubmitButton) {
  const BrowserPage page = ReadBrowserPage(
      u"<form><input type=reset><button type=button>x</button><input name=t><button name=go>Go</button>"
      u"<input type=submit name=second></form><form><input name=only></form>");
  ASSERT_EQ(page.forms.size(), 2u);
  ASSERT_NE(page.forms[0].DefaultButton(), nullptr);
  EXPECT_EQ(page.forms[0].DefaultButton()->name, u"go");
  EXPECT_EQ(page.forms[1].DefaultButton(), nullptr);
  // A select's first button child shows its list: no default button.
  EXPECT_EQ(ReadBrowserPage(u"<form><select><button name=b>x</button></select></form>").forms[0].DefaultButton(), nullptr);
  const BrowserPage deeper = ReadBrowserPage(u"<form><select><div><button name=b>x</button></div></select></form>");
  ASSERT_NE(deeper.forms[0].DefaultButton(), nullptr);
  EXPECT_TRUE(page.forms[1].controls[0].BlocksImplicitSubmission());
}

// Entries hold scalar values: a lone surrogate in a value is U+FFFD.
TEST(BrowserForms, EntriesHoldScalarValues) {
  const BrowserPage page = ReadBrowserPage(Text(u"<form><input name=a value='x") + u'\xD800' + u"'></form>");
  ASSERT_EQ(page.forms.size(), 1u);
  const std::vector<FormEntry> entries = ConstructEntryList(page.forms[0], {}, *CharsetByLabel("utf-8"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].value, u"x\uFFFD");
}

TEST(BrowserForms, ControlsAsTheyAreRead) {
  const BrowserPage page = ReadBrowserPage(
      u"<form id=f name=n><input type=NUMBER name=a value=x><input name=b value='a\nb'>"
      u"<datalist><input name=d></datalist><select name=s><optgroup disabled><option>o</optgroup></select></form>");
  ASSERT_EQ(page.forms.size(), 1u);
  const BrowserForm& form = page.forms[0];
  EXPECT_EQ(form.id, u"f");
  EXPECT_EQ(form.name, u"n");
  ASSERT_EQ(form.controls.size(), 4u);
  EXPECT_EQ(form.controls[0].type, u"number");
  EXPECT_EQ(form.controls[0].value, u"");
  EXPECT_EQ(form.controls[1].value, u"ab");
  EXPECT_TRUE(form.controls[2].inDatalist);
  ASSERT_EQ(form.controls[3].options.size(), 1u);
  EXPECT_TRUE(form.controls[3].options[0].disabled);
  EXPECT_FALSE(form.controls[3].options[0].selected);  // no enabled option to select
}

}  // namespace
}  // namespace pelmet
