/*
 * Exercises the form toolkit: focus and activation, key routing, ownership, hit testing, the
 * layout builder and dragging. The active form and the focused control are state shared by the
 * whole process, so the focus tests read them through State() and the fixture clears them at the
 * end. Event handlers write to a common log, which lets a test check both which events fired and
 * in what order.
 */
#include "platform/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/form_layout.h"

namespace platform {
namespace {

// A focus-taking control (an edit box stand-in) that logs enter/exit/keys.
class Field : public Control {
 public:
  explicit Field(Component* owner) : Control(owner) { SetFocusable(true); }
};

// Shared by all traced controls; it must be cleared before a step whose events are compared.
std::vector<std::string> g_log;

// The handlers read the name when they fire, not when they are attached, so a later rename would
// show in the log.
void Trace(Control* c) {
  c->OnEnter = [](Control* s) { g_log.push_back("enter " + s->Name); };
  c->OnExit = [](Control* s) { g_log.push_back("exit " + s->Name); };
  c->OnKeyDown = [](Control* s, uint16_t& k, ShiftState) {
    g_log.push_back("key " + s->Name + " " + std::to_string(k));
  };
}

// Two visible forms side by side, neither of them active at the start. The bare pointers are
// controls owned by the forms and must not be used after their form is gone.
struct TwoForms : ::testing::Test {
  Form a, b;
  Field *a1, *a2, *b1;
  Control* aLabel;
  Control* panelA;
  Field* inPanel;

  void SetUp() override {
    g_log.clear();
    Layout la(a, "A", 0, 0, 200, 200);
    a1 = la.Add<Field>("a1", 0, 0, 50, 20);
    a2 = la.Add<Field>("a2", 0, 30, 50, 20);
    aLabel = la.Add<Control>("aLabel", 0, 60, 50, 20);
    auto* panel = la.Add<WinControl>("panelA", 100, 0, 100, 100);
    panelA = panel;
    // In(panel) makes the panel the parent, so this field's position counts from the panel's
    // corner.
    inPanel = la.In(panel).Add<Field>("inPanel", 0, 0, 50, 20);
    la.Done();
    Layout lb(b, "B", 300, 0, 200, 200);
    b1 = lb.Add<Field>("b1", 0, 0, 50, 20);
    lb.Done();
    // The label and the panel are left untraced, so they add nothing to the log.
    for (Control* c : {static_cast<Control*>(&a), static_cast<Control*>(&b),
                       static_cast<Control*>(a1), static_cast<Control*>(a2),
                       static_cast<Control*>(b1), static_cast<Control*>(inPanel)})
      Trace(c);
    a.Show();
    b.Show();
  }
  // The forms are destroyed after TearDown, so the active form is dropped while both still exist.
  void TearDown() override { ActivateForm(nullptr); }

  // Gives "form/control", with "-" for none. A focused control with an empty name leaves nothing
  // after the slash.
  std::string State() const {
    std::string s = ActiveForm() ? ActiveForm()->Name : "-";
    s += "/";
    s += FocusedControl() ? FocusedControl()->Name : "-";
    return s;
  }
};

// The focus rule as a table: each row is one step from the previous state,
// with the state it leads to and the enter/exit events it fires in order.
TEST_F(TwoForms, FocusRuleStateTable) {
  struct Step {
    const char* what;
    std::function<void(TwoForms&)> act;
    const char* state;
    std::vector<std::string> events;
  };
  // Each row depends on the state left by the one before, so rows cannot be moved or run alone. A
  // press moves focus only to a control able to take it and does not activate another form;
  // SetFocus does activate the control's form. A form remembers its focused control while inactive
  // or hidden, but forgets one that was itself hidden or disabled.
  const std::vector<Step> steps = {
      {"nothing active", [](TwoForms&) {}, "-/-", {}},
      {"SetFocus a1", [](TwoForms& t) { t.a1->SetFocus(); }, "A/a1", {"enter a1"}},
      {"press a2 (focusable)", [](TwoForms& t) { PressFocus(t.a2); }, "A/a2", {"exit a1", "enter a2"}},
      {"press label keeps focus", [](TwoForms& t) { PressFocus(t.aLabel); }, "A/a2", {}},
      {"press form B background keeps focus", [](TwoForms& t) { PressFocus(&t.b); }, "A/a2", {}},
      {"activate B on purpose", [](TwoForms& t) { ActivateForm(&t.b); }, "B/-", {"exit a2"}},
      {"activate A again restores a2", [](TwoForms& t) { ActivateForm(&t.a); }, "A/a2", {"enter a2"}},
      {"press disabled focusable", [](TwoForms& t) { t.a1->SetEnabled(false); PressFocus(t.a1); t.a1->SetEnabled(true); }, "A/a2", {}},
      {"hide focused a2", [](TwoForms& t) { t.a2->Hide(); }, "A/-", {"exit a2"}},
      {"hidden control cannot take focus", [](TwoForms& t) { t.a2->SetFocus(); }, "A/-", {}},
      {"focus inside panel", [](TwoForms& t) { t.inPanel->SetFocus(); }, "A/inPanel", {"enter inPanel"}},
      {"hide parent panel", [](TwoForms& t) { t.panelA->Hide(); }, "A/-", {"exit inPanel"}},
      {"SetFocus b1", [](TwoForms& t) { t.b1->SetFocus(); }, "B/b1", {"enter b1"}},
      {"a1 into A, B loses it", [](TwoForms& t) { t.a1->SetFocus(); }, "A/a1", {"exit b1", "enter a1"}},
      {"hide active form A: back to B's b1", [](TwoForms& t) { t.a.Hide(); }, "B/b1", {"exit a1", "enter b1"}},
      {"disable b1", [](TwoForms& t) { t.b1->SetEnabled(false); }, "B/-", {"exit b1"}},
      {"hide B: no visible form left", [](TwoForms& t) { t.b.Hide(); }, "-/-", {}},
      {"show A and activate it: a1 remembered", [](TwoForms& t) { t.a.Show(); ActivateForm(&t.a); }, "A/a1", {"enter a1"}},
  };
  for (const Step& s : steps) {
    g_log.clear();
    s.act(*this);
    EXPECT_EQ(State(), s.state) << s.what;
    EXPECT_EQ(g_log, s.events) << s.what;
  }
}

TEST_F(TwoForms, KeysGoToFocusedControlElseActiveFormElseNowhere) {
  // Showing a form does not activate it, so this key has no receiver.
  DispatchKeyDown(13, 0);
  EXPECT_TRUE(g_log.empty());
  std::string formKey;
  b.OnKeyDown = [&](Control* s, uint16_t& k, ShiftState) { formKey = s->Name + std::to_string(k); };
  ActivateForm(&b);
  DispatchKeyDown(27, 0);
  EXPECT_EQ(formKey, "B27");
  a1->SetFocus();
  // Drops the "enter a1" entry so that only the key is compared. Form A is traced too, so a key
  // passed on to the form would add a second entry.
  g_log.clear();
  DispatchKeyDown(65, kShift);
  EXPECT_EQ(g_log, (std::vector<std::string>{"key a1 65"}));
}

TEST_F(TwoForms, DestroyingFocusedControlAndActiveFormGivesFocusBack) {
  b1->SetFocus();
  auto* extra = new Field(&a);
  extra->SetParent(&a);
  extra->SetFocus();
  // The new field has no name, so the part after the slash is empty; "-" would mean no focus.
  EXPECT_EQ(State(), "A/");
  delete extra;
  // Focus does not return to b1: the form stays active with nothing focused.
  EXPECT_EQ(State(), "A/-");
  {
    Form temp;
    temp.Name = "T";
    temp.Show();
    ActivateForm(&temp);
    EXPECT_EQ(State(), "T/-");
  }
  // B is visible as well, but A was active more recently.
  EXPECT_EQ(State(), "A/-");  // most recent visible form before T
}

TEST(Forms, OwnershipOrderAndDestruction) {
  // Declared outside the form's scope because the destructors still write to it while the form is
  // being destroyed.
  std::vector<std::string> gone;
  struct Probe : Control {
    std::vector<std::string>* log;
    Probe(Component* o, std::vector<std::string>* l) : Control(o), log(l) {}
    ~Probe() override { log->push_back(Name); }
  };
  {
    Form f;
    for (const char* n : {"x", "y", "z"}) {
      auto* p = new Probe(&f, &gone);
      p->Name = n;
      p->SetParent(&f);
    }
    EXPECT_EQ(f.ComponentCount(), 3);
    EXPECT_EQ(f.FindComponent("y"), f.Components(1));
    delete f.Components(1);  // leaves the owner's and the parent's lists
    EXPECT_EQ(f.ComponentCount(), 2);
    EXPECT_EQ(f.ControlCount(), 2);
    // The list closes up after the delete, so z moves from index 2 to 1.
    EXPECT_EQ(f.Components(1)->Name, "z");
  }
  // y was deleted by hand; the form then destroys the rest in reverse order, z before x.
  EXPECT_EQ(gone, (std::vector<std::string>{"y", "z", "x"}));  // last created first
}

TEST(Forms, HitTestOrderIsSeparateFromCreationOrder) {
  Form f;
  Layout lay(f, "F", 0, 0, 100, 100);
  auto* under = lay.Add<Control>("under", 0, 0, 50, 50);
  auto* over = lay.Add<Control>("over", 10, 10, 50, 50);
  auto* box = lay.Add<WinControl>("box", 40, 40, 20, 20);  // windowed: hit first
  lay.Done();
  // The point lies in both plain controls, and the later one is on top.
  EXPECT_EQ(f.ControlAtPos(20, 20, false), over);
  over->SendToBack();
  EXPECT_EQ(f.ControlAtPos(20, 20, false), under);
  EXPECT_EQ(f.Components(0), under);  // creation order unchanged
  EXPECT_EQ(f.ControlAtPos(45, 45, false), box);
  box->Hide();
  EXPECT_EQ(f.ControlAtPos(45, 45, false), under);  // over was sent to the back
  over->SetEnabled(false);
  // Only over, spanning 10 to 60, still covers this point, and it is disabled. The last argument
  // decides whether disabled controls count.
  EXPECT_EQ(f.ControlAtPos(55, 55, false), nullptr);
  EXPECT_EQ(f.ControlAtPos(55, 55, true), over);
  EXPECT_EQ(f.ControlAtPos(60, 60, true), nullptr);  // right/bottom edges exclusive
}

TEST(Forms, LayoutBuilderPlacesOnParentsAndRunsLoadedInCreationOrder) {
  std::vector<std::string> loaded;
  struct L : Control {
    // Set only after Add returns, so Loaded has to wait for Done(); run from Add it would use a
    // null log.
    std::vector<std::string>* log = nullptr;
    using Control::Control;
    void Loaded() override { log->push_back(Name); }
  };
  struct P : WinControl {
    std::vector<std::string>* log = nullptr;
    using WinControl::WinControl;
    void Loaded() override { log->push_back(Name); }
  };
  Form f;
  Layout lay(f, "FrmTest", 12, 34, 300, 200);
  auto* a = lay.Add<L>("a", 1, 2, 3, 4);
  a->log = &loaded;
  auto* p = lay.Add<P>("panel", 10, 10, 100, 100);
  p->log = &loaded;
  auto* b = lay.In(p).Add<L>("b", 5, 6, 7, 8);
  b->log = &loaded;
  // In(nullptr) goes back to placing on the form itself.
  auto* c = lay.In(nullptr).Add<L>("c", 0, 0, 1, 1);
  c->log = &loaded;
  lay.Done();
  EXPECT_EQ(f.Name, "FrmTest");
  EXPECT_EQ(f.Left(), 12);
  EXPECT_EQ(f.Top(), 34);
  EXPECT_EQ(b->Parent(), p);
  EXPECT_EQ(c->Parent(), &f);
  EXPECT_EQ(loaded, (std::vector<std::string>{"a", "panel", "b", "c"}));
  int x, y;
  b->OriginInForm(x, y);
  // 10 from the panel plus 5 of its own; the form's position of 12 is not added.
  EXPECT_EQ(x, 15);
  EXPECT_EQ(y, 16);
  EXPECT_EQ(b->ParentForm(), &f);
  EXPECT_FALSE(f.Visible());  // windows start hidden
  f.Show();
  EXPECT_TRUE(b->Showing());
  p->Hide();
  // Showing depends on the parents too, so hiding the panel is enough.
  EXPECT_FALSE(b->Showing());
}

TEST(Forms, ToolkitDragCarriesTheStartDragObject) {
  Form f;
  // The form owns src although it is a local. Being declared later, it is destroyed first and
  // leaves the form's list before the form deletes what it owns.
  Control src(&f);
  DragObject item;
  src.BeginDrag();  // no handler: no drag
  EXPECT_EQ(ToolkitDragObject(), nullptr);
  // The object is handed over by reference, and the drag exists only because the handler fills it
  // in.
  src.OnStartDrag = [&](Control*, DragObject*& o) { o = &item; };
  Control* endTarget = nullptr;
  src.OnEndDrag = [&](Control*, Control* t, int, int) { endTarget = t; };
  src.BeginDrag();
  EXPECT_EQ(ToolkitDragObject(), &item);
  EXPECT_EQ(ToolkitDragSource(), &src);
  EndToolkitDrag(&f, 1, 2);
  EXPECT_EQ(endTarget, &f);
  EXPECT_EQ(ToolkitDragObject(), nullptr);
}

}  // namespace
}  // namespace platform
