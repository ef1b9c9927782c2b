// Drawing the items that paint areas: the fills of parts and regions, grown
// by the bleed at the paper edge, and pictures with their colour change.
#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "design/ImageAdjust.h"
#include "design/Tavrel6View.h"
#include "platform/image/xImage.h"

namespace {

// The picture at W x H, smoothed, into out (24 bits).
bool Scale(const CxImage& picture, int W, int H, CxImage& out) {
  CxImage& src = const_cast<CxImage&>(picture);  // Resample with out leaves the source as it is
  return src.Resample(W, H, CxImage::IM_BILINEAR, CxImage::OM_REPEAT, &out);
}

// Rows of a picture stretched at a time when it is drawn once.
constexpr int kBandRows = 256;

// The cached path's stretch: w raised to a multiple of 4, h in proportion.
void CacheSize(int w, int h, int& W, int& H) {
  W = w;
  H = h;
  if (w % 4 != 0) {
    W = (w + 3) / 4 * 4;
    H = static_cast<int>(static_cast<long long>(h) * W / w);
  }
}

// The adjusted copy of the picture, made (again) when missing or of another size.
CxImage& AdjustedCopy(CRichChild* item) {
  const CxImage& picture = *item->m_pImage;
  CxImage*& copy = item->m_pAdjustedImage;
  if (!copy)
    copy = new CxImage(picture);
  else if (copy->GetWidth() != picture.GetWidth() || copy->GetHeight() != picture.GetHeight() ||
           copy->GetBpp() != picture.GetBpp())
    *copy = picture;
  return *copy;
}

// The item's screen picture (m_pScaledImage) stretched and recoloured as
// the key says. It touches only the item's own pictures and reads the
// tables, so that several items can be made side by side.
bool MakeScreenPicture(CRichChild* item, const CTavrel6View::CImageCacheKey& key) {
  const CxImage* picture = item->m_pImage;
  const int W = key.width, H = key.height;
  if (!item->m_pScaledImage) item->m_pScaledImage = new CxImage;
  CxImage& scaled = *item->m_pScaledImage;
  if (key.hue == 0 && key.saturation == 0 && key.lightness == 0) return Scale(*picture, W, H, scaled);
  if (static_cast<int>(picture->GetWidth()) < W) {
    // Fewer pixels in the picture than drawn: adjust it, then stretch.
    return AdjustHSLInto(*picture, key.hue, key.saturation, key.lightness, ColorTables(), AdjustedCopy(item)) &&
           Scale(*item->m_pAdjustedImage, W, H, scaled);
  }
  return Scale(*picture, W, H, scaled) && AdjustHSL(scaled, key.hue, key.saturation, key.lightness, ColorTables());
}

// Whether any of rect is visible on dc.
bool Visible(CDC* dc, const RECT& rect) {
  CRect clip, common;
  return dc->GetClipBox(&clip) != NULLREGION && common.IntersectRect(&clip, &rect);
}

}  // namespace

bool CTavrel6View::ScreenPictureKey(CRichChild* item, const RECT& rect, CImageCacheKey& key) {
  const CxImage* picture = item->m_pImage;
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (item->m_strKind != "Image" || !picture || !picture->IsValid() || picture->IsTransparent() || w <= 0 || h <= 0)
    return false;
  key.image = picture;
  key.hue = NormalizeHue(item->m_nHue);
  key.saturation = ClampPercent(item->m_nSaturation);
  key.lightness = ClampPercent(item->m_nLightness);
  CacheSize(w, h, key.width, key.height);
  return true;
}

void CTavrel6View::PrepareScreenPictures(const std::vector<CPictureOnPage>& drawn) {
  struct Work {
    CRichChild* item;
    CImageCacheKey key;
    bool ok = false;
  };
  std::vector<Work> work;
  for (const CPictureOnPage& p : drawn) {
    CImageCacheKey key;
    if (!ScreenPictureKey(p.item, p.rect, key) || !Visible(p.dc, p.rect)) continue;
    auto it = m_imageCacheKeys.find(p.item);
    if (p.item->m_pScaledImage && it != m_imageCacheKeys.end() && it->second == key &&
        p.item->m_pScaledImage->IsValid())
      continue;
    work.push_back(Work{p.item, key});
  }
  // One picture is made where it is drawn, with the kit's own threads.
  if (work.size() < 2) return;
  std::atomic<size_t> next{0};
  auto run = [&] {
    ximage::OneThreadResampling alone;
    for (size_t i; (i = next.fetch_add(1)) < work.size();) {
      try {
        work[i].ok = MakeScreenPicture(work[i].item, work[i].key);
      } catch (...) {
        work[i].ok = false;  // drawn (or not) on the main thread instead
      }
    }
  };
  const size_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (size_t i = 1; i < std::min<size_t>({work.size(), cores, 8}); ++i) {
    try {
      threads.emplace_back(run);
    } catch (const std::system_error&) {
      break;
    }
  }
  run();
  for (std::thread& t : threads) t.join();
  for (const Work& w : work) {
    if (w.ok)
      m_imageCacheKeys[w.item] = w.key;
    else
      m_imageCacheKeys.erase(w.item);
  }
}

void CTavrel6View::ForgetImageCache(CRichChild* item) { m_imageCacheKeys.erase(item); }

// The cached path's picture (stretched to W x H, the colour change applied,
// its w x h shown) made band by band within the clip: the same pixels,
// without a copy of the whole stretched picture.
void CTavrel6View::DrawPictureInBands(CRichChild* item, CDC* dc, const RECT& rect, int W, int H) {
  const CxImage* picture = item->m_pImage;
  const int hue = NormalizeHue(item->m_nHue);
  const int saturation = ClampPercent(item->m_nSaturation);
  const int lightness = ClampPercent(item->m_nLightness);
  const bool change = hue != 0 || saturation != 0 || lightness != 0;
  const bool adjustFirst = change && static_cast<int>(picture->GetWidth()) < W;
  if (adjustFirst) {
    if (!AdjustHSLInto(*picture, hue, saturation, lightness, ColorTables(), AdjustedCopy(item))) return;
    picture = item->m_pAdjustedImage;
  }
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  CRect shown(0, 0, w, h);
  CRect clip;
  if (dc->GetClipBox(&clip) == NULLREGION) return;
  clip.OffsetRect(-rect.left, -rect.top);
  if (!shown.IntersectRect(&shown, &clip)) return;
  CxImage band;
  for (int y = shown.top; y < shown.bottom; y += kBandRows) {
    const RECT part{shown.left, y, shown.right, std::min<LONG>(shown.bottom, y + kBandRows)};
    if (!picture->ResamplePart(W, H, part, CxImage::IM_BILINEAR, band)) return;
    if (change && !adjustFirst && !AdjustHSL(band, hue, saturation, lightness, ColorTables())) return;
    const int bw = part.right - part.left, bh = part.bottom - part.top;
    dc->StretchDIBits(rect.left + part.left, rect.top + part.top, bw, bh, 0, 0, bw, bh, band.GetBits(0),
                      reinterpret_cast<const BITMAPINFO*>(band.GetDIB()), DIB_RGB_COLORS, SRCCOPY);
  }
}

void CTavrel6View::DrawImageItem(CRichChild* item, CDC* dc, RECT rect, int bleed, BOOL cached) {
  RunGuarded(1043, [&] {
    if (!item || !dc) return;
    const CString& kind = item->m_strKind;
    if (kind != "Cover" && kind != "Boundary" && kind != "Image") return;
    if (!FindItem(item->m_strPart)) return;
    if (item->m_strPart == "Front Cover")
      if (CRichChild* front = FindItem("Front Cover"))
        if (item->m_nLeft + item->m_nWidth <= front->m_nLeft) return;

    if (kind == "Cover" || kind == "Boundary") {
      if (item->m_arColors.GetSize() == 0) item->m_arColors.Add(new COLORREF(RGB(255, 255, 255)));
      if (!item->m_arColors[0]) item->m_arColors[0] = new COLORREF(RGB(255, 255, 255));
      const COLORREF color = *static_cast<COLORREF*>(item->m_arColors[0]);
      const int o = bleed;
      CRect r(rect);
      if (item->m_strPart == "Back Cover") {
        if (item->m_strName == "Left Tab") r.left -= o;
        if (item->m_strName == "Right Tab") r.right += o;
        r.top -= o;
        r.bottom += o;
      } else if (item->m_strName == "Front Cover") {
        if (item->m_nFolded)
          r.left = r.left + (r.right - r.left) / 2;
        else
          r.left -= o;
        r.top -= o;
        r.right += o;
        r.bottom += o;
      } else if (item->m_strName == "Front Cover (Inside)") {
        r.left -= o;
        r.top -= o;
        r.bottom += o;
      } else if (item->m_strSheet == "1") {
        r.left -= o;
        r.top -= o;
        r.right += o;
        r.bottom += o;
      }
      dc->FillSolidRect(&r, color);
      return;
    }

    CxImage* picture = item->m_pImage;
    if (!picture || !picture->IsValid()) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // A rectangle of no size (or a negative one, from a bad file) draws nothing.
    if (w <= 0 || h <= 0) return;
    const int hue = NormalizeHue(item->m_nHue);
    const int saturation = ClampPercent(item->m_nSaturation);
    const int lightness = ClampPercent(item->m_nLightness);
    const bool change = hue != 0 || saturation != 0 || lightness != 0;

    // Nothing of it shows: nothing to stretch.
    if (!Visible(dc, rect)) return;
    if (cached && !picture->IsTransparent()) {
      CImageCacheKey key;
      ScreenPictureKey(item, rect, key);
      const int W = key.width, H = key.height;
      if (m_bPicturesOnce) {
        DrawPictureInBands(item, dc, rect, W, H);
        return;
      }
      auto it = m_imageCacheKeys.find(item);
      if (!item->m_pScaledImage || it == m_imageCacheKeys.end() || !(it->second == key) ||
          !item->m_pScaledImage->IsValid()) {
        if (!MakeScreenPicture(item, key)) {
          m_imageCacheKeys.erase(item);
          return;
        }
        m_imageCacheKeys[item] = key;
      }
      const CxImage* scaled = item->m_pScaledImage;
      // Only w x h of the cached picture are shown; rows are bottom-up.
      dc->StretchDIBits(rect.left, rect.top, w, h, 0, H - h, w, h, scaled->GetBits(0),
                        reinterpret_cast<const BITMAPINFO*>(scaled->GetDIB()), DIB_RGB_COLORS, SRCCOPY);
      return;
    }
    if (!change) {
      picture->Draw2(dc->GetSafeHdc(), rect);
      return;
    }
    if (AdjustHSLInto(*picture, hue, saturation, lightness, ColorTables(), AdjustedCopy(item)))
      item->m_pAdjustedImage->Draw2(dc->GetSafeHdc(), rect);
  });
}
