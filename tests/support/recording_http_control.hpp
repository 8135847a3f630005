// An HTTP control that records every property put and can refuse some.
#pragma once

#include <map>
#include <new>
#include <utility>
#include <vector>

#include "pelmet/error.hpp"
#include "pelmet/http_control.hpp"

namespace pelmet::testing_support {

class RecordingHttpControl : public HttpControl {
 public:
  enum class Refusal { None, NoSuchProperty, BadValue, OutOfMemory };

  void PutProperty(TextView name, TextView value) override {
    const auto refusal = refusals.find(Text(name));
    if (refusal != refusals.end()) {
      switch (refusal->second) {
        case Refusal::None: break;
        case Refusal::NoSuchProperty: throw AutomationError::NoSuchMember();
        case Refusal::BadValue: throw AutomationError::InvalidProcedureCall();
        case Refusal::OutOfMemory: throw std::bad_alloc();
      }
    }
    puts.emplace_back(name, value);
    properties[Text(name)] = value;
  }

  std::map<Text, Refusal> refusals;
  std::vector<std::pair<Text, Text>> puts;  // in the order they arrived
  std::map<Text, Text> properties;          // what the control holds now
};

}  // namespace pelmet::testing_support
