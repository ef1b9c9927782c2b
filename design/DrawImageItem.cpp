// Drawing the items that paint areas: the fills of parts and regions, grown
// by the bleed at the paper edge, and pictures with their colour change.
#include <algorithm>
#include <memory>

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
constexpr int kBandRows = 128;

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

}  // namespace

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

    if (cached && !picture->IsTransparent()) {
      int W = w, H = h;
      if (w % 4 != 0) {
        W = (w + 3) / 4 * 4;
        H = static_cast<int>(static_cast<long long>(h) * W / w);
      }
      if (m_bPicturesOnce) {
        DrawPictureInBands(item, dc, rect, W, H);
        return;
      }
      const CImageCacheKey key{picture, hue, saturation, lightness, W, H};
      auto it = m_imageCacheKeys.find(item);
      CxImage* scaled = item->m_pScaledImage;
      if (!scaled || it == m_imageCacheKeys.end() || !(it->second == key) || !scaled->IsValid()) {
        if (!scaled) item->m_pScaledImage = scaled = new CxImage;
        bool ok;
        if (!change) {
          ok = Scale(*picture, W, H, *scaled);
        } else if (static_cast<int>(picture->GetWidth()) < W) {
          // Fewer pixels in the picture than drawn: adjust it, then stretch.
          ok = AdjustHSLInto(*picture, hue, saturation, lightness, ColorTables(), AdjustedCopy(item)) &&
               Scale(*item->m_pAdjustedImage, W, H, *scaled);
        } else {
          ok = Scale(*picture, W, H, *scaled) && AdjustHSL(*scaled, hue, saturation, lightness, ColorTables());
        }
        if (!ok) {
          m_imageCacheKeys.erase(item);
          return;
        }
        m_imageCacheKeys[item] = key;
      }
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
