/*
 * Fits a tool bar to the selected design item and turns its controls into edits of that item.
 * UpdateForItem picks a page, image, text or track layout by the item's kind; the layout shows and
 * hides child controls, loads current values, places the controls from left to right and rebuilds
 * the button list with separators that reserve their room. In the other direction, command, click
 * and slider handlers call the view's editor. CreateControls has to run before any layout.
 * m_strLayout and m_shown remember the last state, so a repeated update can skip the rebuild when
 * nothing differs.
 */
#include "shell/PropertiesToolBar.h"

#include <algorithm>
#include <cstring>

#include "controls/MessageDlg.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "platform/strings/Numbers.h"
#include "platform/system/Guard.h"
#include "platform/window/PaintDC.h"
#include "res/CommandIds.h"
#include "shell/AppDesignHost.h"
#include "shell/MainFrame.h"
#include "print/AlignWizardDlg.h"
#include "shell/Tavrel6App.h"

namespace {

// Identifies the one-shot timer that the image, text and track layouts start after a rebuild;
// OnTimer kills it on its first tick.
constexpr UINT_PTR kShowTimer = 1105;
// Marks a Slot as a real button in Rebuild, where other width values are separator widths in
// pixels. It is negative so that it can't collide with a measured control width.
constexpr int kButton = -2;
// A separator given width -1 takes the tool bar's default width.
constexpr int kDefaultSeparator = 8;

// The position in this table carries the value: entry i stands for a margin of 50 * i, so
// ID_MARGIN_100 at index 2 means 100. MarginOf and LayoutForPage both depend on this order.
constexpr UINT kMargins[4] = {ID_MARGIN_0, ID_MARGIN_50, ID_MARGIN_100, ID_MARGIN_150};

}  // namespace

// The tip flag is a copy of the setting, taken once. OnDiscPosition clears the copy after the
// first tip and leaves the setting alone unless the user's answer asks otherwise.
CPropertiesToolBar::CPropertiesToolBar() { m_bDoubleDiscTip = theApp.m_settings.m_bHelpDoubleDisc; }
CPropertiesToolBar::~CPropertiesToolBar() = default;

// Prefers the frame's design view and falls back on the application's view when there is no frame
// or the frame has none. The result can still be null, which is why callers test it.
CTavrel6View* CPropertiesToolBar::View() const {
  if (CMainFrame* frame = GetMainFrame())
    if (CTavrel6View* view = frame->GetDesignView()) return view;
  return theApp.GetView();
}

// A null argument means the selected item, so UpdateForItem(nullptr) refreshes for the current
// selection. The result is null when there is no view or nothing is selected.
CRichChild* CPropertiesToolBar::Item(CRichChild* item) const {
  if (item) return item;
  CTavrel6View* view = View();
  return view ? view->GetSelectedItem() : nullptr;
}

// Returns TRUE only when the control's state really changed. The layouts OR this result into their
// changed flag, which decides whether the button list is rebuilt.
BOOL CPropertiesToolBar::Show(CWnd& control, BOOL show) {
  // Reduced to exactly TRUE or FALSE because the value is compared with the stored one below;
  // another nonzero value would look like a change each time.
  show = show ? TRUE : FALSE;
  // A control without a window is not recorded, so the first call after its creation still takes
  // effect.
  if (!control.m_hWnd) return FALSE;
  const auto it = m_shown.find(&control);
  if (it != m_shown.end() && it->second == show) return FALSE;
  control.ShowWindow(show ? SW_SHOW : SW_HIDE);
  m_shown[&control] = show;
  return TRUE;
}

// Answers from the recorded state and not from the window, so the result does not depend on
// whether the bar itself is visible. A control that was never recorded counts as hidden.
BOOL CPropertiesToolBar::IsShown(const CWnd& control) const {
  const auto it = m_shown.find(&control);
  return it != m_shown.end() && it->second;
}

// The inverse of the lookup in LayoutForPage: ID_MARGIN_150 is at index 3 and gives 150. An id
// outside the table gives 0, the same as no margin.
int CPropertiesToolBar::MarginOf(UINT id) {
  for (int i = 0; i < 4; ++i)
    if (kMargins[i] == id) return 50 * i;
  return 0;
}

// Any id other than top or bottom counts as 3, the duplicate position. LayoutForPage maps the
// numbers 1 to 3 back to these ids.
int CPropertiesToolBar::DiscPositionOf(UINT id) { return id == ID_DISC_TOP ? 1 : id == ID_DISC_BOTTOM ? 2 : 3; }

// Creates the child windows without a size, fills the menus whose entries stay fixed and binds the
// command ids. The margin, wrap, link and track layout menus stay empty here because their entries
// depend on the item or the settings; the layouts fill them.
void CPropertiesToolBar::CreateControls() {
  RunGuarded(838, [&] {
    const CRect none(0, 0, 0, 0);
    // Both helpers create the control with an empty rectangle. PlaceControl gives it its position
    // and size once a layout needs it.
    auto menu = [&](CButtonMenu& b, UINT id, BOOL visible) {
      b.Create("", WS_CHILD | BS_OWNERDRAW | (visible ? WS_VISIBLE : 0), none, this, id);
      b.m_bShowCaption = 1;
      b.m_bCenterCaption = 0;
      b.m_bDialogFont = 1;
      b.SetFont(&theApp.m_fontDialog, FALSE);
      b.m_pImageList = &theApp.m_imlTools;
      b.DrawTransparent(FALSE);
    };
    auto icon = [&](CIconButton& b, LPCTSTR caption, UINT id, int image) {
      b.Create(caption, WS_CHILD | BS_OWNERDRAW, none, this, id);
      b.m_bCenterCaption = 0;
      b.SetFont(&theApp.m_fontDialog, FALSE);
      b.SetIcon(theApp.m_imlTools.ExtractIcon(image), theApp.m_imlTools.ExtractIcon(image));
      b.DrawTransparent(FALSE);
    };
    menu(m_btnAspect, ID_ASPECT_RATIO, FALSE);
    m_btnAspect.AddItem("Lock Aspect Ratio", ID_LOCK_ASPECT, 24);
    m_btnAspect.AddItem("Unlock Aspect Ratio", ID_UNLOCK_ASPECT, 25);
    icon(m_btnBackground, "Set as Background", ID_SET_AS_BACKGROUND, 22);
    icon(m_btnFront, "Bring to Front", ID_BRING_TO_FRONT, 23);
    // Each range is symmetric about 0, so hue runs from -180 to 180 and the other two from -100 to
    // 100.
    struct {
      CValueSlider* s;
      LPCTSTR title;
      UINT id;
      int range;
    } sliders[] = {{&m_sldHue, "Hue", ID_HUE_SLIDER, 180}, {&m_sldSaturation, "Saturation", ID_SATURATION_SLIDER, 100},
                   {&m_sldLightness, "Lightness", ID_LIGHTNESS_SLIDER, 100}};
    for (auto& s : sliders) {
      s.s->Create(WS_CHILD, none, this, s.id);
      s.s->SetWindowText(s.title);
      s.s->SetRange(-s.range, s.range, FALSE);
    }
    // The full slider width in pixels. LayoutForImage lowers it for one pass when the frame is too
    // narrow and then puts it back.
    m_nSliderWidth = 201;
    icon(m_btnTemplate, "Change Label Template", ID_TEMPLATE_BUTTON, 33);
    icon(m_btnDimensions, "Edit Dimensions", ID_EDIT_DIMENSIONS, 36);
    menu(m_btnTextMargin, ID_TEXT_MARGIN_MENU, FALSE);
    menu(m_btnDiscPosition, ID_DISC_POSITION_MENU, TRUE);
    m_btnDiscPosition.AddItem("Top Position", ID_DISC_TOP, 27);
    m_btnDiscPosition.AddItem("Bottom Position", ID_DISC_BOTTOM, 28);
    m_btnDiscPosition.AddItem("Duplicate Disc", ID_DISC_DUPLICATE, 26);
    const DWORD combo = WS_CHILD | WS_VSCROLL | CBS_DROPDOWN | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    // The layouts never move the two combo boxes, so these rectangles have to agree with the
    // separators in SetFontButtons: 150 for the name, 8 for the gap, which gives the left edge
    // 158, and 102 for the size, which gives the right edge 260.
    m_cbFontName.Create(combo | CBS_SORT, CRect(0, 2, 150, 24), this, ID_FONT_NAME);  // the list drops below
    m_cbFontName.SetFont(&theApp.m_fontDialog, FALSE);
    m_cbFontName.m_pTarget = this;
    m_cbFontName.FillFonts();
    m_cbFontSize.Create(combo, CRect(158, 2, 260, 24), this, ID_FONT_SIZE);
    m_cbFontSize.SetFont(&theApp.m_fontDialog, FALSE);
    m_cbFontSize.m_pTarget = this;
    menu(m_btnAngle, ID_ANGLE_MENU, TRUE);
    // The captions double as values: the layouts compare them with the item's angle string and
    // EditorCommand passes them to the editor. A changed caption would no longer match the stored
    // items.
    m_btnAngle.AddItem("0 degrees", ID_ANGLE_0, 6);
    m_btnAngle.AddItem("90 degrees", ID_ANGLE_90, 7);
    m_btnAngle.AddItem("270 degrees", ID_ANGLE_270, 8);
    m_btnAngle.AddItem("180 degrees", ID_ANGLE_180, 9);
    menu(m_btnWrap, ID_WRAP_MENU, TRUE);
    menu(m_btnLink, ID_LINK_MENU, TRUE);
    menu(m_btnTrackNumbers, ID_TRACK_NUMBERS_MENU, TRUE);
    // The doubled ampersand is the Windows escape for a single visible one. PlaceControl undoes it
    // before it measures the text.
    m_btnTrackNumbers.AddItem("Track Numbers && Times", ID_TRACK_NUMBERS_TIMES, 10);
    m_btnTrackNumbers.AddItem("Track Numbers", ID_TRACK_NUMBERS, 11);
    m_btnTrackNumbers.AddItem("Track Times", ID_TRACK_TIMES, 12);
    m_btnTrackNumbers.AddItem("Text Only", ID_TEXT_ONLY, 13);
    menu(m_btnTrackLayout, ID_TRACK_LAYOUT, TRUE);
    for (const char* size : {"AutoFit", "6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26",
                             "28", "30", "36", "48", "72"})
      m_cbFontSize.AddString(size);
    // The controls start hidden; the first layout shows what it needs.
    for (CWnd* w : std::initializer_list<CWnd*>{&m_btnDiscPosition, &m_btnAngle, &m_btnWrap, &m_btnLink,
                                                &m_btnTrackNumbers, &m_btnTrackLayout})
      w->ShowWindow(SW_HIDE);
    for (CWnd* w : std::initializer_list<CWnd*>{
             &m_cbFontName, &m_cbFontSize, &m_btnTrackLayout, &m_btnAngle, &m_btnTrackNumbers, &m_btnWrap, &m_btnLink,
             &m_btnAspect, &m_btnDiscPosition, &m_btnTextMargin, &m_sldHue, &m_sldSaturation, &m_sldLightness,
             &m_btnFront, &m_btnBackground, &m_btnTemplate, &m_btnDimensions}) {
      w->ShowWindow(SW_HIDE);
      // With an explicit FALSE on record, hiding a control in the first layout is no change while
      // showing it is one.
      m_shown[w] = FALSE;
    }
    // Gives the bar one entry to exist with until the first layout replaces the list.
    const UINT ids[] = {ID_PLACEHOLDER_BUTTON};
    SetButtons(ids, 1);
    SetSizes(CSize(8, 25), CSize(1, 1));

    // The menu handlers ignore the id of the command and read the selection from their menu. They
    // therefore rely on the menu holding the new choice by the time the command arrives.
    MapCommandRange(ID_ANGLE_0, ID_ANGLE_270, [this](UINT) { OnAngle(); });
    MapCommandRange(ID_TRACK_LEFT_SIDE, ID_TRACK_LAYOUT_LAST, [this](UINT) { OnTrackLayout(); });
    MapCommandRange(ID_TRACK_ONE_COLUMN, ID_TRACK_TABLE, [this](UINT) { OnTrackLayout(); });
    MapCommandRange(ID_TRACK_TIMES, ID_TRACK_NUMBERS_TIMES, [this](UINT) { OnTrackNumbers(); });
    for (UINT id : {ID_WRAP_SINGLE_LINE, ID_WRAP_MULTI_LINE, ID_WRAP_WORD_WRAP, ID_TRACK_WRAP})
      MapCommand(id, [this] { OnTextWrap(); });
    MapCommandRange(ID_LINK_ON, ID_LINK_OFF, [this](UINT) { OnTextLinking(); });
    MapCommandRange(ID_LOCK_ASPECT, ID_UNLOCK_ASPECT, [this](UINT) { OnAspectRatio(); });
    MapCommandRange(ID_MARGIN_0, ID_MARGIN_150, [this](UINT) { OnTextMargin(); });
    for (UINT id : {ID_DISC_TOP, ID_DISC_BOTTOM, ID_DISC_DUPLICATE}) MapCommand(id, [this] { OnDiscPosition(); });
    MapCommand(ID_BRING_TO_FRONT, [this] { OnBringToFront(); });
    MapCommand(ID_SET_AS_BACKGROUND, [this] { OnSetAsBackground(); });
    MapCommand(ID_TEMPLATE_BUTTON, [this] { OnChangeLabelTemplate(); });
    MapCommand(ID_EDIT_DIMENSIONS, [this] { OnEditDimensions(); });
    // The view's requests to refresh the bar come through the design host.
    if (CAppDesignHost* host = theApp.GetDesignHost()) host->m_updatePropertyBar = [this] { UpdateForItem(nullptr); };
  });
}

// --- Placing -----------------------------------------------------------------

BOOL CPropertiesToolBar::PlaceControl(CButton* control, int x, int& width) {
  // Reports whether the control was moved or resized, while width is set in either case, because
  // the caller needs it to find the place of the next control even when this one stayed put.
  BOOL changed = FALSE;
  int step = 0;
  RunGuardedSteps(855, " - Step ", step, [&] {
    CString text = control->GetWindowText();
    text.Trim();
    text.Replace("&&", "&");
    CClientDC dc(this);
    step = 1;
    // The text has to be measured in the font the controls were created with, or the widths would
    // not fit. The old font goes back before the device context is released.
    CFont* old = dc.SelectObject(&theApp.m_fontDialog);
    const int textWidth = text.IsEmpty() ? 0 : dc.GetTextExtent(text).cx;
    dc.SelectObject(old);
    step = 2;
    auto* menu = dynamic_cast<CButtonMenu*>(control);
    // The allowance on top of the text depends on the kind of control. A text of 80 pixels gives
    // 127 for a menu that shows its caption, 119 for a menu that does not, and 113 for an icon
    // button.
    width = textWidth + (menu ? (menu->m_bShowCaption ? 47 : 39) : 33);
    CRect r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    step = 3;
    // The controls placed here share the top 1 and the height 24, so just the left edge and the
    // width vary between calls.
    const BOOL moved = r.left != x || r.top != 1;
    const BOOL resized = r.Width() != width || r.Height() != 24;
    // Leaves changed at FALSE, which lets the layout skip its rebuild when the remaining checks
    // find no difference either.
    if (!moved && !resized) return;
    step = 4;
    // Redrawing is suppressed here, so a layout that places several controls in a row does not
    // paint each intermediate state.
    control->SetWindowPos(nullptr, x, 1, width, 24,
                          SWP_NOZORDER | SWP_NOREDRAW | (moved ? 0 : SWP_NOMOVE) | (resized ? 0 : SWP_NOSIZE));
    if (resized && menu) menu->DrawTransparent(FALSE);
    step = 5;
    changed = TRUE;
  });
  return changed;
}

// Works like PlaceControl, but the width comes from m_nSliderWidth and not from a caption.
// LayoutForImage has to settle that width before it calls this.
BOOL CPropertiesToolBar::PlaceSlider(CValueSlider* slider, int x, int& width) {
  width = m_nSliderWidth;
  CRect r;
  slider->GetWindowRect(&r);
  ScreenToClient(&r);
  const BOOL moved = r.left != x || r.top != 1;
  const BOOL resized = r.Width() != width || r.Height() != 24;
  if (!moved && !resized) return FALSE;
  slider->SetWindowPos(nullptr, x, 1, width, 24, SWP_NOZORDER | (moved ? 0 : SWP_NOMOVE) | (resized ? 0 : SWP_NOSIZE));
  slider->ResetBackground();
  return TRUE;
}

// Sets up count blank entries and then fills them from the slots. The count passed should equal
// the number of slots: the loop stops at the smaller of the two, so surplus entries would stay
// blank.
void CPropertiesToolBar::Rebuild(const std::vector<Slot>& slots, int count, SIZE button, SIZE image) {
  SetButtons(nullptr, count);
  for (int i = 0; i < count && i < static_cast<int>(slots.size()); ++i) {
    const Slot& s = slots[i];
    // The last argument of SetButtonInfo has two meanings: an image index for a button and a width
    // in pixels for a separator. Slot keeps image and width apart, and this choice hands over the
    // right one.
    if (s.width == kButton) SetButtonInfo(i, s.id, TBBS_BUTTON, s.image);
    else SetButtonInfo(i, s.id, TBBS_SEPARATOR, s.width);
  }
  SetSizes(button, image);
}

// The frame's right edge is converted to the bar's client coordinates so that layouts can compare
// it with control positions. With the frame ending at screen position 1200 and the bar's client
// area starting at 100, the limit is 1100.
int CPropertiesToolBar::LimitRight() {
  CRect r;
  if (CMainFrame* frame = GetMainFrame()) {
    frame->GetWindowRect(&r);
    ScreenToClient(&r);
    return r.right;
  }
  return AfxGetWorkArea().right;
}

// --- Layouts -----------------------------------------------------------------

void CPropertiesToolBar::LayoutForPage(CRichChild* item) {
  RunGuarded(1082, [&] {
    item = Item(item);
    CTavrel6View* view = View();
    if (!item || !view) return;
    CRichChild* page1 = view->FindItem("Page 1");
    // With no "Page 1" in the view this is FALSE and the disc position menu stays available. A
    // page of exactly this height gets the layout without that menu.
    const BOOL half = page1 && page1->m_nHeight == 5500;
    // Starts as TRUE after a switch from another layout, because the button list then belongs to
    // that one. Later steps can only turn it on, never off.
    BOOL changed = m_strLayout != "Page";
    m_strLayout = "Page";
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cbFontName, &m_cbFontSize, &m_btnAspect, &m_btnFront,
                                                &m_btnBackground, &m_btnAngle, &m_btnWrap, &m_btnLink,
                                                &m_btnTrackNumbers, &m_btnTrackLayout, &m_sldHue, &m_sldSaturation,
                                                &m_sldLightness})
      changed |= Show(*w, FALSE);
    changed |= Show(m_btnTemplate, TRUE);
    changed |= Show(m_btnDimensions, TRUE);
    // Sheet "1" gets the text margin and disc position menus; other sheets show just the template
    // and dimensions buttons.
    const BOOL disc = item->m_strSheet == "1";
    if (disc) {
      changed |= Show(m_btnDiscPosition, !half);
      changed |= Show(m_btnTextMargin, TRUE);
      const CString caption = m_btnTextMargin.GetSelectedText();
      const BOOL inches = theApp.m_settings.m_strUnits == "Inches";
      const char mark = inches ? 'm' : '\'';
      // Detects a menu that is empty or still in the other unit. The fifth character tells them
      // apart: it is a quote in "0.05'' Text Margin" and an m in "1.3 mm Text Margin". The mark
      // looked for belongs to the unit not in use, so finding it means that the entries have to be
      // replaced.
      if (caption.IsEmpty() || (caption.GetLength() > 4 && caption[4] == mark)) {
        m_btnTextMargin.RemoveAllItems();
        const char* in[4] = {"0.00'' Text Margin", "0.05'' Text Margin", "0.10'' Text Margin", "0.15'' Text Margin"};
        const char* mm[4] = {"0.0 mm Text Margin", "1.3 mm Text Margin", "2.5 mm Text Margin", "3.8 mm Text Margin"};
        for (int i = 0; i < 4; ++i)
          m_btnTextMargin.AddItem(inches ? in[i] : mm[i], static_cast<WORD>(kMargins[i]), static_cast<WORD>(29 + i));
      }
      const int margin = item->m_nTextMargin;
      // A margin that is not one of the four menu values leaves the menu's selection as it is. The
      // test also keeps the index below in range: 150 / 50 is 3, the last entry.
      if (margin == 0 || margin == 50 || margin == 100 || margin == 150) {
        const UINT id = kMargins[margin / 50];
        if (m_btnTextMargin.GetSelectedId() != static_cast<int>(id)) m_btnTextMargin.SelectById(static_cast<int>(id));
      }
      if (!half) {
        // The number of entries shows which set the menu holds, three for a single disc and two
        // for a double one, so it is refilled only after the mode changes.
        if (view->m_strDiscMode == "Single" && m_btnDiscPosition.GetItemCount() != 3) {
          m_btnDiscPosition.RemoveAllItems();
          m_btnDiscPosition.AddItem("Top Position", ID_DISC_TOP, 27);
          m_btnDiscPosition.AddItem("Bottom Position", ID_DISC_BOTTOM, 28);
          m_btnDiscPosition.AddItem("Duplicate Disc", ID_DISC_DUPLICATE, 26);
        } else if (view->m_strDiscMode == "Double" && m_btnDiscPosition.GetItemCount() != 2) {
          m_btnDiscPosition.RemoveAllItems();
          m_btnDiscPosition.AddItem("Disc 1 on Top", ID_DISC_TOP, 27);
          m_btnDiscPosition.AddItem("Disc 1 on Bottom", ID_DISC_BOTTOM, 28);
        }
        const int pos = theApp.m_settings.m_nDiscPosition;
        // A stored position outside 1 to 3 becomes 0, and the selection is then left untouched.
        const UINT id = pos == 1 ? ID_DISC_TOP : pos == 2 ? ID_DISC_BOTTOM : pos == 3 ? ID_DISC_DUPLICATE : 0;
        if (id && m_btnDiscPosition.GetSelectedId() != static_cast<int>(id)) m_btnDiscPosition.SelectById(static_cast<int>(id));
      }
    } else {
      changed |= Show(m_btnDiscPosition, FALSE);
      changed |= Show(m_btnTextMargin, FALSE);
    }
    int w1 = 0, w2 = 0, w3 = 0, w4 = 0;
    // Each control starts 8 pixels after the previous one, the same gap that kDefaultSeparator
    // reserves in the button list. With w1 at 160 the second control starts at 168.
    changed |= PlaceControl(&m_btnTemplate, 0, w1);
    changed |= PlaceControl(&m_btnDimensions, w1 + 8, w2);
    if (disc) {
      const int x3 = w1 + 8 + w2 + 8;
      changed |= PlaceControl(&m_btnTextMargin, x3, w3);
      if (!half) changed |= PlaceControl(&m_btnDiscPosition, x3 + w3 + 8, w4);
    }
    // The rebuild below repeats the widths just measured. Its last separator is 5 short of its
    // control because the placeholder button that follows is 8 wide: together they take w - 5 + 8,
    // so the entries end 3 pixels past the control and the placeholder lies mostly beneath it.
    if (!changed) return;
    if (!disc)
      Rebuild({{ID_TEMPLATE_BUTTON, w1, 0}, {0, kDefaultSeparator, 0}, {ID_EDIT_DIMENSIONS, w2 - 5, 0}, {ID_PLACEHOLDER_BUTTON, kButton, -1}}, 4, CSize(8, 25),
              CSize(1, 1));
    else if (half)
      Rebuild({{ID_TEMPLATE_BUTTON, w1, 0}, {0, kDefaultSeparator, 0}, {ID_EDIT_DIMENSIONS, w2, 0}, {0, kDefaultSeparator, 0}, {ID_TEXT_MARGIN_MENU, w3 - 5, 0},
               {ID_PLACEHOLDER_BUTTON, kButton, -1}},
              6, CSize(8, 25), CSize(1, 1));
    else
      Rebuild({{ID_TEMPLATE_BUTTON, w1, 0}, {0, kDefaultSeparator, 0}, {ID_EDIT_DIMENSIONS, w2, 0}, {0, kDefaultSeparator, 0}, {ID_TEXT_MARGIN_MENU, w3, 0}, {0, kDefaultSeparator, 0}, {ID_DISC_POSITION_MENU, w4 - 5, 0},
               {ID_PLACEHOLDER_BUTTON, kButton, -1}},
              8, CSize(8, 25), CSize(1, 1));
  });
}

// Shows three buttons at their natural width and gives the three sliders what is left of the
// frame's width.
void CPropertiesToolBar::LayoutForImage(CRichChild* item) {
  RunGuarded(1083, [&] {
    item = Item(item);
    if (!item) return;
    BOOL changed = m_strLayout != "Image";
    m_strLayout = "Image";
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cbFontName, &m_cbFontSize, &m_btnTemplate, &m_btnDimensions,
                                                &m_btnDiscPosition, &m_btnTextMargin, &m_btnAngle, &m_btnWrap,
                                                &m_btnLink, &m_btnTrackNumbers, &m_btnTrackLayout})
      changed |= Show(*w, FALSE);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_btnAspect, &m_btnFront, &m_btnBackground, &m_sldHue,
                                                &m_sldSaturation, &m_sldLightness})
      changed |= Show(*w, TRUE);
    const int aspect = item->m_bAspectRatio ? ID_LOCK_ASPECT : ID_UNLOCK_ASPECT;
    if (m_btnAspect.GetSelectedId() != aspect) m_btnAspect.SelectById(aspect);
    const int values[3] = {item->m_nHue, item->m_nSaturation, item->m_nLightness};
    CValueSlider* sliders[3] = {&m_sldHue, &m_sldSaturation, &m_sldLightness};
    // A slider that already stands at the item's value is neither set nor repainted.
    for (int i = 0; i < 3; ++i)
      if (sliders[i]->GetPos() != values[i]) {
        sliders[i]->SetPos(values[i]);
        sliders[i]->Invalidate();
      }
    int w1 = 0, w2 = 0, w3 = 0;
    changed |= PlaceControl(&m_btnBackground, 0, w1);
    changed |= PlaceControl(&m_btnFront, w1 + 8, w2);
    changed |= PlaceControl(&m_btnAspect, w1 + 8 + w2 + 8, w3);
    const int x = w1 + 8 + w2 + 8 + w3 + 8;
    const int right = LimitRight() - 2;
    const int stored = m_nSliderWidth;
    // Three sliders at 201 with their gaps need 3 * 209 = 627 pixels. With 500 pixels left after
    // x, each gets (500 - 24) / 3 = 158. Below 405 pixels the minimum of 127 takes over and the
    // sliders run past the limit.
    if (x + 3 * (m_nSliderWidth + 8) > right) m_nSliderWidth = std::max(127, (right - x - 24) / 3);
    int wh = 0, ws = 0, wl = 0;
    changed |= PlaceSlider(&m_sldHue, x, wh);
    changed |= PlaceSlider(&m_sldSaturation, x + wh + 8, ws);
    changed |= PlaceSlider(&m_sldLightness, x + wh + 8 + ws + 8, wl);
    // Restored before the early return below, so the next pass starts from the full width again
    // and the sliders can grow when the frame does.
    m_nSliderWidth = stored;
    if (!changed) return;
    Rebuild({{ID_SET_AS_BACKGROUND, w1, 0}, {0, kDefaultSeparator, 0}, {ID_BRING_TO_FRONT, w2, 0}, {0, kDefaultSeparator, 0}, {ID_ASPECT_RATIO, w3, 0}, {0, kDefaultSeparator, 0}, {ID_HUE_SLIDER, wh, 0},
             {0, kDefaultSeparator, 0}, {ID_SATURATION_SLIDER, ws, 0}, {0, kDefaultSeparator, 0}, {ID_LIGHTNESS_SLIDER, wl - 5, 0}, {ID_PLACEHOLDER_BUTTON, kButton, -1}},
            12, CSize(8, 25), CSize(1, 1));
    // Leaves the frame's layout and the repaint to OnTimer, which runs shortly after the current
    // message has been handled.
    SetTimer(kShowTimer, 7);
  });
}

// Redrawing is turned off outside the guarded block and on again after it, so an early return
// inside the block can't leave the bar frozen.
void CPropertiesToolBar::LayoutForText(CRichChild* item) {
  SetRedraw(FALSE);
  RunGuarded(1084, [&] {
    item = Item(item);
    if (!item) return;
    BOOL changed = m_strLayout != "Text";
    m_strLayout = "Text";
    for (CWnd* w : std::initializer_list<CWnd*>{&m_btnAspect, &m_btnFront, &m_btnBackground, &m_btnTemplate,
                                                &m_btnDimensions, &m_btnDiscPosition, &m_btnTextMargin,
                                                &m_btnTrackNumbers, &m_btnTrackLayout, &m_sldHue, &m_sldSaturation,
                                                &m_sldLightness})
      changed |= Show(*w, FALSE);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cbFontName, &m_cbFontSize, &m_btnAngle, &m_btnWrap})
      changed |= Show(*w, TRUE);
    if (m_btnAngle.GetSelectedText() != item->m_strAngle) m_btnAngle.SelectByText(item->m_strAngle);
    // The track layout uses the same menu and may have left a fourth entry in it. Three entries
    // mean that the right set is already loaded.
    if (m_btnWrap.GetItemCount() != 3) {
      m_btnWrap.RemoveAllItems();
      m_btnWrap.AddItem("Single-Line", ID_WRAP_SINGLE_LINE, 35);
      m_btnWrap.AddItem("Multi-Line", ID_WRAP_MULTI_LINE, 14);
      m_btnWrap.AddItem("Word-Wrap", ID_WRAP_WORD_WRAP, 15);
    }
    // Items store "No Wrap" for the style that the menu calls "Multi-Line". Without the
    // translation no entry would match.
    const CString wrap = item->m_strWrapStyle == "No Wrap" ? CString("Multi-Line") : item->m_strWrapStyle;
    if (m_btnWrap.GetSelectedText() != wrap) m_btnWrap.SelectByText(wrap);
    // The decision rests on the item's name and not on its kind: a name that begins with "Text"
    // gets no link menu.
    const BOOL linkable = item->m_strName.Left(4) != "Text";
    if (linkable) {
      changed |= Show(m_btnLink, TRUE);
      if (m_btnLink.GetSelectedText() != "Text Linking On" && m_btnLink.GetItemCount() != 2) {
        m_btnLink.RemoveAllItems();
        m_btnLink.AddItem("Text Linking On", ID_LINK_ON, 19);
        m_btnLink.AddItem("Text Linking Off", ID_LINK_OFF, 20);
      }
      const int id = item->m_bLinkText ? ID_LINK_ON : ID_LINK_OFF;
      if (m_btnLink.GetSelectedId() != id) m_btnLink.SelectById(id);
    } else {
      changed |= Show(m_btnLink, FALSE);
    }
    // The font part takes entries 0 to 11. After it come angle, gap, wrap and placeholder, 16 in
    // all; a link menu adds itself and one more gap, which makes 18.
    const int count = linkable ? 18 : 16;
    if (changed || GetCount() != count) {
      changed = TRUE;
      // Resets all entries to blank, including the font part, which is why SetFontButtons has to
      // follow.
      SetButtons(nullptr, count);
    }
    // Has to run before the rectangle of entry 11 is read, since the widths set here decide where
    // that entry ends.
    SetFontButtons(item);
    if (changed) SetSizes(CSize(26, 25), CSize(19, 19));
    CButtonMenu* menus[3] = {&m_btnAngle, &m_btnWrap, &m_btnLink};
    const int menuCount = linkable ? 3 : 2;
    // Each pass starts with all captions shown and takes them away again only as far as the frame
    // demands. Otherwise captions dropped in a narrow frame would never return.
    for (int i = 0; i < menuCount; ++i)
      if (!menus[i]->m_bShowCaption) {
        menus[i]->m_bShowCaption = 1;
        menus[i]->SelectItem(menus[i]->m_nCurrent);
        changed = TRUE;
      }
    CRect b11;
    // Entry 11 is the gap after the alignment buttons, so its right edge is where the first menu
    // starts.
    GetItemRect(11, &b11);
    int widths[3] = {0, 0, 0};
    // Places the menus from the given index onwards, records their widths and returns the position
    // after the last one, gap included. Menus before that index keep their place, which makes it
    // cheap to call again after a caption is dropped.
    auto place = [&](int from) {
      int x = from == 0 ? b11.right : 0;
      if (from > 0) {
        CRect r;
        menus[from - 1]->GetWindowRect(&r);
        ScreenToClient(&r);
        // Continues from the actual left edge of the menu before it, plus its known width and the
        // gap.
        x = r.left + widths[from - 1] + 8;
      }
      for (int i = from; i < menuCount; ++i) {
        changed |= PlaceControl(menus[i], x, widths[i]);
        x += widths[i] + 8;
      }
      return x;
    };
    int end = place(0);
    const int limit = LimitRight();
    // Drops captions one at a time from the right until the row fits with 5 pixels to spare. With
    // end at 900 and the limit at 880, 905 is too far, so the last menu loses its caption and is
    // measured again; if end then is 870, the loop stops and the others keep theirs.
    for (int i = menuCount - 1; i >= 0 && end + 5 > limit; --i) {
      menus[i]->m_bShowCaption = 0;
      // The current entry is selected again under the new flag before place reads the window text
      // for the width.
      menus[i]->SelectItem(menus[i]->m_nCurrent);
      changed = TRUE;
      end = place(i);
    }
    // The separators are written last because their widths are final only once the captions have
    // been settled.
    if (changed) {
      SetButtonInfo(12, ID_ANGLE_MENU, TBBS_SEPARATOR, widths[0]);
      SetButtonInfo(13, 0, TBBS_SEPARATOR, kDefaultSeparator);
      if (linkable) {
        SetButtonInfo(14, ID_WRAP_MENU, TBBS_SEPARATOR, widths[1]);
        SetButtonInfo(15, 0, TBBS_SEPARATOR, kDefaultSeparator);
        // The buttons are 26 wide in this layout, so the last separator gives up 23 to the
        // placeholder. As in the page layout, the row ends 3 pixels past the last control.
        SetButtonInfo(16, ID_LINK_MENU, TBBS_SEPARATOR, widths[2] - 23);
        SetButtonInfo(17, ID_PLACEHOLDER_BUTTON, TBBS_BUTTON, -1);
      } else {
        SetButtonInfo(14, ID_WRAP_MENU, TBBS_SEPARATOR, widths[1] - 23);
        SetButtonInfo(15, ID_PLACEHOLDER_BUTTON, TBBS_BUTTON, -1);
      }
      SetSizes(CSize(26, 25), CSize(19, 19));
      SetTimer(kShowTimer, 7);
      // Tells UpdateForItem to skip the frame's layout for this pass; the timer started above
      // brings it about later.
      m_bLayoutSettled = 0;
    }
  });
  SetRedraw(TRUE);
}

// Fills entries 0 to 11, the part that the text and track layouts have in common. The caller must
// have set up at least 12 entries.
void CPropertiesToolBar::SetFontButtons(CRichChild* item) {
  // Comes first because it can already write entries 4 to 6 with the real font state. If it finds
  // no font, a fresh list still has the id 0 at entry 4 and the plain images are set below.
  ShowItemFont(item);
  const CString& align = item->m_strAlignment;
  SetButtonInfo(0, ID_FONT_NAME, TBBS_SEPARATOR, 150);
  SetButtonInfo(1, 0, TBBS_SEPARATOR, kDefaultSeparator);
  SetButtonInfo(2, ID_FONT_SIZE, TBBS_SEPARATOR, 102);
  SetButtonInfo(3, 0, TBBS_SEPARATOR, kDefaultSeparator);
  // Bold, italic and underline keep the states the font shown gave them.
  if (GetItemID(4) == 0) {
    SetButtonInfo(4, ID_TEXT_BOLD, TBBS_BUTTON, 0);
    SetButtonInfo(5, ID_TEXT_ITALIC, TBBS_BUTTON, 1);
    SetButtonInfo(6, ID_TEXT_UNDERLINE, TBBS_BUTTON, 2);
  }
  SetButtonInfo(7, 0, TBBS_SEPARATOR, kDefaultSeparator);
  // The image 3 places further on shows the active alignment: 9 in place of 6 for left, 10 in
  // place of 7 for center, 11 in place of 8 for right. At most one of the three is active.
  SetButtonInfo(8, ID_ALIGN_LEFT, TBBS_BUTTON, align == "Left" ? 9 : 6);
  SetButtonInfo(9, ID_ALIGN_CENTER, TBBS_BUTTON, align == "Center" ? 10 : 7);
  SetButtonInfo(10, ID_ALIGN_RIGHT, TBBS_BUTTON, align == "Right" ? 11 : 8);
  SetButtonInfo(11, 0, TBBS_SEPARATOR, kDefaultSeparator);
}

// Follows the same course as LayoutForText with five menus, none of them optional.
void CPropertiesToolBar::LayoutForTrack(CRichChild* item) {
  SetRedraw(FALSE);
  RunGuarded(1085, [&] {
    item = Item(item);
    if (!item) return;
    BOOL changed = m_strLayout != "Track";
    m_strLayout = "Track";
    for (CWnd* w : std::initializer_list<CWnd*>{&m_btnAspect, &m_btnFront, &m_btnBackground, &m_btnTemplate,
                                                &m_btnDimensions, &m_btnDiscPosition, &m_btnTextMargin, &m_sldHue,
                                                &m_sldSaturation, &m_sldLightness})
      changed |= Show(*w, FALSE);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cbFontName, &m_cbFontSize, &m_btnAngle, &m_btnWrap, &m_btnLink,
                                                &m_btnTrackNumbers, &m_btnTrackLayout})
      changed |= Show(*w, TRUE);
    if (m_btnAngle.GetSelectedText() != item->m_strAngle) m_btnAngle.SelectByText(item->m_strAngle);
    const BOOL table = item->m_strTextLayout == "Table Format";
    // Table format has no Track-Wrap entry, so the expected count is 3 there and 4 elsewhere.
    // Switching an item to or from table format therefore refills the menu on the next update.
    if (m_btnWrap.GetItemCount() != (table ? 3 : 4)) {
      m_btnWrap.RemoveAllItems();
      m_btnWrap.AddItem("Single-Line", ID_WRAP_SINGLE_LINE, 35);
      m_btnWrap.AddItem("Multi-Line", ID_WRAP_MULTI_LINE, 14);
      m_btnWrap.AddItem("Word-Wrap", ID_WRAP_WORD_WRAP, 15);
      if (!table) m_btnWrap.AddItem("Track-Wrap", ID_TRACK_WRAP, 16);
    }
    const CString wrap = item->m_strWrapStyle == "No Wrap" ? CString("Multi-Line") : item->m_strWrapStyle;
    if (m_btnWrap.GetSelectedText() != wrap) m_btnWrap.SelectByText(wrap);
    if (m_btnLink.GetItemCount() != 2) {
      m_btnLink.RemoveAllItems();
      m_btnLink.AddItem("Text Linking On", ID_LINK_ON, 19);
      m_btnLink.AddItem("Text Linking Off", ID_LINK_OFF, 20);
    }
    const int link = item->m_bLinkText ? ID_LINK_ON : ID_LINK_OFF;
    if (m_btnLink.GetSelectedId() != link) m_btnLink.SelectById(link);
    if (m_btnTrackNumbers.GetSelectedText() != item->m_strTrackNumbers)
      m_btnTrackNumbers.SelectByText(item->m_strTrackNumbers);
    if (item->m_strSheet == "1") {
      // Six entries identify the set for sheet "1". Their ids must be consecutive from
      // ID_TRACK_LEFT_SIDE on, because the loop adds its index to that id.
      if (m_btnTrackLayout.GetItemCount() != 6) {
        m_btnTrackLayout.RemoveAllItems();
        const char* names[6] = {"Left Side", "Right Side", "Top", "Bottom", "Top && Bottom", "2 Columns"};
        for (int i = 0; i < 6; ++i) m_btnTrackLayout.AddItem(names[i], static_cast<WORD>(ID_TRACK_LEFT_SIDE + i), static_cast<WORD>(i));
      }
    } else if (m_btnTrackLayout.GetItemCount() != 3 || m_btnTrackLayout.m_awIds[0] != ID_TRACK_ONE_COLUMN) {
      m_btnTrackLayout.RemoveAllItems();
      m_btnTrackLayout.AddItem("1 Column", ID_TRACK_ONE_COLUMN, 18);
      m_btnTrackLayout.AddItem("2 Columns", ID_TRACK_TWO_COLUMNS, 21);
      m_btnTrackLayout.AddItem("Table Format", ID_TRACK_TABLE, 17);
    }
    if (m_btnTrackLayout.GetSelectedText() != item->m_strTextLayout) m_btnTrackLayout.SelectByText(item->m_strTextLayout);
    // The 12 font entries, five menus with four gaps between them and the placeholder make 22.
    if (changed || GetCount() != 22) {
      changed = TRUE;
      SetButtons(nullptr, 22);
    }
    SetFontButtons(item);
    CButtonMenu* menus[5] = {&m_btnAngle, &m_btnWrap, &m_btnLink, &m_btnTrackNumbers, &m_btnTrackLayout};
    for (CButtonMenu* m : menus)
      if (!m->m_bShowCaption) {
        m->m_bShowCaption = 1;
        m->SelectItem(m->m_nCurrent);
        changed = TRUE;
      }
    CRect b11;
    GetItemRect(11, &b11);
    int widths[5] = {};
    // Finds the starting point by adding up the widths already measured: from index 2 it is the
    // right edge of entry 11 plus the first two widths and 8 pixels after each.
    auto place = [&](int from) {
      int x = b11.right;
      for (int i = 0; i < from; ++i) x += widths[i] + 8;
      for (int i = from; i < 5; ++i) {
        changed |= PlaceControl(menus[i], x, widths[i]);
        x += widths[i] + 8;
      }
      return x;
    };
    int end = place(0);
    const int limit = LimitRight();
    // Gives up captions from the track layout menu back towards the angle menu, so the leftmost
    // menus keep theirs longest.
    for (int i = 4; i >= 0 && end + 5 > limit; --i) {
      menus[i]->m_bShowCaption = 0;
      menus[i]->SelectItem(menus[i]->m_nCurrent);
      changed = TRUE;
      end = place(i);
    }
    if (changed) {
      const UINT ids[5] = {ID_ANGLE_MENU, ID_WRAP_MENU, ID_LINK_MENU, ID_TRACK_NUMBERS_MENU, ID_TRACK_LAYOUT};
      for (int i = 0; i < 5; ++i) {
        // Menus sit at the even entries 12 to 20 and gaps at the odd ones 13 to 19. The last menu,
        // at 20, is the one shortened for the placeholder at 21.
        SetButtonInfo(12 + 2 * i, ids[i], TBBS_SEPARATOR, i == 4 ? widths[i] - 23 : widths[i]);
        if (i < 4) SetButtonInfo(13 + 2 * i, 0, TBBS_SEPARATOR, kDefaultSeparator);
      }
      SetButtonInfo(21, ID_PLACEHOLDER_BUTTON, TBBS_BUTTON, -1);
      SetSizes(CSize(26, 25), CSize(19, 19));
      SetTimer(kShowTimer, 7);
      m_bLayoutSettled = 0;
    }
  });
  SetRedraw(TRUE);
}

// The entry point for a refresh, called after edits and through the design host. It chooses the
// layout, has the frame make room for it and passes the item on to the text editor bar and the
// color bar.
void CPropertiesToolBar::UpdateForItem(CRichChild* item) {
  try {
    CTavrel6View* view = View();
    // No layout takes place while a preview is requested; the bar keeps what it shows.
    if (!view || view->m_bPreviewRequested) return;
    item = Item(item);
    // With nothing selected the bar also keeps its last layout and does not empty itself.
    if (!item) return;
    const CString& kind = item->m_strKind;
    if (kind == "Cover" || kind == "Boundary" || kind == "Page") LayoutForPage(item);
    else if (kind == "Image") LayoutForImage(item);
    else if (kind == "Text") LayoutForText(item);
    else if (kind == "Track") LayoutForTrack(item);
    CMainFrame* frame = GetMainFrame();
    // A floating bar needs no layout from the frame. A docked one gets it at once if the text or
    // track layout found nothing to change; otherwise the flag is merely set again and the timer
    // does the work.
    if (IsFloating()) {
      m_bLayoutSettled = 1;
    } else if (m_bLayoutSettled) {
      if (frame) frame->RecalcLayout();
    } else {
      m_bLayoutSettled = 1;
    }
    if (frame) frame->m_wndTextEditorBar.SetItem(item->m_strName);
    // The colour bar follows the same item (a part can be coloured).
    if (frame) frame->m_wndColorBar.UpdateColor(item);
  } catch (...) {
    // A failure here ends the update without a message.
  }
}

// Takes the font at the start of the selection as the one to show and passes it to ShowFontState.
void CPropertiesToolBar::ShowItemFont(CRichChild* item) {
  CTavrel6View* view = View();
  if (!view || !item) return;
  int s = 0, e = 0;
  view->Editor().GetSelection(s, e);
  // The two ends can come in either order, so the smaller one is the start. A position without a
  // font of its own falls back on the first character.
  const LOGFONT* lf = CObjectEditor::GetFontAt(item, std::min(s, e));
  if (!lf) lf = CObjectEditor::GetFontAt(item, 0);
  if (lf) {
    // The height is held in tenths: 125 becomes "12.5" and 120 becomes "12.0", which ShowFontState
    // shortens to "12".
    CString size = FormatC("%.1f", lf->lfHeight * 0.1);
    if (item->m_bAutoFit) size += " (AutoFit)";
    // Underlining is kept in its own array, which may be shorter than the position asks for.
    // Position 7 with five entries reads the last one, index 4; an empty array means no underline.
    const BOOL underline = !item->m_arUnderline.IsEmpty() && item->m_arUnderline[std::min<INT_PTR>(std::min(s, e), item->m_arUnderline.GetSize() - 1)] != 0;
    // The length is bounded by LF_FACESIZE, so a name that fills the whole array without a
    // terminator is not read past its end. Weights from 500 up count as bold, which leaves the
    // normal weight of 400 below the line.
    ShowFontState(CString(lf->lfFaceName, static_cast<int>(strnlen(lf->lfFaceName, LF_FACESIZE))), size,
                  lf->lfWeight >= 500, lf->lfItalic != 0, underline);
  }
  // The controller's own answer follows when its host passes it on.
  view->Editor().UpdateFontSizeBox();
}

void CPropertiesToolBar::ShowFontState(const CString& face, const CString& size, BOOL bold, BOOL italic,
                                       BOOL underline) {
  // Without a window for the name box there is nothing to show yet, so the call does nothing.
  if (!m_cbFontName.m_hWnd) return;
  // A face that is not installed (or a mixed selection) shows as typed text.
  m_cbFontName.SetCurSel(-1);
  if (!face.IsEmpty()) {
    m_cbFontName.SelectInFullList(face);
    if (m_cbFontName.GetCurSel() < 0) m_cbFontName.SetWindowText(face);
  }
  CString s = size;
  // A whole size loses its decimal so that it can match the list: "12.0" becomes "12", and "12.0
  // (AutoFit)" becomes "12 (AutoFit)" by way of the second test. "12.5" stays as it is.
  if (s.Right(2) == ".0") s = s.Left(s.GetLength() - 2);
  else if (s.Find(".0 ") >= 0) s.Replace(".0 ", " ");
  // The match has to be exact, so "12" finds its list entry while "12.5" and "12 (AutoFit)" give
  // -1 and appear as typed text. An empty size skips the search and clears the box.
  const int i = s.IsEmpty() ? -1 : m_cbFontSize.FindStringExact(-1, s);
  m_cbFontSize.SetCurSel(i);
  if (i < 0) m_cbFontSize.SetWindowText(s);
  // Index plus 3 is the image for the switched-on state, so bold uses 0 or 3, italic 1 or 4 and
  // underline 2 or 5. A list too short to hold entry 6 is left alone.
  if (GetCount() > 6) {
    SetButtonInfo(4, ID_TEXT_BOLD, TBBS_BUTTON, bold ? 3 : 0);
    SetButtonInfo(5, ID_TEXT_ITALIC, TBBS_BUTTON, italic ? 4 : 1);
    SetButtonInfo(6, ID_TEXT_UNDERLINE, TBBS_BUTTON, underline ? 5 : 2);
  }
}

// --- Font target ---------------------------------------------------------------

void CPropertiesToolBar::BeginStep(const char* prevKey) {
  // Opens the step before recording, so the state before the change becomes its first entry. Each
  // call needs a matching EndStep, or the step stays open.
  if (CTavrel6View* view = View()) {
    view->BeginUndoStep();
    view->RecordUndoEntry(prevKey, nullptr, "", "");
  }
}

// Mirrors BeginStep: the state after the change is recorded while the step is still open, and then
// the step is closed.
void CPropertiesToolBar::EndStep(const char* nextKey) {
  if (CTavrel6View* view = View()) {
    view->RecordUndoEntry(nextKey, nullptr, "", "");
    view->EndUndoStep();
  }
}

// Opens no undo step of its own; a caller that wants the change to be undoable as a unit puts it
// between BeginStep and EndStep. The layout of the text is redone afterwards because another face
// changes its measurements.
void CPropertiesToolBar::ApplyFontName(const CString& face) {
  if (CTavrel6View* view = View()) {
    view->Editor().SetFontName(face);
    view->Editor().RelayoutSelection(FALSE, TRUE);
  }
}

// Takes the size as text, as it stands in the box, and leaves its interpretation to the editor.
// The undo rule of ApplyFontName holds here too.
void CPropertiesToolBar::ApplyFontSize(const CString& size) {
  if (CTavrel6View* view = View()) {
    view->Editor().SetFontSize(size);
    view->Editor().RelayoutSelection(FALSE, TRUE);
  }
}

void CPropertiesToolBar::ShowFittedSize() {
  if (CTavrel6View* view = View()) view->Editor().UpdateFontSizeBox();
}

void CPropertiesToolBar::FocusView() {
  if (CTavrel6View* view = View()) view->EditingHost().SetFocusToView();
}

// --- Commands ------------------------------------------------------------------

void CPropertiesToolBar::MenuStep(const std::function<void(CTavrel6View&)>& change) {
  // Runs a change as one undo step. The selection is checked before the step is opened, so a
  // command without a target leaves no empty step behind.
  CTavrel6View* view = View();
  if (!view || !view->GetSelectedItem()) return;
  // The scope object lives until the function returns, so the whole change falls inside the step,
  // even if it throws.
  CUndoStepScope step(*view);
  change(*view);
}

// Shared by the menus whose caption is itself the value: the selected text goes to the given
// editor method. No undo step is opened at this level, unlike in MenuStep.
void CPropertiesToolBar::EditorCommand(int error, CButtonMenu& menu,
                                       void (CObjectEditor::*command)(const CString&)) {
  RunGuarded(error, [&] {
    CTavrel6View* view = View();
    if (!view || !view->GetSelectedItem()) return;
    (view->Editor().*command)(menu.GetSelectedText());
    // The choice can affect the other menus, so the bar is brought up to date at once. Picking
    // "Table Format", for instance, changes which wrap entries are valid.
    UpdateForItem(nullptr);
  });
}

void CPropertiesToolBar::OnAngle() { EditorCommand(843, m_btnAngle, &CObjectEditor::CommandAngle); }
void CPropertiesToolBar::OnTrackLayout() { EditorCommand(844, m_btnTrackLayout, &CObjectEditor::CommandTrackLayout); }
void CPropertiesToolBar::OnTrackNumbers() { EditorCommand(845, m_btnTrackNumbers, &CObjectEditor::CommandTrackNumbers); }
void CPropertiesToolBar::OnTextWrap() { EditorCommand(846, m_btnWrap, &CObjectEditor::CommandWrapStyle); }

void CPropertiesToolBar::OnTextLinking() {
  RunGuarded(847, [&] {
    const BOOL on = m_btnLink.GetSelectedId() == static_cast<int>(ID_LINK_ON);
    // The refresh comes after MenuStep has returned, so it runs outside the undo step.
    MenuStep([&](CTavrel6View& view) { view.Editor().SetLinkText(on ? 1 : 0, TRUE); });
    UpdateForItem(nullptr);
  });
}

void CPropertiesToolBar::OnAspectRatio() {
  RunGuarded(848, [&] {
    const BOOL lock = m_btnAspect.GetSelectedId() == ID_LOCK_ASPECT;
    MenuStep([&](CTavrel6View& view) { view.Editor().SetAspectRatio(lock, TRUE); });
  });
}

// Passes a number where the other menus pass text: ID_MARGIN_50 reaches the editor as 50.
void CPropertiesToolBar::OnTextMargin() {
  RunGuarded(853, [&] {
    CTavrel6View* view = View();
    if (!view || !view->GetSelectedItem()) return;
    view->Editor().CommandTextMargin(MarginOf(static_cast<UINT>(m_btnTextMargin.GetSelectedId())));
  });
}

// Needs a view but no selected item, because the position is not a property of one item.
void CPropertiesToolBar::OnDiscPosition() {
  RunGuarded(854, [&] {
    const int position = DiscPositionOf(static_cast<UINT>(m_btnDiscPosition.GetSelectedId()));
    if (CTavrel6View* view = View()) view->Editor().SetDiscPosition(position, 1, 1);
    if (position == 3 && m_bDoubleDiscTip) {
      // Cleared before the dialog opens, so the tip appears at most once for this bar, whatever
      // the user answers.
      m_bDoubleDiscTip = 0;
      // The dialog takes its text, icon, buttons and title from these application fields, so they
      // have to be filled in before it is created.
      theApp.m_strMsgText =
          "This option creates a duplicate of the same disc on the same page.\r\n\r\nTo create two different discs on "
          "the same page you will need to\r\nstart with a Double Disc template. To change the template click\r\n'New' "
          "from the File menu.";
      theApp.m_nMsgIcon = 3;
      theApp.m_strMsgButtons = "OK`";
      theApp.m_bMsgShowCheck = 1;
      theApp.m_strMsgTitle = " Vinacle Tip:";
      CMessageDlg dlg(nullptr);
      // Only the result 4 also clears the setting. Any other answer keeps it, and a bar
      // constructed later takes up the flag again.
      if (dlg.DoModal() == 4) theApp.m_settings.m_bHelpDoubleDisc = 0;
    }
  });
}

void CPropertiesToolBar::OnBringToFront() {
  RunGuarded(849, [&] {
    CTavrel6View* view = View();
    if (!view || !view->GetSelectedItem()) return;
    CUndoStepScope step(*view);
    // The order has to be recorded before the move and again after it, both times inside the same
    // step, so that undo and redo each have a state to return to.
    view->RecordUndoEntry("prevOrder", nullptr, "", "");
    view->Editor().BringToFront(nullptr);
    view->Redraw(nullptr, TRUE);
    FocusView();
    view->RecordUndoEntry("nextOrder", nullptr, "", "");
  });
}

void CPropertiesToolBar::OnSetAsBackground() {
  RunGuarded(850, [&] {
    CTavrel6View* view = View();
    if (!view || !view->GetSelectedItem()) return;
    CUndoStepScope step(*view);
    // Follows the same pattern as OnBringToFront: the old order before the change, the new one
    // after it.
    view->RecordUndoEntry("prevOrder", nullptr, "", "");
    view->Editor().SetAsBackground(nullptr, TRUE);
    view->RecordUndoEntry("nextOrder", nullptr, "", "");
  });
}

void CPropertiesToolBar::OnChangeLabelTemplate() {
  RunGuarded(851, [&] {
    if (CTavrel6View* view = View()) view->OnLayoutChangeLabelTemplate();
  });
}

void CPropertiesToolBar::OnEditDimensions() {
  RunGuarded(1081, [&] {
    CTavrel6View* view = View();
    if (!view) return;
    const BOOL disc = view->m_strSheet == "1";
    // Sheet "1" selects the disc template's index and other sheets that of the cover, so the
    // wizard works on the template in use.
    const int index = disc ? view->m_nDiscTemplate : view->m_nCoverTemplate;
    // The conditional operator binds more loosely than the or, so this reads as (disc or front
    // cover) ? 1 : 0. The part is not looked at for a disc.
    const BYTE first = disc || view->m_strPart == "Front Cover" ? 1 : 0;
    CAlignWizardDlg wizard(index, FALSE, first, GetMainFrame(), view, &theApp.m_settings);
    // The view is told about a template change only after OK; closing the wizard in another way
    // leaves it as it was.
    if (wizard.DoModal() == IDOK) view->OnTemplateChanged();
  });
}

// Handles clicks on the font style and alignment buttons itself, by position, and then passes the
// click on to the base class. The child controls receive their own clicks.
void CPropertiesToolBar::OnLButtonDown(UINT flags, CPoint point) {
  RunGuarded(842, [&] {
    int hit = -1;
    // Entries below 4 belong to the combo boxes. The second condition keeps the search inside the
    // shorter lists of other layouts.
    for (int i = 4; i <= 11 && i < GetCount(); ++i) {
      CRect r;
      GetItemRect(i, &r);
      if (r.PtInRect(point)) {
        hit = i;
        break;
      }
    }
    CTavrel6View* view = View();
    // These positions mean style and alignment only while a text item is selected, hence the check
    // of its kind. Entries 7 and 11 are gaps, and a miss looks up entry 0 so that -1 is never used
    // as an index.
    if (view && view->GetSelectedItem() && view->GetSelectedItem()->IsTextKind() && GetItemID(hit >= 0 ? hit : 0) != 0 &&
        hit >= 4 && hit != 7 && hit != 11) {
      CObjectEditor& editor = view->Editor();
      if (hit == 4) editor.CommandBold();
      else if (hit == 5) editor.CommandItalic();
      else if (hit == 6) editor.CommandUnderline();
      else editor.CommandAlign(hit == 8 ? "Left" : hit == 9 ? "Center" : "Right");
      UpdateForItem(nullptr);
    }
    // Focus returns to the view even when no button was hit, so typing goes on there after a click
    // on the bar.
    FocusView();
  });
  CToolBar::OnLButtonDown(flags, point);
}

void CPropertiesToolBar::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  RunGuarded(1087, [&] {
    auto* slider = dynamic_cast<CValueSlider*>(reinterpret_cast<CWnd*>(bar));
    if (!slider) slider = dynamic_cast<CValueSlider*>(CWnd::FromHandle(reinterpret_cast<HWND>(bar)));
    if (!slider) return;
    // Keyboard steps of the slider itself are applied like a typed value,
    // each with its own step, so no step is left open.
    if (code <= 3 || code == 6 || code == 7) code = SLIDER_THUMBPOSITION;
    // The cast to short recovers the sign of a position that went through an unsigned 16-bit
    // value: 65531 becomes -5. Half of each slider's range is negative.
    HandleSliderChange(slider, static_cast<short>(pos), code);
  });
}

// Turns slider events into image changes and groups a drag into one undo step. A press opens the
// step, tracking applies values inside it and the release closes or discards it. A typed value
// comes without a press and gets its own step.
void CPropertiesToolBar::HandleSliderChange(CValueSlider* slider, int pos, UINT code) {
  const BOOL done = RunGuarded(1088, [&] {
    CTavrel6View* view = View();
    if (!view) return;
    if (code == SLIDER_PRESS) {
      // A drag whose release never came is closed first.
      m_sliderStep.Open(view);
      // The release compares against this value to find out whether the drag changed anything.
      m_nSliderPressPos = pos;
      view->RecordUndoEntry("prevHSL", nullptr, "", "");
      return;
    }
    if (code == SLIDER_RELEASE) {
      if (m_sliderStep.IsOpen()) {
        // A press at 20 and a release at 35 are recorded and closed. A drag that comes back to 20
        // is discarded like a plain click.
        if (pos == m_nSliderPressPos) {
          // A press without movement leaves the history as it was.
          m_sliderStep.Discard();
        } else {
          view->RecordUndoEntry("nextHSL", view->GetSelectedItem(), "", "");
          m_sliderStep.Close();
        }
      }
      slider->SetEditFocus();
      return;
    }
    // Noted before the value is clamped, because afterwards an excess can't be seen any more. The
    // typed branch needs to know whether the text in the field has to be corrected.
    const BOOL clamped = pos > slider->GetRangeMax() || pos < slider->GetRangeMin();
    pos = std::clamp(pos, slider->GetRangeMin(), slider->GetRangeMax());
    if (slider != &m_sldHue && slider != &m_sldSaturation && slider != &m_sldLightness) return;
    if (code != SLIDER_THUMBTRACK && code != SLIDER_THUMBPOSITION) return;
    if (code == SLIDER_THUMBTRACK) {
      slider->m_bTyped = 0;
      // While dragging, values from -3 to 3 snap to 0, which makes the neutral position easy to
      // hit. A typed 2 stays 2, since this branch handles drags only.
      if (pos != 0 && pos >= -3 && pos <= 3) {
        pos = 0;
        slider->SetEditText("0");
        if (slider->GetPos() != 0) slider->SetPos(0);
      }
      slider->SetEditFocus();
      // Puts the caret behind the last character, so further typing extends the number.
      const int n = slider->GetEditText().GetLength();
      slider->SetEditSel(n, n);
    } else {
      slider->m_bTyped = 1;
      int s = 0, e = 0;
      // The selection is saved here and restored at the end of the branch, because replacing the
      // text in between would lose the user's place in the field.
      slider->GetEditSel(s, e);
      if (clamped) {
        const CString old = slider->GetEditText();
        CString t;
        // Keeps a plus sign that the user typed: on the hue slider "+250" becomes "+180", while
        // "250" becomes "180". Negative values bring their own sign.
        t.Format((!old.IsEmpty() && old[0] == '+' && pos > 0) ? "+%d" : "%d", pos);
        slider->SetEditText(t);
      }
      if (slider->GetPos() != pos) slider->SetPos(pos);
      slider->Invalidate();
      slider->SetEditSel(s, e);
    }
    CRichChild* item = view->GetSelectedItem();
    if (!item || item->m_strKind != "Image") return;
    // A typed value is its own step, a drag belongs to the step of the
    // press; the worker re-renders the picture.
    const BOOL own = slider->m_bTyped && !m_sliderStep.IsOpen();
    // The three positions are sent together, since the editor call takes them as one set, even
    // though only one slider moved.
    view->Editor().SetImageHSL(m_sldHue.GetPos(), m_sldSaturation.GetPos(), m_sldLightness.GetPos(), own);
  });
  // A press or a release that failed ends the drag's step with it.
  if (!done && (code == SLIDER_PRESS || code == SLIDER_RELEASE)) m_sliderStep.Close();
}

// --- Painting and frame events ---------------------------------------------------

BOOL CPropertiesToolBar::OnEraseBkgnd(CDC* dc) {
  RunGuarded(389, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom + 2, 0, 0, 1);
  });
  // TRUE tells Windows that the background is done, so it does not erase the bar again.
  return TRUE;
}

void CPropertiesToolBar::OnPaint() {
  RunGuarded(841, [&] {
    // Constructing the paint context also validates the invalid region. Without it Windows would
    // keep sending paint messages.
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
    // The tool-bar buttons; the child controls paint themselves over the
    // separators that reserve their room.
    for (int i = 0; i < GetCount(); ++i) {
      UINT id = 0, style = 0;
      int image = 0;
      GetButtonInfo(i, id, style, image);
      // Most entries are separators that lie under child controls, so there is nothing to draw for
      // them.
      if (style & TBBS_SEPARATOR) continue;
      CRect r;
      GetItemRect(i, &r);
      DrawButton(&dc, i, r);
    }
  });
}

void CPropertiesToolBar::OnTimer(UINT_PTR id) {
  RunGuarded(1086, [&] {
    if (id != kShowTimer) return;
    // Windows timers repeat until they are killed, so this makes the tick a single one. The next
    // rebuild starts the timer again.
    KillTimer(kShowTimer);
    SetRedraw(TRUE);
    // The bar is shown only when its menu item asks for it and the splash
    // is gone, so a bar the user hid stays hidden.
    CMainFrame* frame = GetMainFrame();
    const BOOL splash = theApp.m_frame.isSplashVisible && theApp.m_frame.isSplashVisible();
    if (frame && IsVisible() && !splash) frame->RecalcLayout();
    Invalidate();
  });
  CToolBar::OnTimer(id);
}

void CPropertiesToolBar::OnWindowPosChanged(WINDOWPOS* pos) {
  RunGuarded(856, [&] {
    // The message also arrives for plain moves and size changes, which carry neither flag and must
    // not touch the check mark of the menu item.
    if (pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)))
      if (CMainFrame* frame = GetMainFrame())
        frame->CheckToolbarsItem(ID_TOOLBARS_PROPERTIES, (pos->flags & SWP_SHOWWINDOW) != 0);
  });
  CToolBar::OnWindowPosChanged(pos);
}

void CPropertiesToolBar::OnDestroy() {
  RunGuarded(840, [&] {
    // A drag may still be in progress when the bar goes away; closing its step here keeps the undo
    // history from staying inside it.
    m_sliderStep.Close();
    // Destroys the children while the bar's own window still exists. The handle test passes over
    // controls that were never created.
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cbFontName, &m_cbFontSize, &m_btnTrackLayout, &m_btnAngle,
                                                &m_btnTrackNumbers, &m_btnWrap, &m_btnLink, &m_btnAspect,
                                                &m_btnDiscPosition, &m_btnTextMargin, &m_sldHue, &m_sldSaturation,
                                                &m_sldLightness, &m_btnFront, &m_btnBackground, &m_btnTemplate,
                                                &m_btnDimensions})
      if (w->m_hWnd) w->DestroyWindow();
  });
  CToolBar::OnDestroy();
}

// Replaces the base class behavior, which would disable buttons that have no command handler.
void CPropertiesToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  // Every button is enabled but the trailing placeholder.
  (void)target;
  (void)disableIfNoHandler;
  for (int i = 0; i < GetCount(); ++i) {
    UINT id = 0, style = 0;
    int image = 0;
    GetButtonInfo(i, id, style, image);
    // Only the disabled bit is changed and the other style bits are carried over. The style is
    // written only when it differs, so idle updates cause no needless repainting.
    const UINT want = id == ID_PLACEHOLDER_BUTTON ? (style | TBBS_DISABLED) : (style & ~TBBS_DISABLED);
    if (want != style) SetButtonStyle(i, want);
  }
}
