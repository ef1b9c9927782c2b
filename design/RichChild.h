// CRichChild: one item of a label design (text, track list, image, part,
// region or sheet), its property accessors, its run codecs and its record.
#pragma once

#include <vector>

#include "platform/Core.h"

class CxImage;

// Reads and writes that pass -32000 (numbers) or "" (words) only read.
constexpr int READ_VALUE = -32000;

class CRichChild : public CObject {
  DECLARE_SERIAL(CRichChild)

 public:
  CRichChild();
  ~CRichChild() override;
  CRichChild(const CRichChild&) = delete;
  CRichChild& operator=(const CRichChild&) = delete;

  // Property accessors: READ_VALUE or "" reads; anything else records an undo
  // entry with the old and new value and stores it.
  int Left(int value);
  int Top(int value);
  int Width(int value);
  int Height(int value);
  CString Angle(const CString& value);
  int AspectRatio(int value);
  int LinkText(int value);
  CString WrapStyle(const CString& value);
  CString Alignment(const CString& value);
  CString TrackNumbers(const CString& value);
  CString TextLayout(const CString& value);
  int TextMargin(int value);
  int AutoFit(int value);
  int Background(int value);

  CString GetText();
  void SetText(const CString& text);
  CString GetFontRuns();
  void SetFontRuns(const CString& text);
  CString GetColorRuns();
  void SetColorRuns(const CString& text);

  RECT GetDeviceRect(BOOL bHole, int inflate, int dpiX, int dpiY, float zoom, int offsetX, int offsetY) const;

  void Copy(CRichChild* source, BOOL bTakePicture);

  // The item record. Loading takes the record version of CItemRecordVersion
  // (420 when none is set, as for the clipboard). A failure is passed on, so
  // that the reader of the whole stream ends there.
  void Serialize(CArchive& ar) override;

  // Frees the fonts and colours of the run arrays and empties them.
  void FreeRuns();
  // Frees the picture, its caches and the JPEG bytes.
  void FreePicture();
  // Frees the layout rectangles and track rows.
  void FreeLayout();

  BOOL IsTextKind() const { return m_strKind == "Text" || m_strKind == "Track"; }

  CString m_strName;
  CString m_strKind;
  CString m_strSheet;
  CString m_strPart;
  int m_nFolded = 0;
  int m_nTabWidth = 0;
  int m_nHue = 0;
  int m_nSaturation = 0;
  int m_nLightness = 0;
  CString m_strImageFile;
  CString m_strSource;
  CxImage* m_pImage = nullptr;
  BYTE* m_pJpegData = nullptr;
  int m_nJpegSize = 0;
  CxImage* m_pAdjustedImage = nullptr;
  CxImage* m_pScaledImage = nullptr;
  RECT m_rcAdjust = {0, 0, 0, 0};
  CStringArray m_arChars;
  CPtrArray m_arFonts;   // LOGFONT*, owned; null continues the run before
  CPtrArray m_arColors;  // COLORREF*, owned
  CWordArray m_arUnderline;
  CPtrArray m_arCharRects;  // RECT*, owned
  CPtrArray m_arCharBoxes;  // RECT*, owned
  CPtrArray m_arTrackRows;  // 24-byte rows, owned
  int m_nDiscPosition = 0;
  int m_nCursorStart = 0;
  int m_nCursorEnd = 0;
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nTextMargin = 0;
  int m_bAspectRatio = 0;
  int m_bLinkText = 0;
  int m_bAutoFit = 0;
  int m_nBackground = 0;
  CString m_strAngle;
  CString m_strWrapStyle;
  CString m_strAlignment;
  CString m_strTrackNumbers;
  CString m_strTextLayout;

 private:
  int NumberAccessor(int& member, const char* key, int errorNumber, int value);
  CString WordAccessor(CString& member, const char* key, int errorNumber, const CString& value);
};

// The layout version used when item records are loaded on this thread: the
// design reader sets the file version for the time of its read; everywhere
// else (the clipboard) it is 420.
class CItemRecordVersion {
 public:
  explicit CItemRecordVersion(int version);
  ~CItemRecordVersion();
  CItemRecordVersion(const CItemRecordVersion&) = delete;
  CItemRecordVersion& operator=(const CItemRecordVersion&) = delete;
  static int Current();

 private:
  int m_nPrevious;
};

// Where accessor writes are recorded and linked texts are looked up: the
// active design view. Set by the view; null means nothing is recorded.
class CItemContext {
 public:
  virtual ~CItemContext() = default;
  virtual void RecordUndo(const char* key, CRichChild* item, const CString& oldValue, const CString& newValue) = 0;
  virtual CString GetFieldText(const CString& name) = 0;

  static CItemContext* Active();
  static void SetActive(CItemContext* context);
};
