// The colour and properties tool bars, the font picker opened, the Custom
// Color dialog and the Text Editor panel with a 20-track list, for a person
// to look at under a display server (VINACLE_SHOWCASE_MS=milliseconds each,
// VINACLE_SHOT_DIR for the pictures). Without them it renders offscreen and
// checks what was painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QAbstractItemView>
#include <cstdlib>
#include <memory>

#include "controls/TrackListText.h"
#include "platform/system/MessageBox.h"
#include "platform/window/WndPrivate.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "shell/MainFrame.h"
#include "shell/Tavrel6App.h"
#include "tests/editing/EditingTestSupport.h"

namespace {

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QImage Shot(QWidget* w, const char* name, int showMs) {
  if (showMs > 0) Wait(showMs);
  QCoreApplication::processEvents();
  const QImage image = w->grab().toImage();
  if (const char* dir = std::getenv("VINACLE_SHOT_DIR")) image.save(QString(dir) + "/" + name + ".png");
  return image;
}

CString Tracks(int n) {
  CString s;
  for (int i = 1; i <= n; ++i) {
    CString t;
    t.Format("%d. \x08%s %d\x08 %d:%02d\x08", i, i % 7 == 3 ? "Long Road\rHome" : "Song", i, 2 + i % 4, (i * 17) % 60);
    s += t;
  }
  return s;
}

TEST(BarsShowcase, TheBarsThePickerTheColourDialogAndTheTextEditorArePainted) {
  AfxEnsureGuiApp();
  RegisterProgramResources();
  theApp.LoadImageLists();
  theApp.CreateUIFonts();
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
  theApp.SetRegistryKey("VinacleBarsShowcase");
  auto old = SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
  const char* env = std::getenv("VINACLE_SHOWCASE_MS");
  const int showMs = env ? std::atoi(env) : 0;

  auto design = std::make_unique<edittest::DesignFixture>();
  CTavrel6View& view = design->view;
  for (INT_PTR i = view.m_items.GetSize() - 1; i >= 0; --i)
    if (view.GetItem(i)->m_strKind == "Image") {
      delete view.GetItem(i);
      view.m_items.RemoveAt(i);
    }
  view.m_strPart = "Front Cover";
  view.SetFieldText("Track List", Tracks(20), FALSE);
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->LoadFrame(IDR_MAIN_MENU));
  frame->SetDesignView(&view);
  frame->MoveWindow(0, 0, 1240, 860, TRUE);
  frame->ShowWindow(SW_SHOW);
  frame->RecalcLayout();

  // The colour bar with the text's colour boxed.
  CRichChild* text = view.SelectItem("Text 1", FALSE);
  frame->m_wndColorBar.UpdateColor(text);
  const QImage colors = Shot(frame->m_wndColorBar.m_hWnd, "colour-bar", showMs);
  EXPECT_EQ(colors.pixelColor(9 * 38 + 9, 7), QColor(255, 0, 0));  // a red cell
  EXPECT_EQ(colors.pixelColor(9 * 81 + 9, 16), QColor(255, 255, 255));

  // The properties bar for a text and for a track list.
  CPropertiesToolBar& props = frame->m_wndPropertiesBar;
  props.UpdateForItem(text);
  frame->RecalcLayout();
  Shot(props.m_hWnd, "properties-text", showMs);
  EXPECT_EQ(props.m_cbFontName.GetWindowText(), "Arial");
  EXPECT_EQ(props.m_cbFontSize.GetWindowText(), "24");
  EXPECT_TRUE(props.IsShown(props.m_cbFontName));
  props.UpdateForItem(view.SelectItem("Track List", FALSE));
  frame->RecalcLayout();
  const QImage tracks = Shot(props.m_hWnd, "properties-tracks", showMs);
  EXPECT_TRUE(props.IsShown(props.m_btnTrackLayout));
  EXPECT_GT(tracks.width(), 600);

  // The font picker opened, each face in its own face.
  auto* names = qobject_cast<QComboBox*>(props.m_cbFontName.m_hWnd);
  ASSERT_NE(names, nullptr);
  names->showPopup();
  QCoreApplication::processEvents();
  const QImage list = Shot(names->view()->window(), "font-picker", showMs);
  EXPECT_GT(list.height(), 50);
  names->hidePopup();

  // The Custom Color dialog over the frame.
  view.SelectItem("Text 1", FALSE);
  frame->m_wndColorBar.UpdateColor(nullptr);
  CCustomColorDlg& dlg = frame->m_wndColorBar.m_dlgCustomColor;
  ASSERT_TRUE(dlg.m_hWnd != nullptr);
  dlg.SetColor(RGB(40, 120, 200));
  dlg.ShowWindow(SW_SHOW);
  dlg.RedrawAll();
  const QImage color = Shot(dlg.m_hWnd, "custom-color", showMs);
  const CPoint centre = dlg.m_ptCenter;
  EXPECT_EQ(color.pixelColor(centre.x, centre.y), QColor(255, 255, 255));  // the wheel's white centre
  dlg.ShowWindow(SW_HIDE);

  // The Text Editor panel with the 20 tracks.
  CTextEditorBar& panel = frame->m_wndTextEditorBar;
  for (const char* f : {"Artist", "Title", "Year", "Time", "Genre", "Track List"}) panel.LoadField(f);
  panel.Layout(CRect());
  EXPECT_EQ(panel.m_wndTrackList.GetRowCount(), 20 + 3);  // tracks 3, 10 and 17 have two-line titles
  EXPECT_EQ(panel.m_comboTracks.GetCurSel(), 19);
  const QImage editor = Shot(panel.m_hWnd, "text-editor", showMs);
  EXPECT_GT(editor.height(), 300);

  frame->DestroyWindow();
  design.reset();
  SetMessageBoxHook(old);
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
