// Inserting items through the Insert commands on a view with no window:
// pictures of every format the imaging kit reads, broken pictures, linked
// and free texts, track lists, and the disc question of a double design.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "design/PictureCodec.h"
#include "design/RichChild.h"
#include "platform/image/xImage.h"
#include "shell/Tavrel6App.h"
#include "shell/ThumbnailTileLabel.h"
#include "tests/editing/EditingTestSupport.h"

using namespace edittest;

namespace {

// Answers the file dialog and the disc question as a user would.
class InsertHost : public FakeEditingHost {
 public:
  // Notes the folder it was handed before overwriting it, so a test can see where each dialog
  // would have opened. A cancelled dialog leaves both arguments alone. Otherwise folder becomes
  // the path up to and including its last slash: "/a/b/quad.png" gives "/a/b/".
  BOOL ChooseImageFile(CString& folder, CString& path) override {
    ++fileDialogs;
    startFolders.push_back(folder.str());
    if (file.empty()) return FALSE;
    path = file.c_str();
    folder = path.Left(path.ReverseFind('/') + 1);
    return TRUE;
  }
  // Keeps the question so a test can check both its wording and whether it was asked at all.
  int ChooseDisc(const CString& question) override {
    questions.push_back(question.str());
    return disc;
  }
  // Empty means the user cancels. A path stays set for later dialogs until a test changes it.
  std::string file;
  // The answer to give: 1 or 2 for a disc, -1 for a cancelled question.
  int disc = 1;
  int fileDialogs = 0;
  std::vector<std::string> startFolders;
  std::vector<std::string> questions;
};

// Binary mode keeps every byte as it is. A file that can't be opened gives an empty vector rather
// than a failure.
std::vector<BYTE> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces a file already there. An empty vector still creates the file, with no bytes in it,
// which the empty picture case relies on.
void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Fixture(const char* name) { return std::string(TEST_DATA_DIR) + "/image/" + name; }

// A jewel-case design on a canvas at zoom 20 with page bitmaps, the
// document that saves it, and the host that answers the dialogs.
struct InsertFixture : CanvasFixture {
  // The view asks insert for files and discs, while its message boxes are still collected in
  // host.messages. The fields are filled first because linked items take their text from them; the
  // texts end in \b as the view keeps them.
  InsertFixture() : CanvasFixture(true) {
    view.SetEditingHost(&insert);
    view.SetFieldText("Artist", "The Band\b", FALSE);
    view.SetFieldText("Title", "Live\b", FALSE);
    view.SetFieldText("Year", "2024\b", FALSE);
    view.SetFieldText("Time", "42:00\b", FALSE);
    view.SetFieldText("Genre", "Rock\b", FALSE);
    view.SetFieldText("Track List", layouttest::Tracks(3).c_str(), FALSE);
  }
  // The names in list order, so comparing two results shows items added, removed or reordered, but
  // not ones moved or resized.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (CObject* obj : view.m_items) names.push_back(static_cast<CRichChild*>(obj)->m_strName.str());
    return names;
  }
  // Each call writes the same file in the fixture's folder and returns its content, so two designs
  // can be compared byte for byte.
  std::vector<BYTE> Save() {
    const std::string path = host.root + "/saved.vnl";
    EXPECT_TRUE(doc.SaveDesignFile(path.c_str()));
    return FileBytes(path);
  }
  // The newest item when it was added on top. The list must not be empty.
  CRichChild* Last() const { return static_cast<CRichChild*>(view.m_items[view.m_items.GetSize() - 1]); }
  // Runs the same command as the menu, with the file dialog answered by this path.
  void InsertPicture(const std::string& path) {
    insert.file = path;
    view.InsertItem("Image");
  }

  InsertHost insert;
  CTavrel6Doc doc{&view};
};

// Where a new item may land in a part: the part, the left half or the
// right half of a folded cover, or the band of a disc left of its hole.
struct Region {
  long long L, T, R, B;
};

// Works out the allowed area separately from the view, as the yardstick for the placement checks.
// Call it before inserting, since the new item becomes the selection and would change the answer
// for a folded cover.
Region RegionOf(const CRichChild* p, const CRichChild* selected) {
  Region g{p->m_nLeft, p->m_nTop, p->m_nLeft + p->m_nWidth, p->m_nTop + p->m_nHeight};
  if (p->m_strName == "Front Cover" && p->m_nFolded && selected) {
    const long long centre = (g.L + g.R) / 2;
    // An item whose middle is past the fold picks the right half; one exactly on the fold picks
    // the left. The cover's own middle is the fold, so without the second test a selected cover
    // would count as left.
    if (selected->m_nLeft + selected->m_nWidth / 2 > centre || selected == p)
      g.L = centre;
    else
      g.R = centre;
  } else if (p->m_strSheet == "1") {
    // A disc's width is its diameter, and its height field serves as the diameter of the hole. The
    // band ends at the radius less the hole's radius and the margin: with a width of 4600, a hole
    // of 800 and a margin of 50, R is L + 1850.
    g.B = g.T + p->m_nWidth;
    g.R = g.L + p->m_nWidth - p->m_nWidth / 2 - p->m_nHeight / 2 - p->m_nTextMargin;
  }
  return g;
}

// Thousandths of an inch lost going through client pixels at zoom 20.
constexpr int kPixel = 12;

}  // namespace

// ---- Pictures ----

TEST(InsertPicture, EveryFormatComesInAtItsSizeAndUndoTakesItOut) {
  // What the loaded picture must report. Both metafile kinds are expected under the one WMF code.
  struct Case {
    const char* file;
    int format;
    unsigned width, height;
  };
  const Case cases[] = {
      {"quad24.bmp", PICTURE_BMP, 23, 17},   {"quad.jpg", PICTURE_JPEG, 23, 17},
      {"quad.png", PICTURE_PNG, 23, 17},     {"quad.gif", PICTURE_GIF, 23, 17},
      {"quad.tif", PICTURE_TIFF, 23, 17},    {"quad.ico", PICTURE_ICO, 23, 17},
      {"quad24.pcx", PICTURE_PCX, 23, 17},   {"drawing.wmf", PICTURE_WMF, 200, 150},
      {"drawing.emf", PICTURE_WMF, 200, 150}, {"progressive.jpg", PICTURE_JPEG, 64, 48},
  };
  // A new fixture for each file, so the item is called Image(1) and the undo list holds one step
  // every time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    InsertFixture f;
    const std::vector<std::string> before = f.Names();
    const std::string path = Fixture(c.file);
    f.InsertPicture(path);
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_TRUE(f.boxes.texts.empty());
    CRichChild* item = f.view.FindItem("Image(1)");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(f.Last(), item);  // drawn on top
    EXPECT_EQ(f.view.GetSelectedItem(), item);
    EXPECT_EQ(item->m_strKind, "Image");
    EXPECT_EQ(item->m_strSource, CString(path.c_str()));
    EXPECT_EQ(item->m_strPart, "Front Cover");
    EXPECT_EQ(item->m_strSheet, "2");
    EXPECT_EQ(item->m_bAspectRatio, 1);
    EXPECT_EQ(item->m_nBackground, 0);
    ASSERT_NE(item->m_pImage, nullptr);
    EXPECT_EQ(item->m_pImage->GetWidth(), c.width);
    EXPECT_EQ(item->m_pImage->GetHeight(), c.height);
    EXPECT_EQ(CPictureCodec::Get().GetType(item->m_pImage), c.format);
    // The box takes the picture's proportions, at most 1.5 inches a side.
    EXPECT_LE(item->m_nWidth, 1500 + kPixel);
    EXPECT_LE(item->m_nHeight, 1500 + kPixel);
    // Compares the proportions by cross-multiplying, which avoids a division. A 23 by 17 picture
    // in a box of 1500 by 1109 gives 25500 against 25507. The tolerance, 552 here, covers a pixel
    // lost on each side, because no picture in the table is taller than wide.
    EXPECT_NEAR(item->m_nWidth * static_cast<double>(c.height), item->m_nHeight * static_cast<double>(c.width),
                2.0 * kPixel * c.width);
    // A JPEG keeps its file's bytes for the design file; others are
    // encoded again when saved.
    if (c.format == PICTURE_JPEG) {
      // Must stop the test when null, as the next line reads through the pointer.
      ASSERT_NE(item->m_pJpegData, nullptr);
      EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + item->m_nJpegSize), FileBytes(path));
    } else {
      EXPECT_EQ(item->m_pJpegData, nullptr);
      EXPECT_EQ(item->m_nJpegSize, 0);
    }
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
    f.view.OnEditUndo();
    EXPECT_EQ(f.Names(), before);
    f.view.OnEditRedo();
    // Looked up afresh, since the pointer from before the Undo can't be relied on once the item
    // has left the view.
    item = f.view.FindItem("Image(1)");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->m_pImage, nullptr);
    EXPECT_EQ(item->m_pImage->GetWidth(), c.width);
  }
}

TEST(InsertPicture, ASavedJpegHoldsTheFileBytesAsTheyWere) {
  InsertFixture f;
  const std::string path = Fixture("quad.jpg");
  f.InsertPicture(path);
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  const std::vector<BYTE> saved = f.Save(), jpeg = FileBytes(path);
  // The search returns the end only when the file's bytes don't occur as one unbroken run, so a
  // JPEG that was encoded again would fail here.
  EXPECT_NE(std::search(saved.begin(), saved.end(), jpeg.begin(), jpeg.end()), saved.end());
}

TEST(InsertPicture, AJpegKeepsItsBytesWhateverItsFileIsNamed) {
  // quad.jpg and quad.png (made by ImageMagick) under the names browsers and
  // users give them: the bytes of a JPEG are saved as they are, a PNG named
  // .jpg is encoded afresh as PNG.
  struct Case {
    const char* source;
    const char* name;
    bool jpeg;
  };
  // The content decides, not the extension: JPEG bytes count as a JPEG even with a .bmp name or
  // none, and PNG bytes do not become one by being called .jpg.
  const Case cases[] = {{"quad.jpg", "photo.jfif", true}, {"quad.jpg", "photo.bmp", true},
                        {"quad.jpg", "photo", true},      {"quad.jpg", "photo.JPEG", true},
                        {"quad.png", "photo.jpg", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InsertFixture f;
    const std::vector<BYTE> bytes = FileBytes(Fixture(c.source));
    const std::string path = f.host.root + "/" + c.name;
    WriteBytes(path, bytes);
    f.InsertPicture(path);
    EXPECT_TRUE(f.boxes.texts.empty());
    CRichChild* item = f.view.FindItem("Image(1)");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->m_pImage, nullptr);
    EXPECT_EQ(item->m_pImage->GetWidth(), 23u);
    const std::vector<BYTE> saved = f.Save();
    // Built from iterators, so zero bytes inside the pictures don't cut the string short and find
    // can search binary data.
    const std::string text(saved.begin(), saved.end());
    // A picture is stored as its byte count on a line of its own, followed by the bytes. A JPEG of
    // 900 bytes is therefore looked for as "1\n900\n" and its content, the leading 1 marking the
    // kind.
    const std::string block = std::to_string(bytes.size()) + "\n" + std::string(bytes.begin(), bytes.end());
    if (c.jpeg) {
      ASSERT_NE(item->m_pJpegData, nullptr);
      EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + item->m_nJpegSize), bytes);
      EXPECT_NE(text.find("1\n" + block), std::string::npos);
    } else {
      EXPECT_EQ(item->m_pJpegData, nullptr);
      // The PNG's own bytes must not appear behind their size, which shows that it was encoded
      // again.
      EXPECT_EQ(text.find(block), std::string::npos);
      EXPECT_NE(text.find("2\n"), std::string::npos);
    }
  }
}

TEST(InsertPicture, TransparencyIsBlendedOntoWhite) {
  InsertFixture f;
  f.InsertPicture(Fixture("quad-alpha.png"));
  CRichChild* item = f.view.FindItem("Image(1)");
  ASSERT_NE(item, nullptr);
  ASSERT_NE(item->m_pImage, nullptr);
  EXPECT_FALSE(item->m_pImage->AlphaIsValid());
  // The right half is half transparent: green over white.
  const RGBQUAD green = item->m_pImage->GetPixelColor(16, 3);
  // Pure green at half strength over white leaves red and blue at about half of 255, while green
  // stays full. The margin of 2 allows for rounding in the blend.
  EXPECT_NEAR(green.rgbRed, 128, 2);
  EXPECT_EQ(green.rgbGreen, 255);
  EXPECT_NEAR(green.rgbBlue, 128, 2);
  // The left half was opaque and stays as it was.
  const RGBQUAD red = item->m_pImage->GetPixelColor(5, 3);
  EXPECT_EQ(red.rgbRed, 255);
  EXPECT_EQ(red.rgbGreen, 0);
}

TEST(InsertPicture, NamesCountUpAndAFreedNameIsTakenAgain) {
  InsertFixture f;
  f.InsertPicture(Fixture("quad.png"));
  f.InsertPicture(Fixture("quad.gif"));
  ASSERT_NE(f.view.FindItem("Image(1)"), nullptr);
  ASSERT_NE(f.view.FindItem("Image(2)"), nullptr);
  f.view.SelectItem("", FALSE);
  // The two pictures are the last items in the list, so Image(1) is the last but one.
  const INT_PTR first = f.view.m_items.GetSize() - 2;
  ASSERT_EQ(f.view.GetItem(first)->m_strName, "Image(1)");
  // The list holds plain pointers, so the item is freed first and its entry dropped next. No undo
  // step is involved. Image(2) still exists, so the next picture shows that the lowest free number
  // is taken, not the one after the highest.
  delete f.view.GetItem(first);
  f.view.m_items.RemoveAt(first);
  f.InsertPicture(Fixture("quad24.bmp"));
  CRichChild* again = f.view.FindItem("Image(1)");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(f.Last(), again);
}

TEST(InsertPicture, NoFileChosenChangesNothing) {
  InsertFixture f;
  const std::vector<std::string> before = f.Names();
  // No path was set, so the dialog opens once and is cancelled. Neither the undo list nor the
  // count of modifications may move.
  f.view.InsertItem("Image");
  EXPECT_EQ(f.insert.fileDialogs, 1);
  EXPECT_EQ(f.Names(), before);
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0);
  EXPECT_EQ(f.insert.m_nModified, 0);
}

TEST(InsertPicture, TheFirstPictureIsLookedForInThePicturesFolderTheNextWhereTheLastCameFrom) {
  InsertFixture f;
  // The start-up's folders, in a home of the test's own.
  const char* oldHome = std::getenv("HOME");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string home = oldHome ? oldHome : "";
  setenv("HOME", f.host.root.c_str(), 1);
  theApp.InitFolders();
  // HOME can go back at once, because the folders have already been worked out and stored in the
  // application.
  if (oldHome) setenv("HOME", home.c_str(), 1);
  const std::string pictures = theApp.m_strFolders[CTavrel6App::kPictures].str();
  EXPECT_EQ(pictures, f.host.root + "/Pictures");
  f.view.InsertItem("Image");  // cancelled
  f.InsertPicture(Fixture("quad24.bmp"));
  f.InsertPicture(Fixture("quad.jpg"));
  // The cancelled dialog leaves the folder alone, so the second one opens in Pictures too. The
  // third opens where the second found its file, and the trailing slash comes from the folder the
  // host handed back.
  EXPECT_EQ(f.insert.startFolders,
            (std::vector<std::string>{pictures, pictures, std::string(TEST_DATA_DIR) + "/image/"}));
}

namespace {

// An empty byte list does not by itself mean a missing file: empty.bmp is written with no bytes,
// and Place leaves out only gone.png, by its name.
struct Broken {
  const char* file;
  std::vector<BYTE> bytes;  // written to the file; none: no file
  const char* message;
};

// Half of a real JPEG still begins like one, so it tests a picture that breaks off partway, unlike
// the plain text. A file that is there but unreadable gets one message, a missing file the other.
std::vector<Broken> BrokenPictures() {
  const std::vector<BYTE> jpeg = FileBytes(Fixture("quad.jpg"));
  const std::vector<BYTE> text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', '\n'};
  return {
      {"cut.jpg", std::vector<BYTE>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)),
       "Invalid image format."},
      {"text.png", text, "Invalid image format."},
      {"empty.bmp", {}, "Invalid image format."},
      {"gone.png", {}, "The image file has been moved or deleted"},
  };
}

// The broken picture's path in the fixture's folder; "gone" is not there.
std::string Place(InsertFixture& f, const Broken& b) {
  const std::string path = f.host.root + "/" + b.file;
  if (std::string(b.file) != "gone.png") WriteBytes(path, b.bytes);
  return path;
}

}  // namespace

TEST(InsertPicture, ABrokenPictureSaysSoAndLeavesTheDesignAsItWas) {
  for (const Broken& b : BrokenPictures()) {
    SCOPED_TRACE(b.file);
    InsertFixture f;
    f.InsertPicture(Fixture("quad.png"));  // something selected and saved
    const std::vector<std::string> names = f.Names();
    const std::vector<BYTE> saved = f.Save();
    // Only what the broken picture reports may count below, so anything said during the set-up is
    // dropped.
    f.host.messages.clear();
    f.InsertPicture(Place(f, b));
    // Stops the test when nothing was reported, because the next checks index the first message.
    ASSERT_EQ(f.host.messages.size(), 1u);
    EXPECT_EQ(f.host.messages[0].text, b.message);
    EXPECT_EQ(f.host.messages[0].icon, 1);
    EXPECT_EQ(f.host.messages[0].buttons, "OK`");
    EXPECT_TRUE(f.boxes.texts.empty());  // no "Error N"
    EXPECT_EQ(f.Names(), names);
    // The saved bytes also show changes that the names can't, such as an item moved or altered.
    EXPECT_EQ(f.Save(), saved);
  }
}

// A newly recorded step would throw away what can be redone. Leaving one Undo open to Redo
// therefore shows a stray step even if it were removed again later.
TEST(InsertPicture, ABrokenPictureRecordsNoUndoStep) {
  for (const Broken& b : BrokenPictures()) {
    SCOPED_TRACE(b.file);
    InsertFixture f;
    f.InsertPicture(Fixture("quad.png"));
    f.InsertPicture(Fixture("quad.gif"));
    f.view.OnEditUndo();  // Image(2) out, redo can bring it back
    ASSERT_TRUE(f.view.CanRedo());
    // Both counts already include the set-up, so they are compared with themselves and not with
    // zero.
    const INT_PTR steps = f.view.m_undoSteps.GetSize();
    const int modified = f.insert.m_nModified;
    f.InsertPicture(Place(f, b));
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), steps);
    EXPECT_EQ(f.insert.m_nModified, modified);
    EXPECT_TRUE(f.view.CanRedo());
    f.view.OnEditUndo();  // the next Undo takes out Image(1)
    EXPECT_EQ(f.view.FindItem("Image(1)"), nullptr);
  }
}

// Redo reloads the picture from its file as inserting loaded it.
TEST(InsertPicture, RedoBringsThePictureBackAsInserted) {
  struct Case {
    const char* file;
    bool jpeg;
  };
  for (const Case c : {Case{"quad.jpg", true}, Case{"quad-alpha.png", false}}) {
    SCOPED_TRACE(c.file);
    InsertFixture f;
    f.InsertPicture(Fixture(c.file));
    f.view.OnEditUndo();
    f.view.OnEditRedo();
    CRichChild* item = f.view.FindItem("Image(1)");
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->m_pImage, nullptr);
    // The blending onto white has to happen on this second load as well, or a redone picture would
    // differ from the inserted one.
    EXPECT_FALSE(item->m_pImage->AlphaIsValid());
    if (c.jpeg) {
      EXPECT_NE(item->m_pJpegData, nullptr);
      // The check above lets the test go on after a failure, so the pointer is tested again before
      // it is read.
      if (item->m_pJpegData) {
        EXPECT_EQ(std::vector<BYTE>(item->m_pJpegData, item->m_pJpegData + item->m_nJpegSize),
                  FileBytes(Fixture(c.file)));
      }
    }
  }
}

// ---- Texts and track lists ----

TEST(InsertText, EachKindComesInWithItsDefaultsWhereThePartSays) {
  struct Case {
    const char* part;
    const char* kind;
    const char* name;
    const char* itemKind;
    int width, height;  // before the part's band clamps it
    BYTE link;
    const char* wrap;
    const char* trackNumbers;
    const char* textLayout;
  };
  // A track list depends on its part: covers get Multi-Line and Table Format, the disc gets
  // Word-Wrap and Bottom. The free text is the one kind with no link and no bracketed number in
  // its name.
  const Case cases[] = {
      {"Front Cover", "Artist", "Artist(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
      {"Front Cover", "Title", "Title(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
      {"Back Cover", "Year", "Year(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
      {"Front Cover", "Time", "Time(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
      {"Front Cover", "Genre", "Genre(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
      {"Front Cover", "Text", "Text 1", "Text", 2000, 400, 0, "Word-Wrap", "", ""},
      {"Front Cover", "Track List", "Track List(1)", "Track", 1500, 1500, 1, "Multi-Line",
       "Track Numbers && Times", "Table Format"},
      {"Back Cover", "Track List", "Track List(1)", "Track", 1500, 1500, 1, "Multi-Line", "Track Numbers && Times",
       "Table Format"},
      {"Disc 1", "Track List", "Track List(1)", "Track", 1500, 1500, 1, "Word-Wrap", "Track Numbers && Times",
       "Bottom"},
      {"Disc 1", "Text", "Text 1", "Text", 2000, 400, 0, "Word-Wrap", "", ""},
      {"Disc 1", "Artist", "Artist(1)", "Text", 2000, 400, 1, "Word-Wrap", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.part) + " " + c.kind);
    InsertFixture f;
    f.Show(c.part);
    CRichChild* part = f.view.FindItem(c.part);
    ASSERT_NE(part, nullptr);
    const std::vector<std::string> before = f.Names();
    // Taken while the selection is still the one the insertion will see.
    const Region g = RegionOf(part, f.view.GetSelectedItem());
    f.view.InsertItem(c.kind);
    EXPECT_TRUE(f.insert.questions.empty());
    EXPECT_TRUE(f.boxes.texts.empty());
    CRichChild* item = f.view.FindItem(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(f.Last(), item);
    EXPECT_EQ(f.view.GetSelectedItem(), item);
    EXPECT_EQ(item->m_strKind, c.itemKind);
    EXPECT_EQ(item->m_strPart, c.part);
    EXPECT_EQ(item->m_strSheet, part->m_strSheet);
    EXPECT_EQ(f.view.m_strPart, c.part);
    EXPECT_EQ(item->m_bLinkText, c.link);
    EXPECT_EQ(item->m_strAlignment, "Center");
    EXPECT_EQ(item->m_strAngle, "0 degrees");
    EXPECT_EQ(item->m_strWrapStyle, c.wrap);
    EXPECT_EQ(item->m_strTrackNumbers, c.trackNumbers);
    EXPECT_EQ(item->m_strTextLayout, c.textLayout);
    EXPECT_EQ(item->m_bAutoFit, 1);
    // A linked item must show what its field holds, and the field is asked for by the item's own
    // name, number included. Free text starts as the word Text.
    EXPECT_EQ(item->GetText(), c.link ? f.view.GetFieldText(c.name) : CString("Text\b"));
    // One font and one colour run at the first character, nothing
    // underlined.
    const INT_PTR n = item->m_arChars.GetSize();
    // Fonts, colours and underlines run parallel to the characters, one entry each. The lengths
    // must agree before the loops below index them; a null font or colour means that no new run
    // starts there.
    ASSERT_EQ(item->m_arFonts.GetSize(), n);
    ASSERT_EQ(item->m_arColors.GetSize(), n);
    ASSERT_EQ(item->m_arUnderline.GetSize(), n);
    const auto* font = static_cast<const LOGFONT*>(item->m_arFonts[0]);
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(font->lfFaceName, "Arial");
    // 40 points, brought down by the auto-fit where it does not fit.
    EXPECT_GT(font->lfHeight, 0);
    // Heights are in tenths of a point, so 400 is the full 40 points and anything lower is the
    // auto-fit's work.
    EXPECT_LE(font->lfHeight, 400);
    EXPECT_EQ(font->lfWeight, 400);
    EXPECT_EQ(font->lfItalic, 0);
    EXPECT_EQ(font->lfUnderline, 0);
    EXPECT_EQ(font->lfCharSet, 1);
    ASSERT_NE(item->m_arColors[0], nullptr);
    EXPECT_EQ(*static_cast<const COLORREF*>(item->m_arColors[0]), RGB(0, 0, 0));
    for (INT_PTR i = 1; i < n; ++i) {
      EXPECT_EQ(item->m_arFonts[i], nullptr) << i;
      EXPECT_EQ(item->m_arColors[i], nullptr) << i;
    }
    for (INT_PTR i = 0; i < n; ++i) EXPECT_EQ(item->m_arUnderline[i], 0u) << i;
    // Centred on the part's region, shifted at random: never out of it
    // sideways, from 249 above to 499 below its middle.
    const long long w = std::min<long long>(c.width, g.R - g.L);
    EXPECT_NEAR(item->m_nWidth, w, kPixel);
    EXPECT_NEAR(item->m_nHeight, c.height, kPixel);
    EXPECT_GE(item->m_nLeft, g.L - kPixel);
    EXPECT_LE(item->m_nLeft + item->m_nWidth, g.R + kPixel);
    // Despite its name, top holds the item's vertical middle. With the region's middle at 2000 it
    // may lie from 1739 to 2511, pixel loss included.
    const long long middle = (g.T + g.B) / 2, top = item->m_nTop + item->m_nHeight / 2;
    EXPECT_GE(top, middle - 249 - kPixel);
    EXPECT_LE(top, middle + 499 + kPixel);
    // One step: Undo takes it out, Redo brings it back as it was.
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
    // Kept by value, because the item itself leaves the view with the Undo.
    const CString text = item->GetText();
    const int left = item->m_nLeft, width = item->m_nWidth;
    f.view.OnEditUndo();
    EXPECT_EQ(f.Names(), before);
    f.view.OnEditRedo();
    item = f.view.FindItem(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(), text);
    EXPECT_EQ(item->m_nLeft, left);
    EXPECT_EQ(item->m_nWidth, width);
    EXPECT_EQ(item->m_bLinkText, c.link);
  }
}

TEST(InsertText, NamesCountUpFromOne) {
  InsertFixture f;
  // Each kind counts on its own, so the second Artist does not affect the first Text.
  for (const char* kind : {"Artist", "Artist", "Text", "Text", "Track List"}) f.view.InsertItem(kind);
  for (const char* name : {"Artist(1)", "Artist(2)", "Text 1", "Text 2", "Track List(1)"})
    EXPECT_NE(f.view.FindItem(name), nullptr) << name;
  EXPECT_EQ(f.view.m_undoSteps.GetSize(), 5);
}

TEST(InsertText, OnAFoldedCoverItGoesToTheHalfOfTheSelectedItem) {
  InsertFixture f;
  CRichChild* cover = f.view.FindItem("Front Cover");
  ASSERT_EQ(cover->m_nFolded, 1);
  // Nothing selected: not placed, only kept on the cover as a move is.
  f.view.SelectItem("", FALSE);
  f.view.InsertItem("Year");
  CRichChild* first = f.view.FindItem("Year(1)");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_strPart, "Front Cover");
  EXPECT_NEAR(first->m_nLeft, cover->m_nLeft, kPixel);
  EXPECT_NEAR(first->m_nTop, cover->m_nTop, kPixel);
  // The full default width shows that the item was not narrowed to fit half of the cover.
  EXPECT_NEAR(first->m_nWidth, 2000, kPixel);
  const long long centre = cover->m_nLeft + cover->m_nWidth / 2;
  struct Case {
    int at;  // where the selected item stands, from the cover's left
    bool right;
  };
  // On a cover 9500 wide the fold is at 4750. The first item, from 200 to 2200, has its middle
  // left of it; the second, from 7300 to 9300, has its middle at 8300, right of it.
  for (const Case c : {Case{200, false}, Case{cover->m_nWidth - 2200, true}}) {
    SCOPED_TRACE(c.at);
    CRichChild* s = f.Add("Text", "Front Cover", "x\b", c.at, 300, 2000, 400);
    // Named before selecting, since the selection goes by name.
    s->m_strName = c.right ? "Right" : "Left";
    f.view.SelectItem(s->m_strName, FALSE);
    f.view.InsertItem("Genre");
    // The name changes from Genre(1) to Genre(2) between the rounds, so the new item is taken from
    // the end of the list.
    CRichChild* item = f.Last();
    ASSERT_EQ(f.view.GetSelectedItem(), item);
    if (c.right) {
      EXPECT_GE(item->m_nLeft, centre - kPixel);
      EXPECT_LE(item->m_nLeft + item->m_nWidth, cover->m_nLeft + cover->m_nWidth + kPixel);
    } else {
      EXPECT_GE(item->m_nLeft, cover->m_nLeft - kPixel);
      EXPECT_LE(item->m_nLeft + item->m_nWidth, centre + kPixel);
    }
  }
}

TEST(InsertText, AtTheContextMenusPointItIsCentredThere) {
  InsertFixture f;
  CRichChild* cover = f.view.FindItem("Front Cover");
  const CPoint client = f.Client(cover->m_nLeft + 3000, cover->m_nTop + 2000);
  const CPoint origin = f.shell.GetClientOrigin();
  // The menu's point is kept in screen pixels, so the canvas's origin is added to the client
  // position.
  f.view.m_ptContextMenu = POINT{client.x + origin.x, client.y + origin.y};
  f.view.InsertItem("Track List");
  CRichChild* item = f.view.FindItem("Track List(1)");
  ASSERT_NE(item, nullptr);
  // A given point leaves no room for the random shift. A list 1500 on each side starts 2250 from
  // the cover's left and 1250 from its top, so that its middle is at 3000 and 2000.
  EXPECT_NEAR(item->m_nLeft + item->m_nWidth / 2, cover->m_nLeft + 3000, kPixel);
  EXPECT_NEAR(item->m_nTop + item->m_nHeight / 2, cover->m_nTop + 2000, kPixel);
  EXPECT_EQ(item->m_strPart, "Front Cover");
}

// ---- A double design ----

TEST(InsertDouble, TheDiscAnsweredNamesTheItemAndItsField) {
  // Linked kinds ask for the disc and carry the answer in their name. Free text has no field to
  // choose, so it is inserted unasked even though the host would answer 2.
  struct Case {
    const char* kind;
    int disc;
    const char* name;  // "": nothing inserted
    bool asked;
  };
  const Case cases[] = {
      {"Track List", 2, "Track List - Disc 2(1)", true},
      {"Track List", 1, "Track List - Disc 1(1)", true},
      {"Artist", 2, "Artist - Disc 2(1)", true},
      {"Title", -1, "", true},
      {"Text", 2, "Text 1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.disc));
    InsertFixture f;
    f.view.m_strDiscMode = "Double";
    // The second disc's fields differ from the first's, so an item linked to the wrong disc shows
    // the wrong text.
    f.view.SetFieldText("Track List - Disc 2", layouttest::Tracks(2, "Second ").c_str(), FALSE);
    f.view.SetFieldText("Artist - Disc 2", "Other Band\b", FALSE);
    // Having the first disc on show does not settle the question: an answer of 2 still links to
    // the second disc's field.
    f.Show("Disc 1");
    const std::vector<std::string> before = f.Names();
    f.insert.disc = c.disc;
    f.view.InsertItem(c.kind);
    if (c.asked) {
      ASSERT_EQ(f.insert.questions.size(), 1u);
      EXPECT_EQ(f.insert.questions[0], "Which disc would you like to add the text?");
    } else {
      EXPECT_TRUE(f.insert.questions.empty());
    }
    // A cancelled question has been asked, but it leaves no item, no undo step and no
    // modification.
    if (!*c.name) {
      EXPECT_EQ(f.Names(), before);
      EXPECT_EQ(f.view.m_undoSteps.GetSize(), 0);
      EXPECT_EQ(f.insert.m_nModified, 0);
      continue;
    }
    CRichChild* item = f.view.FindItem(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetText(), c.asked ? f.view.GetFieldText(c.name) : CString("Text\b"));
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), 1);
  }
  // The linked field is the second disc's.
  InsertFixture f;
  f.view.m_strDiscMode = "Double";
  f.view.SetFieldText("Track List - Disc 2", layouttest::Tracks(2, "Second ").c_str(), FALSE);
  f.insert.disc = 2;
  f.view.InsertItem("Track List");
  CRichChild* item = f.view.FindItem("Track List - Disc 2(1)");
  ASSERT_NE(item, nullptr);
  // Compared with the tracks themselves rather than with GetFieldText, so a lookup that gave the
  // first disc's list on both sides could not pass.
  EXPECT_EQ(item->GetText(), CString(layouttest::Tracks(2, "Second ").c_str()));
}

TEST(InsertDouble, APictureIsNotAskedAbout) {
  InsertFixture f;
  f.view.m_strDiscMode = "Double";
  f.InsertPicture(Fixture("quad.png"));
  EXPECT_TRUE(f.insert.questions.empty());
  EXPECT_NE(f.view.FindItem("Image(1)"), nullptr);
}

// ---- Backgrounds from the Images panel ----

// A double click on a thumbnail with the folded front cover selected: the
// picture comes in as the background of the outside half with the front
// bleed, right behind the part's regions, replacing the earlier one; one
// undo step each.
TEST(InsertBackground, TheOutsideHalfWithTheBleedReplacingTheOldOne) {
  InsertFixture f;
  CSettings& settings = theApp.m_settings;
  // The settings belong to the whole program, so the old bleed is kept here and put back at the
  // end.
  const int savedBleed = settings.m_nOverlapFront;
  settings.m_nOverlapFront = 50;
  CViewThumbnailLabel label(&f.view);
  label.UseViewInsertion();
  CRichChild* cover = f.view.FindItem("Front Cover");
  ASSERT_EQ(cover->m_nFolded, 1);
  const int centre = cover->m_nLeft + cover->m_nWidth / 2;
  // Collects the flagged images across the whole view, so an earlier background left behind would
  // show up as a second name.
  auto backgrounds = [&] {
    std::vector<std::string> names;
    for (CObject* obj : f.view.m_items) {
      auto* it = static_cast<CRichChild*>(obj);
      if (it->m_strKind == "Image" && it->m_nBackground != 0) names.push_back(it->m_strName.str());
    }
    return names;
  };
  for (const char* file : {"quad.jpg", "quad.png"}) {
    SCOPED_TRACE(file);
    // Selected anew in each round, because the insertion leaves the new background as the
    // selection.
    f.view.SelectItem("Front Cover", FALSE);
    const INT_PTR steps = f.view.m_undoSteps.GetSize();
    ASSERT_TRUE(label.SetBackgroundImage(Fixture(file).c_str()));
    EXPECT_EQ(f.view.m_undoSteps.GetSize(), steps + 1);
    CRichChild* item = f.view.GetSelectedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_nBackground, 1);
    // The picture is stretched to fill the area, so its own proportions are not kept.
    EXPECT_EQ(item->m_bAspectRatio, 0);
    // The bleed of 50 goes on the three outer edges but not on the fold, so the background is half
    // the cover plus 50 wide and the cover plus 100 high.
    EXPECT_EQ(item->m_nLeft, centre);
    EXPECT_EQ(item->m_nTop, cover->m_nTop - 50);
    EXPECT_EQ(item->m_nLeft + item->m_nWidth, cover->m_nLeft + cover->m_nWidth + 50);
    EXPECT_EQ(item->m_nTop + item->m_nHeight, cover->m_nTop + cover->m_nHeight + 50);
    EXPECT_EQ(backgrounds(), std::vector<std::string>{item->m_strName.str()});
    // Right after the last region of the front cover.
    INT_PTR lastRegion = -1, at = -1;
    // One pass finds both places. Should the item be missing, at stays -1 and can't equal
    // lastRegion + 1, which is at least 0.
    for (INT_PTR i = 0; i < f.view.m_items.GetSize(); ++i) {
      const CRichChild* it = f.view.GetItem(i);
      if (it->m_strPart == "Front Cover" && (it->m_strKind == "Cover" || it->m_strKind == "Boundary")) lastRegion = i;
      if (it == item) at = i;
    }
    EXPECT_EQ(at, lastRegion + 1);
  }
  EXPECT_NE(f.view.FindItem("Image(2)")->m_pImage, nullptr);
  f.view.OnEditUndo();
  // A single Undo both removes the second background and brings back the first, with its picture
  // loaded and its JPEG bytes in place.
  EXPECT_EQ(backgrounds(), std::vector<std::string>{"Image(1)"});
  ASSERT_NE(f.view.FindItem("Image(1)")->m_pImage, nullptr);
  EXPECT_GT(f.view.FindItem("Image(1)")->m_nJpegSize, 0);
  settings.m_nOverlapFront = savedBleed;
}
