// A window host for tests of game windows without a main form: records what
// the windows ask of it and answers the display queries as the plain 800x600
// window does. Installed for its lifetime.
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/kw_form_host.h"

class ScopedFakeFormHost : public TKwFormHost {
 public:
  ScopedFakeFormHost() : previous_(KwFormHost()) { SetKwFormHost(this); }
  ~ScopedFakeFormHost() override { SetKwFormHost(previous_); }
  ScopedFakeFormHost(const ScopedFakeFormHost&) = delete;
  ScopedFakeFormHost& operator=(const ScopedFakeFormHost&) = delete;

  int AddKwForm(platform::Form* form, TKwForm*) override {
    forms.push_back(form);
    return static_cast<int>(forms.size()) - 1;
  }
  void RemoveKwForm(platform::Form* form, TKwForm*) override {
    forms.erase(std::remove(forms.begin(), forms.end(), form), forms.end());
  }
  void BringKwFormToFront(platform::Form* form, TKwForm*) override { raised.push_back(form); }
  void PlaceForm(platform::Form* form, int kind) override { placed.emplace_back(form, kind); }
  void StartFormDrag(platform::Form* form, int, int) override { dragged = form; }
  void EndFormDrag() override { dragged = nullptr; }
  int GetDisplayMode() const override { return 0; }
  bool IsScaledMode() const override { return false; }
  int ClientW() const override { return 800; }
  int ClientH() const override { return 600; }
  void ScalePoint(int&, int&) const override {}
  void SurfaceRectToClient(int&, int&, int&, int&) const override {}
  int PlayViewWidth() const override { return 800; }

  std::vector<platform::Form*> forms;   // registered, in order
  std::vector<platform::Form*> raised;  // every raise asked for
  std::vector<std::pair<platform::Form*, int>> placed;  // every placement asked for
  platform::Form* dragged = nullptr;

 private:
  TKwFormHost* previous_;
};
