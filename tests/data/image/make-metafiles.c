/* Writes drawing.emf and drawing.wmf with libuemf's writer (Debian's
 * libuemf-dev), for the imaging kit's tests:
 *   cc make-metafiles.c -luemf -o /tmp/make-metafiles && /tmp/make-metafiles
 * run in this folder. Both hold the same drawing, 200 x 150 units at 96 per
 * inch: a red rectangle with a black frame at (20, 20)-(100, 80), a blue
 * ellipse at (110, 30)-(190, 110), a green triangle (20, 100), (80, 100),
 * (50, 140), a black line 3 units wide at y = 145 from x = 10 to 190, the
 * text "Vinacle" in 16-unit Arial at (115, 115), and a 2 x 2 picture
 * (yellow, magenta over cyan, black) stretched over (150, 5)-(190, 25).
 * mapped.emf draws the rectangle, the ellipse and the triangle again at ten
 * times the size through MM_ANISOTROPIC, as filled paths (the triangle's
 * sides as beziers) and with the ellipse moved by a world transform, so that
 * they land on the same pixels. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uemf.h>
#include <uemf_utf.h>
#include <uwmf.h>

/* The size must stay equal to the 16 image bytes that make_bmi announces: two rows of 2 x 3 colour
   bytes, each filled up from 6 to 8. */
static unsigned char dib_px[16] = {
    /* bottom row: cyan, black (blue, green, red), padded to 8 bytes */
    255, 255, 0, 0, 0, 0, 0, 0,
    /* top row: yellow, magenta */
    0, 255, 255, 255, 0, 255, 0, 0};

/* Describes dib_px for both file formats. The positive height of 2 means the rows run from the
   bottom up, and 3780 pixels per metre is about 96 per inch. A 24-bit picture has no colour table,
   hence the NULL. The caller frees the result. */
static PU_BITMAPINFO make_bmi(void) {
  U_BITMAPINFOHEADER h = bitmapinfoheader_set(2, 2, 1, 24, U_BI_RGB, 16, 3780, 3780, 0, 0);
  return bitmapinfo_set(h, NULL);
}

/* Writes drawing.emf as a sequence of records and returns 0 on success. Each record is built by a
   _set call and handed to emf_append, whose last argument of 1 makes it free the record, so rec
   can be reused at once. Selected pens, brushes and text settings stay in force for the records
   after them, which makes the order of the calls part of the drawing. */
static int write_emf(void) {
  EMFTRACK *et;
  EMFHANDLES *eht;
  uint32_t pen, brush_red, brush_blue, brush_green, thick, font;
  if (emf_start("drawing.emf", 4096, 4096, &et) || emf_htable_create(128, 128, &eht)) return 1;
  /* Reference device: 1024 x 768 pixels on 270 x 203 mm, about 96 per inch. */
  U_RECTL bounds = rectl_set(point32_set(0, 0), point32_set(199, 149));
  /* The frame is in hundredths of a millimetre: 200 / 96 inch x 2540 = 5292 and 150 / 96 x 2540 =
     3969. The bounds above are in pixels and include their last row and column, hence 199 and 149. */
  U_RECTL frame = rectl_set(point32_set(0, 0), point32_set(5292, 3969));
  uint16_t *desc = U_Utf8ToUtf16le("Vinacle test drawing", 0, NULL);
  /* The length 21 is the 20 characters of the description plus its end mark; it has to follow any
     change of the text. */
  char *rec = U_EMRHEADER_set(bounds, frame, NULL, 21, desc, sizel_set(1024, 768), sizel_set(270, 203), 0);
  free(desc);
  emf_append((PU_ENHMETARECORD)rec, et, 1);

  /* The create call fills in the handle that selectobject_set reads further down, and a player
     needs the create record first as well, so creating always comes before selecting. */
  rec = createpen_set(&pen, eht, logpen_set(U_PS_SOLID, point32_set(1, 1), colorref3_set(0, 0, 0)));
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  rec = createbrushindirect_set(&brush_red, eht, logbrush_set(U_BS_SOLID, colorref3_set(255, 0, 0), 0));
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(pen, eht), et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(brush_red, eht), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRRECTANGLE_set(rectl_set(point32_set(20, 20), point32_set(100, 80))), et, 1);

  /* The stock null pen removes the outline. It stays selected for the ellipse and the triangle,
     until the thick pen replaces it. */
  emf_append((PU_ENHMETARECORD)selectobject_set(U_NULL_PEN, eht), et, 1);
  rec = createbrushindirect_set(&brush_blue, eht, logbrush_set(U_BS_SOLID, colorref3_set(0, 0, 255), 0));
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(brush_blue, eht), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRELLIPSE_set(rectl_set(point32_set(110, 30), point32_set(190, 110))), et, 1);

  rec = createbrushindirect_set(&brush_green, eht, logbrush_set(U_BS_SOLID, colorref3_set(0, 255, 0), 0));
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(brush_green, eht), et, 1);
  U_POINT16 tri[3] = {point16_set(20, 100), point16_set(80, 100), point16_set(50, 140)};
  /* The rectangle is the box around the three points. A polygon closes itself, so the side from
     (50, 140) back to (20, 100) needs no fourth point. */
  emf_append((PU_ENHMETARECORD)U_EMRPOLYGON16_set(rectl_set(point32_set(20, 100), point32_set(80, 140)), 3, tri), et, 1);

  /* A logical pen takes its width from the x value alone. Three units centred on y = 145 cover 144
     to 146, which are the bounds given with the line below. */
  rec = createpen_set(&thick, eht, logpen_set(U_PS_SOLID, point32_set(3, 3), colorref3_set(0, 0, 0)));
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(thick, eht), et, 1);
  U_POINT16 line[2] = {point16_set(10, 145), point16_set(190, 145)};
  emf_append((PU_ENHMETARECORD)U_EMRPOLYLINE16_set(rectl_set(point32_set(10, 144), point32_set(190, 146)), 2, line), et, 1);

  uint16_t *face = U_Utf8ToUtf16le("Arial", 0, NULL);
  /* A negative height asks for a character height of 16 units; a positive one would mean the
     height of the whole cell, and the letters would come out smaller. */
  U_LOGFONT lf = logfont_set(-16, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                             U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_SWISS, face);
  free(face);
  rec = extcreatefontindirectw_set(&font, eht, (char *)&lf, NULL);
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(font, eht), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRSETTEXTCOLOR_set(colorref3_set(0, 0, 0)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRSETBKMODE_set(U_TRANSPARENT), et, 1);
  /* With this alignment the point (115, 115) is the upper left corner of the text and not a point
     on its baseline. */
  emf_append((PU_ENHMETARECORD)U_EMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT), et, 1);
  size_t n = 0;
  /* n receives the length in 16-bit units, and both the spacing array and the text block are sized
     by it. */
  uint16_t *text = U_Utf8ToUtf16le("Vinacle", 0, &n);
  uint32_t *dx = dx_set(-16, U_FW_NORMAL, (uint32_t)n);
  /* The 2 is the number of bytes per character. The block takes in the text and the spacing, so
     both can be freed before the record is built. */
  char *emrtext = emrtext_set(point32_set(115, 115), (uint32_t)n, 2, text, U_ETO_NONE, U_RCL_DEF, dx);
  free(text);
  free(dx);
  rec = U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1.0, 1.0, (PU_EMRTEXT)emrtext);
  free(emrtext);
  emf_append((PU_ENHMETARECORD)rec, et, 1);

  PU_BITMAPINFO bmi = make_bmi();
  /* The whole 2 x 2 source goes to a 40 x 20 box at (150, 5), so each source pixel covers 20 x 10
     units. The record has its own copy of the header and the pixels, which allows bmi to be freed
     before the append. */
  rec = U_EMRSTRETCHDIBITS_set(rectl_set(point32_set(150, 5), point32_set(190, 25)), point32_set(150, 5),
                               point32_set(40, 20), point32_set(0, 0), point32_set(2, 2), U_DIB_RGB_COLORS,
                               U_SRCCOPY, bmi, sizeof dib_px, (char *)dib_px);
  free(bmi);
  emf_append((PU_ENHMETARECORD)rec, et, 1);

  /* The end record has to be the last one. emf_finish then completes the header with the totals,
     for which it needs the handle table, so both are freed only afterwards. */
  emf_append((PU_ENHMETARECORD)U_EMREOF_set(0, NULL, et), et, 1);
  int status = emf_finish(et, eht);
  emf_free(&et);
  emf_htable_free(&eht);
  return status;
}

/* Writes the same drawing as write_emf in the older format, with 16-bit coordinates and its own
   set of record functions. Append frees the records here too. Keep shapes, colours and order in
   step with write_emf, since both files are meant to show one picture. */
static int write_wmf(void) {
  WMFTRACK *wt;
  WMFHANDLES *wht;
  uint32_t pen, red, blue, green, thick, font, nullpen;
  if (wmf_start("drawing.wmf", 4096, 4096, &wt) || wmf_htable_create(128, 128, &wht)) return 1;
  /* The size is in inches. At the 96 units per inch passed to the header, 200 / 96 by 150 / 96
     comes back to 200 x 150 units. */
  U_PAIRF size = {200.0f / 96.0f, 150.0f / 96.0f};
  /* The placeable header stands in front of the ordinary records and has its own append function;
     it gives the drawing a physical size, which the format itself lacks. */
  wmf_header_append((U_METARECORD *)U_WMRHEADER_set(&size, 96), wt, 1);
  wmf_append((U_METARECORD *)U_WMRSETWINDOWORG_set(point16_set(0, 0)), wt, 1);
  /* The window makes one logical unit one unit of the drawing, so the coordinates below equal
     those of write_emf. */
  wmf_append((U_METARECORD *)U_WMRSETWINDOWEXT_set(point16_set(200, 150)), wt, 1);

  wmf_append((U_METARECORD *)wcreatepenindirect_set(&pen, wht, U_PEN_set(U_PS_SOLID, 1, colorref3_set(0, 0, 0))), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(pen, wht), wt, 1);
  wmf_append((U_METARECORD *)wcreatebrushindirect_set(&red, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref3_set(255, 0, 0), 0)), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(red, wht), wt, 1);
  /* The order is left, top, right, bottom, so these are two corners and not a corner and a size. */
  U_RECT16 r1 = {20, 20, 100, 80};
  wmf_append((U_METARECORD *)U_WMRRECTANGLE_set(r1), wt, 1);

  /* This format has no stock objects to select, so the pen that draws nothing is created like any
     other. Without it the ellipse and the triangle would get the black frame of the rectangle. */
  wmf_append((U_METARECORD *)wcreatepenindirect_set(&nullpen, wht, U_PEN_set(U_PS_NULL, 1, colorref3_set(0, 0, 0))), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(nullpen, wht), wt, 1);
  wmf_append((U_METARECORD *)wcreatebrushindirect_set(&blue, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref3_set(0, 0, 255), 0)), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(blue, wht), wt, 1);
  U_RECT16 r2 = {110, 30, 190, 110};
  wmf_append((U_METARECORD *)U_WMRELLIPSE_set(r2), wt, 1);

  wmf_append((U_METARECORD *)wcreatebrushindirect_set(&green, wht, U_WLOGBRUSH_set(U_BS_SOLID, colorref3_set(0, 255, 0), 0)), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(green, wht), wt, 1);
  U_POINT16 tri[3] = {point16_set(20, 100), point16_set(80, 100), point16_set(50, 140)};
  wmf_append((U_METARECORD *)U_WMRPOLYGON_set(3, tri), wt, 1);

  wmf_append((U_METARECORD *)wcreatepenindirect_set(&thick, wht, U_PEN_set(U_PS_SOLID, 3, colorref3_set(0, 0, 0))), wt, 1);
  wmf_append((U_METARECORD *)wselectobject_set(thick, wht), wt, 1);
  U_POINT16 line[2] = {point16_set(10, 145), point16_set(190, 145)};
  wmf_append((U_METARECORD *)U_WMRPOLYLINE_set(2, line), wt, 1);

  /* The face name is passed as 8-bit text here, so the UTF-16 conversion of write_emf falls away.
     The font block is a separate allocation that the create record copies, and it is freed by
     hand. */
  U_FONT *uf = U_FONT_set(-16, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                          U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_SWISS, "Arial");
  wmf_append((U_METARECORD *)wcreatefontindirect_set(&font, wht, uf), wt, 1);
  free(uf);
  wmf_append((U_METARECORD *)wselectobject_set(font, wht), wt, 1);
  wmf_append((U_METARECORD *)U_WMRSETTEXTCOLOR_set(colorref3_set(0, 0, 0)), wt, 1);
  wmf_append((U_METARECORD *)U_WMRSETBKMODE_set(U_TRANSPARENT), wt, 1);
  wmf_append((U_METARECORD *)U_WMRSETTEXTALIGN_set(U_TA_TOP | U_TA_LEFT), wt, 1);
  /* No spacing array goes with this text, so the player's own font widths decide where the letters
     stand. */
  wmf_append((U_METARECORD *)U_WMRTEXTOUT_set(point16_set(115, 115), "Vinacle"), wt, 1);

  PU_BITMAPINFO bmi = make_bmi();
  wmf_append((U_METARECORD *)U_WMRSTRETCHDIB_set(point16_set(150, 5), point16_set(40, 20), point16_set(0, 0),
                                                 point16_set(2, 2), U_DIB_RGB_COLORS, U_SRCCOPY, bmi,
                                                 sizeof dib_px, (char *)dib_px),
             wt, 1);
  free(bmi);
  wmf_append((U_METARECORD *)U_WMREOF_set(), wt, 1);
  int status = wmf_finish(wt);
  wmf_free(&wt);
  wmf_htable_free(&wht);
  return status;
}

/* Writes mapped.emf, which reaches the pixels of the first three shapes by another route: larger
   coordinates, paths, beziers and a world transform. A reader that gets one of these wrong puts a
   shape in a visibly different place. */
static int write_mapped_emf(void) {
  EMFTRACK *et;
  EMFHANDLES *eht;
  uint32_t red, blue, green;
  if (emf_start("mapped.emf", 4096, 4096, &et) || emf_htable_create(128, 128, &eht)) return 1;
  U_RECTL bounds = rectl_set(point32_set(0, 0), point32_set(199, 149));
  U_RECTL frame = rectl_set(point32_set(0, 0), point32_set(5292, 3969));
  char *rec = U_EMRHEADER_set(bounds, frame, NULL, 0, NULL, sizel_set(1024, 768), sizel_set(270, 203), 0);
  emf_append((PU_ENHMETARECORD)rec, et, 1);
  /* The mode has to come before the two extents, because the fixed mapping modes ignore them. 2000
     x 1500 logical units on 200 x 150 pixels make ten units per pixel, so (1000, 800) lands on
     (100, 80). */
  emf_append((PU_ENHMETARECORD)U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRSETWINDOWEXTEX_set(sizel_set(2000, 1500)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRSETVIEWPORTEXTEX_set(sizel_set(200, 150)), et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(U_NULL_PEN, eht), et, 1);

  emf_append((PU_ENHMETARECORD)createbrushindirect_set(&red, eht, logbrush_set(U_BS_SOLID, colorref3_set(255, 0, 0), 0)), et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(red, eht), et, 1);
  /* Between begin and end the lines are collected and not drawn. The fill then uses the brush
     selected at that moment, and no pen. */
  emf_append((PU_ENHMETARECORD)U_EMRBEGINPATH_set(), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRMOVETOEX_set(point32_set(200, 200)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRLINETO_set(point32_set(1000, 200)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRLINETO_set(point32_set(1000, 800)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRLINETO_set(point32_set(200, 800)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRCLOSEFIGURE_set(), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRENDPATH_set(), et, 1);
  /* The bounds are in device pixels, though the path points above are in logical units ten times
     as large. */
  emf_append((PU_ENHMETARECORD)U_EMRFILLPATH_set(rectl_set(point32_set(20, 20), point32_set(100, 80))), et, 1);

  emf_append((PU_ENHMETARECORD)createbrushindirect_set(&blue, eht, logbrush_set(U_BS_SOLID, colorref3_set(0, 0, 255), 0)), et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(blue, eht), et, 1);
  /* The world transform works before the window mapping, so the shift is in logical units: x from
     200 to 1000 becomes 1100 to 1900 and ends at pixels 110 to 190. */
  emf_append((PU_ENHMETARECORD)U_EMRSETWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 900, 0)), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRELLIPSE_set(rectl_set(point32_set(200, 300), point32_set(1000, 1100))), et, 1);
  /* Back to no transform, or the triangle would land 90 pixels too far right. With this mode the
     matrix passed along is ignored. */
  emf_append((PU_ENHMETARECORD)U_EMRMODIFYWORLDTRANSFORM_set(xform_set(1, 0, 0, 1, 0, 0), U_MWT_IDENTITY), et, 1);

  emf_append((PU_ENHMETARECORD)createbrushindirect_set(&green, eht, logbrush_set(U_BS_SOLID, colorref3_set(0, 255, 0), 0)), et, 1);
  emf_append((PU_ENHMETARECORD)selectobject_set(green, eht), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRBEGINPATH_set(), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRMOVETOEX_set(point32_set(200, 1000)), et, 1);
  /* Each curve starts at the current point and takes two control points and an end point. The
     control points lie at the thirds of the side, rounded to whole units, so the curves are
     straight lines. */
  U_POINT16 side1[3] = {point16_set(400, 1000), point16_set(600, 1000), point16_set(800, 1000)};
  U_POINT16 side2[3] = {point16_set(700, 1133), point16_set(600, 1267), point16_set(500, 1400)};
  U_RECTL box = rectl_set(point32_set(20, 100), point32_set(80, 140));
  emf_append((PU_ENHMETARECORD)U_EMRPOLYBEZIERTO16_set(box, 3, side1), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRPOLYBEZIERTO16_set(box, 3, side2), et, 1);
  /* Closing adds the third side, from (500, 1400) to the start at (200, 1000), as a plain line. */
  emf_append((PU_ENHMETARECORD)U_EMRCLOSEFIGURE_set(), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRENDPATH_set(), et, 1);
  emf_append((PU_ENHMETARECORD)U_EMRFILLPATH_set(box), et, 1);

  emf_append((PU_ENHMETARECORD)U_EMREOF_set(0, NULL, et), et, 1);
  int status = emf_finish(et, eht);
  emf_free(&et);
  emf_htable_free(&eht);
  return status;
}

int main(void) {
  /* The first failure stops the run, so later files are then not written. */
  if (write_emf() || write_wmf() || write_mapped_emf()) {
    fprintf(stderr, "writing the metafiles failed\n");
    return 1;
  }
  return 0;
}
