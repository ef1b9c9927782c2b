// Track lists: the cells of every track, the flowing layouts and the table.
#include "design/LayoutSupport.h"
#include "design/Tavrel6View.h"

void CTavrel6View::IndexTrackCells(CRichChild*) {}
void CTavrel6View::LayoutTrackList(CRichChild*, CTextMeasurer&, int, int, int, int) {}
void CTavrel6View::LayoutTrackTable(CRichChild*, CTextMeasurer&, int, int, int, int) {}
