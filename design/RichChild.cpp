/*
 * Holds the state of one design item and turns it into text runs, device rectangles and archive
 * records. Writes through the accessors go to the active context for undo before they are stored,
 * while loading and copying set the members directly. Text is kept as one string per char, with
 * font and colour arrays indexed in parallel, so SetText has to run before SetFontRuns and
 * SetColorRuns, which size their arrays from it. The pointer arrays and pictures are owned here
 * and released by the three Free methods. The record version is kept per thread, the active
 * context once for the whole process.
 */
#include "design/RichChild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "design/PictureCodec.h"

// VERSIONABLE_SCHEMA lets the archive hand over records of another schema instead of rejecting
// them. Serialize itself goes by CItemRecordVersion for the layout.
IMPLEMENT_SERIAL(CRichChild, CObject, VERSIONABLE_SCHEMA | 420)

namespace {

thread_local int t_recordVersion = 420;
// Not owned: whoever sets the context has to clear it before the object goes away.
CItemContext* g_activeContext = nullptr;

CString Decimal(int v) { return FormatC("%d", v); }

// atoi of the bytes [first, first + count) of text.
int AtoiOf(const CString& text, int first, int count) { return StrToInt(text.Mid(first, count)); }

// The arrays hold void pointers, so the caller names the real type for delete. Null entries are
// harmless, and the array is emptied so that no freed pointer stays behind.
template <class T>
void FreePointers(CPtrArray& array) {
  for (void* p : array) delete static_cast<T*>(p);
  array.RemoveAll();
}

}  // namespace

// The old version is saved before the new one is set and comes back in the destructor, so nested
// scopes work: 400 inside 420 reads as 400 and then as 420 again.
CItemRecordVersion::CItemRecordVersion(int version) : m_nPrevious(t_recordVersion) { t_recordVersion = version; }
CItemRecordVersion::~CItemRecordVersion() { t_recordVersion = m_nPrevious; }
int CItemRecordVersion::Current() { return t_recordVersion; }

CItemContext* CItemContext::Active() { return g_activeContext; }
void CItemContext::SetActive(CItemContext* context) { g_activeContext = context; }

CRichChild::CRichChild() = default;

CRichChild::~CRichChild() {
  FreeRuns();
  FreeLayout();
  FreePicture();
}

void CRichChild::FreeRuns() {
  FreePointers<LOGFONT>(m_arFonts);
  FreePointers<COLORREF>(m_arColors);
}

void CRichChild::FreeLayout() {
  FreePointers<RECT>(m_arCharRects);
  FreePointers<RECT>(m_arCharBoxes);
  // Rows are released as byte arrays, so they must be allocated with new BYTE[].
  for (void* p : m_arTrackRows) delete[] static_cast<BYTE*>(p);
  m_arTrackRows.RemoveAll();
}

// Each of the three images must be a separate object, or one would be destroyed twice. All
// pointers are null afterwards, so a repeated call does nothing.
void CRichChild::FreePicture() {
  CPictureCodec& codec = CPictureCodec::Get();
  if (m_pImage) codec.Destroy(m_pImage);
  if (m_pAdjustedImage) codec.Destroy(m_pAdjustedImage);
  if (m_pScaledImage) codec.Destroy(m_pScaledImage);
  m_pImage = m_pAdjustedImage = m_pScaledImage = nullptr;
  delete[] m_pJpegData;
  m_pJpegData = nullptr;
  m_nJpegSize = 0;
}

// ---- accessors

int CRichChild::NumberAccessor(int& member, const char* key, int errorNumber, int value) {
  if (value == READ_VALUE) return member;
  int result = 0;
  RunGuarded(errorNumber, [&] {
    if (CItemContext* context = CItemContext::Active())
      context->RecordUndo(key, this, Decimal(member), Decimal(value));
    member = value;
    result = value;
  });
  return result;
}

// Works like NumberAccessor, with the empty string as the read request. A word therefore cannot be
// cleared through its accessor.
CString CRichChild::WordAccessor(CString& member, const char* key, int errorNumber, const CString& value) {
  if (value.IsEmpty()) return member;
  CString result;
  RunGuarded(errorNumber, [&] {
    if (CItemContext* context = CItemContext::Active()) context->RecordUndo(key, this, member, value);
    member = value;
    result = value;
  });
  return result;
}

int CRichChild::Left(int v) { return NumberAccessor(m_nLeft, "left", 875, v); }
int CRichChild::Top(int v) { return NumberAccessor(m_nTop, "top", 876, v); }
int CRichChild::Width(int v) { return NumberAccessor(m_nWidth, "width", 877, v); }
int CRichChild::Height(int v) { return NumberAccessor(m_nHeight, "height", 878, v); }
CString CRichChild::Angle(const CString& v) { return WordAccessor(m_strAngle, "angle", 879, v); }
int CRichChild::AspectRatio(int v) { return NumberAccessor(m_bAspectRatio, "bAspectRatio", 880, v); }
int CRichChild::LinkText(int v) { return NumberAccessor(m_bLinkText, "bLinkText", 881, v); }
CString CRichChild::WrapStyle(const CString& v) { return WordAccessor(m_strWrapStyle, "wrapStyle", 882, v); }
CString CRichChild::Alignment(const CString& v) { return WordAccessor(m_strAlignment, "alignment", 883, v); }
CString CRichChild::TrackNumbers(const CString& v) { return WordAccessor(m_strTrackNumbers, "trackNumbers", 884, v); }
CString CRichChild::TextLayout(const CString& v) { return WordAccessor(m_strTextLayout, "textLayout", 885, v); }
int CRichChild::TextMargin(int v) { return NumberAccessor(m_nTextMargin, "textMargin", 886, v); }
int CRichChild::AutoFit(int v) { return NumberAccessor(m_bAutoFit, "bAutoFit", 887, v); }
int CRichChild::Background(int v) { return NumberAccessor(m_nBackground, "bBackground", 888, v); }

// ---- text and runs

CString CRichChild::GetText() {
  CString text;
  if (!RunGuarded(761, [&] {
        for (const CString& ch : m_arChars) text += ch;
      }))
    return CString();
  return text;
}

// Each char becomes its own element, so a multi-byte character takes several. The font and colour
// arrays are not resized here; set the runs again after changing the text.
void CRichChild::SetText(const CString& text) {
  RunGuarded(762, [&] {
    m_arChars.RemoveAll();
    for (int i = 0; i < text.GetLength(); ++i) m_arChars.Add(CString(text[i]));
  });
}

// Writes five fields per run, each closed by a backspace char: index, face, height, weight,
// italic. Arial at height -12, bold, from the first char gives 0, Arial, -12, 700, 0. Null entries
// are skipped, as they continue the run before.
CString CRichChild::GetFontRuns() {
  CString out;
  if (!RunGuarded(763, [&] {
        for (INT_PTR i = 0; i < m_arFonts.GetSize(); ++i) {
          const auto* lf = static_cast<const LOGFONT*>(m_arFonts[i]);
          if (!lf) continue;
          // The length is bounded because a face name that fills its array may have no closing
          // zero.
          CString face(lf->lfFaceName, static_cast<int>(strnlen(lf->lfFaceName, LF_FACESIZE)));
          out.AppendFormat("%d\b%s\b%d\b%d\b%d\b", static_cast<int>(i), face.GetString(),
                           static_cast<int>(lf->lfHeight), static_cast<int>(lf->lfWeight),
                           static_cast<int>(lf->lfItalic));
        }
      }))
    return CString();
  return out;
}

// Reads the format of GetFontRuns back, one char at a time, with counter telling which of the five
// fields is being gathered. A run counts once its fifth separator is reached, so an unfinished
// last run is ignored.
void CRichChild::SetFontRuns(const CString& text) {
  int step = 0;
  RunGuardedSteps(764, " - Step ", step, [&] {
    // Leaves the existing runs untouched when there is no text or nothing to read.
    if (m_arChars.IsEmpty() || text.IsEmpty()) return;
    FreePointers<LOGFONT>(m_arFonts);
    // The new elements are null, so chars without a run of their own continue the one before.
    m_arFonts.SetSize(m_arChars.GetSize());
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    CString field;
    int index = 0;
    int counter = 0;
    for (int p = 0; p < text.GetLength(); ++p) {
      step = 2;
      char ch = text[p];
      if (ch != '\b') {
        field += ch;
        continue;
      }
      step = 3;
      switch (counter) {
        case 0: index = StrToInt(field); break;
        case 1: {
          // A face name longer than the record holds is cut to 31 characters.
          std::size_t n = std::min<std::size_t>(field.GetLength(), LF_FACESIZE - 1);
          std::memcpy(lf.lfFaceName, field.GetString(), n);
          lf.lfFaceName[n] = 0;
          break;
        }
        case 2: lf.lfHeight = StrToInt(field); break;
        case 3: lf.lfWeight = StrToInt(field); break;
        default: lf.lfItalic = static_cast<BYTE>(StrToInt(field)); break;
      }
      field.Empty();
      if (++counter < 5) continue;
      step = 4;
      // A run whose index lies outside the text is dropped.
      if (index >= 0 && index < m_arFonts.GetSize()) {
        // When an index occurs twice the later run wins, and the earlier font is freed here.
        delete static_cast<LOGFONT*>(m_arFonts[index]);
        m_arFonts[index] = new LOGFONT(lf);
      }
      // Starts the next run from a blank record. The charset is not part of the text, so it is set
      // anew for each run.
      lf = LOGFONT{};
      lf.lfCharSet = DEFAULT_CHARSET;
      counter = 0;
    }
    step = 9;
  });
}

CString CRichChild::GetColorRuns() {
  CString out;
  if (!RunGuarded(765, [&] {
        for (INT_PTR i = 0; i < m_arColors.GetSize(); ++i) {
          const auto* cr = static_cast<const COLORREF*>(m_arColors[i]);
          if (!cr) continue;
          // Colours are padded to three digits each because SetColorRuns reads them by position:
          // RGB(60, 119, 119) at index 4 is written as 4, separator, 060119119, separator.
          out.AppendFormat("%d\b%.3d%.3d%.3d\b", static_cast<int>(i), GetRValue(*cr), GetGValue(*cr), GetBValue(*cr));
        }
      }))
    return CString();
  return out;
}

void CRichChild::SetColorRuns(const CString& text) {
  RunGuarded(766, [&] {
    if (text.IsEmpty()) return;
    // Text kinds have one slot per char and so need the text first; other kinds have a single
    // slot, which makes 0 their one valid index.
    if (IsTextKind() && m_arChars.IsEmpty()) return;
    FreePointers<COLORREF>(m_arColors);
    m_arColors.SetSize(IsTextKind() ? m_arChars.GetSize() : 1);
    CString index;
    int p = 0;
    const int length = text.GetLength();
    while (p < length) {
      char ch = text[p];
      if (ch != '\b') {
        index += ch;
        ++p;
        continue;
      }
      // Nine digits must follow (a last run may lack its closing separator).
      if (length - p - 1 < 9) break;
      // p stands on the separator after the index. For the run 4, separator, 060119119, p is 1,
      // red starts at 2, green at 5 and blue at 8; the closing separator is at 11, so adding 11
      // moves p to 12, where the next index begins.
      int red = AtoiOf(text, p + 1, 3);
      int green = AtoiOf(text, p + 4, 3);
      int blue = AtoiOf(text, p + 7, 3);
      int i = StrToInt(index);
      // An index outside the array is dropped, and a repeated one replaces the earlier colour.
      if (i >= 0 && i < m_arColors.GetSize()) {
        delete static_cast<COLORREF*>(m_arColors[i]);
        m_arColors[i] = new COLORREF(RGB(red, green, blue));
      }
      index.Empty();
      p += 11;
    }
  });
}

// ---- geometry

RECT CRichChild::GetDeviceRect(BOOL bHole, int inflate, int dpiX, int dpiY, float zoom, int offsetX,
                               int offsetY) const {
  // Worked out in 64 bits and limited to the range of a RECT at the end, so
  // that lengths read from a file cannot overflow.
  LONGLONG left = m_nLeft, top = m_nTop;
  LONGLONG right = left + m_nWidth, bottom = top + m_nHeight;
  // For these two names the width is the outer diameter and the height that of the hole. With
  // width 4700 and height 1500, d is 2350 - 750 = 1600, so the hole runs from left + 1600 to left
  // + 3100. The test is on the item's name, so an item merely lying on a disc keeps its plain
  // rectangle.
  if (m_strName == "Disc 1" || m_strName == "Disc 2") {
    bottom = top + m_nWidth;
    if (bHole) {
      const LONGLONG d = m_nWidth / 2 - m_nHeight / 2;
      left += d;
      top += d;
      right = left + m_nHeight;
      bottom = top + m_nHeight;
    }
  }
  LONGLONG dx = offsetX, dy = offsetY, grow = inflate;
  // With both dpi values zero the result stays in stored units and zoom is not applied; callers
  // use this to get the unscaled rectangle.
  if (dpiX != 0 || dpiY != 0) {
    auto conv = [zoom](LONGLONG v, int dpi) {
      // Each edge is converted by itself, not the width, so items sharing an edge also share its
      // pixel. At 96 dpi and zoom 1.0, 255 gives 24.48 and is cut to 24. The clamp comes before
      // the cast because converting a double outside the integer range is undefined.
      const double x = std::trunc(static_cast<double>(v) * dpi * 0.001 * static_cast<double>(zoom));
      return static_cast<LONGLONG>(std::clamp(x, -4e18, 4e18));
    };
    left = conv(left, dpiX);
    right = conv(right, dpiX);
    top = conv(top, dpiY);
    bottom = conv(bottom, dpiY);
    if (dx != 0 || dy != 0) {
      dx = conv(dx, dpiX);
      dy = conv(dy, dpiY);
    }
    if (grow != 0) grow = conv(grow, dpiX);
  }
  // A positive inflate pushes an outer edge outwards but makes a hole smaller, so a ring grows on
  // both sides.
  if (bHole) grow = -grow;
  auto fit = [](LONGLONG v) { return static_cast<LONG>(std::clamp<LONGLONG>(v, INT32_MIN, INT32_MAX)); };
  return RECT{fit(left + dx - grow), fit(top + dy - grow), fit(right + dx + grow), fit(bottom + dy + grow)};
}

// ---- copy

void CRichChild::Copy(CRichChild* source, BOOL bTakePicture) {
  int step = 0;
  RunGuardedSteps(872, " - Step ", step, [&] {
    m_strName = source->m_strName;
    m_strKind = source->m_strKind;
    m_strSheet = source->m_strSheet;
    m_strPart = source->m_strPart;
    m_nLeft = source->Left(READ_VALUE);
    m_nTop = source->Top(READ_VALUE);
    m_nWidth = source->Width(READ_VALUE);
    m_nHeight = source->Height(READ_VALUE);
    m_nTextMargin = source->TextMargin(READ_VALUE);
    m_bAspectRatio = source->AspectRatio(READ_VALUE);
    m_bLinkText = source->LinkText(READ_VALUE);
    m_bAutoFit = source->AutoFit(READ_VALUE);
    m_nBackground = source->Background(READ_VALUE);
    m_strAngle = source->Angle("");
    m_strWrapStyle = source->WrapStyle("");
    m_strAlignment = source->Alignment("");
    m_strTrackNumbers = source->TrackNumbers("");
    m_strTextLayout = source->TextLayout("");
    m_nHue = source->m_nHue;
    m_nSaturation = source->m_nSaturation;
    m_nLightness = source->m_nLightness;
    m_nTabWidth = source->m_nTabWidth;
    m_nFolded = source->m_nFolded;

    m_arChars.Copy(source->m_arChars);
    FreeRuns();
    // Fonts and colours are duplicated because each item frees its own. Nulls are copied as nulls,
    // which keeps the indexes in step with the chars.
    for (void* p : source->m_arFonts)
      m_arFonts.Add(p ? new LOGFONT(*static_cast<const LOGFONT*>(p)) : nullptr);
    for (void* p : source->m_arColors)
      m_arColors.Add(p ? new COLORREF(*static_cast<const COLORREF*>(p)) : nullptr);
    m_arUnderline.Copy(source->m_arUnderline);

    // The old layout and picture belong to the previous content of this item and are released
    // before anything replaces them.
    FreeLayout();
    FreePicture();

    // With a source word set, the picture stays with the source item even when bTakePicture is
    // set.
    if (!source->m_strSource.IsEmpty()) {
      m_strSource = source->m_strSource;
      return;
    }
    if (bTakePicture) {
      // Ownership moves over: the source's pointers are cleared so that just one item frees the
      // picture and the JPEG bytes. The adjusted and scaled images are not taken and remain with
      // the source.
      m_pImage = source->m_pImage;
      m_pJpegData = source->m_pJpegData;
      m_nJpegSize = source->m_nJpegSize;
      source->m_pImage = nullptr;
      source->m_pJpegData = nullptr;
      source->m_nJpegSize = 0;
    }
  });
}

// ---- the record

void CRichChild::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    LONG numbers1[] = {m_nLeft, m_nTop, m_nWidth, m_nHeight};
    ar << m_strName << m_strKind << m_strSheet << m_strPart;
    for (LONG v : numbers1) ar << v;
    ar << m_strAlignment << m_strAngle << m_strTrackNumbers << m_strTextLayout << m_strWrapStyle;
    LONG numbers2[] = {m_nTabWidth, m_nTextMargin, m_bLinkText, m_bAspectRatio, m_nBackground, m_bAutoFit, m_nFolded};
    for (LONG v : numbers2) ar << v;
    const bool text = IsTextKind();
    const bool colored = text || m_strKind == "Cover" || m_strKind == "Boundary";
    // A linked text is stored empty because loading looks it up again by the item's name. Its
    // fonts and colours are still written.
    ar << ((text && !m_bLinkText) ? GetText() : CString());
    ar << (text ? GetFontRuns() : CString());
    ar << (colored ? GetColorRuns() : CString());
    ar << static_cast<LONG>(m_nHue) << static_cast<LONG>(m_nSaturation) << m_strImageFile;
    // Written for text kinds alone; the loader can tell because the kind stands at the start of
    // the record.
    if (text) m_arUnderline.Serialize(ar);
    return;
  }

  const int version = CItemRecordVersion::Current();
  auto readInt = [&ar](int& v) {
    LONG n;
    ar >> n;
    v = n;
  };
  ar >> m_strName >> m_strKind >> m_strSheet >> m_strPart;
  readInt(m_nLeft);
  readInt(m_nTop);
  readInt(m_nWidth);
  readInt(m_nHeight);
  ar >> m_strAlignment >> m_strAngle >> m_strTrackNumbers >> m_strTextLayout >> m_strWrapStyle;
  readInt(m_nTabWidth);
  readInt(m_nTextMargin);
  readInt(m_bLinkText);
  readInt(m_bAspectRatio);
  readInt(m_nBackground);
  readInt(m_bAutoFit);
  readInt(m_nFolded);
  CString text, fonts, colors;
  // All three strings are read for each kind, even where they are not used, to keep the archive at
  // the right position.
  ar >> text >> fonts >> colors;
  // Reset before the version test, so records below 420, which lack the next three fields, load
  // with neutral values. Lightness is not stored at all.
  m_nHue = m_nSaturation = m_nLightness = 0;
  m_strImageFile.Empty();
  if (version >= 420) {
    readInt(m_nHue);
    readInt(m_nSaturation);
    ar >> m_strImageFile;
    // Hue and saturation from outside are brought into their ranges.
    m_nHue = std::clamp(m_nHue, -180, 180);
    m_nSaturation = std::clamp(m_nSaturation, -100, 100);
  }
  if (IsTextKind()) {
    m_arUnderline.Serialize(ar);
    // Older wordings are mapped onto the present ones so that comparisons elsewhere in the code
    // need one spelling; other words stay as read.
    if (m_strTrackNumbers == "Track Numbers + Track Times") m_strTrackNumbers = "Track Numbers && Times";
    if (m_strTextLayout == "Top + Bottom") m_strTextLayout = "Top && Bottom";
    if (!m_bLinkText) {
      SetText(text);
    } else {
      CItemContext* context = CItemContext::Active();
      // With no active context a linked item loads with empty text, and the run setters below then
      // return without storing anything.
      SetText(context ? context->GetFieldText(m_strName) : CString());
    }
    // Underline words past the text are dropped; the layout adds missing ones.
    if (m_arUnderline.GetSize() > m_arChars.GetSize()) m_arUnderline.SetSize(m_arChars.GetSize());
    // Has to follow SetText: the runs are checked against the number of chars, and indexes past it
    // are dropped.
    SetFontRuns(fonts);
    SetColorRuns(colors);
  } else if (m_strKind == "Cover" || m_strKind == "Boundary") {
    SetColorRuns(colors);
  }
}
