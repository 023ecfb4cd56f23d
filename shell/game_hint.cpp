#include "shell/game_hint.h"

#include "engine/game_tick.h"
#include "engine/kw_hint.h"

TGameHint* GameHint = nullptr;

TGameHint::TGameHint() : box_(std::make_unique<TKwHint>()) {
  // Darkening style: the box's inside dims the scene rather than covering it.
  box_->Style = 1;
}

TGameHint::~TGameHint() = default;

void TGameHint::SetHint(const void* owner, const std::string& text) {
  if (owner == owner_) {
    // A pending wait keeps its due tick: a mouse that keeps moving over the
    // same thing must not postpone the hint for ever.
    if (state_ == kPending) {
      text_ = text;
      return;
    }
    if (state_ == kShown && text == text_) {
      box_->Show();
      return;
    }
  } else {
    Clear();
  }
  owner_ = owner;
  text_ = text;
  state_ = kPending;
  dueTick_ = GameTick + kDelayTicks;
}

void TGameHint::Clear() {
  box_->SetHintText("");
  text_.clear();
  state_ = kCleared;
  dueTick_ = 0;
}

void TGameHint::Update(int32_t tick, TKwImage* target, int32_t mouseX, int32_t mouseY) {
  if (state_ == kPending) {
    if (dueTick_ >= tick) return;
    dueTick_ = tick;
    box_->SetHintText(text_);
    box_->Shown = true;
    state_ = kShown;
    return;
  }
  if (state_ == kShown && target) box_->Draw(target, mouseX + kMouseOffset, mouseY + kMouseOffset);
}

bool TGameHint::BoxVisible() const { return state_ == kShown && box_->Visible(); }
