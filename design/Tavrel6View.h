// CTavrel6View: the view that holds the design. This part of it carries the
// model: the item list, the album information, the label templates with
// labels.ini, the current part, sheet, disc mode and case type, the picture
// blocks of design files and the conversion of old designs. Drawing, geometry
// and input are added by the rendering and editing code.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "design/AlbumInfo.h"
#include "design/CanvasInput.h"
#include "design/DCTextMeasurer.h"
#include "design/LabelDim.h"
#include "design/RichChild.h"
#include "design/TextMeasurer.h"
#include "design/ViewGeometry.h"
#include "design/ViewShell.h"
#include "platform/Core.h"

class CDesignHost;
class CProperty;
class CEditingHost;
class CObjectEditor;
class CUndoStep;
struct CViewEditing;
class CViewRecolour;
struct MSG;

struct CPrintInfo;

// Receives the undo entries of item accessor writes (the undo history).
class CUndoRecorder {
 public:
  virtual ~CUndoRecorder() = default;
  virtual void RecordUndo(const char* key, CRichChild* item, const CString& oldValue, const CString& newValue) = 0;
};

// Switches undo recording (the view's m_bRecordUndo) off for its life and
// puts back what was there, also when the operation fails part-way.
class CRecordingOff {
 public:
  explicit CRecordingOff(BYTE& flag) : m_flag(flag), m_saved(flag) { m_flag = 0; }
  ~CRecordingOff() { m_flag = m_saved; }
  CRecordingOff(const CRecordingOff&) = delete;
  CRecordingOff& operator=(const CRecordingOff&) = delete;

 private:
  BYTE& m_flag;
  BYTE m_saved;
};

struct COldTextRecord {
  CString m_strName;
  CString m_strKind;
  CString m_strText;
  int m_nNumber = 0;
};

struct COldPropertyRecord {
  CString m_strItem;
  CString m_strName;
  CString m_strValue;
  int m_nFlag = 0;
  CString m_strData;
  CString m_strOptions;
  int m_nId = 0;
};

class CTavrel6View : public CItemContext {
 public:
  explicit CTavrel6View(CDesignHost* host);
  ~CTavrel6View() override;
  CTavrel6View(const CTavrel6View&) = delete;
  CTavrel6View& operator=(const CTavrel6View&) = delete;

  CDesignHost& Host() { return *m_pHost; }

  // Album fields.
  CString GetFieldText(const CString& name) override;
  void SetFieldText(const CString& name, const CString& text, BOOL bUpdatePanel);

  // Undo entries of item accessors go to the recorder while recording is on.
  void RecordUndo(const char* key, CRichChild* item, const CString& oldValue, const CString& newValue) override;
  void SetUndoRecorder(CUndoRecorder* recorder) { m_pUndoRecorder = recorder; }
  // The editing code that takes the canvas window's input; null shows only.
  void SetCanvasInput(CCanvasInput* input) { m_pCanvasInput = input; }
  // The editing code's input object unless another was set (editing/).
  CCanvasInput* CanvasInput();

  // Label templates and labels.ini.
  void LoadTemplates();
  BOOL SaveTemplates();
  void SetDefaultTemplate(CLabelDim* record, const CString& key);
  void MatchTemplateToCaseType();
  CLabelDim* GetTemplate(int index) const;
  void DeleteTemplates();

  // Items.
  CRichChild* GetItem(INT_PTR index) const { return static_cast<CRichChild*>(m_items[index]); }
  CRichChild* FindItem(const CString& name) const;
  void DeleteItems();
  // Resets the design before a read or a new design: items, old lists,
  // selection and what the host keeps (undo history, timers).
  void ResetDesign();
  void CreatePages();
  void SetSampleAlbumFields();

  // One picture block of a design file.
  void SerializePicture(CArchive& ar, CRichChild* item);
  // A picture of the background library in "<folder>/Backgrounds/<name>";
  // TRUE when it was found and loaded into the item.
  BOOL LoadLibraryPicture(CRichChild* item, const CString& folder);

  // Old designs.
  void ReadOldPicture(CArchive& ar, int index);
  void ReadOldVariantPicture(CArchive& ar);
  void AddOldItemRecord(const COldPropertyRecord& record);
  void ConvertOldTrackLists();
  void CreateItemsFromOldRecords();
  void ClearOldLists();

  CString m_strPart;
  CString m_strSheet;
  CString m_strDiscMode;
  CString m_strCaseType;
  int m_nDiscTemplate = 0;
  int m_nCoverTemplate = 0;
  int m_nZoom = 10;
  BYTE m_bCanPaint = 1;
  BYTE m_bRecordUndo = 1;
  BYTE m_bSaveTemplates = 1;
  BYTE m_bSavedAsDefault = 0;
  CObArray m_items;      // CRichChild, owned
  CWordArray m_selection;
  CObArray m_templates;  // CLabelDim, owned
  std::vector<COldTextRecord> m_oldTextRecords;
  std::vector<COldPropertyRecord> m_oldPropertyRecords;
  CPtrArray m_oldPictures;     // CxImage*, owned while converting
  CPtrArray m_oldPictureData;  // BYTE[], owned while converting
  CDWordArray m_oldPictureSizes;
  int m_nOldImageNumber = 0;
  CAlbumInfo m_albumInfo;

  // ---- Parts shown, geometry and zoom (ViewPages.cpp, ViewGeometry.cpp) ----
  // The window side; a CNoViewShell of the view's own until one is set.
  void SetViewShell(CViewShell* shell) { m_pShell = shell ? shell : &m_noShell; }
  CViewShell& Shell() { return *m_pShell; }

  void ApplyTemplate(BOOL bCheckPrintOnCD);
  // Moves and sizes a "Cover" item; the items of its part follow.
  void SetPartRect(CRichChild* cover, int left, int top, int width, int height);
  void ShowPage(const CString& partName);
  // m_rcSheet from the current sheet's template.
  void SetSheetRect();
  // Makes a part item current: selected, its part and sheet the view's.
  void SelectPart(const CString& name);
  void OnViewFrontCover();
  void OnViewBackCover();
  void OnViewDisc1();
  void OnViewDisc2();
  void OnViewGuides();
  void OnLayoutChangeLabelTemplate();
  void OnTemplateChanged();

  void InitViewMetrics(int logPixelsX, int logPixelsY);
  CViewMetrics Metrics();
  void ClientToMil(RECT& rect, BOOL bScroll);
  void ClientPointToMil(POINT& point, BOOL bScroll);
  void ScreenToMil(RECT& rect);
  void ScreenPointToMil(POINT& point);
  void MilPointToScreen(POINT& point);
  void MilToDevice(RECT& rect);
  void MilToClient(RECT& rect, BOOL bZoom, BOOL bScroll);
  void MilPointToClient(POINT& point, BOOL bZoom, BOOL bScroll);
  CRect GetViewRect();
  CRect GetViewScreenRect();
  // The rectangle of an item in client pixels (a disc's square), with or
  // without the scroll position.
  CRect GetItemClientRect(CRichChild* item, BOOL bScroll);
  void OnViewZoomIn();
  void OnViewZoomOut();
  void ScrollBackToPoint(POINT q, const CPoint& c, const CPoint& origin);
  void UpdateScrollSizes();
  void PlacePage();
  void ZoomToFit();
  void CenterOnPage(BOOL bZoomToFit, BOOL bPickNearest);
  void SelectNearestPart(const RECT& rect);
  void OnSize();
  // The page bitmap size limit of the current part.
  SIZE PageLimit(const CString& part) const;
  // Page rendering (RenderPages.cpp).
  void RenderPages(int pass);
  void EmptyDiscRegions();

  // ---- Text and track-list layout (TextLayout.cpp, TrackLayout.cpp) ----
  // Lengths are thousandths of an inch relative to the item's part, in the
  // unturned layout frame; measurer stands for the scratch device context.
  void SetTextMeasurer(CTextMeasurer* measurer) { m_pMeasurer = measurer; }
  void MeasureItem(CRichChild* item);
  void LayoutText(CRichChild* item, CTextMeasurer& measurer, int left, int top, int right, int bottom);
  void FinishTextLine(CRichChild* item, int lineHeight, int first, int last, int maxDescent);
  // alignment: the word to use instead of the item's (two-column lists).
  // Lines of first..end-1 placed between left and right (the ring's chord on a disc).
  void AlignTextLine(CRichChild* item, int left, int right, int first, int end, const CString* alignment = nullptr);
  static void RotateCharRect(RECT& rect, int escapement, int extent, BOOL bReverse);
  static int EscapementOf(const CString& angle);
  void IndexTrackCells(CRichChild* item);
  void LayoutTrackList(CRichChild* item, CTextMeasurer& measurer, int left, int top, int right, int bottom);
  void LayoutTrackTable(CRichChild* item, CTextMeasurer& measurer, int left, int top, int right, int bottom);
  CTextMeasurer* m_pMeasurer = nullptr;
  CTextMeasurer& Measurer() { return m_pMeasurer ? *m_pMeasurer : m_dcMeasurer; }

  // ---- Page bitmaps and rendering (RenderPages.cpp, RenderPage.cpp,
  // DrawImageItem.cpp, DrawTextItem.cpp, DiscRegions.cpp) ----
  // Makes the page bitmaps, strips and their DCs at the resolution of
  // screen (the screen's when null); FALSE when they could not be made.
  BOOL CreatePageBitmaps(CDC* screen = nullptr);
  // The page DC of a part ("Front Cover", "Back Cover", "Disc 1", "Disc 2").
  CDC* PageDC(const CString& part);
  void DrawGridDots(CRichChild* part);
  void DrawXorFrame(CDC* dc, CRect rect);
  // A new bitmap of one part (0 front, 1 back, 2 disc 1, 3 disc 2) at a
  // resolution code; the caller owns it. Null when nothing could be drawn.
  CBitmap* RenderPage(int part, int resolution, int borders, int overlap, COLORREF fill, int margin);
  void DrawImageItem(CRichChild* item, CDC* dc, RECT rect, int bleed, BOOL cached);
  BOOL HasDiscBackground(CRichChild* disc);
  void DrawDiscRing(CRichChild* disc, CDC* page, BOOL margin, BOOL invert);
  void OutlineRegion(CRgn* region, BOOL inside);
  void DrawTextItem(CRichChild* item, CDC* dc, int dx, int dy, int windowExtX, int windowExtY, int viewportExtX,
                    int viewportExtY);
  // Forgets the screen picture kept for an item (after its colours change).
  void ForgetImageCache(CRichChild* item);
  void DrawPictureInBands(CRichChild* item, CDC* dc, const RECT& rect, int W, int H);
  // The screen pictures of the image items about to be drawn, made side by
  // side where several are missing (a new zoom, a design just opened).
  struct CPictureOnPage {
    CRichChild* item;
    CDC* dc;
    RECT rect;
  };
  void PrepareScreenPictures(const std::vector<CPictureOnPage>& drawn);

  std::unique_ptr<CBitmap> m_pbmFront, m_pbmBack, m_pbmDisc1, m_pbmDisc2;
  std::unique_ptr<CBitmap> m_pbmWhiteV, m_pbmWhiteH, m_pbmAntsV, m_pbmAntsH;
  std::unique_ptr<CDC> m_pdcBack, m_pdcFront, m_pdcDisc1, m_pdcDisc2;
  std::unique_ptr<CDC> m_pdcWhiteV, m_pdcWhiteH, m_pdcAntsH, m_pdcAntsV;
  // Margin circles and edge circles of each disc (each disc has its own).
  CRgn m_rgnMargin1, m_rgnMargin2;
  CRgn m_rgnDiscEdge1, m_rgnDiscEdge2;
  // The size and colours the screen picture of each image item was made
  // with (the picture itself is the item's m_pScaledImage).
  struct CImageCacheKey {
    const void* image = nullptr;
    int hue = 0, saturation = 0, lightness = 0, width = 0, height = 0;
    bool operator==(const CImageCacheKey&) const = default;
  };
  std::map<const CRichChild*, CImageCacheKey> m_imageCacheKeys;
  // The key of the cached path for an item drawn into rect; false when the
  // item has no such picture.
  static bool ScreenPictureKey(CRichChild* item, const RECT& rect, CImageCacheKey& key);
  // Set while a bitmap is drawn once (an export): pictures are stretched in
  // bands straight onto it and not kept.
  BOOL m_bPicturesOnce = FALSE;
  CDCTextMeasurer m_dcMeasurer;

  CString m_strMouseMode;
  float m_fMilsPerPixelX = 1000.0f / 96;
  float m_fMilsPerPixelY = 1000.0f / 96;
  int m_nLogPixelsX = 96;
  int m_nLogPixelsY = 96;
  int m_nLastDiscPageWidth = 8500;
  BYTE m_bWaitCursor = 1;
  POINT m_ptPageOffset{0, 0};
  BYTE m_bSkipPaint = 0;
  RECT m_rcSheet{0, 0, 0, 0};
  SIZE m_sizeBack{1500, 1095};
  SIZE m_sizeFront{1800, 1078};
  SIZE m_sizeDisc{1080, 1080};
  BYTE m_bBlitOnly = 0;
  BYTE m_bPageShown = 0;
  SIZE m_sizeMargin{17, 17};
  RECT m_rcVScrollBar{0, 0, 17, 100};
  RECT m_rcHScrollBar{0, 0, 100, 17};

  // ---- Editing: undo history, selection and hit testing, canvas mouse and
  // keys (editing/ViewUndo.cpp, ViewSelection.cpp, ViewMouse.cpp) ----
  CObjectEditor& Editor();
  CEditingHost& EditingHost();
  // The program's answers to the editing code; null: plain defaults.
  void SetEditingHost(CEditingHost* host);

  void BeginUndoStep();
  void EndUndoStep();
  // Drops the open step unrecorded, as if it had never been opened (one
  // folded into an outer step is closed into it).
  void DiscardUndoStep();
  // Records into the open step (the undo recorder's entry point).
  void RecordUndoEntry(const CString& key, CRichChild* item, const CString& prevValue, const CString& nextValue);
  void DeleteUndoSteps(int first, BOOL bToEnd);
  void ApplyUndoStep(BOOL bRedo);
  void OnEditUndo();
  void OnEditRedo();
  BOOL CanUndo() const;
  BOOL CanRedo() const;
  // Empties the history (a design loaded or made, a template applied).
  void ClearUndoHistory();
  int m_nUndoIndex = -1;
  CUndoStep* m_pUndoStep = nullptr;
  int m_nUndoNesting = 0;  // Begin calls inside the open step, each closed by an End
  CObArray m_undoSteps;  // CUndoStep, owned, oldest first, at most 50

  CRichChild* GetSelectedItem();
  CRichChild* SelectItem(const CString& name, BOOL bRedraw);
  CRichChild* HitTestItems(CPoint point);
  CString FindSmallestItemAt(CPoint point);
  // bOuter FALSE gives a disc's centre-hole square.
  CRect GetItemClientRect(CRichChild* item, BOOL bScroll, BOOL bOuter);
  void DrawSelectionHandles(CDC* dc, CRichChild* item);
  // The canvas pixels (unscrolled) of the selected item's frame and
  // handles; empty when none are shown.
  CRect SelectionMarksArea();
  void Redraw(CRichChild* item, BOOL bRender);
  void StartSelectionAnimation();
  void StopSelectionAnimation();
  BOOL IsSelectionAnimated() const { return m_bAntsRunning; }
  void OnAntsTick();
  void LimitItemRect(CRichChild* item, CRect& rect);
  BOOL ConstrainAspect(CRichChild* item, int& width, int& height, BOOL bPixels);
  void FlashPage(CRichChild* item);
  void EnableItemCommands(CRichChild* item);
  void CenterItem(BOOL bHorizontal);
  CStringArray m_arPrevHits;
  CStringArray m_arHits;
  RECT m_rcHandles[8]{};
  BYTE m_bAntsRunning = 0;
  int m_nAntsPhase = 0;

  BOOL OnSetCursor();
  void OnLButtonDown(UINT flags, CPoint point);
  void OnMouseMove(UINT flags, CPoint point);
  void OnLButtonUp(UINT flags, CPoint point);
  void OnLButtonDblClk(UINT flags, CPoint point);
  void OnRButtonDown(UINT flags, CPoint point);
  void OnContextMenu(CPoint screenPoint);
  // Hands key messages to the editing controller; TRUE after a failure.
  BOOL PreTranslateKey(MSG* msg);
  // The view's editing timers (ants, flash, context menu); TRUE when taken.
  BOOL OnEditingTimer(UINT_PTR id);
  POINT m_ptPress{0, 0};
  POINT m_ptLast{0, 0};
  RECT m_rcDrag{0, 0, 0, 0};
  BYTE m_bCaptured = 0;
  BYTE m_bContextMenuOpen = 0;
  POINT m_ptContextMenu{-1, -1};
  BYTE m_bForceHitTest = 0;
  std::shared_ptr<CViewEditing> m_pEditing;  // made on first use

  // ---- Canvas: redrawing only what changed (editing/ViewRedraw.cpp) ----
  // Re-renders the pages within an area of canvas pixels (unscrolled, as
  // the parts' canvas rectangles) and repaints the window only there.
  void RedrawArea(const CRect& area);
  // The canvas pixels an item draws into, its guide frame included.
  CRect ItemDrawnArea(CRichChild* item);
  // Marks an area to be redrawn as above once the events waiting now are
  // handled (changes in a row, such as undoing several steps, are drawn
  // once); rendering the whole sheet takes it in.
  void InvalidateArea(const CRect& area);
  // Draws what InvalidateArea marked, at once.
  void FlushInvalidArea();
  CRect m_rcInvalidArea;
  // While set, RenderPages draws only within this area of canvas pixels;
  // the editing controller hears of it only when the selected item is in it.
  const CRect* m_pRenderArea = nullptr;
  BYTE m_bRenderAreaSelection = 0;

  // ---- Image operations: the recolouring worker (editing/ViewImage.cpp) ----
  std::shared_ptr<CViewRecolour> m_pRecolour;  // made on first use

  // Clipboard and deleting items (editing/ViewClipboard.cpp).
  void OnEditCutText();
  void OnEditCopyText();
  void OnEditPasteText();
  void OnEditCutObject();
  void OnEditCopyObject();
  void OnEditPasteObject();
  void OnEditDeleteObject();
  // Copy Image of a thumbnail's menu: the picture of m_strMenuImagePath.
  void OnEditCopyImage();
  void CopyTextToClipboard(CRichChild* item);
  void CopyItemToClipboard(CRichChild* item);
  void CopyImageToClipboard(CRichChild* item);
  // The picture file whose thumbnail's menu was opened last ("" for none).
  CString m_strMenuImagePath;
  // Runs one of the Edit commands above by its id; FALSE for another id.
  BOOL RunEditCommand(UINT id);
  // Inserting items (editing/ViewInsert.cpp): kind "Artist", "Title",
  // "Track List", "Year", "Time", "Genre", "Text" or "Image", as one step.
  void InsertItem(const CString& kind);
  void AddTextItem(const CString& name, RECT rect, BOOL bSelect);
  void AddImageItem(RECT rect, const CString& path, int background);
  // The two halves of AddImageItem: a new item holding the file's picture
  // (null, after its message, when it does not load), and placing it.
  CRichChild* LoadNewImageItem(const CString& path);
  void PlaceImageItem(CRichChild* item, RECT rect, const CString& path, int background);
  BOOL LoadItemImage(CRichChild* item, const CString& path, BOOL bQuiet);
  // Decodes the file into the item's picture and finishes it as inserting
  // does (LoadItemImage: transparency on white, a JPEG's bytes kept).
  BOOL LoadPictureFile(CRichChild* item, const CString& path, BOOL bQuiet);
  // The new item takes r fitted to its part as a move would fit it.
  void FitNewItemRect(CRichChild* item, const RECT& r);
  void MakeUniqueTextName(CString& name);
  // name + "(n)" with the smallest n no item has.
  void MakeUniqueItemName(CString& name);
  // Centres a new item's rectangle (at the origin) in the current part,
  // shifted at random, kept inside horizontally.
  void PlaceNewItem(RECT& rect, BOOL bClampWidth);

  // ---- Layout menu: centring, snapping, the grid and the units
  // (editing/ViewLayout.cpp) ----
  void OnLayoutCenterHorizontally();
  void OnLayoutCenterVertically();
  void OnLayoutSnapToGrid();
  void OnLayoutShowGrid();
  void OnLayoutGridSize();
  void OnLayoutUnits();

  // ---- Printing (print/ViewPrint.cpp, print/CalibrationSheet.cpp) ----
  // Settings and printer records come from the print context.
  void ChoosePrintPages();
  // The page kind of a page number: page 2 prints sheet 3 while the back
  // cover is moved onto page 2.
  int PrintPageKind(int page) const;
  // Sets the paper and orientation of the page in the job's device mode and
  // resets the DC; FALSE (reported, the job ends) when that fails.
  BOOL OnPrepareDC(CDC* dc, CPrintInfo* info);
  void OnPrint(CDC* dc, CPrintInfo* info);
  // Moves the items of sheet "1" to the disc-printer position (TRUE) or
  // back; undo recording is as it was afterwards.
  BOOL ShiftDiscItemsForPrint(BOOL bShift);
  void DrawCalibrationSheet(CDC* dc, CPrintInfo* info, int kind);
  int m_nPrintFromPage = 0;
  int m_nPrintToPage = 0;
  BYTE m_bBackOnPage2 = 0;
  BYTE m_bCalibrationPage = 0;
  BYTE m_bPreviewRequested = 0;
  BYTE m_bPrintFromPreview = 0;

  // ---- Life cycle, start-up, timers and painting (ViewLifeCycle.cpp,
  // ViewDraw.cpp) ----
  // The view's window (timers, the splash wait); null without one.
  void SetCanvasWindow(CWnd* wnd) { m_pCanvasWnd = wnd; }
  CWnd* CanvasWindow() const { return m_pCanvasWnd; }
  void OnInitialUpdate();
  void InitAtStartup();
  void ApplyStartupSettings();
  void FinishStartup();
  void ResetView();
  // The view's timers; FALSE when the id is not one of them.
  BOOL OnTimer(UINT_PTR id);
  void OnSettingChange(UINT flags, const char* section);
  void OnDestroy();
  void OnHelp();
  // Paints the canvas into dc (the window's back buffer with the scroll
  // position applied by the caller's origin).
  void OnDraw(CDC* dc);
  // The splash window's wait: it gives up after this long.
  static constexpr UINT kSplashWaitLimitMs = 10000;
  UINT m_nSplashWaitMs = 0;
  BYTE m_bStartupFinished = 0;
  CWnd* m_pCanvasWnd = nullptr;

 private:
  BOOL ReadTemplatesFrom(const CString& path, BOOL bEmptyIsMissing);
  void RepairTemplates();

  CDesignHost* m_pHost;
  CUndoRecorder* m_pUndoRecorder = nullptr;
  CCanvasInput* m_pCanvasInput = nullptr;

  // ---- Window side of the rendering ----
  CNoViewShell m_noShell;
  CViewShell* m_pShell = &m_noShell;
};
