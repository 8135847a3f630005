// The caller's HTTP control: any automation object, written by property name.
#pragma once

#include "com/com_ptr.hpp"
#include "pelmet/http_control.hpp"

namespace pelmet::dll {

class DispatchControl final : public HttpControl {
 public:
  explicit DispatchControl(IDispatch* control) noexcept : control_(control) {}
  void PutProperty(TextView name, TextView value) override;

 private:
  ComPtr<IDispatch> control_;
};

}  // namespace pelmet::dll
