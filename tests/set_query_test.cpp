// SetQuery: what reaches the caller's control for each method, and what a
// failure leaves behind.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pelmet/html_form.hpp"
#include "pelmet/http_request.hpp"
#include "support/form_fixtures.hpp"
#include "support/recording_http_control.hpp"

namespace pelmet {
namespace {

using testing_support::AddElement;
using testing_support::FakeForeignItem;
using testing_support::RecordingHttpControl;
using Refusal = RecordingHttpControl::Refusal;
using Puts = std::vector<std::pair<Text, Text>>;

class SetQuery : public testing::Test {
 protected:
  // A form whose query is exactly `query`, made of one hidden field.
  void UseForm(TextView method, TextView action, TextView encodedQuery) {
    form_ = MakeRef<HTMLForm>();
    form_->PutMethod(method);
    form_->PutAction(action);
    if (encodedQuery.empty()) return;
    const auto equals = encodedQuery.find(u'=');
    AddElement(*form_, u"HIDDEN", encodedQuery.substr(0, equals), encodedQuery.substr(equals + 1));
    ASSERT_EQ(form_->Query(), encodedQuery) << "the fixture must not need escapes";
  }
  void AddForeignElement() { form_->FormElements()->Add(MakeRef<FakeForeignItem>()); }

  Ref<HTMLForm> form_ = MakeRef<HTMLForm>();
  RecordingHttpControl control_;
};

Text Header(TextView contentLength, TextView body) {
  Text header = u"Accept: */*\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
  return header.append(contentLength).append(u"\r\n\r\n").append(body);
}

TEST_F(SetQuery, GetJoinsTheQueryToTheAction) {
  struct Row {
    std::u16string action, query, url;
  };
  const Row rows[] = {
      {u"/s", u"q=1", u"/s?q=1"},
      {u"/s", u"", u"/s?"},  // a plain Action always gets its "?"
      {u"", u"q=1", u"?q=1"},
      {u"", u"", u"?"},
      {u"/a&b", u"q=1", u"/a&b?q=1"},              // "&" alone does not start a query
      {u"/find?x=1", u"q=2", u"/find?x=1&q=2"},    // never a second "?"
      {u"/find?x=1", u"", u"/find?x=1"},
      {u"/find?", u"q=2", u"/find?q=2"},
      {u"/find?", u"", u"/find?"},
      {u"/find?x=1&", u"q=2", u"/find?x=1&q=2"},
      {u"/find?x=1&y", u"q=2", u"/find?x=1&y&q=2"},
      {u"?", u"q=2", u"?q=2"},
  };
  for (const Row& row : rows) {
    UseForm(u"GET", row.action, row.query);
    RecordingHttpControl control;
    EXPECT_EQ(form_->SetQuery(&control), kTrue);
    EXPECT_EQ(control.puts, (Puts{{u"URL", row.url}}))
        << std::string(row.action.begin(), row.action.end()) << " + "
        << std::string(row.query.begin(), row.query.end());
  }
}

TEST_F(SetQuery, PostWritesActionThenHeaderAndBodyToTheByte) {
  UseForm(u"POST", u"/login?next=%2F", u"q=1");
  EXPECT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.puts, (Puts{{u"URL", u"/login?next=%2F"},
                                 {u"httpheader",
                                  u"Accept: */*\r\n"
                                  u"Content-Type: application/x-www-form-urlencoded\r\n"
                                  u"Content-Length: 3\r\n"
                                  u"\r\n"
                                  u"q=1"}}));
}

TEST_F(SetQuery, PostContentLengthCountsTheEncodedQuery) {
  UseForm(u"POST", u"/p", u"");
  AddElement(*form_, u"TEXT", u"q", u"a b");
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.properties[u"httpheader"], Header(u"7", u"q=a%20b"));

  UseForm(u"POST", u"/p", u"");
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.properties[u"httpheader"], Header(u"0", u""));  // no body, nothing after

  const Text longValue(12343, u'x');
  UseForm(u"POST", u"/p", u"");
  AddElement(*form_, u"TEXT", u"v", longValue);
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.properties[u"httpheader"], Header(u"12345", u"v=" + longValue));
}

TEST_F(SetQuery, MethodIsUpperCasedAndComparedExactly) {
  const Text header = Header(u"3", u"q=1");
  const Puts get{{u"URL", u"/a?q=1"}};
  const Puts post{{u"URL", u"/a"}, {u"httpheader", header}};
  const Puts none;
  struct Row {
    std::u16string method;
    const Puts& puts;
  };
  const Row rows[] = {{u"GET", get},   {u"get", get},   {u"Get", get},    {u"POST", post},
                      {u"post", post}, {u"pOsT", post}, {u"", none},      {u"PUT", none},
                      {u" GET", none}, {u"POST ", none}, {u"GETS", none}, {u"HEAD", none}};
  for (const Row& row : rows) {
    UseForm(row.method, u"/a", u"q=1");
    RecordingHttpControl control;
    EXPECT_EQ(form_->SetQuery(&control), kTrue) << std::string(row.method.begin(), row.method.end());
    EXPECT_EQ(control.puts, row.puts) << std::string(row.method.begin(), row.method.end());
  }
}

TEST_F(SetQuery, LeavesTheFormAsItWas) {
  UseForm(u"post", u"/a?b", u"q=1");
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(form_->Method(), u"post");
  EXPECT_EQ(form_->Action(), u"/a?b");
  EXPECT_EQ(form_->Query(), u"q=1");
}

TEST_F(SetQuery, GetAfterPostLeavesTheOldHeaderOnTheControl) {
  UseForm(u"POST", u"/p", u"q=1");
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  form_->PutMethod(u"GET");
  ASSERT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.properties[u"URL"], u"/p?q=1");
  EXPECT_EQ(control_.properties[u"httpheader"], Header(u"3", u"q=1"));
}

// The failure table, row by row.

TEST_F(SetQuery, QueryThatCannotBeBuiltFailsBeforeAnyWriteWhateverTheMethod) {
  for (TextView method : {u"GET", u"POST", u"PUT", u""}) {
    UseForm(method, u"/a", u"q=1");
    AddForeignElement();
    RecordingHttpControl control;
    EXPECT_EQ(form_->SetQuery(&control), kFalse);
    EXPECT_TRUE(control.puts.empty());
  }
}

TEST_F(SetQuery, NoControlFailsWhenThereIsSomethingToWrite) {
  UseForm(u"GET", u"/a", u"q=1");
  EXPECT_EQ(form_->SetQuery(nullptr), kFalse);
  UseForm(u"POST", u"/a", u"q=1");
  EXPECT_EQ(form_->SetQuery(nullptr), kFalse);
  UseForm(u"PUT", u"/a", u"q=1");  // nothing is ever called on the control
  EXPECT_EQ(form_->SetQuery(nullptr), kTrue);
}

TEST_F(SetQuery, RefusedUrlFailsAndLeavesTheControlUntouched) {
  for (Refusal refusal : {Refusal::NoSuchProperty, Refusal::BadValue, Refusal::OutOfMemory}) {
    for (TextView method : {u"GET", u"POST"}) {
      UseForm(method, u"/a", u"q=1");
      RecordingHttpControl control;
      control.refusals[u"URL"] = refusal;
      EXPECT_EQ(form_->SetQuery(&control), kFalse);
      EXPECT_TRUE(control.puts.empty());
    }
  }
}

TEST_F(SetQuery, RefusedHeaderFailsAPostWithTheUrlAlreadySet) {
  for (Refusal refusal : {Refusal::NoSuchProperty, Refusal::BadValue, Refusal::OutOfMemory}) {
    UseForm(u"POST", u"/a", u"q=1");
    RecordingHttpControl control;
    control.refusals[u"httpheader"] = refusal;
    EXPECT_EQ(form_->SetQuery(&control), kFalse);
    EXPECT_EQ(control.puts, (Puts{{u"URL", u"/a"}}));
  }
}

TEST_F(SetQuery, GetNeedsNoHeaderProperty) {
  UseForm(u"GET", u"/a", u"q=1");
  control_.refusals[u"httpheader"] = Refusal::NoSuchProperty;
  EXPECT_EQ(form_->SetQuery(&control_), kTrue);
  EXPECT_EQ(control_.puts, (Puts{{u"URL", u"/a?q=1"}}));
}

// PrepareRequest, which SetQuery writes: the same query Query() reads, the
// same texts the control receives, and no query when there is none.

Puts PutsFor(const HttpRequest& request) {
  Puts puts;
  if (request.url) puts.emplace_back(u"URL", *request.url);
  if (request.header) puts.emplace_back(u"httpheader", *request.header);
  return puts;
}

TEST_F(SetQuery, PreparedRequestIsWhatTheControlReceives) {
  for (TextView method : {u"GET", u"POST", u"PUT"}) {
    UseForm(method, u"/a?b", u"");
    AddElement(*form_, u"TEXT", u"name", u"J\u00f6rg & co");
    testing_support::AddCheckbox(*form_, u"news", kTrue);
    testing_support::AddChoices(*form_, u"SELECT", u"size", {{u"S", false}, {u"L", true}});
    AddElement(*form_, u"SUBMIT", u"go", u"Go");
    RecordingHttpControl plain;
    const HttpRequest request = PrepareRequest(*form_);
    EXPECT_EQ(form_->SetQuery(&plain), kTrue);
    EXPECT_EQ(request.query, form_->Query());
    EXPECT_EQ(request.query, u"name=J%C3%B6rg%20%26%20co&news=TRUE&size=L");
    EXPECT_EQ(PutsFor(request), plain.puts);
  }
}

// The request's parts, which clients that send it themselves take, say
// what its texts say: the method, the header lines in order, the body.
TEST_F(SetQuery, PreparedRequestPartsMakeItsTexts) {
  struct Row {
    TextView method;
    TextView expectedMethod;
  };
  for (const Row row : {Row{u"post", u"POST"}, Row{u"Get", u"GET"}, Row{u"PUT", u""}}) {
    UseForm(row.method, u"/a", u"");
    AddElement(*form_, u"TEXT", u"q", u"a b");
    const HttpRequest request = PrepareRequest(*form_);
    EXPECT_EQ(request.method, row.expectedMethod);
    if (request.method != u"POST") {
      EXPECT_TRUE(request.headerLines.empty());
      EXPECT_TRUE(request.body.empty());
      EXPECT_FALSE(request.header);
      continue;
    }
    EXPECT_EQ(request.body, u"q=a%20b");
    ASSERT_EQ(request.headerLines.size(), 3u);
    EXPECT_EQ(request.headerLines[2].name, u"Content-Length");
    EXPECT_EQ(request.headerLines[2].value, u"7");
    Text joined;
    for (const HttpHeaderLine& line : request.headerLines) joined += line.name + u": " + line.value + u"\r\n";
    ASSERT_TRUE(request.header);
    EXPECT_EQ(*request.header, joined + u"\r\n" + request.body);
  }
}

TEST_F(SetQuery, PreparedRequestNeedsNoControl) {
  UseForm(u"GET", u"/a", u"q=1");
  control_.refusals[u"URL"] = Refusal::BadValue;
  EXPECT_EQ(form_->SetQuery(&control_), kFalse);
  EXPECT_EQ(form_->SetQuery(nullptr), kFalse);
  const HttpRequest request = PrepareRequest(*form_);
  EXPECT_EQ(request.query, u"q=1");
  EXPECT_EQ(PutsFor(request), (Puts{{u"URL", u"/a?q=1"}}));
}

TEST_F(SetQuery, NoRequestWhenTheQueryCannotBeBuilt) {
  UseForm(u"GET", u"/a", u"q=1");
  AddForeignElement();
  EXPECT_EQ(testing_support::ErrorNumberOf([&] { PrepareRequest(*form_); }), 13);
  EXPECT_EQ(form_->SetQuery(&control_), kFalse);
  EXPECT_TRUE(control_.puts.empty());
}

}  // namespace
}  // namespace pelmet
