// CLabelDim: a label template (disc label, jewel case or DVD case): sheets,
// part positions and sizes, folding, tab width and the positions kept for
// printing on discs. Stored in labels.ini.
#pragma once

#include "platform/Core.h"

class CLabelDim : public CObject {
  DECLARE_SERIAL(CLabelDim)

 public:
  enum Kind { kindDisc = 0, kindJewel = 1, kindDvd = 2 };

  CLabelDim() = default;
  CLabelDim(const CLabelDim& other);
  CLabelDim& operator=(const CLabelDim& other);

  // A failure is passed on to the reader of the whole file. A record read
  // is brought into the ranges the program writes.
  void Serialize(CArchive& ar) override;

  // Fills the built-in values of "Disc", "Jewel", "DVD" or "DVD Slim"; any
  // other key leaves the record as it is.
  void SetDefault(const CString& key);

  BOOL IsCover() const { return m_nKind == kindJewel || m_nKind == kindDvd; }

  int m_nKind = 0;
  CString m_strName;
  int m_nSheet1 = 0, m_nSheet2 = 0;
  int m_nPage1Width = 0, m_nPage1Height = 0;
  int m_nPage2Width = 0, m_nPage2Height = 0;
  int m_nLeft1 = 0, m_nLeft2 = 0;
  int m_nTop1 = 0, m_nTop2 = 0;
  int m_nWidth1 = 0, m_nWidth2 = 0;
  int m_nHeight1 = 0, m_nHeight2 = 0;
  int m_bFolded = 0;
  int m_nTabWidth = 0;
  RECT m_rcSaved[6] = {};

 private:
  void BringIntoRange();
};
