// The main window: the menu bar, the colour, main and properties tool bars,
// the "Text Editor" and "Images" panels, the CD reader with its drive count,
// the image lists of the bars and menus, and the flags that steer command
// enabling. It keeps the arrangement of bars and panels in the profile
// section "Toolbars" and its placement in the settings.
#pragma once

#include <functional>

#include "disc/CDReader.h"
#include "platform/Core.h"
#include "platform/gdi/Gdi.h"
#include "platform/window/FrameWnd.h"
#include "shell/ColorToolBar.h"
#include "shell/ImageBar.h"
#include "shell/MainToolBar.h"
#include "shell/PropertiesToolBar.h"
#include "shell/TextEditorBar.h"

class CTavrel6View;
class CRichChild;

// What the frame asks of the editing code to enable the Edit commands.
class CEditCommandState {
 public:
  virtual ~CEditCommandState() = default;
  // The selected item of the view, or null.
  virtual CRichChild* SelectedItem() { return nullptr; }
  // The character selection inside the selected text item.
  virtual void GetTextSelection(int& start, int& end) { start = end = 0; }
  virtual BOOL CanUndo() { return FALSE; }
  virtual BOOL CanRedo() { return FALSE; }
};

class CMainFrame : public CFrameWnd {
 public:
  CMainFrame();
  ~CMainFrame() override;

  int m_nDriveCount = 0;
  BYTE m_bCanCenterVert = 0;
  BYTE m_bCanCenterHorz = 0;
  BYTE m_bCanCutObject = 0;
  BYTE m_bCanCopyObject = 0;
  BYTE m_bFileNewOpenEnabled = 1;
  int m_nCurrentDisc = 1;
  CCDReader m_cdReader;
  CImageBar m_wndImageBar;
  CColorToolBar m_wndColorBar;
  CMainToolBar m_wndMainBar;
  CPropertiesToolBar m_wndPropertiesBar;
  CImageList m_ilReadCDIcons;
  CImageList m_ilCaseIcons;
  CImageList m_ilMainBarHot;
  CImageList m_ilMenuIcons;
  CImageList m_ilMainBar;
  CTextEditorBar m_wndTextEditorBar;
  CImageList m_ilMainBarDisabled;
  CImageList m_ilPropertiesBar;
  CImageList m_ilPropertiesBarHot;

  // Operations other parts call.
  void UpdateViewToolBar();
  void CheckSnapToGrid(BOOL checked);
  void CheckShowGrid(BOOL checked);
  BOOL VerifyBarState(LPCTSTR section);
  void EnableDocking(DWORD dockStyle);
  BOOL LoadImageList(UINT bitmapId, CImageList& list, int width, int height, int count);
  // Checks or unchecks an item of the Toolbars menu (the bars call it when
  // they are shown or hidden).
  void CheckToolbarsItem(UINT id, BOOL checked);
  // Shows the frame with a placement brought back onto the screens.
  void ShowWithPlacement(const WINDOWPLACEMENT& placement);

  // The design view and the editing code the commands reach (not owned).
  void SetDesignView(CTavrel6View* view) { m_pView = view; }
  CTavrel6View* GetDesignView() const { return m_pView; }
  void SetEditCommandState(CEditCommandState* state) { m_pEditState = state ? state : &m_noEditState; }
  CEditCommandState* GetEditCommandState() const { return m_pEditState; }
  // Inserts a new item of a kind ("Artist", ..., "Image") into the design
  // view, or hands it to the handler set in its place.
  void SetInsertHandler(std::function<void(const CString&)> handler) { m_insertItem = std::move(handler); }
  void InsertItem(const CString& kind);
  // Where DestroyWindow stores the window placement (the settings record's;
  // the frame's own until the application names it).
  void SetPlacementStore(WINDOWPLACEMENT* store) { m_pPlacement = store ? store : &m_ownPlacement; }

  // Virtual operations.
  BOOL DestroyWindow() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void RecalcLayout(BOOL notify = TRUE) override;
  void ActivateFrame(int cmdShow = -1) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  int OnCreate(LPCREATESTRUCT cs) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  // A double click on the band by which the Text Editor is sized goes to
  // the panel, as one on its own edge.
  void OnLButtonDblClk(UINT flags, CPoint point) override;

  // Command handlers.
  void ToggleBar(CControlBar* bar, UINT itemId);
  void OnHelpWebsite();

  // The frame shows itself when the view's start-up has not shown it by
  // then (timer 1200; the splash's time and a margin).
  static constexpr UINT_PTR kShowFallbackTimer = 1200;
  static constexpr UINT kShowFallbackMs = 6000;
  BYTE m_bShownByStartup = 0;

 protected:
  // The arrangement of bars and panels: the saved one when it fits, else
  // the default (OnCreate's step after the panels).
  virtual void BuildArrangement();
  // The four docking areas tile the application background.
  CDockBar* CreateDockBar(UINT id) override;

 private:
  void MapHandlers();
  void DefaultPanelSizes();
  void SaveArrangement();
  void OnUpdateCommand(CCmdUI* ui);
  BOOL IsTextItemSelected();
  CTavrel6View* m_pView = nullptr;
  CEditCommandState m_noEditState;
  CEditCommandState* m_pEditState = &m_noEditState;
  std::function<void(const CString&)> m_insertItem;
  HICON m_hIcon = nullptr;
  int m_nPanelWidth[2] = {0, 0};  // "Text Editor" and "Images" at their last layout
  WINDOWPLACEMENT m_ownPlacement{};
  WINDOWPLACEMENT* m_pPlacement = &m_ownPlacement;
};

// The program's main frame, when there is one.
CMainFrame* GetMainFrame();
