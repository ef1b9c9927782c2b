// The program's side of the X clipboard test (scripts/test-clipboard.sh):
// a design view with the program's Edit commands, on the clipboard of the
// display it runs on.
//   clipboard_peer DESIGN copy-text TEXT     a free text holding TEXT (UTF-8, "\n" breaks a line), all of it
//                                            copied as text; then it serves the clipboard (below)
//   clipboard_peer DESIGN copy-object TEXT   the same text item copied whole, in the program's own format
//   clipboard_peer DESIGN copy-image PICTURE an image item of the picture file copied (Copy Object)
//   clipboard_peer DESIGN paste-text         Paste Text into a new free text, replacing its word "Text"
//   clipboard_peer DESIGN paste-object       Paste Object on the current part
//   clipboard_peer DESIGN list               the items of the design file
// A copy prints "ready" and keeps the clipboard until another program takes
// it (or a minute passes). A paste prints what it made, one "key=value" a
// line, then undoes it and prints what is left.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "data/ToolHost.h"
#include "design/RichChild.h"
#include "design/Tavrel6Doc.h"
#include "design/Tavrel6View.h"
#include "editing/ObjectEditor.h"
#include "platform/image/xImage.h"
#include "platform/window/WndPrivate.h"

namespace {

// Its messages on the output, as lines of their own.
class Host : public CToolHost {
 public:
  int ShowMessage(const CString& text, int, const CString&) override {
    std::printf("message=%s\n", text.ToUtf8().c_str());
    return 1;
  }
};

// An item's text for one line of output: cells without their separator,
// line breaks as "|".
std::string Shown(CRichChild* item) {
  CString text = item->GetText();
  CString out;
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text[i] == '\b') continue;
    out += text[i] == '\r' ? '|' : text[i];
  }
  return out.ToUtf8();
}

// A new free text on the current part holding text, selected.
CRichChild* AddFreeText(CTavrel6View& view, const CString& text) {
  view.AddTextItem("Text", RECT{1000, 1000, 3000, 1600}, TRUE);
  CRichChild* item = view.GetSelectedItem();
  if (!item || item->m_strKind != "Text") return nullptr;
  view.Editor().SetSelection(0, 4);
  if (!text.IsEmpty()) {
    view.BeginUndoStep();
    view.Editor().PasteText(text);
    view.EndUndoStep();
  }
  return item;
}

// Keeps the clipboard until another program owns it.
int Serve() {
  std::printf("ready\n");
  std::fflush(stdout);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::changed, [clipboard](QClipboard::Mode mode) {
    if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::exit(0);
  });
  QTimer::singleShot(60000, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  return 0;
}

void PrintItem(CRichChild* item) {
  std::printf("kind=%s\nname=%s\n", item->m_strKind.GetString(), item->m_strName.GetString());
  std::printf("part=%s\n", item->m_strPart.GetString());
  std::printf("size=%dx%d\n", item->m_nWidth, item->m_nHeight);
  if (item->IsTextKind()) std::printf("text=%s\nlinked=%d\n", Shown(item).c_str(), item->m_bLinkText ? 1 : 0);
  if (item->m_strKind == "Image" && item->m_pImage && item->m_pImage->IsValid()) {
    CxImage* picture = item->m_pImage;
    const long w = static_cast<long>(picture->GetWidth()), h = static_cast<long>(picture->GetHeight());
    const RGBQUAD c = picture->GetPixelColor(w / 2, h / 2, false);
    std::printf("picture=%ldx%ld\ncentre=%d,%d,%d\n", w, h, c.rgbRed, c.rgbGreen, c.rgbBlue);
  }
}

int Paste(CTavrel6View& view, bool text) {
  const INT_PTR before = view.m_items.GetSize();
  CRichChild* target = nullptr;
  if (text) {
    target = AddFreeText(view, "");
    if (!target) return 1;
  }
  const INT_PTR steps = view.m_undoSteps.GetSize();
  if (text)
    view.OnEditPasteText();
  else
    view.OnEditPasteObject();
  std::printf("steps=%d\n", static_cast<int>(view.m_undoSteps.GetSize() - steps));
  CRichChild* item = text ? target : (view.m_items.GetSize() > before ? view.GetSelectedItem() : nullptr);
  if (!item) {
    std::printf("pasted=none\n");
    return 0;
  }
  PrintItem(item);
  const CString name = item->m_strName;
  view.OnEditUndo();
  CRichChild* left = view.FindItem(name);
  std::printf("undone=%s\n", !left ? "absent" : Shown(left).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DESIGN copy-text|copy-object|copy-image|paste-text|paste-object|list [ARG]\n",
                 argv[0]);
    return 2;
  }
  const std::string command = argv[2];
  const CString arg = argc > 3 ? CString::FromUtf8(argv[3]) : CString();
  // The display's own platform, not the offscreen one of the tools.
  AfxEnsureGuiApp();
  Host host;
  CTavrel6View view(&host);
  view.LoadTemplates();
  view.InitViewMetrics(96, 96);
  view.CreatePageBitmaps(nullptr);
  CTavrel6Doc doc(&view);
  doc.m_bShowAfterLoad = 0;
  auto file = std::make_unique<CFile>();
  if (!file->Open(argv[1], CFile::modeRead)) return 1;
  doc.SetPathName(argv[1], FALSE);
  doc.ReadDesign(file.get());
  file.reset();
  view.m_nZoom = 10;
  view.Editor();
  view.SelectPart(view.m_strPart);
  view.ShowPage(view.m_strPart);

  if (command == "list") {
    for (INT_PTR i = 0; i < view.m_items.GetSize(); ++i) {
      CRichChild* item = view.GetItem(i);
      std::printf("%s|%s|%s|%dx%d|%s\n", item->m_strKind.GetString(), item->m_strName.GetString(),
                  item->m_strPart.GetString(), item->m_nWidth, item->m_nHeight,
                  item->IsTextKind() ? Shown(item).c_str() : "");
    }
    return 0;
  }
  if (command == "copy-text" || command == "copy-object") {
    CString text = arg;
    text.Replace("\n", "\r");
    CRichChild* item = AddFreeText(view, text);
    if (!item) return 1;
    if (command == "copy-text") {
      view.Editor().SetSelection(0, static_cast<int>(item->m_arChars.GetSize()));
      view.OnEditCopyText();
    } else {
      view.OnEditCopyObject();
    }
    return Serve();
  }
  if (command == "copy-image") {
    CRichChild* item = view.LoadNewImageItem(arg);
    if (!item) return 1;
    view.PlaceImageItem(item, RECT{1000, 1000, 2000, 2000}, arg, 0);
    view.SelectItem(item->m_strName, FALSE);
    view.OnEditCopyObject();
    return Serve();
  }
  if (command == "paste-text") return Paste(view, true);
  if (command == "paste-object") return Paste(view, false);
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
