// Message boxes recorded instead of shown, for tests: while a recorder is
// alive every box goes to it.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/message_box.h"

namespace platform {

struct RecordedMessageBox {
  std::string caption;
  std::string text;  // exactly as given
  MessageBoxIcon icon;
};

class ScopedMessageBoxRecorder final : public MessageBoxCatcher {
 public:
  ScopedMessageBoxRecorder() : previous_(SetMessageBoxCatcher(this)) {}
  ~ScopedMessageBoxRecorder() override { SetMessageBoxCatcher(previous_); }
  ScopedMessageBoxRecorder(const ScopedMessageBoxRecorder&) = delete;
  ScopedMessageBoxRecorder& operator=(const ScopedMessageBoxRecorder&) = delete;

  void Catch(std::string_view caption, std::string_view text, MessageBoxIcon icon) override {
    boxes_.push_back({std::string(caption), std::string(text), icon});
  }
  const std::vector<RecordedMessageBox>& boxes() const { return boxes_; }

 private:
  MessageBoxCatcher* previous_;
  std::vector<RecordedMessageBox> boxes_;
};

}  // namespace platform
