/*
 * Lets the user place and size the parts of a label template on their sheets, working on a copy
 * that reaches the view's template list when OK is pressed. Lengths are held as whole mils,
 * thousandths of an inch, and turned into inch or millimetre text for the boxes. A typed value is
 * parsed, stored through ValueOf, clamped by ClampWithPaper and written back to its box. The list,
 * spin and OK handlers commit typed text before they act, so that no typing is lost or read in the
 * wrong unit. UpdateLayout then fits the visible controls to the copy, and m_bReady holds this
 * work back before setup is done and once the window goes.
 */
#include "print/AlignWizardDlg.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <vector>

#include "design/LabelDim.h"
#include "design/Tavrel6View.h"
#include "platform/window/FrameWnd.h"
#include "platform/window/PaintDC.h"
#include "print/PrintContext.h"
#include "print/TemplateContext.h"
#include "res/ExportIds.h"
#include "res/Resources.h"
#include "shell/Settings.h"
#include "shell/Tavrel6App.h"

namespace {

// The edit ids, spin ids and names share one index, the slot, with m_edits and m_spins: slot 4 is
// box 1183, spin 1192 and "width1". Reordering one of them means reordering all.
constexpr int kEditIds[6] = {1185, 1186, 1187, 1188, 1183, 1184};
constexpr int kSpinIds[6] = {1161, 1162, 1190, 1191, 1192, 1195};
constexpr int kCaptionIds[6] = {1119, 1120, 1121, 1166, 1168, 1170};
const char* const kNames[6] = {"left1", "top1", "left2", "top2", "width1", "height1"};

// Sheet sizes in mils: 8500 is 8.5 inches, and 8268 is 210 mm / 0.0254, rounded.
constexpr int kLetterW = 8500, kLetterH = 11000, kA4W = 8268, kA4H = 11693;

// The width a drop-down list needs to show the longest of its entries: the
// text in the list's font, its margin and the drop-down button.
int FittingWidth(CWnd& box, const std::vector<const char*>& entries) {
  // With no entries the result is 0, so the caller's maximum keeps the width from its table.
  if (entries.empty()) return 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* old = box.GetFont() ? dc.SelectObject(box.GetFont()) : nullptr;
  int widest = 0;
  for (const char* text : entries) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  // The box still uses its font, so the font is taken out of the context before the context goes.
  if (old) dc.SelectObject(old);
  return widest + CAlignWizardDlg::kListChrome;
}

// A disc page 5500 mils high is how the template records the disc-printer page; there is no
// separate flag. OnSelchangePaperSize sets and tests the same number.
BOOL PrinterPage(const CLabelDim& d) { return d.m_nKind == CLabelDim::kindDisc && d.m_nPage1Height == 5500; }

}  // namespace

// Reads the number at the start of the text and ignores what follows, so "12.5 mm" gives 12.5.
// Text without a number, or with an infinite one, gives 0.
float StrToFloat(const CString& text) {
  // The C locale's decimal point whatever the user's.
  float value = 0;
  const char* s = text.GetString();
  while (*s == ' ' || *s == '\t') ++s;
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  if (end != s && std::isfinite(v)) value = static_cast<float>(std::clamp(v, -1e9, 1e9));
  return value;
}

// One mil is 0.0254 mm, so 8500 becomes "8.500 ''" or "215.9 mm". A tenth of a millimetre is
// nearly 4 mils, so the millimetre text cannot carry the exact value; CommitEdit allows for that.
CString CAlignWizardDlg::FormatLength(int mils, BOOL inches) {
  CString s;
  if (inches)
    s.Format("%.3f ''", mils * 0.001);
  else
    s.Format("%.1f mm", mils * 0.0254);
  return s;
}

// Works digit by digit in whole numbers, so no binary fraction shifts a value by a mil: "2" gives
// 2000, ".5" gives 500 and "1.2345" gives 1234.
int CAlignWizardDlg::ParseInches(const CString& text) {
  const int dot = text.Find('.');
  long long v = 0;
  auto add = [&](char ch) {
    v = v * 10 + (ch >= '0' && ch <= '9' ? ch - '0' : 0);
    // Capped after each digit, so the next multiplication by ten stays far inside long long
    // however long the text is.
    if (v > INT_MAX) v = INT_MAX;
  };
  if (dot < 0) {
    // Whole inches: the leading integer, with its sign.
    const char* s = text.GetString();
    while (*s == ' ' || *s == '\t') ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    for (; *s >= '0' && *s <= '9'; ++s) add(*s);
    v = std::min<long long>(v * 1000, INT_MAX);
    return static_cast<int>(negative ? -v : v);
  }
  for (int i = 0; i < dot; ++i) add(text[i]);
  // Takes exactly three places after the point: missing ones count as 0 and further ones are
  // dropped. A character that is not a digit counts as 0 too, which is how "1.5 ''" becomes 1500.
  for (int i = dot + 1; i <= dot + 3; ++i) add(i < text.GetLength() ? text[i] : '0');
  return static_cast<int>(v);
}

// The fraction of a mil is cut off, not rounded: 120 mm is 4724.4 and gives 4724. The clamp comes
// before the cast because casting a double outside int's range is undefined.
int CAlignWizardDlg::MillimetresToMils(double mm) {
  const double v = mm * 39.37007874015748;
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

CAlignWizardDlg::CAlignWizardDlg(int index, BOOL bNew, BYTE startPart, CWnd* parent, CTavrel6View* view,
                                 CSettings* settings)
    : CDialog(IDD_ALIGN_WIZARD, parent),
      m_nTemplate(index),
      m_bNew(bNew ? 1 : 0),
      m_bStartPart(startPart),
      m_pView(view),
      m_pSettings(settings) {
  RegisterProgramResources();
  MapControl(CBN_SELCHANGE, 1038, [this] { RunGuarded(530, [&] { OnSelchangeUnits(); }); });
  MapControl(CBN_SELCHANGE, 1200, [this] { RunGuarded(539, [&] { OnSelchangePaperSize(); }); });
  MapControl(CBN_SELCHANGE, 1176, [this] { RunGuarded(540, [&] { OnSelchangeOrientation(); }); });
  MapControl(CBN_SELCHANGE, 1205, [this] { RunGuarded(542, [&] { OnSelchangePages(); }); });
  MapControl(CBN_SELCHANGE, 1178, [this] { RunGuarded(543, [&] { OnSelchangeFolded(); }); });
  for (int i = 0; i < 6; ++i) {
    const int edit = kEditIds[i];
    // The id and the slot are captured by value because the handler outlives the loop. A negative
    // iDelta counts as a step up. The result of 1 refuses the control's own change of position,
    // since OnDelta does the counting.
    MapNotify(UDN_DELTAPOS, static_cast<UINT>(kSpinIds[i]), [this, edit, i](NMHDR* header, LRESULT* result) {
      RunGuarded(532 + i, [&] { OnDelta(edit, reinterpret_cast<NMUPDOWN*>(header)->iDelta < 0); });
      *result = 1;
    });
    MapControl(EN_KILLFOCUS, static_cast<UINT>(edit), [this, edit, i] {
      RunGuarded(549 + i, [&] { CommitEdit(GetDlgItem(edit)); });
    });
  }
  MapControl(EN_KILLFOCUS, 1071, [this] { RunGuarded(555, [&] { CommitEdit(GetDlgItem(1071)); }); });
}

CAlignWizardDlg::~CAlignWizardDlg() {
  // The window must go while this object is still whole, so that the OnDestroy below runs for it.
  // The icon test after it covers a dialog whose OnDestroy did not release the icon.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
}

// A null view or settings pointer given to the constructor means the one in the print context is
// used, looked up anew on each call.
CTavrel6View* CAlignWizardDlg::View() const { return m_pView ? m_pView : PrintContext().pView; }
CSettings* CAlignWizardDlg::Settings() const { return m_pSettings ? m_pSettings : PrintContext().pSettings; }
// Without settings the wizard works in inches; with them, any unit text other than "Inches" means
// millimetres.
BOOL CAlignWizardDlg::Inches() const { return !Settings() || Settings()->m_strUnits == "Inches"; }

// Takes the highest number after the base name and adds one: with "Custom Disc Label 1" and
// "Custom Disc Label 4" the new one is 5, so gaps are not filled. A name without a number counts
// as 0.
CString CAlignWizardDlg::MakeNewName(int kind) {
  CString name = "Custom";
  RunGuarded(546, [&] {
    const CString base = kind == 0 ? "Custom Disc Label" : kind == 1 ? "Custom Jewel Case" : "Custom DVD Case";
    long long largest = 0;
    if (CTavrel6View* view = View())
      for (INT_PTR i = 0; i < view->m_templates.GetSize(); ++i) {
        auto* dim = static_cast<CLabelDim*>(view->m_templates[i]);
        if (!dim || dim->m_strName.Left(base.GetLength()) != base) continue;
        const char* s = dim->m_strName.GetString() + base.GetLength();
        while (*s == ' ') ++s;
        long long n = 0;
        for (; *s >= '0' && *s <= '9' && n < INT_MAX; ++s) n = n * 10 + (*s - '0');
        largest = std::max(largest, n);
      }
    // The largest number is held to INT_MAX - 1 before the addition, so the new one stays within
    // int.
    name.Format("%s %lld", base.GetString(), std::min<long long>(largest, INT_MAX - 1) + 1);
  });
  return name;
}

BOOL CAlignWizardDlg::OnInitDialog() {
  RunGuarded(528, [&] {
        if (theApp.m_imlDialog.IsCreated()) m_hSmallIcon = theApp.m_imlDialog.ExtractIcon(18);
        CTavrel6View* view = View();
        CLabelDim* source = view ? view->GetTemplate(m_nTemplate) : nullptr;
        // Editing works on this copy, so Cancel has nothing to undo. If the index finds no
        // template, the wizard starts from a default one.
        m_pCopy = std::make_unique<CLabelDim>(source ? *source : CLabelDim());
        if (m_bNew) m_pCopy->m_strName = MakeNewName(m_pCopy->m_nKind);

        // Size and place from the work area.
        const CRect work = AfxGetWorkArea();
        // The width follows from the height of the work area: 1920 x 1040 gives 1105 x 1005. A
        // 1024 x 768 area would give 833, which the next test raises to 915.
        int height = work.Height() - 35, width = work.Height() + 65, x = (work.Width() - width) / 2;
        if (width < 910 && work.Width() > 910) {
          width = 915;
          x = (work.Width() - 915) / 2;
        } else if (width < 761 && work.Width() > 761) {
          width = 761;
          x = (work.Width() - 761) / 2;
        }
        // On a work area narrower than that, the dialog takes its whole width and starts at its
        // left edge.
        if (width > work.Width()) {
          width = work.Width();
          x = work.left;
        }
        SetWindowPos(nullptr, x, 25, width, height, SWP_NOZORDER);
        CDialog::OnInitDialog();
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
        SetWindowText(" Label Alignment Wizard");

        CBackgroundStatic* captions[12] = {&m_stLeft1, &m_stTop1,  &m_stLeft2, &m_stTop2,        &m_stOuter, &m_stInner,
                                           &m_stName,  &m_stUnits, &m_stPaper, &m_stOrientation, &m_stPages, &m_stFolded};
        const int captionIds[12] = {1119, 1120, 1121, 1166, 1168, 1170, 1062, 1173, 1171, 1201, 1202, 1203};
        for (int i = 0; i < 12; ++i) captions[i]->SubclassDlgItem(captionIds[i], this);
        m_btnSave.SubclassDlgItem(IDOK, this);
        m_btnCancel.SubclassDlgItem(IDCANCEL, this);
        m_toggle.SubclassDlgItem(1204, this);
        // What was typed for the part shown counts before the other part shows.
        m_toggle.m_beforeToggle = [this] { CommitTyped(); };
        m_toggle.m_onToggle = [this] { UpdateLayout(); };
        m_preview.SubclassDlgItem(1126, this);
        // The preview holds plain pointers into this dialog, to the copy and to the toggle's
        // state, so it sees changes without being told. OnDestroy takes the template pointer back
        // before the copy is freed.
        m_preview.m_pTemplate = m_pCopy.get();
        m_preview.m_pToggle = &m_toggle.m_bState;
        m_preview.m_pView = view;
        m_editName.SubclassDlgItem(1071, this);
        for (int i = 0; i < 6; ++i) {
          m_edits[i].SubclassDlgItem(kEditIds[i], this);
          m_spins[i].SubclassDlgItem(kSpinIds[i], this);
        }
        m_cbUnits.SubclassDlgItem(1038, this);
        m_cbPaper.SubclassDlgItem(1200, this);
        m_cbOrientation.SubclassDlgItem(1176, this);
        m_cbPages.SubclassDlgItem(1205, this);
        m_cbFolded.SubclassDlgItem(1178, this);
        // The order of the entries matters in these four lists, because the handlers go by index:
        // 0 is inches, portrait, one page and not folded.
        for (const char* s : {"Inches", "Millimeters"}) m_cbUnits.AddString(s);
        for (const char* s : {"Portrait", "Landscape"}) m_cbOrientation.AddString(s);
        for (const char* s : {"1 Page", "2 Pages"}) m_cbPages.AddString(s);
        for (const char* s : {"No", "Yes"}) m_cbFolded.AddString(s);

        CFont* font = theApp.m_fontDialog.GetSafeHandle() ? &theApp.m_fontDialog : nullptr;
        // The fonts are set before the row is laid out, since FittingWidth measures the entries in
        // the font each box has by then.
        if (font) {
          for (CWnd* w : std::initializer_list<CWnd*>{&m_editName, &m_cbUnits, &m_cbPaper, &m_cbOrientation,
                                                       &m_cbPages, &m_cbFolded})
            w->SetFont(font);
          for (CEdit& e : m_edits) e.SetFont(font);
          for (CBackgroundStatic* c : captions) c->SetFont(font);
        }
        for (int i = 0; i < 6; ++i) {
          CRect r;
          captions[i]->GetWindowRect(&r);
          ScreenToClient(&r);
          captions[i]->MoveWindow(r.left, r.top, 75, 13);
          m_spins[i].SetWindowPos(nullptr, 0, 0, 17, 20, SWP_NOMOVE | SWP_NOZORDER);
        }
        // The controls of the top row from left to right, with their least widths. Later code uses
        // the indices: 3 is Pages, 4 Orientation and 5 Folded Cover.
        struct {
          CWnd* caption;
          CWnd* control;
          int x, width;
        } row[6] = {{&m_stName, &m_editName, 12, 203},       {&m_stUnits, &m_cbUnits, 216, 75},
                    {&m_stPaper, &m_cbPaper, 292, 149},       {&m_stPages, &m_cbPages, 442, 66},
                    {&m_stOrientation, &m_cbOrientation, 510, 83}, {&m_stFolded, &m_cbFolded, 594, 66}};
        const int captionWidths[6] = {31, 27, 54, 33, 54, 66};
        // Each list at least as wide as its longest entry in the dialog's
        // font; the boxes right of a widened one move along.
        const std::vector<const char*> entries[6] = {
            {},
            {"Inches", "Millimeters"},
            {"Letter - (8.5 '' x 11 '')", "A4 - (8.27 '' x 11.69 '')", "Letter - (216mm x 279mm)",
             "A4 - (210mm x 297mm)", "CD/DVD Printer"},
            {"1 Page", "2 Pages"},
            {"Portrait", "Landscape"},
            {"No", "Yes"}};
        int shift = 0;
        for (int i = 0; i < 6; ++i) {
          row[i].x += shift;
          const int width = std::max(row[i].width, FittingWidth(*row[i].control, entries[i]));
          // What one box gains moves all later ones: if Units grows from 75 to 90, Paper starts at
          // 307 instead of 292.
          shift += width - row[i].width;
          row[i].width = width;
          row[i].caption->MoveWindow(row[i].x, 3, captionWidths[i], 13);
          row[i].control->MoveWindow(row[i].x - 1, 16, row[i].width, 21);
        }

        CLabelDim& c = *m_pCopy;
        // With both parts on one sheet the toggle stands at 1, and code that picks a sheet by it
        // gets page 1. The start part counts only when there are two sheets.
        Toggle() = c.m_nSheet1 == c.m_nSheet2 ? 1 : m_bStartPart;
        m_toggle.m_bDvdPictures = c.m_nKind == CLabelDim::kindDvd && c.m_nSheet1 != c.m_nSheet2;
        ShowText(&m_editName, c.m_strName);
        if (c.IsCover()) {
          // A cover without a second page size takes the first page's. Left at 0, it would make
          // ClampDimension pull every position on that page to 0.
          if (c.m_nPage2Width == 0) {
            c.m_nPage2Width = c.m_nPage1Width;
            c.m_nPage2Height = c.m_nPage1Height;
          }
          m_stLeft1.SetWindowText("Left");
          m_stTop1.SetWindowText("Top");
          m_stLeft2.SetWindowText("Left");
          m_stTop2.SetWindowText("Top");
          // Slots 4 and 5 are the outer and inner diameter, which a cover does not have.
          for (int i = 4; i < 6; ++i) {
            m_edits[i].ShowWindow(SW_HIDE);
            m_spins[i].ShowWindow(SW_HIDE);
          }
          m_stOuter.ShowWindow(SW_HIDE);
          m_stInner.ShowWindow(SW_HIDE);
        }
        if (c.m_nKind == CLabelDim::kindJewel) {
          m_cbPages.ShowWindow(SW_SHOW);
          m_stPages.ShowWindow(SW_SHOW);
        } else if (c.m_nKind == CLabelDim::kindDvd) {
          // Orientation takes the place of Pages, Folded Cover follows it.
          const int x = row[3].x - 1, w = row[4].width;
          m_cbOrientation.MoveWindow(x, 16, w, 21);
          m_stOrientation.MoveWindow(x + 2, 3, 54, 13);
          m_cbFolded.MoveWindow(x + w + 2, 16, row[5].width, 21);
          m_stFolded.MoveWindow(x + w + 3, 3, 66, 13);
        }
        // Set once the controls and the copy are complete, and before UpdateLayout, which does
        // nothing without it.
        m_bReady = TRUE;
        ShowValues();
        UpdateLayout();
        m_editName.SetFocus();
      });
  return FALSE;  // the focus is on the name
}

int CAlignWizardDlg::EditSlot(int editId) const {
  for (int i = 0; i < 6; ++i)
    if (kEditIds[i] == editId) return i;
  return -1;
}

// Gives a reference, so that callers can read, store and step a value alike. On the disc-printer
// page the first two boxes lead to the saved paper position, while m_nLeft1 and m_nTop1 hold the
// centred one. An id that is not listed ends at m_nHeight1, so pass ids from kEditIds.
int& CAlignWizardDlg::ValueOf(int editId) {
  CLabelDim& c = *m_pCopy;
  const BOOL printer = PrinterPage(c);
  switch (editId) {
    case 1185: return printer ? reinterpret_cast<int&>(c.m_rcSaved[0].left) : c.m_nLeft1;
    case 1186: return printer ? reinterpret_cast<int&>(c.m_rcSaved[0].top) : c.m_nTop1;
    case 1187: return c.m_nLeft2;
    case 1188: return c.m_nTop2;
    case 1183: return c.m_nWidth1;
    default: return c.m_nHeight1;
  }
}

// The text the wizard last put into a box. CommitEdit compares with it to tell typing from its own
// output; an id without a slot gives the name's text.
CString& CAlignWizardDlg::Shown(int editId) {
  const int slot = EditSlot(editId);
  return slot < 0 ? m_strShownName : m_strShown[slot];
}

void CAlignWizardDlg::ShowText(CWnd* edit, const CString& text) {
  if (!edit) return;
  // Recorded together with the write; a box written without this would look typed in and be parsed
  // again.
  Shown(edit->GetDlgCtrlID()) = text;
  edit->SetWindowText(text);
}

void CAlignWizardDlg::SetEditValue(int editId, int mils) { ShowText(GetDlgItem(editId), FormatLength(mils, Inches())); }

void CAlignWizardDlg::ShowValues() {
  RunGuarded(531, [&] {
    if (!m_pCopy) return;
    for (int id : kEditIds) SetEditValue(id, ValueOf(id));
  });
}

void CAlignWizardDlg::RedrawPreview() {
  if (m_preview.m_hWnd) m_preview.RedrawWindow();
}

// Brings the one named value into its range and tells whether it had to change. The copy must
// exist. If the guarded part fails, the answer is FALSE.
BOOL CAlignWizardDlg::ClampDimension(const CString& name) {
  BOOL changed = FALSE;
  if (!RunGuarded(538, [&] {
        CLabelDim& c = *m_pCopy;
        const BOOL disc = c.m_nKind == CLabelDim::kindDisc;
        const int W1 = c.m_nPage1Width, H1 = c.m_nPage1Height, W2 = c.m_nPage2Width, H2 = c.m_nPage2Height;
        // A position at most (limit - size), never below 0 (a part larger
        // than its sheet starts at the edge).
        auto position = [&](int& v, int size, int limit) {
          // With a size of 4724 on a sheet of 8500, a position of 4000 becomes 3776. The sum in
          // the test below is made in long long because a typed value can be as large as INT_MAX.
          const int old = v;
          if (v < 0)
            v = 0;
          else if (static_cast<long long>(v) + size > limit)
            v = std::max(0, limit - size);
          changed = v != old;
        };
        auto inner = [&]() {
          const int old = c.m_nHeight1;
          // The ring keeps at least 500 mils between hole and outer diameter: an outer 4724 allows
          // a hole up to 4224. The smallest outer diameter, 1062, leaves exactly 562, so the range
          // cannot turn over.
          const int top = std::max(562, c.m_nWidth1 - 500);
          c.m_nHeight1 = c.m_nHeight2 = std::clamp(c.m_nHeight1, 562, top);
          return c.m_nHeight1 != old;
        };
        if (name == "left1") {
          position(c.m_nLeft1, c.m_nWidth1, W1);
        } else if (name == "top1") {
          position(c.m_nTop1, disc ? c.m_nWidth1 : c.m_nHeight1, H1);
        } else if (name == "left2") {
          position(c.m_nLeft2, c.m_nWidth2, Toggle() ? W1 : W2);
        } else if (name == "top2") {
          if (disc)
            position(c.m_nTop2, c.m_nWidth2, H1);
          else
            position(c.m_nTop2, c.m_nHeight2, Toggle() ? H1 : H2);
        } else if (name == "width1") {
          const int old = c.m_nWidth1;
          c.m_nWidth1 = c.m_nWidth2 = std::clamp(c.m_nWidth1, 1062, 5000);
          // Reports the outer diameter alone. A hole that had to shrink with it is written to its
          // own box below, since the caller rewrites just the box it is working on.
          changed = c.m_nWidth1 != old;
          // Whatever the outer diameter now is, the hole stays inside it.
          if (inner()) SetEditValue(1184, c.m_nHeight1);
        } else if (name == "height1") {
          changed = inner();
        }
      }))
    return FALSE;
  return changed;
}

// left1 and top1 on the disc-printer page work on disc 1's paper position,
// clamped against the 8500 x 11000 paper sheet; a new outer diameter
// centres both discs on the printer page again.
BOOL CAlignWizardDlg::ClampWithPaper(const CString& name) {
  CLabelDim& c = *m_pCopy;
  if (!PrinterPage(c)) return ClampDimension(name);
  if (name == "left1" || name == "top1") {
    // The page 1 fields are lent to the paper position and the Letter size so that ClampDimension
    // can work on them unchanged. All four must be put back before returning, or the printer
    // page's own layout is lost.
    const int left = c.m_nLeft1, top = c.m_nTop1, w = c.m_nPage1Width, h = c.m_nPage1Height;
    c.m_nLeft1 = c.m_rcSaved[0].left;
    c.m_nTop1 = c.m_rcSaved[0].top;
    c.m_nPage1Width = kLetterW;
    c.m_nPage1Height = kLetterH;
    const BOOL changed = ClampDimension(name);
    c.m_rcSaved[0].left = c.m_nLeft1;
    c.m_rcSaved[0].top = c.m_nTop1;
    c.m_nLeft1 = left;
    c.m_nTop1 = top;
    c.m_nPage1Width = w;
    c.m_nPage1Height = h;
    return changed;
  }
  const BOOL changed = ClampDimension(name);
  if (name == "width1") {
    // A diameter of 4724 on the 5500 page gives (5500 - 4724) / 2 = 388 for both discs, across and
    // down.
    c.m_nLeft1 = c.m_nLeft2 = (c.m_nPage1Width - c.m_nWidth1) / 2;
    c.m_nTop1 = c.m_nTop2 = (c.m_nPage1Height - c.m_nWidth1) / 2;
  }
  return changed;
}

void CAlignWizardDlg::CommitEdit(CWnd* edit) {
  RunGuarded(548, [&] {
    // Boxes also lose the focus while the dialog is being set up or destroyed; nothing is stored
    // then.
    if (!edit || !m_pCopy || !m_bReady) return;
    const int id = edit->GetDlgCtrlID();
    const int slot = EditSlot(id);
    if (id != 1071 && slot < 0) return;
    // A box left as the wizard wrote it keeps its value (re-reading a
    // millimetre text would move the value by the rounding).
    const CString text = edit->GetWindowText();
    if (text == Shown(id)) return;
    if (id == 1071) {
      m_pCopy->m_strName = text;
      m_strShownName = text;
      RedrawPreview();
      return;
    }
    const int v = Inches() ? ParseInches(text) : MillimetresToMils(StrToFloat(text));
    ValueOf(id) = v;
    // The two discs share one outer diameter and one hole, so the second disc's fields follow the
    // first's.
    if (id == 1183) m_pCopy->m_nWidth2 = v;
    if (id == 1184) m_pCopy->m_nHeight2 = v;
    const BOOL changed = ClampWithPaper(kNames[slot]);
    // An unclamped millimetre entry is shown from the number typed, not from the mils: 10.05 is
    // stored as 395 mils, which would read back as "10.0 mm", while the typed number shows as
    // "10.1 mm".
    if (Inches() || changed) {
      SetEditValue(id, ValueOf(id));
    } else {
      CString s;
      s.Format("%.1f mm", static_cast<double>(StrToFloat(text)));
      ShowText(edit, s);
    }
    RedrawPreview();
  });
}

// Commits all boxes whether visible or not. CommitEdit passes over those whose text is still the
// wizard's own, so repeated calls change nothing.
void CAlignWizardDlg::CommitTyped() {
  if (!m_bReady) return;
  CommitEdit(&m_editName);
  for (CEdit& edit : m_edits) CommitEdit(&edit);
}

void CAlignWizardDlg::OnDelta(int editId, BOOL up) {
  if (!m_pCopy) return;
  const int slot = EditSlot(editId);
  if (slot < 0) return;
  // A step goes from the value typed, not from the one before it.
  CommitTyped();
  CLabelDim& c = *m_pCopy;
  CWnd* edit = GetDlgItem(editId);
  const int step = up ? 1 : -1;
  float number = 0;
  // A step is 10 mils, 0.010 inch, or a tenth of a millimetre.
  if (Inches()) {
    if (editId == 1183) {
      c.m_nWidth1 += 10 * step;
      c.m_nWidth2 += 10 * step;
    } else if (editId == 1184) {
      c.m_nHeight1 += 10 * step;
      c.m_nHeight2 += 10 * step;
    } else {
      ValueOf(editId) += 10 * step;
    }
  } else {
    // Steps from the number shown, not from the stored mils. A tenth is 3.937 mils, and cutting
    // that off on each step would let the value drift; from "120.0 mm" the step goes to 120.1 and
    // stores 4728.
    number = (edit ? StrToFloat(edit->GetWindowText()) : 0) + 0.1f * step;
    const int v = MillimetresToMils(number);
    ValueOf(editId) = v;
    if (editId == 1183) c.m_nWidth2 = v;
    if (editId == 1184) c.m_nHeight2 = v;
  }
  const BOOL changed = ClampWithPaper(kNames[slot]);
  if (Inches() || changed) {
    SetEditValue(editId, ValueOf(editId));
  } else if (edit) {
    CString s;
    s.Format("%.1f mm", static_cast<double>(number));
    ShowText(edit, s);
  }
  RedrawPreview();
}

void CAlignWizardDlg::UpdateLayout() {
  RunGuarded(544, [&] {
    if (!m_pCopy || !m_bReady) return;
    CLabelDim& c = *m_pCopy;
    const BOOL cover = c.IsCover(), twoSheets = c.m_nSheet1 != c.m_nSheet2;
    CRect client, folded;
    GetClientRect(&client);
    m_cbFolded.GetWindowRect(&folded);
    ScreenToClient(&folded);
    int y = folded.top;
    const int saveX = client.Width() - 164;
    // On a two-sheet cover in a narrow dialog the Save button would run into the Folded Cover
    // list, so both buttons drop below the row.
    if (cover && twoSheets && saveX < folded.right + 2) y = 46;
    m_btnSave.MoveWindow(saveX, y, 75, folded.Height());
    m_btnCancel.MoveWindow(client.Width() - 85, y, 75, folded.Height());
    for (CShadeButton* b : {&m_btnSave, &m_btnCancel}) b->SetShade(6, 8, 10, 0, 0);

    m_cbUnits.SetCurSel(Inches() ? 0 : 1);
    // Refilled each time because the texts depend on the unit and the third entry exists for discs
    // alone. The order must match the indices OnSelchangePaperSize reads.
    m_cbPaper.ResetContent();
    if (Inches()) {
      m_cbPaper.AddString("Letter - (8.5 '' x 11 '')");
      m_cbPaper.AddString("A4 - (8.27 '' x 11.69 '')");
    } else {
      m_cbPaper.AddString("Letter - (216mm x 279mm)");
      m_cbPaper.AddString("A4 - (210mm x 297mm)");
    }
    if (!cover) m_cbPaper.AddString("CD/DVD Printer");
    const BOOL part1 = Toggle() != 0;
    const int sw = part1 ? c.m_nPage1Width : c.m_nPage2Width, sh = part1 ? c.m_nPage1Height : c.m_nPage2Height;
    // A disc page 5500 wide is the printer entry. Otherwise a side of 11000 in either direction,
    // so landscape too, means Letter, and every other size shows as A4.
    if (!cover && c.m_nPage1Width == 5500)
      m_cbPaper.SetCurSel(2);
    else
      m_cbPaper.SetCurSel(sw == kLetterH || sh == kLetterH ? 0 : 1);

    if (cover) {
      m_cbPages.SetCurSel(twoSheets ? 1 : 0);
      m_toggle.ShowWindow(twoSheets ? SW_SHOW : SW_HIDE);
      // OnEraseBkgnd draws its dividing line below the toggle when that is visible, so showing or
      // hiding the toggle needs the background painted again.
      Invalidate();
      const BOOL orientation = twoSheets && !(c.m_nKind == CLabelDim::kindDvd && !part1);
      m_cbOrientation.ShowWindow(orientation ? SW_SHOW : SW_HIDE);
      m_stOrientation.ShowWindow(orientation ? SW_SHOW : SW_HIDE);
      if (orientation) m_cbOrientation.SetCurSel(sw < sh ? 0 : 1);
      // A portrait first page does not go with a folded cover: the fold is taken off and the
      // doubled width halved again. The Folded Cover list is hidden for such a page further down.
      if (c.m_nPage1Width < c.m_nPage1Height && c.m_bFolded == 1) {
        c.m_bFolded = 0;
        c.m_nWidth1 /= 2;
      }
      const BOOL foldedShown = twoSheets && part1 && !(c.m_nPage1Width < c.m_nPage1Height);
      m_cbFolded.ShowWindow(foldedShown ? SW_SHOW : SW_HIDE);
      m_stFolded.ShowWindow(foldedShown ? SW_SHOW : SW_HIDE);
      m_cbFolded.SetCurSel(c.m_bFolded ? 1 : 0);
      // On two sheets only the shown part's position boxes are visible; on one sheet both pairs
      // are.
      const BOOL show1 = part1, show2 = !part1 || !twoSheets;
      for (int i = 0; i < 2; ++i) {
        m_edits[i].ShowWindow(show1 ? SW_SHOW : SW_HIDE);
        m_spins[i].ShowWindow(show1 ? SW_SHOW : SW_HIDE);
        m_edits[i + 2].ShowWindow(show2 ? SW_SHOW : SW_HIDE);
        m_spins[i + 2].ShowWindow(show2 ? SW_SHOW : SW_HIDE);
      }
      m_stLeft1.ShowWindow(show1 ? SW_SHOW : SW_HIDE);
      m_stTop1.ShowWindow(show1 ? SW_SHOW : SW_HIDE);
      m_stLeft2.ShowWindow(show2 ? SW_SHOW : SW_HIDE);
      m_stTop2.ShowWindow(show2 ? SW_SHOW : SW_HIDE);
    } else {
      // On the disc-printer page the second disc is centred like the first, so it has no position
      // to set.
      const BOOL show2 = !PrinterPage(c);
      for (int i = 2; i < 4; ++i) {
        m_edits[i].ShowWindow(show2 ? SW_SHOW : SW_HIDE);
        m_spins[i].ShowWindow(show2 ? SW_SHOW : SW_HIDE);
      }
      m_stLeft2.ShowWindow(show2 ? SW_SHOW : SW_HIDE);
      m_stTop2.ShowWindow(show2 ? SW_SHOW : SW_HIDE);
    }
    m_preview.UpdatePosition();
  });
}

void CAlignWizardDlg::OnSelchangeUnits() {
  CommitTyped();  // in the units it was typed in
  if (CSettings* s = Settings()) s->m_strUnits = m_cbUnits.GetCurSel() == 0 ? "Inches" : "Millimeters";
  // Must follow the change of the setting, because Inches() reads it when the values are written
  // out.
  ShowValues();
  UpdateLayout();
}

void CAlignWizardDlg::OnSelchangePaperSize() {
  CommitTyped();
  CLabelDim& c = *m_pCopy;
  const int P = m_cbPaper.GetCurSel();
  if (c.m_nKind == CLabelDim::kindDisc) {
    if (P == 2) {
      // Acts only on the way in. Choosing the entry a second time would otherwise save the centred
      // positions over those from the paper sheet.
      if (c.m_nPage1Height != 5500) {
        c.m_nPage1Width = c.m_nPage1Height = 5500;
        c.m_rcSaved[0].left = c.m_nLeft1;
        c.m_rcSaved[0].top = c.m_nTop1;
        c.m_rcSaved[1].left = c.m_nLeft2;
        c.m_rcSaved[1].top = c.m_nTop2;
        c.m_nLeft1 = c.m_nLeft2 = (5500 - c.m_nWidth1) / 2;
        c.m_nTop1 = c.m_nTop2 = (5500 - c.m_nWidth1) / 2;
      }
    } else {
      // Coming back from the printer page restores both discs' paper positions. Between two paper
      // sizes there is nothing saved, and the positions stay.
      if (c.m_nPage1Height == 5500) {
        c.m_nLeft1 = c.m_rcSaved[0].left;
        c.m_nTop1 = c.m_rcSaved[0].top;
        c.m_nLeft2 = c.m_rcSaved[1].left;
        c.m_nTop2 = c.m_rcSaved[1].top;
        c.m_rcSaved[0] = RECT{0, 0, 0, 0};
        c.m_rcSaved[1] = RECT{0, 0, 0, 0};
      }
      c.m_nPage1Width = P == 0 ? kLetterW : kA4W;
      c.m_nPage1Height = P == 0 ? kLetterH : kA4H;
    }
    ShowValues();
  } else {
    int& w = Toggle() ? c.m_nPage1Width : c.m_nPage2Width;
    int& h = Toggle() ? c.m_nPage1Height : c.m_nPage2Height;
    // The orientation is read from the present sides before they are overwritten;
    // OnSelchangeOrientation relies on this.
    const BOOL portrait = w < h;
    const int pw = P == 0 ? kLetterW : kA4W, ph = P == 0 ? kLetterH : kA4H;
    w = portrait ? pw : ph;
    h = portrait ? ph : pw;
  }
  UpdateLayout();
}

void CAlignWizardDlg::OnSelchangeOrientation() {
  // Must come before the width is altered below, or typed positions would be clamped against a
  // sheet size that is not real.
  CommitTyped();
  CLabelDim& c = *m_pCopy;
  int& w = Toggle() ? c.m_nPage1Width : c.m_nPage2Width;
  int& h = Toggle() ? c.m_nPage1Height : c.m_nPage2Height;
  // The new width is just a mark for the orientation, which OnSelchangePaperSize turns into a real
  // size: Letter 8500 x 11000 set to landscape becomes 11001 wide for a moment, counts as not
  // portrait and ends as 11000 x 8500.
  if (m_cbOrientation.GetCurSel() == 0)
    w = h - 1;
  else
    w = h + 1;
  OnSelchangePaperSize();
}

void CAlignWizardDlg::OnSelchangePages() {
  CommitTyped();
  CLabelDim& c = *m_pCopy;
  const int choice = m_cbPages.GetCurSel();
  // Choosing the entry already in force, or none, changes nothing; otherwise the positions the
  // user has set would be replaced by the starting ones below.
  if ((choice == 0 && c.m_nSheet2 == 2) || (choice == 1 && c.m_nSheet2 == 3) || choice < 0) return;
  if (choice == 0) {
    c.m_nSheet2 = 2;
    c.m_nPage2Width = c.m_nPage1Width;
    c.m_nPage2Height = c.m_nPage1Height;
    Toggle() = 1;
    // Set here because OnSelchangeOrientation, called at the end, reads its choice from this list:
    // portrait for one page, landscape for two.
    m_cbOrientation.SetCurSel(0);
    c.m_nLeft1 = 1870;
    c.m_nTop1 = 600;
    c.m_nLeft2 = 1300;
    c.m_nTop2 = 5750;
  } else {
    c.m_nSheet2 = 3;
    c.m_nPage2Width = Inches() ? kLetterW : kA4W;
    c.m_nPage2Height = Inches() ? kLetterH : kA4H;
    Toggle() = 1;
    m_cbOrientation.SetCurSel(1);
    // The flag is tested first so that the width is doubled once; m_nWidth1 holds the unfolded
    // width while m_bFolded is set.
    if (!c.m_bFolded) {
      c.m_bFolded = 1;
      c.m_nWidth1 *= 2;
    }
    c.m_nLeft1 = 800;
    c.m_nTop1 = 800;
    c.m_nLeft2 = 1300;
    c.m_nTop2 = 600;
  }
  ShowValues();
  OnSelchangeOrientation();
}

void CAlignWizardDlg::OnSelchangeFolded() {
  CommitTyped();
  CLabelDim& c = *m_pCopy;
  // The width changes only together with the flag, so choosing the same entry again neither
  // doubles nor halves it.
  if (m_cbFolded.GetCurSel() == 1) {
    if (!c.m_bFolded) {
      c.m_bFolded = 1;
      c.m_nWidth1 *= 2;
    }
  } else if (c.m_bFolded) {
    c.m_bFolded = 0;
    c.m_nWidth1 /= 2;
  }
  RedrawPreview();
}

BOOL CAlignWizardDlg::PreTranslateMessage(MSG* msg) {
  BOOL handled = FALSE;
  if (!RunGuarded(547, [&] {
        if (msg->message != WM_KEYDOWN) return;
        // Return takes over the typing and goes no further, so it does not close the dialog. The
        // up and down keys are swallowed whichever control has the focus.
        if (msg->wParam == VK_RETURN) {
          CommitTyped();
          handled = TRUE;
        } else if (msg->wParam == VK_UP || msg->wParam == VK_DOWN) {
          handled = TRUE;
        }
      }))
    return TRUE;
  return handled ? TRUE : CDialog::PreTranslateMessage(msg);
}

void CAlignWizardDlg::OnOK() {
  RunGuarded(541, [&] {
    CTavrel6View* view = View();
    // With no view or no copy there is nothing to store, and the dialog just closes.
    if (!view || !m_pCopy) {
      EndDialog(IDOK);
      return;
    }
    // Every box's typing counts, wherever the focus is.
    CommitTyped();
    CLabelDim* target = view->GetTemplate(m_nTemplate);
    // A new template is added as its own heap copy, because m_pCopy is freed with the window. The
    // same happens when the edited template is no longer found, so the work is kept.
    if (m_bNew || !target) {
      view->m_templates.Add(new CLabelDim(*m_pCopy));
    } else {
      *target = *m_pCopy;
    }
    view->SaveTemplates();
    // The view is told only if the template edited is one it is using for its disc or its cover.
    if (!m_bNew && target && (m_nTemplate == view->m_nDiscTemplate || m_nTemplate == view->m_nCoverTemplate))
      view->OnTemplateChanged();
    EndDialog(IDOK);
  });
}

BOOL CAlignWizardDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(527, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
    // The line runs below the toggle while that is shown, else at a fixed height: with y at 45 the
    // grey row is 43 and the white one 44.
    int y = 45;
    if (m_toggle.m_hWnd && m_toggle.IsWindowVisible()) {
      CRect t;
      m_toggle.GetWindowRect(&t);
      ScreenToClient(&t);
      y = t.bottom;
    }
    dc->FillSolidRect(0, y - 2, r.Width(), 1, RGB(128, 128, 128));
    dc->FillSolidRect(0, y - 1, r.Width(), 1, RGB(255, 255, 255));
  });
  return TRUE;
}

void CAlignWizardDlg::OnDestroy() {
  RunGuarded(545, [&] {
    // Cleared first, so that boxes losing the focus while the window goes commit nothing.
    m_bReady = FALSE;
    m_preview.m_pTemplate = nullptr;
    if (m_hSmallIcon) {
      // The window gives up the icon before it is destroyed, and the null afterwards keeps the
      // destructor from destroying it again.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
    CDialog::OnDestroy();
  });
  // Freed last, after the preview has lost its pointer and the base class has done its part.
  m_pCopy.reset();
}
