// The calibration sheet: crosshairs where the centre of the page should be,
// two scales in offset steps of 25 thousandths of an inch, and the
// instructions.
#include "design/Tavrel6View.h"
#include "print/PrintInfo.h"
#include "platform/strings/Numbers.h"
#include "shell/Tavrel6App.h"

namespace {

// TextOut draws each entry as one unwrapped line, so long sentences are split across entries by
// hand. The drawing loop repeats the count 13 as a literal, so both must change together.
const char* const kInstructions[13] = {
    "",
    "To calibrate the printer, a horizontal and vertical crosshair have been printed exactly where the center of the",
    "page should be. By determining how far the crosshairs are from the center, the printer can be adjusted.",
    "",
    "1. Carefully fold this sheet in half vertically.",
    "2. Unfold the paper and note the position where the fold crosses the horizontal printed scale. This is the "
    "horizontal offset.",
    "3. Carefully fold this sheet in half horizontally.",
    "4. Unfold the paper and note the position where the fold crosses the vertical printed scale. This is the "
    "vertical offset.",
    "5. Enter the horizontal and vertical offset values in the 'Print Calibration' dialog box that was used to "
    "print this sheet.",
    "6. Repeat this process until the crosshairs line up with the folds.",
    "",
    "*** Please Note: The horizontal and vertical offsets may be a negative number. Also, the paper often feeds "
    "into the printer",
    "slightly different each time, so perfect calibration may not be possible.",
};

}  // namespace

// Kind 1 takes the page size from the disc template, 2 from the cover template's first page, and
// any other value from the cover's second page. The coordinates assume a mapping in thousandths of
// an inch with y growing downwards.
void CTavrel6View::DrawCalibrationSheet(CDC* dc, CPrintInfo* /*info*/, int kind) {
  RunGuarded(131, [&] {
    const CLabelDim* discT = GetTemplate(m_nDiscTemplate);
    const CLabelDim* coverT = GetTemplate(m_nCoverTemplate);
    // Both templates must exist even though a given kind reads only one. Throwing here comes
    // before anything is selected into the DC, so there is nothing to restore.
    if (!discT || !coverT) throw CIndexException("no template");
    int W, H;
    if (kind == 1) {
      W = discT->m_nPage1Width;
      H = discT->m_nPage1Height;
      // A page 5500 high is treated as a full 8500 by 11000 sheet, so the centre lies at y 5500
      // rather than 2750 and the layout is portrait.
      if (H == 5500) {
        W = 8500;
        H = 11000;
      }
    } else if (kind == 2) {
      W = coverT->m_nPage1Width;
      H = coverT->m_nPage1Height;
    } else {
      W = coverT->m_nPage2Width;
      H = coverT->m_nPage2Height;
    }
    // A square page counts as landscape, where text is turned to run up the sheet.
    const bool portrait = W < H;
    const int cx = W / 2, cy = H / 2;
    // The printer reports this offset in device pixels; it is converted to logical units so that
    // it can be combined with cx and cy.
    CPoint P(dc->GetDeviceCaps(PHYSICALOFFSETX), dc->GetDeviceCaps(PHYSICALOFFSETY));
    dc->DPtoLP(&P);

    CPen pen(PS_SOLID, 4, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    CGdiObject* oldBrush = dc->SelectStockObject(HOLLOW_BRUSH);
    CFont* oldFont = nullptr;
    CFont font;
    // Replaces the current font, with the height in tenths of a point and the angle in tenths of a
    // degree. The new font is selected before the old one is deleted, because GDI cannot delete a
    // selected font. The handle then moves into the outer object so that it outlives this call,
    // and only the first call records the font to restore.
    auto useFont = [&](int points) {
      LOGFONT lf{};
      lf.lfHeight = points * 10;
      lf.lfWeight = 500;
      lf.lfEscapement = portrait ? 0 : 900;
      lf.lfOrientation = lf.lfEscapement;
      std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", theApp.m_strUIFontName.IsEmpty()
                                                                       ? "Arial"
                                                                       : theApp.m_strUIFontName.GetString());
      CFont* previous = dc->GetCurrentFont();
      CFont next;
      next.CreatePointFontIndirect(&lf, dc);
      dc->SelectObject(&next);
      font.DeleteObject();
      font.Attach(next.Detach());
      dc->SelectObject(&font);
      if (!oldFont) oldFont = previous;
    };
    auto text = [&](int x, int y, UINT align, const CString& s) {
      dc->SetTextAlign(align);
      dc->TextOut(x, y, s);
    };
    dc->SetBkMode(TRANSPARENT);

    useFont(14);
    const CString marker = "^ ^ ^ Top ^ ^ ^";
    // Turned text starts at its lower end and runs up, so starting half its length below cy
    // centres it on the page.
    if (portrait)
      text(cx, P.y, TA_CENTER | TA_TOP, marker);
    else
      text(P.x, cy + dc->GetTextExtent(marker).cx / 2, TA_LEFT | TA_TOP, marker);

    useFont(8);
    dc->MoveTo(cx - 1500, cy);
    dc->LineTo(cx + 1500, cy);
    dc->MoveTo(cx, cy - 1500);
    dc->LineTo(cx, cy + 1500);

    int half = 0;
    int label = -40;
    // Labels fall on every tenth step and advance by 10, so one label unit is one 25-unit step: at
    // x = cx - 250, n is 750 and the label is -10. The label advances at zero too, where drawing
    // is skipped to keep the crosshair clear.
    for (int x = cx - 1000; x <= cx + 1000; x += 25) {
      const int n = x - cx + 1000;
      const int len = n % 125 == 0 ? 50 : 25;
      dc->MoveTo(x, cy - len);
      dc->LineTo(x, cy + len);
      if (n % 250 != 0) continue;
      const CString s = FormatC("%d", label);
      half = dc->GetTextExtent(s).cy / 2;
      if (label != 0) {
        if (portrait)
          text(x, label < 1 ? cy + 50 : cy - 50, label < 1 ? TA_CENTER | TA_TOP : TA_CENTER | TA_BOTTOM, s);
        else
          text(x - half, label < 1 ? cy + 50 : cy - 50, label < 1 ? TA_RIGHT : TA_LEFT, s);
      }
      label += 10;
    }
    // With a landscape sheet turned so its text reads upright, the page's bottom edge is on the
    // left. Counting down from 40 therefore keeps negative values on the reader's left, as in
    // portrait.
    label = portrait ? -40 : 40;
    for (int y = cy - 1000; y <= cy + 1000; y += 25) {
      const int n = y - cy + 1000;
      const int len = n % 125 == 0 ? 50 : 25;
      dc->MoveTo(cx - len, y);
      dc->LineTo(cx + len, y);
      if (n % 250 != 0) continue;
      const CString s = FormatC("%d", label);
      half = dc->GetTextExtent(s).cy / 2;
      if (label != 0) {
        if (portrait) {
          if (label < 1)
            text(cx - 50, y + half, TA_RIGHT | TA_BOTTOM, s);
          else
            text(cx + 60, y + half, TA_LEFT | TA_BOTTOM, s);
        } else {
          text(label < 1 ? cx + 50 : cx - 50, y, label < 1 ? TA_CENTER | TA_TOP : TA_CENTER | TA_BOTTOM, s);
        }
      }
      label += portrait ? 10 : -10;
    }

    // Here half is still the value from the last scale label, half the height of the 8-point text,
    // and centres the captions across the lines. In landscape the captions swap axes, because the
    // page's vertical line is horizontal to the reader.
    if (portrait) {
      text(cx - 1505, cy + half, TA_RIGHT | TA_BOTTOM, "Horizontal");
      text(cx + 1505, cy + half, TA_LEFT | TA_BOTTOM, "Horizontal");
      text(cx, cy - 1505, TA_CENTER | TA_BOTTOM, "Vertical");
      text(cx, cy + 1500, TA_CENTER | TA_TOP, "Vertical");
    } else {
      text(cx + half, cy - 1500, TA_LEFT | TA_BOTTOM, "Horizontal");
      text(cx + half, cy + 1500, TA_RIGHT | TA_BOTTOM, "Horizontal");
      text(cx - 1500, cy, TA_CENTER | TA_BOTTOM, "Vertical");
      text(cx + 1500, cy, TA_CENTER | TA_TOP, "Vertical");
    }

    useFont(15);
    const CString title = "Vinacle Printer Calibration";
    const int titleHeight = dc->GetTextExtent(title).cy;
    // In landscape the text starts near the bottom edge and successive lines advance along x
    // instead of y.
    const int tx = 1000, ty = portrait ? 1000 : H - 1000;
    text(tx, ty, TA_LEFT | TA_TOP, title);
    useFont(9);
    const int line = dc->GetTextExtent(title).cy;
    for (int i = 0; i < 13; ++i) {
      const int step = titleHeight + i * line;
      if (portrait)
        text(tx, ty + step, TA_LEFT | TA_TOP, kInstructions[i]);
      else
        text(tx + step, ty, TA_LEFT | TA_TOP, kInstructions[i]);
    }

    // The pen and font are destroyed when this block ends, so the earlier objects must be selected
    // back first.
    dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldFont) dc->SelectObject(oldFont);
  });
}
