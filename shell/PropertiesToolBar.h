// The properties tool bar (control id 1060): the controls that edit the
// selected item, laid out by its kind. The label part itself ("Page",
// "Cover", "Boundary") gets the template, dimensions, text margin and disc
// position buttons; an image its background, front and aspect buttons and
// the hue, saturation and lightness sliders; a text or track list the font
// boxes, bold, italic, underline, the alignments and its option drop-downs.
// Most tool-bar buttons are separators that reserve the room of a child
// control laid over them.
#pragma once

#include <map>

#include "controls/ButtonMenu.h"
#include "controls/FontCombo.h"
#include "controls/IconButton.h"
#include "controls/ValueSlider.h"
#include "editing/UndoStep.h"
#include "platform/window/FrameWnd.h"

class CObjectEditor;

class CRichChild;
class CTavrel6View;

class CPropertiesToolBar : public CToolBar, public CFontChoiceTarget {
 public:
  CPropertiesToolBar();
  ~CPropertiesToolBar() override;

  CFontNameCombo m_cbFontName;
  CFontSizeCombo m_cbFontSize;
  CButtonMenu m_btnTrackLayout;
  CButtonMenu m_btnAngle;
  CButtonMenu m_btnTrackNumbers;
  CButtonMenu m_btnWrap;
  CButtonMenu m_btnLink;
  CButtonMenu m_btnAspect;
  CButtonMenu m_btnDiscPosition;
  CButtonMenu m_btnTextMargin;
  CValueSlider m_sldHue;
  CValueSlider m_sldSaturation;
  CValueSlider m_sldLightness;
  CIconButton m_btnFront;
  CIconButton m_btnBackground;
  CIconButton m_btnTemplate;
  CIconButton m_btnDimensions;
  int m_nSliderWidth = 201;
  BYTE m_bLayoutSettled = 1;
  int m_nSliderPressPos = 0;
  BYTE m_bDoubleDiscTip = 1;
  // The layout last applied: "Page", "Image", "Text", "Track" or "".
  CString m_strLayout;

  // The bar's own set-up after the frame created it.
  void SetupBar() { CreateControls(); }
  void CreateControls();
  void UpdateForItem(CRichChild* item);
  BOOL PlaceControl(CButton* control, int x, int& width);
  BOOL PlaceSlider(CValueSlider* slider, int x, int& width);
  void LayoutForPage(CRichChild* item);
  void LayoutForImage(CRichChild* item);
  void LayoutForText(CRichChild* item);
  void LayoutForTrack(CRichChild* item);
  // Shows or hides a control; TRUE when that changed it. The bar keeps
  // what it asked for, since a control of a hidden bar is never visible.
  BOOL Show(CWnd& control, BOOL show);
  BOOL IsShown(const CWnd& control) const;
  // The editing controller's answer for the font boxes and style buttons.
  // Shows the font of the item's selection in the font boxes.
  void ShowItemFont(CRichChild* item);
  // Buttons 0 to 11 of a text or track list: font boxes, styles, alignments.
  void SetFontButtons(CRichChild* item);
  void ShowFontState(const CString& face, const CString& size, BOOL bold, BOOL italic, BOOL underline);

  // Commands.
  void OnAngle();
  void OnTrackLayout();
  void OnTrackNumbers();
  void OnTextWrap();
  void OnTextLinking();
  void OnAspectRatio();
  void OnTextMargin();
  void OnDiscPosition();
  void OnBringToFront();
  void OnSetAsBackground();
  void OnChangeLabelTemplate();
  void OnEditDimensions();
  void HandleSliderChange(CValueSlider* slider, int pos, UINT code);
  // The text margin of a margin command, the disc position of a position
  // command.
  static int MarginOf(UINT id);
  static int DiscPositionOf(UINT id);

  // CFontChoiceTarget.
  void BeginStep(const char* prevKey) override;
  void EndStep(const char* nextKey) override;
  void ApplyFontName(const CString& face) override;
  void ApplyFontSize(const CString& size) override;
  void ShowFittedSize() override;
  void FocusView() override;

  BOOL OnEraseBkgnd(CDC* dc) override;
  void OnPaint() override;
  void OnDestroy() override;
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  void OnTimer(UINT_PTR id) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonDblClk(UINT flags, CPoint point) override { OnLButtonDown(flags, point); }
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 private:
  CTavrel6View* View() const;
  CRichChild* Item(CRichChild* item) const;
  std::map<const CWnd*, BOOL> m_shown;
  void MenuStep(const std::function<void(CTavrel6View&)>& change);
  // A menu's choice handed to the editing controller, which records its own
  // step; the bar then follows the item.
  void EditorCommand(int error, CButtonMenu& menu, void (CObjectEditor::*command)(const CString&));
  struct Slot {
    UINT id;
    int width;  // separator width, or -2 for a button
    int image;
  };
  void Rebuild(const std::vector<Slot>& slots, int count, SIZE button, SIZE image);
  int LimitRight();
  // The step of a slider drag, from its press to its release.
  CHeldUndoStep m_sliderStep;
};
