// The tool's HTTP control: keeps what SetQuery writes so it can be shown.
#pragma once

#include <optional>

#include "pelmet/error.hpp"
#include "pelmet/http_control.hpp"

namespace pelmet::tool {

class RecordingHttpControl : public HttpControl {
 public:
  void PutProperty(TextView name, TextView value) override {
    if (name == u"URL") {
      url = value;
    } else if (name == u"httpheader") {
      header = value;
    } else {
      throw AutomationError::NoSuchMember();
    }
  }

  std::optional<Text> url;     // empty when never written
  std::optional<Text> header;
};

}  // namespace pelmet::tool
