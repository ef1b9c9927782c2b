/*
 * Builds the main window and keeps its bars, menus and panels in step with the design. OnCreate
 * sets up the menu, image lists, tool bars and panels in that order, then BuildArrangement docks
 * them from the saved state or in a default layout. MapHandlers ties command ids to lambdas that
 * toggle bars, insert items or enable menu entries from the state behind m_pEditState. The window
 * stays hidden until ShowWithPlacement is called, by a caller or by the fallback timer.
 * DestroyWindow stores the placement and the arrangement while the windows still exist; OnDestroy
 * then takes the bars down.
 */
#include "shell/MainFrame.h"

#include <cstdio>
#include <string>

#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "platform/system/Clipboard.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/ShellOpen.h"
#include "platform/window/Accelerator.h"
#include "platform/window/MenuResource.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "res/ShellIds.h"
#include "shell/AboutDlg.h"
#include "shell/BackgroundDockBar.h"
#include "shell/MenuDraw.h"
#include "shell/SplashWnd.h"
#include "shell/Tavrel6App.h"

namespace {

constexpr const char* kBarSection = "Toolbars";
// Zero-based positions in the menu bar, passed to GetSubMenu. Adding or moving a top-level menu
// before these shifts them, and the check marks would then go to the wrong menu.
constexpr int kToolbarsMenu = 2;
constexpr int kLayoutMenu = 3;

CMainFrame* g_mainFrame = nullptr;

// The bitmaps of the image lists: id, image width, height, count.
struct ListSpec {
  UINT id;
  int cx, cy, count;
};

const ACCEL kAccelerators[] = {
    {FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(ID_FILE_NEW)},
    {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(ID_FILE_OPEN)},
    {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(ID_FILE_SAVE)},
    {FVIRTKEY | FCONTROL, 'P', static_cast<WORD>(ID_FILE_PRINT)},
    {FVIRTKEY | FCONTROL, 'Z', static_cast<WORD>(ID_EDIT_UNDO)},
    {FVIRTKEY | FCONTROL, 'Y', static_cast<WORD>(ID_EDIT_REDO)},
    {FVIRTKEY, VK_F1, static_cast<WORD>(ID_HELP_HELP)},
};

// The table is built on the first call and lives until the program ends, so no start-up order
// between static objects matters.
CAcceleratorTable& Accelerators() {
  static CAcceleratorTable table(kAccelerators, static_cast<int>(sizeof(kAccelerators) / sizeof(kAccelerators[0])));
  return table;
}

}  // namespace

// The tooltips of the main bar's buttons.
static const char* ButtonTip(UINT id, bool doubleDisc) {
  switch (id) {
    case ID_VIEW_FRONT_COVER: return "Show the Front Cover";
    case ID_VIEW_BACK_COVER: return "Show the Back Cover";
    case ID_VIEW_DISC1: return doubleDisc ? "Show Disc 1" : "Show the Disc Label";
    case ID_VIEW_DISC2: return "Show Disc 2";
    case ID_VIEW_ZOOM_OUT: return "Zoom Out";
    case ID_VIEW_ZOOM_IN: return "Zoom In";
    case ID_READ_CD: return "Read CD";
    case ID_INSERT_MENU: return "Insert";
    case ID_VIEW_GUIDES: return "Show or hide the guides";
    case ID_EDIT_UNDO: return "Undo";
    case ID_EDIT_REDO: return "Redo";
    case ID_FILE_PRINT: return "Print";
    default: return "";
  }
}

CMainFrame* GetMainFrame() { return g_mainFrame; }

CMainFrame::CMainFrame() {
  g_mainFrame = this;
  MapHandlers();
}

// The qualified call skips this class's DestroyWindow, so no placement or arrangement is saved on
// this path. The global is cleared only if it still points to this frame, which keeps a later
// frame's entry intact.
CMainFrame::~CMainFrame() {
  if (m_hWnd) CFrameWnd::DestroyWindow();
  if (m_hIcon) DestroyIcon(m_hIcon);
  if (g_mainFrame == this) g_mainFrame = nullptr;
}

void CMainFrame::MapHandlers() {
  MapCommand(ID_TOOLBARS_COLOR, [this] { RunGuarded(596, [&] { ToggleBar(&m_wndColorBar, ID_TOOLBARS_COLOR); }); });
  MapCommand(ID_TOOLBARS_MAIN, [this] { RunGuarded(186, [&] { ToggleBar(&m_wndMainBar, ID_TOOLBARS_MAIN); }); });
  MapCommand(ID_TOOLBARS_PROPERTIES,
             [this] { RunGuarded(600, [&] { ToggleBar(&m_wndPropertiesBar, ID_TOOLBARS_PROPERTIES); }); });
  MapCommand(ID_TOOLBARS_IMAGES, [this] { RunGuarded(182, [&] { ToggleBar(&m_wndImageBar, ID_TOOLBARS_IMAGES); }); });
  MapCommand(ID_TOOLBARS_TEXT_EDITOR,
             [this] { RunGuarded(949, [&] { ToggleBar(&m_wndTextEditorBar, ID_TOOLBARS_TEXT_EDITOR); }); });
  // Indexed by the distance from ID_INSERT_ARTIST, so the range up to ID_INSERT_IMAGE may hold at
  // most eight consecutive ids. A wider range needs more entries here, or the lookup runs past the
  // array.
  static const int kInsertErrors[8] = {927, 928, 929, 930, 931, 932, 933, 934};
  MapCommandRange(ID_INSERT_ARTIST, ID_INSERT_IMAGE, [this](UINT id) {
    RunGuarded(kInsertErrors[id - ID_INSERT_ARTIST], [&] { InsertItem(CMainToolBar::InsertKind(id)); });
  });
  MapCommand(ID_HELP_WEBSITE, [this] { OnHelpWebsite(); });
  // Items that stay enabled and do nothing.
  MapCommand(ID_EMPTY_COMMAND, [] {});
  MapCommandRange(ID_EMPTY_FIRST, ID_EMPTY_LAST, [](UINT) {});

  // Update handlers.
  MapUpdateUI(ID_EDIT_CUT, [this](CCmdUI* ui) {
    RunGuarded(704, [&] {
      int s = 0, e = 0;
      m_pEditState->GetTextSelection(s, e);
      // A caret without a selection gives s equal to e, and there is nothing to cut then.
      ui->Enable(IsTextItemSelected() && s != e);
    });
  });
  MapUpdateUI(ID_EDIT_COPY, [this](CCmdUI* ui) {
    RunGuarded(705, [&] {
      int s = 0, e = 0;
      m_pEditState->GetTextSelection(s, e);
      ui->Enable(IsTextItemSelected() && s != e);
    });
  });
  MapUpdateUI(ID_EDIT_PASTE, [this](CCmdUI* ui) {
    RunGuarded(706, [&] { ui->Enable(IsTextItemSelected() && IsClipboardFormatAvailable(CF_TEXT)); });
  });
  MapUpdateUI(ID_EDIT_CUT_OBJECT, [this](CCmdUI* ui) { ui->Enable(m_bCanCutObject); });
  MapUpdateUI(ID_EDIT_COPY_OBJECT, [this](CCmdUI* ui) { ui->Enable(m_bCanCopyObject); });
  MapUpdateUI(ID_EDIT_PASTE_OBJECT, [](CCmdUI* ui) {
    RunGuarded(707, [&] {
      // Registering a name that is already registered returns the same id, so asking again on each
      // update is harmless. A plain DIB on the clipboard also enables the command.
      const UINT design = RegisterClipboardFormat("Vinacle300");
      ui->Enable(IsClipboardFormatAvailable(design) || IsClipboardFormatAvailable(CF_DIB));
    });
  });
  MapUpdateUI(ID_EDIT_DELETE_OBJECT, [this](CCmdUI* ui) {
    RunGuarded(708, [&] {
      CRichChild* item = m_pEditState->SelectedItem();
      ui->Enable(item && (item->m_strKind == "Text" || item->m_strKind == "Track" || item->m_strKind == "Image"));
    });
  });
  MapUpdateUI(ID_LAYOUT_CENTER_HORZ, [this](CCmdUI* ui) { ui->Enable(m_bCanCenterHorz); });
  MapUpdateUI(ID_LAYOUT_CENTER_VERT, [this](CCmdUI* ui) { ui->Enable(m_bCanCenterVert); });
  MapUpdateUI(ID_EDIT_UNDO, [this](CCmdUI* ui) { ui->Enable(m_pEditState->CanUndo()); });
  MapUpdateUI(ID_EDIT_REDO, [this](CCmdUI* ui) { ui->Enable(m_pEditState->CanRedo()); });
  MapUpdateUI(ID_FILE_NEW, [this](CCmdUI* ui) { ui->Enable(m_bFileNewOpenEnabled); });
  MapUpdateUI(ID_FILE_OPEN, [this](CCmdUI* ui) { ui->Enable(m_bFileNewOpenEnabled); });
  MapUpdateUI(ID_EDIT_COPY_IMAGE, [](CCmdUI* ui) { ui->Enable(TRUE); });
  // One shared handler keeps these enabled.
  static const UINT kAlways[] = {
      ID_VIEW_FRONT_COVER, ID_VIEW_BACK_COVER, ID_VIEW_DISC1, ID_VIEW_ZOOM_IN, ID_VIEW_GUIDES, ID_VIEW_ZOOM_OUT,
      ID_READ_CD, ID_INSERT_ARTIST, ID_INSERT_TITLE, ID_INSERT_TRACK, ID_INSERT_YEAR, ID_INSERT_TIME,
      ID_INSERT_GENRE, ID_INSERT_TEXT, ID_INSERT_IMAGE, ID_FILE_SAVE_AS_DEFAULT, ID_TOOLBARS_MAIN,
      ID_LAYOUT_SNAP_TO_GRID, ID_LAYOUT_SHOW_GRID, ID_LAYOUT_GRID_SIZE, ID_LAYOUT_CHANGE_TEMPLATE,
      ID_FILE_CALIBRATION, ID_TOOLBARS_IMAGES, ID_TOOLBARS_COLOR, ID_INSERT_MENU, ID_BAR_UNDO, ID_BAR_REDO,
      ID_TOOLBARS_TEXT_EDITOR, ID_FILE_EXPORT_IMAGE, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT_SETUP,
      ID_FILE_PRINT};
  for (UINT id : kAlways) MapUpdateUI(id, [this](CCmdUI* ui) { OnUpdateCommand(ui); });
}

void CMainFrame::OnUpdateCommand(CCmdUI* ui) { ui->Enable(TRUE); }

// Track items count as text here, so cut, copy and paste of text are open to both kinds.
BOOL CMainFrame::IsTextItemSelected() {
  CRichChild* item = m_pEditState->SelectedItem();
  return item && (item->m_strKind == "Text" || item->m_strKind == "Track");
}

// A handler set in m_insertItem takes the request instead of the view. An empty kind is dropped
// before either one is asked.
void CMainFrame::InsertItem(const CString& kind) {
  if (kind.IsEmpty()) return;
  if (m_insertItem)
    m_insertItem(kind);
  else if (m_pView)
    m_pView->InsertItem(kind);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  BOOL ok = FALSE;
  RunGuarded(187, [&] {
    const CRect work = AfxGetWorkArea(nullptr);
    // With the origin at 0,0 the work area's right and bottom edges serve as width and height: a
    // work area from 0,0 to 1920,1040 gives a 1920 by 1040 window.
    cs.x = 0;
    cs.y = 0;
    cs.cx = work.right;
    cs.cy = work.bottom;
    ok = CFrameWnd::PreCreateWindow(cs);
  });
  return ok;
}

void CMainFrame::ActivateFrame(int) {
  // Hidden until the view's start-up shows it; shown in any case after a
  // while, so that a start-up that fails early leaves a window to use.
  RunGuarded(166, [&] {
    CFrameWnd::ActivateFrame(SW_HIDE);
    // No timer is needed once ShowWithPlacement has run, even if the window is activated again
    // later.
    if (!m_bShownByStartup) SetTimer(kShowFallbackTimer, kShowFallbackMs);
  });
}

// Works on a copy because the placement is adjusted to the present screens. A normal rectangle
// without width, as in a zeroed placement, is not applied and the window keeps its own place.
// Whatever showCmd says, the frame appears either maximized or normal, not minimized.
void CMainFrame::ShowWithPlacement(const WINDOWPLACEMENT& placement) {
  WINDOWPLACEMENT wp = placement;
  m_bShownByStartup = 1;
  KillTimer(kShowFallbackTimer);
  AfxFitPlacementToScreens(wp);
  if (wp.rcNormalPosition.right > wp.rcNormalPosition.left) SetWindowPlacement(&wp);
  ShowWindow(wp.showCmd == SW_SHOWMAXIMIZED ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

void CMainFrame::OnTimer(UINT_PTR id) {
  if (id != kShowFallbackTimer) {
    CFrameWnd::OnTimer(id);
    return;
  }
  // Wait while the splash stands; then show the frame if nobody did.
  if (CSplashWnd::IsAnyVisible()) return;
  KillTimer(kShowFallbackTimer);
  if (!IsWindowVisible()) {
    WINDOWPLACEMENT wp{};
    GetWindowPlacement(&wp);
    wp.showCmd = SW_SHOWNORMAL;
    ShowWithPlacement(wp);
  }
}

BOOL CMainFrame::OnEraseBkgnd(CDC* dc) {
  // The dock areas show the background pattern aligned to the client area.
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  // TRUE tells the system that the background is done, so it is not filled a second time with the
  // class brush.
  return TRUE;
}

void CMainFrame::OnLButtonDblClk(UINT flags, CPoint point) {
  CPoint screen = point;
  ClientToScreen(&screen);
  // The panel tests its edge in screen coordinates, while the message brings client coordinates;
  // hence the conversion above.
  if (m_wndTextEditorBar.IsOnOuterEdge(screen)) {
    m_wndTextEditorBar.FitToGrid();
    return;
  }
  CFrameWnd::OnLButtonDblClk(flags, point);
}

void CMainFrame::OnPaint() {
  // What the bars leave of the frame, on every paint: a bar hidden or
  // moved uncovers parts that were never shown before. The docking areas
  // paint themselves over it.
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  theApp.PaintBackground(&dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  // The rectangles are brought up to date before the dock bars are painted, because the layout may
  // have changed since the last paint.
  UpdateDockBarRects();
  PaintDockBars(&dc);
}

CDockBar* CMainFrame::CreateDockBar(UINT id) { return new CBackgroundDockBar(id); }

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN))
    if (Accelerators().Translate(this, msg)) return TRUE;
  return CFrameWnd::PreTranslateMessage(msg);
}

// The bitmap is loaded before the old list is deleted, so a missing bitmap leaves the list as it
// was, while a later failure leaves it deleted or incomplete. A throw ends the inner guarded block
// and ok stays FALSE. Magenta, RGB(255, 0, 255), becomes the transparent colour.
BOOL CMainFrame::LoadImageList(UINT bitmapId, CImageList& list, int width, int height, int count) {
  BOOL ok = FALSE;
  RunGuarded(179, [&] {
    RunGuarded(178, [&] {
      CBitmap bmp;
      if (!bmp.LoadBitmap(bitmapId)) throw std::runtime_error("bitmap");
      list.DeleteImageList();
      if (!list.Create(width, height, ILC_COLOR24 | ILC_MASK, count, 0)) throw std::runtime_error("list");
      if (list.Add(&bmp, RGB(255, 0, 255)) < 0) throw std::runtime_error("add");
      ok = TRUE;
    });
  });
  return ok;
}

void CMainFrame::EnableDocking(DWORD dockStyle) {
  RunGuarded(169, [&] { CFrameWnd::EnableDocking(dockStyle); });
}

// A throw skips the remaining set-up and turns into the result -1 at the end. The order matters:
// the menu must exist before its bar items are checked, the bars must exist before they get
// docking styles, and the frame must allow docking before BuildArrangement docks anything.
int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
  int result = 0;
  const BOOL ok = RunGuarded(174, [&] {
    if (CFrameWnd::OnCreate(cs) == -1) throw std::runtime_error("frame");
    // Menus: drawn by the program, the menu bar with the website item's
    // own caption.
    AfxSetMenuPainter(&CMenuDraw::Instance());
    if (!GetMenu()) SetMenuFromResource(IDR_MAIN_MENU);
    // The id stays the same and only the caption changes, so the command mapped in MapHandlers
    // still answers.
    if (CMenu* menu = GetMenu()) menu->ModifyMenu(ID_HELP_WEBSITE, MF_BYCOMMAND | MF_STRING, ID_HELP_WEBSITE, "Vinacle Website");
    DrawMenuBar();
    // The window's icon: the application's disc.
    CImageList appIcon;
    if (appIcon.Create(IDR_MAINFRAME, 32, 0, RGB(255, 0, 255))) {
      // The extracted icon belongs to the frame, which destroys it in its destructor; the image
      // list itself ends with this function.
      m_hIcon = appIcon.ExtractIcon(0);
      SetIcon(m_hIcon, TRUE);
    }
    // CD drives.
    m_cdReader.Init();
    m_nDriveCount = m_cdReader.GetDriveCount();
    // Image lists.
    LoadImageList(IDB_READCD_ICONS, m_ilReadCDIcons, 32, 32, 5);
    LoadImageList(IDB_CASE_ICONS, m_ilCaseIcons, 37, 32, 4);
    LoadImageList(IDB_MENU_ICONS, m_ilMenuIcons, 16, 16, 24);
    // Colour tool bar.
    const DWORD barStyle = WS_CHILD | CBRS_GRIPPER | CBRS_TOP;
    // The last argument is the bar's control id. Saved arrangements refer to bars by these ids, so
    // changing one makes VerifyBarState reject a state stored with the old id.
    if (!m_wndColorBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, barStyle, CRect(0, 0, 0, 0), 1053))
      throw std::runtime_error("colour bar");
    m_wndColorBar.SetupBar();
    // Main tool bar.
    if (!m_wndMainBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT,
                               barStyle | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC, CRect(0, 0, 0, 0), 1054))
      throw std::runtime_error("main bar");
    LoadImageList(IDB_MAINBAR, m_ilMainBar, 55, 40, 16);
    // Fifteen images cover the indexes 0 to 14, the highest that UpdateViewToolBar assigns. A
    // button with a higher index needs more images in the hot and disabled lists too.
    LoadImageList(IDB_MAINBAR_HOT, m_ilMainBarHot, 55, 40, 15);
    LoadImageList(IDB_MAINBAR_DISABLED, m_ilMainBarDisabled, 55, 40, 15);
    m_wndMainBar.SetImageList(&m_ilMainBar);
    m_wndMainBar.SetHotImageList(&m_ilMainBarHot);
    m_wndMainBar.SetDisabledImageList(&m_ilMainBarDisabled);
    // Properties tool bar.
    if (!m_wndPropertiesBar.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, barStyle | CBRS_TOOLTIPS | CBRS_FLYBY,
                                     CRect(0, 0, 0, 0), 1060))
      throw std::runtime_error("properties bar");
    m_wndPropertiesBar.SetFont(&theApp.m_fontDialog);
    LoadImageList(IDB_PROPBAR, m_ilPropertiesBar, 19, 19, 8);
    LoadImageList(IDB_PROPBAR_HOT, m_ilPropertiesBarHot, 19, 19, 8);
    m_wndPropertiesBar.SetImageList(&m_ilPropertiesBar);
    m_wndPropertiesBar.SetHotImageList(&m_ilPropertiesBarHot);
    m_wndPropertiesBar.SetupBar();
    // Docking: the tool bars at the top or the bottom only.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndColorBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    m_wndMainBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    m_wndPropertiesBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    // Panels: "Text Editor" on the left only, "Images" on the right only.
    const DWORD panelStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP;
    m_wndTextEditorBar.m_dwSCBStyle |= 16;
    if (!m_wndTextEditorBar.Create("Text Editor", this, CSize(200, 200), TRUE, 1048, panelStyle))
      throw std::runtime_error("text editor");
    m_wndTextEditorBar.SetBarStyle(m_wndTextEditorBar.GetBarStyle() | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_wndTextEditorBar.EnableDocking(CBRS_ALIGN_LEFT);
    m_wndImageBar.m_dwSCBStyle |= 16;
    if (!m_wndImageBar.Create("Images", this, CSize(200, 200), TRUE, 1057, panelStyle))
      throw std::runtime_error("images");
    m_wndImageBar.SetBarStyle(m_wndImageBar.GetBarStyle() | CBRS_FLYBY | CBRS_SIZE_DYNAMIC);
    m_wndImageBar.EnableDocking(CBRS_ALIGN_RIGHT);
    // Arrangement.
    BuildArrangement();
    // The Toolbars menu follows the bars; floating bars start hidden.
    struct BarItem {
      CControlBar* bar;
      UINT id;
    } items[] = {{&m_wndColorBar, ID_TOOLBARS_COLOR},
                 {&m_wndMainBar, ID_TOOLBARS_MAIN},
                 {&m_wndPropertiesBar, ID_TOOLBARS_PROPERTIES},
                 {&m_wndImageBar, ID_TOOLBARS_IMAGES},
                 {&m_wndTextEditorBar, ID_TOOLBARS_TEXT_EDITOR}};
    for (const BarItem& it : items) {
      // An invisible bar just loses its check mark. A visible floating bar is hidden below and
      // unchecked as well, so after this loop the checked items are the docked, visible bars.
      if (!it.bar->IsVisible()) {
        CheckToolbarsItem(it.id, FALSE);
        continue;
      }
      CheckToolbarsItem(it.id, TRUE);
      if (it.bar->IsFloating()) {
        ShowControlBar(it.bar, FALSE, FALSE);
        CheckToolbarsItem(it.id, FALSE);
      }
    }
  });
  // A frame that could not be built whole goes (the caller sees the
  // failure) instead of staying half-made.
  if (!ok) result = -1;
  return result;
}

// Gives "Images" 152 by 172 and "Text Editor" its own dock width by 172. These are just stored
// sizes; callers follow up with ApplySize to make them count.
void CMainFrame::DefaultPanelSizes() {
  m_wndImageBar.m_szVert = CSize(110 + 42, 132 + 40);
  m_wndTextEditorBar.m_szVert = CSize(m_wndTextEditorBar.DockWidth(), 132 + 40);
}

// The panels' own state and the frame's bar state share one section, so the same section name must
// be used to load them back.
void CMainFrame::SaveArrangement() {
  m_wndTextEditorBar.SaveState(kBarSection);
  m_wndImageBar.SaveState(kBarSection);
  SaveBarState(kBarSection);
}

// A saved state is used only if it passes VerifyBarState and settings are not switched off;
// otherwise the default layout below is built. After loading, a visible panel on the wrong side is
// docked back to its own side and the corrected arrangement is saved at once.
void CMainFrame::BuildArrangement() {
  if (VerifyBarState(kBarSection) && !theApp.m_bNoSettings) {
    m_wndTextEditorBar.LoadState(kBarSection);
    m_wndImageBar.LoadState(kBarSection);
    LoadBarState(kBarSection);
    // Loading restores the stored sizes; this passes them on to the panels before their sides are
    // checked.
    m_wndTextEditorBar.ApplySize();
    m_wndImageBar.ApplySize();
    if (m_wndTextEditorBar.IsVisible() && m_wndTextEditorBar.GetDockSideName() != "Left") {
      DockControlBar(&m_wndTextEditorBar, AFX_IDW_DOCKBAR_LEFT);
      DefaultPanelSizes();
      m_wndTextEditorBar.ApplySize();
      SaveArrangement();
    }
    if (m_wndImageBar.IsVisible() && m_wndImageBar.GetDockSideName() != "Right") {
      DockControlBar(&m_wndImageBar, AFX_IDW_DOCKBAR_RIGHT);
      DefaultPanelSizes();
      m_wndImageBar.ApplySize();
      ShowControlBar(&m_wndImageBar, TRUE, FALSE);
      SaveArrangement();
    }
    return;
  }
  // The three tool bars go to the top one after another, and the panels to their fixed sides.
  DockControlBar(&m_wndColorBar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndMainBar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndPropertiesBar, AFX_IDW_DOCKBAR_TOP);
  DockControlBar(&m_wndImageBar, AFX_IDW_DOCKBAR_RIGHT);
  DockControlBar(&m_wndTextEditorBar, AFX_IDW_DOCKBAR_LEFT);
  DefaultPanelSizes();
  m_wndImageBar.ApplySize();
  m_wndTextEditorBar.ApplySize();
  for (CControlBar* bar : std::initializer_list<CControlBar*>{&m_wndColorBar, &m_wndMainBar, &m_wndPropertiesBar,
                                                              &m_wndImageBar, &m_wndTextEditorBar})
    ShowControlBar(bar, TRUE, FALSE);
  // Stored straight away, so that the next start can load this layout even if the program does not
  // end through DestroyWindow.
  SaveArrangement();
}

// Checks a saved state before anything is changed by it. One id without a matching bar rejects the
// whole state, since the early return leaves ok FALSE; so does a missing state or a failure while
// reading it.
BOOL CMainFrame::VerifyBarState(LPCTSTR section) {
  BOOL ok = FALSE;
  RunGuarded(175, [&] {
    CDockState state;
    if (!state.LoadState(section)) return;
    for (const CControlBarInfo& info : state.m_arrBarInfo) {
      for (UINT id : info.m_arBarID) {
        // Ids above 0xFFFF carry the bar's id in their low word: 0x1041D is looked up as 0x041D,
        // which is 1053, the colour bar. Zero names no bar and is skipped.
        if (id > 0xFFFF) id &= 0xFFFF;
        if (id == 0) continue;
        if (!GetControlBar(id)) return;
      }
      // A docked entry needs its dock bar in the frame already, so EnableDocking has to come
      // before this check. A floating entry is exempt from it.
      if (!info.m_bFloating && !GetControlBar(info.m_nBarID)) return;
    }
    ok = TRUE;
  });
  return ok;
}

void CMainFrame::CheckToolbarsItem(UINT id, BOOL checked) {
  CMenu* menu = GetMenu();
  CMenu* sub = menu ? menu->GetSubMenu(kToolbarsMenu) : nullptr;
  // Items are found by command id, because MF_BYCOMMAND is zero and needs no mention in the flags.
  if (sub) sub->CheckMenuItem(id, checked ? MF_CHECKED : 0u);
}

void CMainFrame::ToggleBar(CControlBar* bar, UINT itemId) {
  CMenu* menu = GetMenu();
  CMenu* sub = menu ? menu->GetSubMenu(kToolbarsMenu) : nullptr;
  if (!sub) return;
  const UINT state = sub->GetMenuState(itemId, MF_BYCOMMAND);
  // A missing item is reported as -1, which has the MF_CHECKED bit set. Without the first test it
  // would count as checked and the bar would be hidden instead of shown.
  const BOOL checked = state != static_cast<UINT>(-1) && (state & MF_CHECKED);
  ShowControlBar(bar, !checked, FALSE);
  if (CTavrel6View* view = m_pView) {
    // Showing or hiding a bar changes the room left for the design, so the page is centred again
    // and redrawn.
    view->CenterOnPage(FALSE, TRUE);
    view->ShowPage("");
  }
}

void CMainFrame::CheckSnapToGrid(BOOL checked) {
  RunGuarded(190, [&] {
    CMenu* menu = GetMenu();
    if (CMenu* sub = menu ? menu->GetSubMenu(kLayoutMenu) : nullptr)
      sub->CheckMenuItem(ID_LAYOUT_SNAP_TO_GRID, checked ? MF_CHECKED : 0u);
  });
}

void CMainFrame::CheckShowGrid(BOOL checked) {
  RunGuarded(191, [&] {
    CMenu* menu = GetMenu();
    if (CMenu* sub = menu ? menu->GetSubMenu(kLayoutMenu) : nullptr)
      sub->CheckMenuItem(ID_LAYOUT_SHOW_GRID, checked ? MF_CHECKED : 0u);
  });
}

// Collects the buttons for the present case type and disc mode and then gives them to the bar in
// one go. A single-disc CD case has 3 view buttons and 14 further entries, 17 in all; double disc
// mode makes it 18. An id of 0 stands for a separator.
void CMainFrame::UpdateViewToolBar() {
  RunGuarded(192, [&] {
    const bool dbl = m_pView && m_pView->m_strDiscMode == "Double";
    const bool dvd = m_pView && m_pView->m_strCaseType == "DVD";
    struct B {
      UINT id;
      int image;
    };
    std::vector<B> buttons;
    // A DVD case puts the back cover first and has its own pair of images.
    if (dvd) buttons = {{ID_VIEW_BACK_COVER, 13}, {ID_VIEW_FRONT_COVER, 14}};
    else buttons = {{ID_VIEW_FRONT_COVER, 0}, {ID_VIEW_BACK_COVER, 1}};
    if (dbl) {
      buttons.push_back({ID_VIEW_DISC1, 10});
      buttons.push_back({ID_VIEW_DISC2, 11});
    } else {
      buttons.push_back({ID_VIEW_DISC1, 2});
    }
    const B rest[] = {{0, 0}, {ID_VIEW_ZOOM_OUT, 3}, {ID_VIEW_ZOOM_IN, 4}, {0, 0}, {ID_READ_CD, 5},
                      {0, 0}, {ID_INSERT_MENU, 7}, {0, 0}, {ID_VIEW_GUIDES, 6}, {0, 0},
                      {ID_EDIT_UNDO, 8}, {ID_EDIT_REDO, 9}, {0, 0}, {ID_FILE_PRINT, 12}};
    for (const B& b : rest) buttons.push_back(b);
    std::vector<UINT> ids;
    for (const B& b : buttons) ids.push_back(b.id);
    m_wndMainBar.SetButtons(ids.data(), static_cast<int>(ids.size()));
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      // Separators are skipped but still counted, so that i remains the position in the bar as
      // well as in the vector.
      if (!buttons[i].id) continue;
      m_wndMainBar.SetButtonInfo(i, buttons[i].id, TBBS_BUTTON, buttons[i].image);
      m_wndMainBar.SetButtonText(i, ButtonTip(buttons[i].id, dbl));
    }
    // The tool bar needs buttons at least 7 pixels wider and 6 taller than their images: 55 + 7 =
    // 62 and 40 + 6 = 46.
    m_wndMainBar.SetSizes(CSize(62, 46), CSize(55, 40));
    RecalcLayout();
  });
}

// After the base class has placed the bars, each panel's width is compared with the one remembered
// in m_nPanelWidth, index 0 for "Text Editor" and 1 for "Images". If it went from 152 to 180, say,
// the flag m_bLayoutChildren is cleared and the panel is given its new rectangle. The last two
// blocks then set the flag and call the panel again with an empty rectangle.
void CMainFrame::RecalcLayout(BOOL notify) {
  RunGuarded(980, [&] {
    // A panel whose side got wider or narrower lays itself out for the new
    // width first ("Images" keeps its right edge, "Text Editor" its left).
    CFrameWnd::RecalcLayout(notify);
    if (m_wndImageBar.m_hWnd) {
      CRect r;
      m_wndImageBar.GetWindowRect(&r);
      if (r.Width() != m_nPanelWidth[1]) {
        // Remembered before the panel is called, so a layout started from inside that call finds
        // the width unchanged and does not come back here.
        m_nPanelWidth[1] = r.Width();
        m_wndImageBar.m_bLayoutChildren = 0;
        m_wndImageBar.DrawBar(r);
      }
    }
    if (m_wndTextEditorBar.m_hWnd) {
      CRect r;
      m_wndTextEditorBar.GetWindowRect(&r);
      if (r.Width() != m_nPanelWidth[0]) {
        m_nPanelWidth[0] = r.Width();
        m_wndTextEditorBar.m_bLayoutChildren = 0;
        m_wndTextEditorBar.Layout(r);
      }
    }
    // Also covers a panel whose flag was cleared elsewhere, even if its width is the same as
    // before.
    if (m_wndImageBar.m_hWnd && !m_wndImageBar.m_bLayoutChildren) {
      m_wndImageBar.m_bLayoutChildren = 1;
      m_wndImageBar.DrawBar(CRect(0, 0, 0, 0));
    }
    if (m_wndTextEditorBar.m_hWnd && !m_wndTextEditorBar.m_bLayoutChildren) {
      m_wndTextEditorBar.m_bLayoutChildren = 1;
      m_wndTextEditorBar.Layout(CRect(0, 0, 0, 0));
    }
  });
}

void CMainFrame::OnHelpWebsite() {
  RunGuarded(1099, [&] {
    // The shortcut of the program folder found at start-up, as the About
    // box reads it.
    const CString url = CAboutDlg::ShortcutAddress(theApp.m_strFolders[CTavrel6App::kProgram] + "/website.url");
    if (url.IsEmpty()) return;
    // ShellExecute reports failure with a value up to 32; anything above means that the address
    // was opened.
    if (ShellExecute(m_hWnd, "open", url, nullptr, nullptr, SW_SHOWMAXIMIZED) <= 32)
      theApp.SayDesktopCannotShow("website", "address", url);
  });
}

// The placement and the arrangement have to be read before the base class destroys the window,
// because its bars go with it. If the window is already gone, nothing is saved and the stored
// placement stays.
BOOL CMainFrame::DestroyWindow() {
  BOOL ok = FALSE;
  RunGuarded(176, [&] {
    if (m_hWnd) {
      WINDOWPLACEMENT wp{};
      wp.length = sizeof(wp);
      GetFramePlacement(&wp);
      // A window closed while minimized is stored as normal, so the minimized state does not carry
      // over into the saved placement.
      if (wp.showCmd == SW_SHOWMINIMIZED) wp.showCmd = SW_SHOWNORMAL;
      *m_pPlacement = wp;
      SaveArrangement();
    }
    ok = CFrameWnd::DestroyWindow();
  });
  return ok;
}

// The bars are members of the frame, so just their windows are destroyed here, before the base
// class finishes. The handle test covers bars that were not created because OnCreate stopped
// part-way.
void CMainFrame::OnDestroy() {
  RunGuarded(505, [&] {
    KillTimer(kShowFallbackTimer);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_wndImageBar, &m_wndTextEditorBar, &m_wndMainBar, &m_wndColorBar,
                                                &m_wndPropertiesBar})
      if (w->m_hWnd) w->DestroyWindow();
    CFrameWnd::OnDestroy();
  });
}
