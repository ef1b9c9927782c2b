/*
 * Builds a one-pixel outline from a region's bands by giving each a left and a right piece. Where
 * the edge jumps sideways between one-row bands, the piece reaches to the neighbour's edge, so the
 * line has no gaps. The top and bottom are closed with full-width rows.
 */
#include "design/DiscRegions.h"

std::vector<RECT> OutlineRects(const std::vector<RECT>& rows, bool inside) {
  std::vector<RECT> out;
  const std::size_t n = rows.size();
  if (n == 0) return out;
  out.reserve(2 * n + 2);
  if (inside) {
    out.push_back(rows[0]);
    if (n > 1) out.push_back(rows[n - 1]);
    for (std::size_t k = 1; k + 1 < n; ++k) {
      const RECT& r = rows[k];
      const RECT& p = rows[k - 1];
      const RECT& q = rows[k + 1];
      RECT l = r, rr = r;
      // A band of several rows is a straight vertical stretch of the edge, where one column is
      // enough.
      if (r.bottom - r.top > 1) {
        l.right = r.left + 1;
        rr.left = r.right - 1;
      } else {
        // Right edges are exclusive: with r.left = 10 and p.left = 14 the piece covers pixels 10
        // to 13.
        if (r.left < p.left)
          l.right = p.left;
        else if (r.left < q.left)
          l.right = q.left;
        else
          l.right = r.left + 1;
        if (r.right > p.right)
          rr.left = p.right;
        else if (r.right > q.right)
          rr.left = q.right;
        else
          rr.left = r.right - 1;
      }
      out.push_back(l);
      out.push_back(rr);
    }
    return out;
  }
  RECT above = rows[0];
  above.top = rows[0].top - 1;
  above.bottom = rows[0].top;
  RECT below = rows[n - 1];
  below.top = rows[n - 1].bottom;
  below.bottom = rows[n - 1].bottom + 1;
  out.push_back(above);
  out.push_back(below);
  for (std::size_t k = 0; k < n; ++k) {
    const RECT& r = rows[k];
    // At either end the band is its own neighbour, so that comparison never widens the piece.
    const RECT& p = rows[k == 0 ? 0 : k - 1];
    const RECT& q = rows[k + 1 < n ? k + 1 : k];
    RECT l = r, rr = r;
    if (r.bottom - r.top > 1) {
      l.left = r.left - 1, l.right = r.left;
      rr.left = r.right, rr.right = r.right + 1;
    } else {
      // Outside, the wider neighbour decides: r.left = 14 and q.left = 10 fills 10 to 13, next to
      // the band.
      if (r.left > q.left)
        l.left = q.left, l.right = r.left;
      else if (r.left > p.left)
        l.left = p.left, l.right = r.left;
      else
        l.left = r.left - 1, l.right = r.left;
      if (r.right < q.right)
        rr.left = r.right, rr.right = q.right;
      else if (r.right < p.right)
        rr.left = r.right, rr.right = p.right;
      else
        rr.left = r.right, rr.right = r.right + 1;
    }
    out.push_back(l);
    out.push_back(rr);
  }
  return out;
}
