/*
 * Copies, stores, loads and presets the record of a label template. Storing and loading run
 * through one shared field list, and a loaded record is limited to known ranges before use.
 * SetDefault fills the same fields from a built-in table, without that limiting step.
 */
#include "design/LabelDim.h"

#include <algorithm>

IMPLEMENT_SERIAL(CLabelDim, CObject, VERSIONABLE_SCHEMA | 420)

namespace {

// No sheet the program makes is longer than A4 (11693 thousandths of an
// inch), and its parts and disc positions lie on their sheets.
constexpr int kLargestLength = 11693;
// The built-in templates use sheet numbers 0 to 3.
constexpr int kLastSheet = 3;

}  // namespace

// CObject cannot be copied, so the base is built fresh and the assignment does all the copying.
CLabelDim::CLabelDim(const CLabelDim& other) : CObject() { *this = other; }

// Lists the fields by hand: a new field must be added here too, or copies keep their earlier
// value.
CLabelDim& CLabelDim::operator=(const CLabelDim& o) {
  m_nKind = o.m_nKind;
  m_strName = o.m_strName;
  m_nSheet1 = o.m_nSheet1;
  m_nSheet2 = o.m_nSheet2;
  m_nPage1Width = o.m_nPage1Width;
  m_nPage1Height = o.m_nPage1Height;
  m_nPage2Width = o.m_nPage2Width;
  m_nPage2Height = o.m_nPage2Height;
  m_nLeft1 = o.m_nLeft1;
  m_nLeft2 = o.m_nLeft2;
  m_nTop1 = o.m_nTop1;
  m_nTop2 = o.m_nTop2;
  m_nWidth1 = o.m_nWidth1;
  m_nWidth2 = o.m_nWidth2;
  m_nHeight1 = o.m_nHeight1;
  m_nHeight2 = o.m_nHeight2;
  m_bFolded = o.m_bFolded;
  m_nTabWidth = o.m_nTabWidth;
  for (int i = 0; i < 6; ++i) m_rcSaved[i] = o.m_rcSaved[i];
  return *this;
}

void CLabelDim::Serialize(CArchive& ar) {
  // The order of this list is the order in the archive, for both directions. Moving, adding or
  // removing an entry makes records already stored read into the wrong fields.
  int* fields[] = {&m_nSheet1, &m_nSheet2, &m_nPage1Width, &m_nPage1Height, &m_nPage2Width, &m_nPage2Height,
                   &m_nLeft1,  &m_nLeft2,  &m_nTop1,       &m_nTop2,        &m_nWidth1,     &m_nWidth2,
                   &m_nHeight1, &m_nHeight2, &m_bFolded,   &m_nTabWidth};
  if (ar.IsStoring()) {
    // Numbers travel as LONG, and loading reads the same type back before assigning to int.
    ar << static_cast<LONG>(m_nKind) << m_strName;
    for (int* f : fields) ar << static_cast<LONG>(*f);
    for (const RECT& rc : m_rcSaved) ar << rc.left << rc.top << rc.right << rc.bottom;
  } else {
    LONG n;
    ar >> n;
    m_nKind = n;
    ar >> m_strName;
    for (int* f : fields) {
      ar >> n;
      *f = n;
    }
    for (RECT& rc : m_rcSaved) ar >> rc.left >> rc.top >> rc.right >> rc.bottom;
    // Runs only after the whole record has been read; an exception from the archive leaves before
    // this point.
    BringIntoRange();
  }
}

// Each value is limited by itself: -5 becomes 0 and 20000 becomes 11693. A folded flag of any
// nonzero value becomes 1.
void CLabelDim::BringIntoRange() {
  for (int* length : {&m_nPage1Width, &m_nPage1Height, &m_nPage2Width, &m_nPage2Height, &m_nLeft1, &m_nLeft2,
                      &m_nTop1, &m_nTop2, &m_nWidth1, &m_nWidth2, &m_nHeight1, &m_nHeight2, &m_nTabWidth})
    *length = std::clamp(*length, 0, kLargestLength);
  for (RECT& rc : m_rcSaved)
    for (LONG* v : {&rc.left, &rc.top, &rc.right, &rc.bottom}) *v = std::clamp<LONG>(*v, 0, kLargestLength);
  m_nSheet1 = std::clamp(m_nSheet1, 0, kLastSheet);
  m_nSheet2 = std::clamp(m_nSheet2, 0, kLastSheet);
  m_bFolded = m_bFolded ? 1 : 0;
}

void CLabelDim::SetDefault(const CString& key) {
  struct Values {
    const char* key;
    int kind;
    const char* name;
    int sheet1, sheet2, p1w, p1h, p2w, p2h, l1, t1, w1, h1, l2, t2, w2, h2, folded, tab;
  };
  // Lengths are in thousandths of an inch, so 8500 by 11000 is a sheet of 8.5 by 11 inches. Each
  // row gives left, top, width and height of the first part, then of the second, unlike the
  // archive order, which pairs both lefts, both tops and so on.
  static const Values table[] = {
      {"Disc", 0, "(CD/DVD Disc Label - Generic)", 1, 0, 8500, 11000, 0, 0, 1938, 688, 4625, 1600, 1938, 5688, 4625,
       1600, 0, 0},
      {"Jewel", 1, "(CD Jewel Case - Plain Paper)", 2, 3, 11000, 8500, 8500, 11000, 800, 800, 9520, 4760, 1300, 600,
       5910, 4650, 1, 250},
      {"DVD", 2, "(DVD Case - Plain Paper)", 2, 3, 11000, 8500, 11000, 8500, 775, 746, 9449, 7008, 145, 647, 10727,
       7191, 1, 5079},
      {"DVD Slim", 2, "(DVD Slim Case - Plain Paper)", 2, 3, 11000, 8500, 11000, 8500, 775, 746, 9449, 7008, 283, 647,
       10433, 7191, 1, 5079},
  };
  for (const Values& v : table) {
    // The key must match exactly, including upper and lower case.
    if (key != v.key) continue;
    m_nKind = v.kind;
    m_strName = v.name;
    m_nSheet1 = v.sheet1;
    m_nSheet2 = v.sheet2;
    m_nPage1Width = v.p1w;
    m_nPage1Height = v.p1h;
    m_nPage2Width = v.p2w;
    m_nPage2Height = v.p2h;
    m_nLeft1 = v.l1;
    m_nTop1 = v.t1;
    m_nWidth1 = v.w1;
    m_nHeight1 = v.h1;
    m_nLeft2 = v.l2;
    m_nTop2 = v.t2;
    m_nWidth2 = v.w2;
    m_nHeight2 = v.h2;
    m_bFolded = v.folded;
    m_nTabWidth = v.tab;
    // Clears positions left from the template the record held before.
    for (RECT& rc : m_rcSaved) rc = RECT{0, 0, 0, 0};
    return;
  }
}
