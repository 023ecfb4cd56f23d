// A label whose painting is handed to its owner: when asked to paint it
// calls OnPaint (when set) and never draws its caption. The main form lays
// one over the whole play area to receive the play-area mouse events.
#pragma once
#include "platform/forms.h"

class TPaintLabel : public platform::Control {
 public:
  explicit TPaintLabel(platform::Component* owner) : platform::Control(owner) {}

  // The system's paint request.
  void Paint() {
    if (OnPaint) OnPaint(this);
  }

  platform::NotifyEvent OnPaint;
};
