// Operations of the editing controller on whole image items: finding items,
// locking proportions, bringing a picture to the front, making it the
// background of its region, and recolouring it through the worker.
#include "editing/ViewImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "design/ColorAdjust.h"
#include "design/RichChild.h"
#include "design/Tavrel6View.h"
#include "editing/EditingHost.h"
#include "editing/ObjectEditor.h"
#include "shell/Tavrel6App.h"

namespace {

// The scale is 1 and the offsets are 0, and callers use the result beside m_nLeft and m_nWidth, so
// it is in the items' own units.
CRect RectOf(const CRichChild* item) { return CRect(item->GetDeviceRect(FALSE, 0, 0, 0, 1.0f, 0, 0)); }

// 0..999 from the C library generator seeded with seed.
int RandomShift(unsigned seed) {
  // Reseeding makes the result depend on the seed alone, so two different shifts need two
  // different seeds.
  std::srand(seed);
  return std::rand() % 1000;
}

bool IsRegion(const CRichChild* item) { return item->m_strKind == "Cover" || item->m_strKind == "Boundary"; }

// Compares addresses without reading the item, so it may be asked about one that has already been
// deleted.
INT_PTR IndexOf(const CObArray& items, const CObject* item) {
  for (INT_PTR i = 0; i < items.GetSize(); ++i)
    if (items[i] == item) return i;
  return -1;
}

}  // namespace

CViewRecolour& ViewRecolour(CTavrel6View& view) {
  if (!view.m_pRecolour) view.m_pRecolour = std::make_shared<CViewRecolour>();
  return *view.m_pRecolour;
}

void SetRecolourRenderer(CTavrel6View& view, CHslRecolourWorker::Renderer renderer) {
  // The old state is released before the new one is built, and its kept pictures and waiting
  // requests go with it.
  view.m_pRecolour.reset();
  view.m_pRecolour = std::make_shared<CViewRecolour>(std::move(renderer));
}

BOOL ScreenPictureSize(CTavrel6View& view, const CRichChild* item, RECT& rect, int& width, int& height) {
  const double z = view.m_nZoom * 0.1;
  rect = item->GetDeviceRect(FALSE, 0, view.m_nLogPixelsX, view.m_nLogPixelsY, static_cast<float>(z), 0, 0);
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return FALSE;
  width = w;
  height = h;
  // The width is rounded up to a multiple of 4 and the height follows in proportion: 101 by 50
  // becomes 104 by 51. When FALSE is returned for an empty rectangle, width and height are left as
  // they were.
  if (w % 4 != 0) {
    width = (w + 3) / 4 * 4;
    height = static_cast<int>(static_cast<long long>(h) * width / w);
  }
  return height > 0;
}

// ---- finding and selecting

CRichChild* CObjectEditor::GetSelectedItem() {
  CRichChild* item = nullptr;
  RunGuarded(810, [&] { item = m_view.GetSelectedItem(); });
  return item;
}

CRichChild* CObjectEditor::FindItem(const CString& name) {
  CRichChild* found = nullptr;
  RunGuarded(811, [&] {
    // Names are compared in list order and the first match wins; null is returned when there is
    // none.
    for (CObject* obj : m_view.m_items) {
      auto* item = static_cast<CRichChild*>(obj);
      if (item->m_strName == name) {
        found = item;
        return;
      }
    }
  });
  return found;
}

// ---- proportions and order

void CObjectEditor::SetAspectRatio(int bLock, BOOL bRedraw) {
  RunGuarded(814, [&] {
    CRichChild* item = Selected();
    if (!item || item->m_strKind != "Image") return;
    int lock = bLock ? 1 : 0;
    // The size is fitted when the lock goes from off to on. Locking an item that is already locked
    // leaves its size alone.
    if (lock && !item->m_bAspectRatio) {
      int w = item->m_nWidth, h = item->m_nHeight;
      if (m_view.ConstrainAspect(item, w, h, FALSE)) {
        item->Width(w);
        item->Height(h);
      } else {
        // No usable proportions: the bar's drop-down goes back to unlocked.
        lock = 0;
        UpdatePropertyBar();
      }
    }
    item->AspectRatio(lock);
    ClearLayout(item, TRUE);
    if (!bRedraw) return;
    m_view.Redraw(nullptr, TRUE);
    Host().SetFocusToView();
    UpdatePropertyBar();
  });
}

void CObjectEditor::BringToFront(CRichChild* item) {
  RunGuarded(817, [&] {
    if (!item) item = Selected();
    if (!item || item->m_strKind != "Image") return;
    CRichChild* region = m_view.FindItem(item->m_strPart);
    if (!region) return;
    // The selection is emptied while the list is rearranged and made again by name further down.
    m_view.m_selection.RemoveAll();
    CObArray& items = m_view.m_items;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
      if (static_cast<CRichChild*>(items[i])->m_strName == item->m_strName) {
        items.RemoveAt(i);
        break;
      }
    // The end of the list is the front, so removing and adding again is the whole move.
    items.Add(item);
    // A background picture brought forward becomes an ordinary item of 1250 by 1250, and 625 is
    // half of that. Tab backgrounds, 3 and 4, keep their own centre; others take the centre of the
    // region.
    if (const int background = item->m_nBackground) {
      const CRect R = RectOf(region);
      int left, top;
      if (background == 3 || background == 4) {
        left = item->m_nLeft + item->m_nWidth / 2 - 625;
        top = item->m_nTop + item->m_nHeight / 2 - 625;
      } else if (region->m_strName == "Disc 1" || region->m_strName == "Disc 2") {
        left = R.left;
        // For discs the vertical centre is measured with the width, as the height is not the full
        // extent there.
        top = R.top + R.Width() / 2 - 625;
      } else {
        left = R.left + R.Width() / 2 - 625;
        top = R.top + R.Height() / 2 - 625;
      }
      if (region->m_strName == "Front Cover" && region->m_nFolded)
        left = background == 2 ? R.left + R.Width() / 4 - 625 : R.left + R.Width() / 2 + R.Width() / 4 - 625;
      // The centred position is then moved right and down by 0 to 999, with tick and tick * 2 as
      // separate seeds.
      const DWORD tick = GetTickCount();
      item->Left(left + RandomShift(tick));
      item->Top(top + RandomShift(tick * 2));
      item->Width(1250);
      item->Height(1250);
      item->Background(0);
    }
    m_view.SelectItem(item->m_strName, FALSE);
    // This works on the selected item, so SelectItem has to come first. The 1250 square set above
    // is the size that gets fitted to the picture.
    SetAspectRatio(TRUE, FALSE);
    UpdatePropertyBar();
  });
}

// ---- backgrounds

void CObjectEditor::SetAsBackground(CRichChild* item, BOOL bRedraw) {
  RunGuarded(818, [&] {
    if (!item) item = Selected();
    if (!item || item->m_strKind != "Image") return;
    m_view.m_selection.RemoveAll();
    // The value says what the picture fills: 1 a whole region or the right half of a folded cover,
    // 2 its left half, 3 the left tab, 4 the right tab.
    int value = 1;
    item->Background(value);
    CRichChild* region = m_view.FindItem(item->m_strPart);
    if (!region) return;
    CRect rect = RectOf(region);
    const CSettings& settings = theApp.m_settings;
    const int front = settings.m_nOverlapFront, back = settings.m_nOverlapBack, disc = settings.m_nOverlapDisc;
    CRichChild* leftTab = m_view.FindItem("Left Tab");
    CRichChild* rightTab = m_view.FindItem("Right Tab");
    if (region->m_strName == "Front Cover" && region->m_nFolded) {
      // The half holding the picture's centre is filled and extended by the overlap on its outer
      // sides, not at the fold. For a cover from 0 to 2400 with an overlap of 30, a centre at 1700
      // gives 1200 to 2430.
      const int middle = rect.left + rect.Width() / 2;
      if (item->m_nLeft + item->m_nWidth / 2 > middle) {
        rect.left = middle;
        rect.right += front;
      } else {
        rect.right = middle;
        rect.left -= front;
        value = 2;
      }
      rect.top -= front;
      rect.bottom += front;
    } else if (region->m_strName == "Front Cover") {
      rect.InflateRect(front, front);
    } else if (region->m_strName == "Back Cover" && m_view.m_strCaseType == "DVD" && leftTab && rightTab) {
      const CRect L = RectOf(leftTab), Rt = RectOf(rightTab);
      const CPoint mid(item->m_nLeft + item->m_nWidth / 2, item->m_nTop + item->m_nHeight / 2);
      // A centre inside a tab decides at once; otherwise the nearer inner edge does. With edges at
      // 150 and 2900, a centre at 1000 is 850 from the left and 1900 from the right, so the left
      // tab is taken. A tie goes right.
      const long long toLeft = std::llabs(static_cast<long long>(mid.x) - L.right);
      const long long toRight = std::llabs(static_cast<long long>(Rt.left) - mid.x);
      if (L.PtInRect(mid) || (!Rt.PtInRect(mid) && toLeft < toRight)) {
        rect = L;
        rect.left -= back;
        value = 3;
      } else {
        rect = Rt;
        rect.right += back;
        value = 4;
      }
      rect.top -= back;
      rect.bottom += back;
    } else if (region->m_strName == "Back Cover") {
      rect.InflateRect(back, back);
    } else if (region->m_strSheet == "1") {
      rect.InflateRect(disc, disc);
    }
    if (value != 1) item->Background(value);
    item->Left(rect.left);
    item->Top(rect.top);
    item->Width(rect.Width());
    item->Height(rect.Height());
    // The picture is stretched to the rectangle, so its proportions can no longer be locked.
    item->AspectRatio(0);

    CObArray& items = m_view.m_items;
    // The item must leave the list before the loop below, which would otherwise match it as a
    // background of this part and delete it.
    if (const INT_PTR at = IndexOf(items, item); at >= 0) items.RemoveAt(at);
    // Running backwards keeps the remaining indexes valid after a removal. Earlier backgrounds
    // with the same value are replaced, while the other half or tab keeps its own.
    for (INT_PTR i = items.GetSize() - 1; i >= 0; --i) {
      auto* other = static_cast<CRichChild*>(items[i]);
      if (other->m_strKind != "Image" || other->m_strPart != item->m_strPart || other->m_nBackground != value) continue;
      // The entry has to be made while the old background still exists.
      m_view.RecordUndoEntry("prevRich", other, "", "");
      items.RemoveAt(i);
      DeleteItem(other);
    }
    // The picture goes directly behind the last region entry of its part, so it lies above the
    // region and below the part's later items. With that entry at 1 in a longer list, it is
    // inserted at 2.
    INT_PTR after = -1;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) {
      const auto* it = static_cast<CRichChild*>(items[i]);
      if (IsRegion(it) && it->m_strPart == item->m_strPart) after = i;
    }
    if (after < 0 || after == items.GetUpperBound())
      items.Add(item);
    else
      items.InsertAt(after + 1, item);
    // A caller passing FALSE gets back an empty selection and has to select and redraw itself.
    if (!bRedraw) return;
    m_view.SelectItem(item->m_strName, FALSE);
    SetAspectRatio(FALSE, FALSE);
    m_view.Redraw(nullptr, TRUE);
    UpdatePropertyBar();
  });
}

// ---- recolouring

void CObjectEditor::SetImageHSL(int hue, int saturation, int lightness, BOOL bUndo) {
  // Shows no message of its own.
  try {
    CRichChild* item = Selected();
    if (!item || item->m_strKind != "Image") return;
    // Unchanged values return here, so they add no undo step and no work for the worker.
    if (item->m_nHue == hue && item->m_nSaturation == saturation && item->m_nLightness == lightness) return;
    if (bUndo) {
      // The step encloses the change of the three values and of m_rcAdjust, with one entry taken
      // before and one after.
      m_view.BeginUndoStep();
      m_view.RecordUndoEntry("prevHSL", item, "", "");
    }
    item->m_nHue = hue;
    item->m_nSaturation = saturation;
    item->m_nLightness = lightness;
    RECT rect{};
    int W = 0, H = 0;
    const BOOL sized = ScreenPictureSize(m_view, item, rect, W, H);
    item->m_rcAdjust = sized ? rect : RECT{0, 0, 0, 0};
    if (bUndo) {
      m_view.RecordUndoEntry("nextHSL", item, "", "");
      m_view.EndUndoStep();
    }
    CxImage* picture = item->m_pImage;
    // Pictures that page rendering does not keep at screen size (none, a
    // transparent one) are drawn again at once.
    if (!sized || !picture || !picture->IsValid() || picture->IsTransparent()) {
      // An empty rectangle means no adjustment is awaited for this item.
      item->m_rcAdjust = RECT{0, 0, 0, 0};
      m_view.Redraw(item, TRUE);
      return;
    }
    CViewRecolour& recolour = ViewRecolour(m_view);
    // The item keeps the values as given; requests and comparisons use the wrapped hue and the
    // limited percentages, so equal colours compare equal.
    const CViewRecolour::Hsl wanted{NormalizeHue(hue), ClampPercent(saturation), ClampPercent(lightness)};
    CHslRequest request;
    request.key = item;
    request.picture = picture;
    request.hue = wanted.hue;
    request.saturation = wanted.saturation;
    request.lightness = wanted.lightness;
    request.width = W;
    request.height = H;
    request.serial = ++recolour.serial;
    // A base is the image the worker starts from for this item, kept so that further colour
    // changes at the same size need not prepare it again.
    CViewRecolour::Base& base = recolour.bases[item];
    if (base.picture != picture || base.width != W || base.height != H || !base.image) {
      // Narrower than shown: the worker adjusts the picture itself, then
      // stretches it; otherwise it adjusts the picture scaled to W x H.
      const bool narrow = static_cast<int>(picture->GetWidth()) < W;
      base = CViewRecolour::Base{picture, W, H, narrow, nullptr};
      // If the screen picture has this size and no colour change, it can serve as the base. It is
      // copied because later results overwrite m_pScaledImage.
      auto key = m_view.m_imageCacheKeys.find(item);
      const bool plainShown = key != m_view.m_imageCacheKeys.end() && key->second.image == picture &&
                              key->second.width == W && key->second.height == H && key->second.hue == 0 &&
                              key->second.saturation == 0 && key->second.lightness == 0 && item->m_pScaledImage &&
                              item->m_pScaledImage->IsValid();
      if (!narrow && plainShown) base.image = std::make_shared<const CxImage>(*item->m_pScaledImage);
    }
    request.adjustFirst = base.adjustFirst;
    recolour.requested[item] = wanted;
    // Until the worker's picture comes, redraws show the one there is.
    auto key = m_view.m_imageCacheKeys.find(item);
    if (key != m_view.m_imageCacheKeys.end() && key->second.image == picture && key->second.width == W &&
        key->second.height == H && item->m_pScaledImage && item->m_pScaledImage->IsValid()) {
      key->second.hue = wanted.hue;
      key->second.saturation = wanted.saturation;
      key->second.lightness = wanted.lightness;
    }
    if (base.image) {
      (base.adjustFirst ? request.source : request.base) = base.image;
    } else if (picture->GetSize() <= CViewRecolour::kSliceBytes) {
      // A picture of at most one slice is copied whole, so the worker does not depend on the item
      // staying alive.
      request.source = std::make_shared<const CxImage>(*picture);
    } else {
      // A large picture: its bytes are copied for the worker a slice per
      // timer tick; until then the request waits here.
      auto& staging = recolour.staging;
      // Copying starts afresh for another item, picture or size. If just the colours changed, the
      // bytes copied so far are kept.
      if (!staging || staging->item != item || staging->picture != picture || staging->width != W ||
          staging->height != H) {
        staging = std::make_unique<CViewRecolour::Staging>();
        staging->item = item;
        staging->picture = picture;
        staging->width = W;
        staging->height = H;
        staging->size = picture->GetSize();
        staging->bytes = std::shared_ptr<BYTE[]>(new BYTE[staging->size]);
      }
      // A newer request replaces the waiting one, so the worker gets the latest values once the
      // bytes are complete.
      staging->request = std::move(request);
      Host().SetTimer(TIMER_RECOLOUR, 10);
      return;
    }
    if (recolour.worker->Request(std::move(request))) Host().SetTimer(TIMER_RECOLOUR, 10);
  } catch (...) {
  }
}

// One tick copies a slice if a picture is waiting, takes over finished results, redraws their
// area, drops entries of deleted items and decides whether the timer goes on.
void CObjectEditor::OnRecolourTimer() {
  RunGuarded(785, [&] {
    if (!m_view.m_pRecolour) {
      Host().KillTimer(TIMER_RECOLOUR);
      return;
    }
    CViewRecolour& recolour = *m_view.m_pRecolour;
    CHslRecolourWorker& worker = *recolour.worker;
    if (auto& staging = recolour.staging) {
      // The next slice of a picture's bytes; once all are there, the
      // request goes to the worker.
      const CRichChild* item = nullptr;
      // The staged pointer is looked up in the list before it is read, because the item may have
      // been deleted between ticks.
      for (CObject* obj : m_view.m_items)
        if (obj == staging->item) item = staging->item;
      if (!item || item->m_pImage != staging->picture || item->m_pImage->GetSize() != staging->size) {
        staging.reset();
      } else {
        // The last slice is whatever remains: a picture of two and a half slices takes three
        // ticks.
        const DWORD n = std::min(CViewRecolour::kSliceBytes, staging->size - staging->copied);
        std::memcpy(staging->bytes.get() + staging->copied,
                    reinterpret_cast<const BYTE*>(item->m_pImage->GetDIB()) + staging->copied, n);
        staging->copied += n;
        if (staging->copied == staging->size) {
          // The request is moved out before the staging is reset. The shared bytes live on through
          // request.packed.
          CHslRequest request = std::move(staging->request);
          request.packed = staging->bytes;
          request.packedSize = staging->size;
          staging.reset();
          worker.Request(std::move(request));
        }
      }
    }
    std::vector<CRichChild*> shown;
    for (CHslResult& result : worker.TakeResults()) {
      CRichChild* item = nullptr;
      // The key is just compared as an address until a living item matches it.
      for (CObject* obj : m_view.m_items)
        if (obj == result.key) item = static_cast<CRichChild*>(obj);
      // Gone, another picture, or shown at another size by now: the
      // picture is of no use.
      if (!item || item->m_strKind != "Image" || item->m_pImage != result.picture || !item->m_pImage) continue;
      RECT rect{};
      int W = 0, H = 0;
      // A changed zoom gives another size, and a result made for the old one is skipped.
      if (!ScreenPictureSize(m_view, item, rect, W, H) || W != result.width || H != result.height) continue;
      const CViewRecolour::Hsl now{NormalizeHue(item->m_nHue), ClampPercent(item->m_nSaturation),
                                   ClampPercent(item->m_nLightness)};
      const bool exact = now == CViewRecolour::Hsl{result.hue, result.saturation, result.lightness};
      const bool pending =
          worker.IsPending(item) || (recolour.staging && recolour.staging->item == item);
      // A picture on the way to values still asked for is shown as a step
      // there; values set some other way (undo) are left to page rendering.
      auto asked = recolour.requested.find(item);
      // Say hue 10 and then 30 are asked for. The result for 10 is shown while 30 is pending and
      // the item still stands at 30; if undo has set it to 0 meanwhile, the result is dropped.
      if (!exact && !(pending && asked != recolour.requested.end() && asked->second == now)) continue;
      if (result.base) {
        CViewRecolour::Base& base = recolour.bases[item];
        // The worker's base is kept for later requests if the entry still describes the same
        // picture and size.
        if (base.picture == result.picture && base.width == W && base.height == H) base.image = result.base;
      }
      if (!item->m_pScaledImage) item->m_pScaledImage = new CxImage;
      *item->m_pScaledImage = std::move(result.image);
      // The key gets the item's present values, even for a picture that is a step on the way, so
      // the cache entry matches what the item asks for.
      m_view.m_imageCacheKeys[item] =
          CTavrel6View::CImageCacheKey{item->m_pImage, now.hue, now.saturation, now.lightness, W, H};
      // The adjustment rectangle stays set until no further result is awaited.
      if (!pending) item->m_rcAdjust = RECT{0, 0, 0, 0};
      bool listed = false;
      for (CRichChild* s : shown) listed = listed || s == item;
      if (!listed) shown.push_back(item);
    }
    // Each picture is rendered again where it lies, not the whole sheet.
    if (!shown.empty()) {
      CRect area;
      for (CRichChild* item : shown)
        if (item->m_strSheet == m_view.m_strSheet) area |= m_view.ItemDrawnArea(item);
      // The wait cursor flag is off during this redraw and then gets its former value back.
      const BYTE wait = m_view.m_bWaitCursor;
      m_view.m_bWaitCursor = 0;
      m_view.RedrawArea(area);
      m_view.m_bWaitCursor = wait;
    }
    // Forget what belongs to items that are gone.
    for (auto it = recolour.bases.begin(); it != recolour.bases.end();)
      it = IndexOf(m_view.m_items, it->first) < 0 ? recolour.bases.erase(it) : std::next(it);
    // The keys may point to deleted items; IndexOf compares addresses without reading them. The
    // iterator returned by erase keeps the loop valid.
    for (auto it = recolour.requested.begin(); it != recolour.requested.end();)
      it = IndexOf(m_view.m_items, it->first) < 0 ? recolour.requested.erase(it) : std::next(it);
    // The timer runs on while bytes are being copied or the worker is busy. SetImageHSL starts it
    // again for the next request.
    if (!recolour.staging && worker.IsIdle()) Host().KillTimer(TIMER_RECOLOUR);
  });
}
