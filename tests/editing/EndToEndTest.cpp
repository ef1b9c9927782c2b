// Typing into a canvas window on the offscreen platform: key events into
// the window, the idle pass inserting them, then Undo.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "EditingTestSupport.h"
#include "design/RichChild.h"
#include "design/ScrollViewShell.h"
#include "platform/window/ScrollView.h"
#include "tests/design/RenderTestSupport.h"

using namespace edittest;

namespace {

// A canvas window as the program's: keys offered to the editing code before
// the window's own handlers, which pass them on too.
class CanvasWindow : public CScrollView {
 public:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (input && input->PreTranslateMessage(msg)) return TRUE;
    return CScrollView::PreTranslateMessage(msg);
  }
  void OnKeyDown(UINT ch, UINT repeat, UINT flags) override { input->OnKeyDown(ch, repeat, flags); }
  void OnKeyUp(UINT ch, UINT repeat, UINT flags) override { input->OnKeyUp(ch, repeat, flags); }
  void OnChar(UINT ch, UINT repeat, UINT flags) override { input->OnChar(ch, repeat, flags); }
  CCanvasInput* input = nullptr;
};

class WindowShell : public CScrollViewShell {
 public:
  WindowShell(CScrollView* wnd, CTavrel6View& view) : CScrollViewShell(wnd), m_view(view) {}
  void OnRenderPass(int pass) override { m_view.CanvasInput()->OnRenderPass(pass); }

 private:
  CTavrel6View& m_view;
};

void Send(QWidget* w, int key, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent down(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &down);
  QKeyEvent up(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &up);
}

QImage Page(CTavrel6View& view) {
  return rendertest::Pixels(view.PageDC("Front Cover")->GetCurrentBitmap()->GetSafeHandle()).image.copy();
}

}  // namespace

TEST(EndToEnd, TypedKeysGoInAsOneStepAndUndoGivesBackTheDesignBytes) {
  CanvasFixture f(true);
  CEditingHost host;  // key state from the platform
  f.view.SetEditingHost(&host);
  f.view.SetTextMeasurer(nullptr);
  CanvasWindow window;
  ASSERT_TRUE(window.CreateEx(0, nullptr, "canvas", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0));
  window.input = f.view.CanvasInput();
  WindowShell shell(&window, f.view);
  f.view.SetViewShell(&shell);
  CRichChild* text = f.Add("Text", "Front Cover", "Label\b", 500, 500, 4000, 1000, 240);
  f.view.SetTextMeasurer(nullptr);
  f.Show("Front Cover");
  f.view.SelectItem("Text 1", TRUE);
  CTavrel6Doc doc(&f.view);
  const std::string path = f.host.root + "/saved.vnl";
  ASSERT_TRUE(doc.SaveDesignFile(path.c_str()));
  const std::vector<BYTE> before = designtest::ReadFile(path);
  // The page as it shows without caret or selection.
  auto plainPage = [&] {
    f.view.Redraw(nullptr, TRUE);
    f.view.Editor().DrawSelection(nullptr, TRUE, FALSE);
    return Page(f.view);
  };
  const QImage pageBefore = plainPage();

  QWidget* w = window.GetSafeHwnd();
  Send(w, Qt::Key_End, "");  // before the final separator
  Send(w, Qt::Key_Exclam, "!", Qt::ShiftModifier);
  Send(w, Qt::Key_Space, " ");
  Send(w, Qt::Key_Eacute, QString(QChar(0xE9)));
  Send(w, Qt::Key_A, "\x01", Qt::ControlModifier);  // no accelerator: nothing typed
  EXPECT_EQ(host.m_strTypedText, CString("! \xE9"));
  EXPECT_EQ(text->GetText(), CString("Label\b"));

  // The idle pass.
  f.view.CanvasInput()->InsertTypedText(host.m_strTypedText);
  host.m_strTypedText.Empty();
  EXPECT_EQ(text->GetText(), CString("Label! \xE9\b"));
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  EXPECT_NE(plainPage(), pageBefore);

  // Edit > Undo through the command routing.
  ASSERT_TRUE(f.view.CanvasInput()->OnCmdMsg(57643, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(text->GetText(), CString("Label\b"));
  ASSERT_TRUE(doc.SaveDesignFile(path.c_str()));
  EXPECT_EQ(designtest::ReadFile(path), before);
  EXPECT_EQ(plainPage(), pageBefore);
  EXPECT_TRUE(f.boxes.texts.empty()) << f.boxes.texts[0];
  f.view.SetViewShell(nullptr);
}
