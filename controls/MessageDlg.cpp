/*
 * Runs a message box whose title, text, captions, icon and check-box request are read from fields
 * of theApp, which must be set before the dialog opens. OnInitDialog attaches the controls,
 * measures icon and text, and stacks text, check box and button row while adding up the window
 * size. The dialog ends with the number of the pressed button, plus 3 if the check box is ticked,
 * or with the cancel result when it is dismissed.
 */
#include "controls/MessageDlg.h"

#include "platform/window/Icons.h"
#include "platform/window/PaintDC.h"
#include "res/Resources.h"
#include "shell/Tavrel6App.h"

CMessageDlg::CMessageDlg(CWnd* parent) : CDialog(IDD_MESSAGE, parent) {
  RegisterProgramResources();
  // The command ids 1110 to 1112 stand for buttons 1 to 3, matching the 1109 + n used when the
  // buttons are attached.
  MapCommand(1110, [this] { RunGuarded(305, [&] { OnButton(1); }); });
  MapCommand(1111, [this] { RunGuarded(306, [&] { OnButton(2); }); });
  MapCommand(1112, [this] { RunGuarded(307, [&] { OnButton(3); }); });
}

CMessageDlg::~CMessageDlg() {
  // Destroying the window first lets OnDestroy detach and release the small icon while the window
  // still exists.
  if (m_hWnd) DestroyWindow();
  if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
  if (m_hMessageIcon) DestroyIcon(m_hMessageIcon);
}

BOOL CMessageDlg::OnInitDialog() {
  BOOL ok = TRUE;
  if (!RunGuarded(304, [&] {
        CDialog::OnInitDialog();
        CTavrel6App& app = theApp;

        // Window icon and title.
        if (m_hSmallIcon) DestroyIcon(m_hSmallIcon);
        m_hSmallIcon = app.m_imlDialog.IsCreated() ? app.m_imlDialog.ExtractIcon(18) : nullptr;
        if (m_hSmallIcon) SetIcon(m_hSmallIcon, FALSE);
        SetWindowText(app.m_strMsgTitle.IsEmpty() ? CString(" Vinacle") : app.m_strMsgTitle);

        // Buttons: one per caption ended by a backquote, at most three shown.
        CShadeButton* buttons[3] = {&m_button1, &m_button2, &m_button3};
        int n = 0;
        // Escape or closing the window counts as button 2 unless one of the captions is "Cancel",
        // in any letter case; that button's number then replaces it.
        m_nCancelResult = 2;
        int pos = 0;
        const CString& list = app.m_strMsgButtons;
        // "Yes`No`Cancel`" gives three buttons and a cancel result of 3. Text after the last
        // backquote is ignored, so a caption needs its closing mark.
        while (true) {
          const int tick = list.Find('`', pos);
          if (tick < 0) break;
          const CString caption = list.Mid(pos, tick - pos);
          pos = tick + 1;
          ++n;
          if (n > 3) continue;
          CShadeButton& b = *buttons[n - 1];
          b.SubclassDlgItem(1109 + n, this);
          b.m_bDialogFont = 0;
          b.SetShade(6, 8, 10, 0, 0);
          b.SetWindowText(caption);
          if (caption.CompareNoCase("Cancel") == 0) m_nCancelResult = n;
        }

        // The window size grows from 30 x 30 plus the frame.
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        const int nonClientH = window.Height() - client.Height();
        int width = 30;
        int height = nonClientH + 30;

        m_icon.SubclassDlgItem(1113, this);
        if (m_hMessageIcon) DestroyIcon(m_hMessageIcon);
        m_hMessageIcon = nullptr;
        switch (app.m_nMsgIcon) {
          case 1: m_hMessageIcon = AfxLoadSystemIcon(IDI_HAND); break;
          case 2: m_hMessageIcon = AfxLoadSystemIcon(IDI_EXCLAMATION); break;
          case 3: m_hMessageIcon = AfxLoadSystemIcon(IDI_ASTERISK); break;
          case 4: {
            CImageList appIcon;
            CBitmap bmp;
            if (bmp.LoadBitmap(IDR_MAINFRAME) && appIcon.Create(32, 32, ILC_COLOR24 | ILC_MASK, 1, 0) &&
                appIcon.Add(&bmp, RGB(255, 0, 255)) >= 0)
              m_hMessageIcon = appIcon.ExtractIcon(0);
            break;
          }
          default: break;
        }
        // Setting the icon resizes the control, so it must come before the control is measured
        // below.
        if (m_hMessageIcon) m_icon.SetIcon(m_hMessageIcon);
        CRect iconRect;
        m_icon.GetWindowRect(&iconRect);
        const int iconW = iconRect.Width(), iconH = iconRect.Height();
        m_icon.MoveWindow(15, 15, iconW, iconH);
        m_icon.ShowWindow(SW_SHOW);
        width += iconW;
        height += iconH;

        // The text: as wide as its widest line, as tall as its wrapped lines.
        m_edit.SubclassDlgItem(1114, this);
        m_edit.m_nStyle = 0;
        m_edit.ApplyStyle();
        int maxW = 0, lineH = 0;
        {
          CClientDC dc(&m_edit);
          // Text is measured in the edit control's own font, otherwise the widths would not fit
          // what it shows.
          CFont* old = m_edit.GetFont() ? dc.SelectObject(m_edit.GetFont()) : nullptr;
          const CString& text = app.m_strMsgText;
          int start = 0;
          while (true) {
            const int end = text.Find("\r\n", start);
            const CString line = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
            // An empty line is measured as a space so that it still yields a line height, while it
            // adds nothing to the width.
            const CSize ext = dc.GetTextExtent(line.IsEmpty() ? CString(" ") : line);
            maxW = std::max(maxW, line.IsEmpty() ? 0 : static_cast<int>(ext.cx));
            lineH = ext.cy;
            if (end < 0) break;
            start = end + 2;
          }
          if (old) dc.SelectObject(old);
        }
        maxW += 6;
        m_edit.SetWindowText(app.m_strMsgText);
        const int lines = m_edit.GetLineCount();
        const int textH = lines > 1 ? lines * lineH : lineH;
        const int iconRight = 15 + iconW;
        const int textX = iconRight + 15;
        // Text shorter than the icon is centred beside it: an icon of 32 and text of 16 put the
        // text at 15 + 8 = 23. Taller text starts level with the icon at 15.
        const int textY = iconH > textH ? 15 + (iconH - textH) / 2 : 15;
        m_edit.MoveWindow(textX, textY, maxW, textH);
        width += maxW + 15;
        const int iconBottom = 15 + iconH;
        int lastBottom = textY + textH;
        // The icon's height is already counted, so just the part of the text below it is added:
        // text ending at 63 beside an icon ending at 47 adds 16.
        if (lastBottom > iconBottom) height += lastBottom - iconBottom;

        // The check box, only on request.
        if (app.m_bMsgShowCheck == 1) {
          m_check.SubclassDlgItem(1137, this);
          CRect cr;
          m_check.GetWindowRect(&cr);
          m_check.MoveWindow(textX, lastBottom + 15, cr.Width(), cr.Height());
          m_check.ShowWindow(SW_SHOW);
          height += cr.Height() + 15;
          // Moving the bottom edge down makes the button row land below the check box.
          lastBottom = lastBottom + 15 + cr.Height();
        }

        // The button row.
        CWnd* first = GetDlgItem(1110);
        CRect br;
        if (first) first->GetWindowRect(&br);
        const int bw = br.Width(), bh = br.Height();
        // Buttons, gaps of 10 and a margin of 15 on both sides: three buttons of 80 need 240 + 20
        // + 30 = 290.
        const int needed = n * bw + (n - 1) * 10 + 30;
        if (width < needed) width = needed;
        height += bh + 15;

        SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);

        const int rowY = std::max(lastBottom, iconBottom) + 15;
        // Measured again after the resize, as the row is centred in the final client width: two
        // buttons of 80 in 300 start at 65 and 155.
        GetClientRect(&client);
        const int C = client.Width();
        if (n >= 1 && n <= 3) {
          int x = (C - n * bw - (n - 1) * 10) / 2;
          for (int i = 0; i < n; ++i) {
            buttons[i]->MoveWindow(x, rowY, bw, bh);
            buttons[i]->ShowWindow(SW_SHOW);
            x += bw + 10;
          }
          buttons[0]->SetFocus();
        }

        // Title and text serve one message; emptying them keeps the next one from inheriting them.
        app.m_strMsgTitle.Empty();
        app.m_strMsgText.Empty();
      })) {
    ok = FALSE;
  }
  // The first button has the focus already.
  return ok ? FALSE : FALSE;
}

void CMessageDlg::OnButton(int number) {
  // The request is copied before it is cleared, since the result still depends on it.
  const BYTE showCheck = theApp.m_bMsgShowCheck;
  theApp.m_bMsgShowCheck = 0;
  int result = number;
  // The check box is attached only on request, so its window is tested first. Button 2 with a tick
  // returns 5.
  if (showCheck == 1 && m_check.m_hWnd && m_check.GetCheck() == BST_CHECKED) result += 3;
  EndDialog(result);
}

// Dismissing the dialog ignores the tick, so no 3 is added here.
void CMessageDlg::OnCancel() {
  theApp.m_bMsgShowCheck = 0;
  EndDialog(m_nCancelResult);
}

void CMessageDlg::OnClose() {
  RunGuarded(308, [&] {
    theApp.m_bMsgShowCheck = 0;
    EndDialog(m_nCancelResult);
  });
}

BOOL CMessageDlg::OnEraseBkgnd(CDC* dc) {
  RunGuarded(309, [&] {
    CRect r;
    GetClientRect(&r);
    theApp.PaintBackground(dc, r.left, r.top, r.right, r.bottom, 0, 0, 1);
  });
  return FALSE;
}

void CMessageDlg::OnDestroy() {
  RunGuarded(506, [&] {
    if (m_hSmallIcon) {
      // The window lets go of the icon before it is destroyed, and the cleared handle keeps the
      // destructor from destroying it again.
      SetIcon(nullptr, FALSE);
      DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
    }
    CDialog::OnDestroy();
  });
}
