// Runs the pelmet tool as a user would and checks what it prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_tool.hpp"

namespace {

using pelmet::testing_support::Fixture;
using pelmet::testing_support::RunTool;
using Result = pelmet::testing_support::ToolResult;

TEST(ToolTest, JsonDescribesEveryBlock) {
  const Result result = RunTool("--json " + Fixture("two_forms.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  const auto forms = nlohmann::json::parse(result.out).at("forms");
  ASSERT_EQ(forms.size(), 3u);

  const auto& search = forms[0];
  EXPECT_EQ(search["index"], 1);
  EXPECT_EQ(search["accepted"], true);
  EXPECT_EQ(search["name"], "search");
  EXPECT_EQ(search["method"], "GET");
  EXPECT_EQ(search["action"], "/find");
  EXPECT_EQ(search["raw"].get<std::string>().rfind("<form name=\"search\"", 0), 0u);
  const auto& elements = search["elements"];
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0], nlohmann::json::parse(R"({"type":"TEXT","name":"q","value":"pelmet",
      "maxlength":40,"checked":false,"multiple":false,"options":[]})"));
  EXPECT_EQ(elements[1]["type"], "SELECT");
  EXPECT_EQ(elements[1]["options"], nlohmann::json::parse(R"([
      {"selected":true,"value":"en","text":"English"},
      {"selected":false,"value":"Deutsch","text":"Deutsch"}])"));
  EXPECT_EQ(elements[2]["type"], "RADIO");
  EXPECT_EQ(elements[2]["options"][1], nlohmann::json::parse(R"({"selected":true,"value":"l","text":""})"));

  // Found but not accepted: no ACTION.
  EXPECT_EQ(forms[1]["accepted"], false);
  EXPECT_EQ(forms[1]["method"], "POST");
  EXPECT_EQ(forms[1]["elements"], nlohmann::json::array());

  const auto& login = forms[2]["elements"];
  ASSERT_EQ(login.size(), 3u);
  EXPECT_EQ(login[1]["checked"], true);
  EXPECT_EQ(login[2]["type"], "TEXTAREA");
  EXPECT_EQ(login[2]["value"], "hi");
}

TEST(ToolTest, ReadsStandardInputAndReplacesInvalidUtf8) {
  const Result result =
      RunTool("--json - < " + Fixture("latin1_action.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  const auto forms = nlohmann::json::parse(result.out).at("forms");
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]["action"], "/caf\xEF\xBF\xBD");
}

TEST(ToolTest, ReadableOutputListsControls) {
  const Result result = RunTool(Fixture("two_forms.html"));
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_NE(result.out.find("Form 1: name \"search\", method GET, action \"/find\""), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("Form 2 (not accepted)"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("(*) \"en\" \"English\""), std::string::npos) << result.out;
}

TEST(ToolTest, MissingFileIsOneLineErrorWithStatus2) {
  const Result result = RunTool(Fixture("does_not_exist.html"));
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out.rfind("pelmet: cannot read", 0), 0u) << result.out;
  EXPECT_EQ(result.out.find('\n'), result.out.size() - 1) << result.out;
}

TEST(ToolTest, PageWithoutFormsGivesEmptyList) {
  const Result result = RunTool("--json - < /dev/null");
  ASSERT_EQ(result.status, 0) << result.out;
  EXPECT_EQ(nlohmann::json::parse(result.out), nlohmann::json::parse(R"({"forms":[]})"));
}

}  // namespace
