// The one kind of error the core raises: an automation error with its
// number and description, as a script client sees it.
#pragma once

#include <stdexcept>
#include <string>

namespace pelmet {

class AutomationError : public std::runtime_error {
 public:
  AutomationError(int number, const char* description)
      : std::runtime_error(description), number_(number) {}
  int Number() const noexcept { return number_; }

  static AutomationError InvalidProcedureCall() { return {5, "Invalid procedure call or argument"}; }
  static AutomationError Overflow() { return {6, "Overflow"}; }
  static AutomationError SubscriptOutOfRange() { return {9, "Subscript out of range"}; }
  static AutomationError TypeMismatch() { return {13, "Type mismatch"}; }
  static AutomationError ObjectVariableNotSet() {
    return {91, "Object variable or With block variable not set"};
  }
  static AutomationError ObjectRequired() { return {424, "Object required"}; }
  static AutomationError DuplicateKey() {
    return {457, "This key is already associated with an element of this collection"};
  }
  static AutomationError NoSuchMember() {
    return {438, "Object doesn't support this property or method"};
  }

 private:
  int number_;
};

}  // namespace pelmet
