// Converting design files of versions 1 to 6: the document's reader and the
// view's conversion of the property and text records into items and fields.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "design/DesignHost.h"
#include "design/PictureCodec.h"
#include "design/Property.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "design/Text.h"

namespace {

// Choice lists as the records hold them in their options, a bar ending each entry.
const char* const kAngleChoices = "0 degrees|90 degrees|180 degrees|270 degrees|";
const char* const kYesNoChoices = "Yes|No|";

// A length in inches as decimal text, in thousandths: read as a
// single-precision number (C locale) and truncated, so "2.3" gives 2299.
int OldLength(const CString& text) {
  // Going through single precision is what turns 2.3 into 2.29999995 and so 2299; reading straight
  // into a double could give different lengths for the same file.
  const float inches = static_cast<float>(StrToDouble(text));
  const double v = std::trunc(static_cast<double>(inches) * 1000.0);
  // The cast to int is undefined for a NaN or an out-of-range value, so NaN becomes 0 and the
  // rest, infinities included, is clamped first.
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}

// "r,g,b".
COLORREF OldColor(const CString& text) {
  // Tokenize moves pos along the text and makes it negative once nothing is left; the channels not
  // yet read then keep their 0.
  int pos = 0;
  int rgb[3] = {0, 0, 0};
  for (int& c : rgb) {
    if (pos < 0) break;
    c = StrToInt(text.Tokenize(",", pos));
  }
  return RGB(rgb[0], rgb[1], rgb[2]);
}

// Turns an old alignment, named by a side or corner of the box, into a plain one for text turned
// by the angle. "Top Left" at "90 degrees" picks column 1 of its row and gives "Right". An
// alignment without a row, or an angle that is not one of the four, returns the old text
// unchanged.
CString OldAlignment(const CString& old, const CString& angle) {
  struct Row {
    const char* old;
    const char* by[4];  // 0, 90, 180, 270 degrees
  };
  static const Row table[] = {
      {"Top Left", {"Left", "Right", "Right", "Left"}},
      {"Top", {"Center", "Right", "Center", "Left"}},
      {"Top Right", {"Right", "Right", "Left", "Left"}},
      {"Left", {"Left", "Center", "Right", "Center"}},
      {"Right", {"Right", "Center", "Left", "Center"}},
      {"Bottom Left", {"Left", "Left", "Right", "Right"}},
      {"Bottom", {"Center", "Left", "Center", "Right"}},
      {"Bottom Right", {"Right", "Left", "Left", "Right"}},
  };
  static const char* const angles[] = {"0 degrees", "90 degrees", "180 degrees", "270 degrees"};
  int column = -1;
  for (int i = 0; i < 4; ++i)
    if (angle == angles[i]) column = i;
  if (column < 0) return old;
  for (const Row& row : table)
    if (old == row.old) return row.by[column];
  return old;
}

}  // namespace

// Reads the album information and pictures from the archive, copies the version records into the
// view's plain lists while bringing them up to the version 6 layout, and then has the view build
// fields and items from those lists. A design of a later version is refused before anything is
// read into the view here.
void CTavrel6Doc::ReadOldDesign(CFile* file, CArchive& ar) {
  CTavrel6View& view = *m_pView;
  CDesignHost& host = view.Host();
  CRecordingOff off(view.m_bRecordUndo);
  if (m_nVersion > 6) {
    ar.Abort();
    file->Abort();
    DeleteVersionRecords();
    host.EndWaitCursor();
    host.ShowMessage(
        "This file cannot be opened because it was created with a newer version of Vinacle. \r\n Please open this "
        "file with the latest version.",
        1, "OK`");
    if (m_bFallbackAllowed)
      FallBackAfterFailedRead(FALSE);
    else
      NewBlankDesign();
    return;
  }
  // Reading failures are passed on: the design reader ends the read.
  view.m_albumInfo.Load(ar, m_nVersion);
  // The picture count comes from the album information just loaded, so the pictures can only be
  // read after it. Version 1 stores each one in a different form.
  for (int i = 0; i < view.m_albumInfo.m_nOldPictureCount; ++i) {
    if (m_nVersion == 1)
      view.ReadOldVariantPicture(ar);
    else
      view.ReadOldPicture(ar, i);
  }
  ar.Close();
  file->Close();

  // Both record lists are copied by value here because DeleteVersionRecords runs right after this
  // block.
  RunGuarded(652, [&] {
    for (CObject* obj : m_arTexts) {
      auto* t = static_cast<CText*>(obj);
      if (t) view.m_oldTextRecords.push_back({t->m_strName, t->m_strKind, t->m_strText, t->m_nNumber});
    }
    bool background = false;
    for (INT_PTR i = 0; i < m_arProperties.GetSize(); ++i) {
      auto* p = static_cast<CProperty*>(m_arProperties[i]);
      if (!p) continue;
      COldPropertyRecord r{p->m_strItem, p->m_strName, p->m_strValue, p->m_nFlag, p->m_strData, p->m_strOptions,
                           p->m_nId};
      // In a text group the angle is record 12 and the part is record 3, so the part lies nine
      // records back; i >= 9 keeps that index inside the array. Text on a part other than the two
      // discs gets the four-angle choice list, and its "180 degrees" becomes "270 degrees".
      if (m_nVersion < 3 && r.m_strName == "Angle" && i >= 9) {
        auto* part = static_cast<CProperty*>(m_arProperties[i - 9]);
        if (part && part->m_strValue != "Disc 1" && part->m_strValue != "Disc 2") {
          r.m_strOptions = kAngleChoices;
          r.m_nFlag = 1;
          if (r.m_strValue == "180 degrees") r.m_strValue = "270 degrees";
        }
      }
      if (m_nVersion < 4 && r.m_strName == "Wrap Tracks" && !r.m_nFlag) {
        r.m_strValue = "No";
        r.m_nFlag = 1;
      }
      // The item type record opens a group. A background image is only remembered until its aspect
      // ratio record arrives. Other images get a running number in their options, which
      // CreateItemsFromOldRecords later uses to order the images of a part.
      if (m_nVersion < 5 && r.m_strName == "Item Type" && r.m_strValue == "Image") {
        if (r.m_strOptions == "Background") {
          background = true;
        } else {
          ++view.m_nOldImageNumber;
          r.m_strOptions = FormatC("%d", view.m_nOldImageNumber);
        }
      }
      // Before version 5 an image group ended with its aspect ratio as record 8.
      // CreateItemsFromOldRecords reads image groups of 11 records, so this one record becomes
      // three, in the order lock (8), background (9) and bring to front (10). Dropping or swapping
      // one would shift the groups that follow.
      if (m_nVersion < 5 && r.m_strName == "Aspect Ratio") {
        COldPropertyRecord lock = r;
        lock.m_strName = "Lock Aspect Ratio";
        lock.m_strOptions = kYesNoChoices;
        lock.m_nFlag = 1;
        lock.m_strValue = r.m_strValue == "Locked" ? "Yes" : "No";
        view.AddOldItemRecord(lock);
        COldPropertyRecord back = lock;
        back.m_strName = "Set as Background";
        back.m_strValue = background ? "Disabled On" : "No";
        // Cleared so that the next image does not inherit the background mark.
        background = false;
        back.m_nId = 1;
        view.AddOldItemRecord(back);
        r = lock;
        r.m_strName = "Bring to Front";
        r.m_strValue = "No";
        r.m_nId = 0;
      }
      view.AddOldItemRecord(r);
    }
  });
  DeleteVersionRecords();
  view.m_strPart = view.m_albumInfo.m_strPart;
  view.m_strSheet = view.m_albumInfo.m_strSheet;
  view.m_strDiscMode = view.m_albumInfo.m_strDiscMode;
  view.m_strCaseType = view.m_albumInfo.m_strCaseType;
  if (view.m_strDiscMode == "Double" && host.DiscPosition() == 3) host.DiscPosition() = 1;
  FinishReadFields();
  // The order matters: track items take their text from the fields that ConvertOldTrackLists
  // fills, and CreateItemsFromOldRecords empties the old lists when it ends.
  view.ConvertOldTrackLists();
  view.CreateItemsFromOldRecords();
  FinishReadView();
  // Set only once a design has been read through. From then on, refusing a newer file calls
  // FallBackAfterFailedRead instead of starting a blank design.
  m_bFallbackAllowed = 1;
}

// ---- the view's part

void CTavrel6View::ClearOldLists() {
  // Entries still set in the picture lists are those no item took over: CreateItemsFromOldRecords
  // nulls each one it hands on. The pictures go back through the codec, while the bytes were
  // allocated as BYTE arrays and are deleted as such.
  m_oldTextRecords.clear();
  m_oldPropertyRecords.clear();
  for (void* p : m_oldPictures)
    if (p) CPictureCodec::Get().Destroy(static_cast<CxImage*>(p));
  for (void* p : m_oldPictureData) delete[] static_cast<BYTE*>(p);
  m_oldPictures.RemoveAll();
  m_oldPictureData.RemoveAll();
  m_oldPictureSizes.RemoveAll();
}

void CTavrel6View::AddOldItemRecord(const COldPropertyRecord& record) {
  // Groups are later recognised by position, so the order of these calls is the order the
  // conversion sees.
  RunGuarded(3, [&] { m_oldPropertyRecords.push_back(record); });
}

void CTavrel6View::ReadOldPicture(CArchive& ar, int /*index*/) {
  CPictureBlock block = ReadPictureBlock(ar);
  // An empty block takes no slot, so the picture indexes in the records count the non-empty blocks
  // only. A block that does not decode still takes one, with a null image. The three lists must
  // grow together, as one index serves them all.
  if (block.count == 0) return;
  m_oldPictures.Add(block.image);
  m_oldPictureData.Add(block.jpegData);
  m_oldPictureSizes.Add(block.jpegData ? static_cast<DWORD>(block.count) : 0);
}

// Reads a version 1 picture: a type word, a byte count whose width depends on that type, then the
// bytes. It adds one entry to each of the three picture lists, or none when the count is zero or
// negative as an int.
void CTavrel6View::ReadOldVariantPicture(CArchive& ar) {
  WORD type;
  ar >> type;
  int width;
  switch (type) {
    case 16: case 17: width = 1; break;
    case 2: case 11: case 18: width = 2; break;
    case 3: case 4: case 10: case 19: case 22: case 23: width = 4; break;
    case 5: case 6: case 7: width = 8; break;
    // With an unknown type the width of the count is unknown too, so nothing after it could be
    // located.
    default: throw CArchiveException(CArchiveException::badSchema);
  }
  ULONGLONG value = 0;
  BYTE raw[8];
  ar.ReadExact(raw, static_cast<UINT>(width));
  // The count is stored low byte first, so the bytes are folded in from the last one down: 34 12
  // (hex) gives 0x1234.
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | raw[i];
  const DWORD count = static_cast<DWORD>(value & 0xFFFFFFFF);
  if (static_cast<int>(count) <= 0) return;
  // Checked before allocating, so a damaged count cannot ask for more memory than the file has
  // bytes.
  if (count > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
  std::unique_ptr<BYTE[]> bytes(new BYTE[count]);
  ar.ReadExact(bytes.get(), count);
  CPictureCodec& codec = CPictureCodec::Get();
  // The block does not name its format, so the formats are tried in turn until one gives a
  // picture. If none does, a null image is added and the later indexes stay right.
  CxImage* image = codec.Decode(bytes.get(), count, PICTURE_ICO);
  if (!image) image = codec.Decode(bytes.get(), count, PICTURE_BMP);
  if (!image) image = codec.Decode(bytes.get(), count, PICTURE_JPEG);
  // The kit may decode by the bytes' own signature whatever it was asked
  // for: what the picture is decides whether its bytes are kept.
  const bool jpeg = image && codec.GetType(image) == PICTURE_JPEG;
  m_oldPictures.Add(image);
  // Only a JPEG's bytes pass to the list; other bytes are freed by the unique_ptr on return.
  m_oldPictureData.Add(jpeg ? bytes.release() : nullptr);
  m_oldPictureSizes.Add(jpeg ? count : 0);
}

// Rewrites each old text record into the field of the same name, with '\b' closing each piece of
// text. Records of kind "Text" keep their wording. Other kinds hold a track list split by
// backticks: a count, then title and time in pairs. "2`A`3:10`B`4:05`" becomes "1. ", "A", "
// 3:10", "2. ", "B" and " 4:05", each followed by '\b'.
void CTavrel6View::ConvertOldTrackLists() {
  RunGuarded(674, [&] {
    for (const COldTextRecord& record : m_oldTextRecords) {
      CString text;
      if (record.m_strKind == "Text") {
        text = record.m_strText;
        text.Replace("\r\n", "\r");
        text += '\b';
      } else {
        std::vector<CString> fields;
        int pos = 0;
        const CString& s = record.m_strText;
        while (pos <= s.GetLength()) {
          int tick = s.Find('`', pos);
          if (tick < 0) {
            // A last field without a closing backtick is still taken, but a text ending in a
            // backtick adds no empty field.
            if (pos < s.GetLength()) fields.push_back(s.Mid(pos));
            break;
          }
          fields.push_back(s.Mid(pos, tick - pos));
          pos = tick + 1;
        }
        const int count = fields.empty() ? 0 : StrToInt(fields[0]);
        // A count beyond the fields that are there stops at the last field.
        const int available = static_cast<int>((fields.size() + 0) / 2);
        for (int i = 1; i <= std::min(count, available); ++i) {
          const std::size_t t = static_cast<std::size_t>(2 * i - 1);
          CString title = fields[t];
          CString time = t + 1 < fields.size() ? fields[t + 1] : CString();
          text += FormatC("%d. \b", i) + title + "\b " + time + "\b";
        }
      }
      SetFieldText(record.m_strName, text, TRUE);
    }
  });
}

// Walks the flat record list group by group. The value of a group's first record is its kind,
// which fixes how many records follow and what each position means; the property names are not
// looked at, so the positions written by ReadOldDesign must match those read here. A group cut off
// by the end of the list ends the walk, and items made before it stay.
void CTavrel6View::CreateItemsFromOldRecords() {
  RunGuarded(675, [&] {
    const std::vector<COldPropertyRecord>& recs = m_oldPropertyRecords;
    const std::size_t total = recs.size();
    // The first item that uses a picture takes it over from the old lists; later users of the same
    // index copy from that owner.
    std::vector<CRichChild*> pictureOwner(static_cast<std::size_t>(m_oldPictures.GetSize()), nullptr);
    bool foldedSeen = false;
    std::size_t g = 0;
    while (g < total) {
      const COldPropertyRecord& r0 = recs[g];
      // Records of the group, relative to its first; false when the file
      // ends inside the group (the group is dropped and the walk stops).
      auto have = [&](std::size_t last) { return g + last < total; };
      auto r = [&](std::size_t n) -> const COldPropertyRecord& { return recs[g + n]; };
      // Here the last record's m_nId tells how many further records to pass over. For a page (last
      // = 6) with an id of 3, g moves on by 10. Negative ids count as 0 and large ones are capped
      // at the total, which is enough to end the walk.
      auto skipById = [&](std::size_t last) {
        const int id = std::max(0, r(last).m_nId);
        g += last + 1 + std::min<std::size_t>(static_cast<std::size_t>(id), total);
      };
      const CString& kind = r0.m_strValue;
      auto newItem = [&]() {
        auto* item = new CRichChild;
        item->m_strName = r0.m_strItem;
        item->m_strKind = kind;
        return item;
      };
      if (kind == "Page") {
        if (!have(6)) break;
        CRichChild* item = newItem();
        item->m_strSheet = r(1).m_strValue;
        item->m_nLeft = OldLength(r(3).m_strValue);
        item->m_nTop = OldLength(r(4).m_strValue);
        item->m_nWidth = OldLength(r(5).m_strValue);
        item->m_nHeight = OldLength(r(6).m_strValue);
        m_items.Add(item);
        skipById(6);
      } else if (kind == "Boundary") {
        if (!have(7)) break;
        CRichChild* item = newItem();
        item->m_strSheet = r(1).m_strValue;
        item->m_strPart = r(2).m_strValue;
        item->m_arColors.Add(new COLORREF(OldColor(r(3).m_strValue)));
        item->m_nLeft = OldLength(r(4).m_strValue);
        item->m_nTop = OldLength(r(5).m_strValue);
        item->m_nWidth = OldLength(r(6).m_strValue);
        item->m_nHeight = OldLength(r(7).m_strValue);
        m_items.Add(item);
        g += 8;
      } else if (kind == "Cover") {
        if (!have(3)) break;
        const CString part = r0.m_strItem;
        const CString sheet = r(1).m_strValue;
        // The length of a cover group depends on its part and sheet: 9 records for the front and
        // back covers, 10 for another part on sheet "1", 4 otherwise. That is why records 0 to 3
        // are checked for first and the full length after.
        std::size_t last = 3;
        if (part == "Front Cover" || part == "Back Cover")
          last = 8;
        else if (sheet == "1")
          last = 9;
        if (!have(last)) break;
        CRichChild* item = newItem();
        item->m_strPart = part;
        item->m_strSheet = sheet;
        item->m_nLeft = OldLength(r(2).m_strValue);
        item->m_nTop = OldLength(r(3).m_strValue);
        COLORREF fill = RGB(255, 255, 255);
        if (part == "Front Cover") {
          item->m_nWidth = OldLength(r(4).m_strValue);
          item->m_nHeight = OldLength(r(5).m_strValue);
          item->m_nFolded = r(6).m_strValue == "Yes" ? 1 : 0;
          if (item->m_nFolded) foldedSeen = true;
          fill = OldColor(r(8).m_strValue);
        } else if (part == "Back Cover") {
          item->m_nWidth = OldLength(r(4).m_strValue);
          item->m_nHeight = OldLength(r(5).m_strValue);
          item->m_nTabWidth = OldLength(r(6).m_strValue);
          fill = OldColor(r(8).m_strValue);
        } else if (sheet == "1") {
          // Here record 4 is the height and record 5 the width, the reverse of the two covers
          // above.
          item->m_nHeight = OldLength(r(4).m_strValue);
          item->m_nWidth = OldLength(r(5).m_strValue);
          fill = OldColor(r(7).m_strValue);
          int margin = OldLength(r(9).m_strValue);
          // Margins other than these four fall back to 50: "0.1" gives 100 and is kept, "0.12"
          // becomes 50.
          item->m_nTextMargin = (margin == 0 || margin == 50 || margin == 100 || margin == 150) ? margin : 50;
        }
        // A disc part on another sheet has no colour of its own: white.
        item->m_arColors.Add(new COLORREF(fill));
        m_items.Add(item);
        g += last + 1;
      } else if (kind == "Image") {
        if (!have(10)) break;
        const bool isBackground = r0.m_strOptions == "Background";
        const int pictureIndex = StrToInt(r(3).m_strValue);
        // An image whose picture is not in the list gets no item; its 11 records are passed over.
        if (pictureIndex < 0 || pictureIndex >= m_oldPictures.GetSize()) {
          g += 11;
          continue;
        }
        CRichChild* item = newItem();
        item->m_nBackground = isBackground ? 1 : 0;
        // For an image this holds the stacking number, not a yes or no; the insertion below
        // compares it.
        if (!isBackground) item->m_bAutoFit = StrToInt(r0.m_strOptions);
        item->m_strSheet = r(1).m_strValue;
        item->m_strPart = r(2).m_strValue;
        if (r(2).m_strOptions == "Front Cover (Inside)" && item->m_nBackground) item->m_nBackground = 2;
        item->m_nLeft = OldLength(r(4).m_strValue);
        item->m_nTop = OldLength(r(5).m_strValue);
        item->m_nWidth = OldLength(r(6).m_strValue);
        item->m_nHeight = OldLength(r(7).m_strValue);
        item->m_bAspectRatio = r(8).m_strValue == "Yes" ? 1 : 0;
        const auto pi = static_cast<std::size_t>(pictureIndex);
        // Clearing the list entries moves ownership to the item, so ClearOldLists will not free
        // what the item now holds. A second item with the same picture gets its own copy of image
        // and bytes, since two items must not own one object.
        if (!pictureOwner[pi]) {
          item->m_pImage = static_cast<CxImage*>(m_oldPictures[pictureIndex]);
          item->m_pJpegData = static_cast<BYTE*>(m_oldPictureData[pictureIndex]);
          item->m_nJpegSize = static_cast<int>(m_oldPictureSizes[pictureIndex]);
          m_oldPictures[pictureIndex] = nullptr;
          m_oldPictureData[pictureIndex] = nullptr;
          pictureOwner[pi] = item;
        } else {
          const CRichChild* owner = pictureOwner[pi];
          if (owner->m_pImage) item->m_pImage = CPictureCodec::Get().Clone(owner->m_pImage);
          if (owner->m_pJpegData && owner->m_nJpegSize > 0) {
            item->m_pJpegData = new BYTE[static_cast<std::size_t>(owner->m_nJpegSize)];
            std::memcpy(item->m_pJpegData, owner->m_pJpegData, static_cast<std::size_t>(owner->m_nJpegSize));
            item->m_nJpegSize = owner->m_nJpegSize;
          }
        }
        // Drawing follows list order, so an earlier image lies beneath a later one. A background
        // goes before the first image of its part. Another image goes before the first with a
        // higher number: 2 lands between 1 and 3, and equal numbers keep file order. Without such
        // a neighbour the item goes at the end.
        INT_PTR at = m_items.GetSize();
        for (INT_PTR i = 0; i < m_items.GetSize(); ++i) {
          const CRichChild* other = GetItem(i);
          if (other->m_strKind != "Image" || other->m_strPart != item->m_strPart) continue;
          if (isBackground || other->m_bAutoFit > item->m_bAutoFit) {
            at = i;
            break;
          }
        }
        m_items.InsertAt(at, item);
        g += 11;
      } else if (kind == "Text" || kind == "Track") {
        const bool track = kind == "Track";
        if (!have(track ? 14 : 12)) break;
        CRichChild* item = newItem();
        item->m_strSheet = r(1).m_strValue;
        const COLORREF color = OldColor(r(2).m_strValue);
        item->m_strPart = r(3).m_strValue;
        const CString& font = r(4).m_strValue;
        item->m_nLeft = OldLength(r(5).m_strValue);
        item->m_nTop = OldLength(r(6).m_strValue);
        item->m_nWidth = OldLength(r(7).m_strValue);
        item->m_nHeight = OldLength(r(8).m_strValue);
        const CString alignment = r(9).m_strValue;
        const CString& height = r(10).m_strValue;
        if (!track) {
          item->m_strWrapStyle = r(11).m_strValue == "No" ? "Single-Line" : "Multi-Line";
          item->m_strAngle = r(12).m_strValue;
          // The text is looked up under the cut name and the first matching record wins. Without a
          // match the item gets a lone '\b', the same closing mark that converted texts end with.
          const CString cut = CAlbumInfo::CutName(item->m_strName);
          CString text = "\b";
          for (const COldTextRecord& t : m_oldTextRecords) {
            if (t.m_strName != cut) continue;
            text = t.m_strText;
            text.Replace("\r\n", "\r");
            text += '\b';
            break;
          }
          item->SetText(text);
        } else {
          const bool numbers = r(11).m_strValue == "Yes";
          const bool times = r(12).m_strValue == "Yes";
          item->m_strTrackNumbers = numbers && times ? "Track Numbers && Times"
                                    : numbers        ? "Track Numbers"
                                    : times          ? "Track Times"
                                                     : "Text Only";
          const CString& wrap = r(14).m_strValue;
          item->m_strWrapStyle = wrap == "Yes" ? "Track-Wrap" : wrap == "No" ? "Multi-Line" : wrap;
          const CString& layout = r(13).m_strValue;
          if (item->m_strSheet == "1") {
            item->m_strTextLayout = layout == "Yes" ? "Top && Bottom" : layout == "No" ? "Bottom" : layout;
          } else if (layout == "Yes") {
            item->m_strTextLayout = "Table Format";
            item->m_strWrapStyle = "Multi-Line";
          } else {
            item->m_strTextLayout = layout == "No" ? "1 Column" : layout;
          }
          item->m_strAngle = "0 degrees";
          // Relies on ConvertOldTrackLists having filled the field already.
          item->SetText(GetFieldText(item->m_strName));
        }
        item->m_strAlignment = OldAlignment(alignment, item->m_strAngle);
        LOGFONT lf{};
        // The font reads as face, weight, italic: "Arial,700,1" gives weight 700 and italic 1. The
        // face is cut to LF_FACESIZE - 1 characters, and the zeroed LOGFONT supplies the
        // terminator.
        int comma = font.Find(',');
        CString face = comma < 0 ? font : font.Left(comma);
        std::size_t n = std::min<std::size_t>(face.GetLength(), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.GetString(), n);
        if (comma >= 0) {
          lf.lfWeight = StrToInt(font.Mid(comma + 1));
          int comma2 = font.Find(',', comma + 1);
          if (comma2 >= 0) lf.lfItalic = static_cast<BYTE>(StrToInt(font.Mid(comma2 + 1)));
        }
        int tick = height.Find('`');
        // The height is the number before the backtick; a text without one gives 400, whatever it
        // says.
        lf.lfHeight = tick < 0 ? 400 : StrToInt(height.Left(tick));
        lf.lfCharSet = DEFAULT_CHARSET;
        // Must follow SetText, which determines the characters. The three lists run parallel to
        // them with one entry each, but only the first character carries a font and a colour; the
        // others hold null.
        const INT_PTR chars = item->m_arChars.GetSize();
        for (INT_PTR i = 0; i < chars; ++i) {
          item->m_arFonts.Add(i == 0 ? new LOGFONT(lf) : nullptr);
          item->m_arColors.Add(i == 0 ? new COLORREF(color) : nullptr);
          item->m_arUnderline.Add(0);
        }
        item->m_bAutoFit = 1;
        item->m_bLinkText = item->m_strName.Left(4) == "Text" ? 0 : 1;
        m_items.Add(item);
        g += track ? 15 : 13;
      } else {
        skipById(0);
      }
    }
    // Done after the walk, because the front cover may stand anywhere in the list. The inside gets
    // the front's top and height. With a folded cover it keeps the left edge and takes half the
    // width, so 9500 gives 4750. Otherwise it sits directly to the left at full width: left 5000
    // and width 4750 give left 250.
    if (!FindItem("Front Cover (Inside)")) {
      if (const CRichChild* front = FindItem("Front Cover")) {
        auto* inside = new CRichChild;
        inside->m_strName = "Front Cover (Inside)";
        inside->m_strKind = "Boundary";
        inside->m_strSheet = "2";
        inside->m_strPart = "Front Cover";
        inside->m_arColors.Add(new COLORREF(RGB(255, 255, 255)));
        inside->m_nTop = front->m_nTop;
        inside->m_nHeight = front->m_nHeight;
        if (foldedSeen) {
          inside->m_nLeft = front->m_nLeft;
          inside->m_nWidth = front->m_nWidth / 2;
        } else {
          inside->m_nLeft = front->m_nLeft - front->m_nWidth;
          inside->m_nWidth = front->m_nWidth;
        }
        m_items.Add(inside);
      }
    }
  });
  // Frees the pictures that no item claimed along with the records.
  ClearOldLists();
}
