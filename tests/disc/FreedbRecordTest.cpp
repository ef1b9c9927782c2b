// Query lines, xmcd records and the "FreedbOptions" string.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "disc/FreedbClient.h"
#include "disc/FreedbMatch.h"
#include "disc/FreedbRecord.h"
#include "disc/FreedbSite.h"

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/cddb/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A minimal valid record with the given lines added after its DTITLE.
std::string Record(const std::string& extra, const char* submitted = "# Submitted via: tool 1.0\n") {
  // The text begins with the status line, as a server sends it. The "Submitted via" line is a
  // parameter so that a test can drop or shorten it, and the lines in "extra" need their own line
  // feeds.
  return std::string("210 rock 0200b201\n# xmcd\n# Track frame offsets:\n# 150\n# Disc length: 180 seconds\n") +
         submitted + "DISCID=0200b201\nDTITLE=Artist / Title\n" + extra;
}

}  // namespace

TEST(FreedbMatch, ParsesQueryLines) {
  // The id is hex in either case, so "12" gives 0x12, which is 18. Runs of blanks and tabs
  // separate the fields and are trimmed from the names. A line needs some text after the id, and a
  // line break ends it, so "Next" on the following line does not count as a title.
  struct Case {
    const char* line;
    BOOL ok;
    const char* category;
    DWORD id;
    const char* artist;
    const char* title;
  } cases[] = {
      {"rock 7a0b8c09 Artist / Title", TRUE, "rock", 0x7a0b8c09, "Artist", "Title"},
      {"misc 00000001 Up/Down", TRUE, "misc", 1, "Up", "Down"},
      {"jazz  7A0B8C09   Just a title\r\n", TRUE, "jazz", 0x7a0b8c09, "", "Just a title"},
      {"folk 12 \tTabbed\t/\tName\t", TRUE, "folk", 0x12, "Tabbed", "Name"},
      {"rock", FALSE, "", 0, "", ""},
      {"rock 7a0b8c09", FALSE, "", 0, "", ""},
      {"rock 7a0b8c09 ", FALSE, "", 0, "", ""},
      {"rock 7a0b8c09 \r\nNext", FALSE, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CFreedbMatch match;
    ASSERT_EQ(match.Parse(c.line), c.ok);
    // The fields are compared only after a successful parse; nothing is asked of them otherwise.
    if (!c.ok) continue;
    EXPECT_EQ(match.m_strCategory, c.category);
    EXPECT_EQ(match.m_dwDiscId, c.id);
    EXPECT_EQ(match.m_strArtist, c.artist);
    EXPECT_EQ(match.m_strTitle, c.title);
  }
}

TEST(FreedbMatch, QueryRepliesByStatus) {
  CArray<CFreedbMatch> matches;
  // The blank line and the one that cannot be parsed are passed over without failing the reply,
  // which leaves two matches. The list also needs no closing dot at this level.
  EXPECT_TRUE(CFreedbClient::ParseQueryResponse("211 list\nrock 1 A / B\n\nnotamatch\nmisc 2 C\n", matches));
  EXPECT_EQ(matches.GetSize(), 2);
  EXPECT_TRUE(CFreedbClient::ParseQueryResponse("200 rock 1 A / B", matches));
  // Each parse replaces the contents of the array: two matches, then one, then none.
  EXPECT_EQ(matches.GetSize(), 1);
  EXPECT_TRUE(CFreedbClient::ParseQueryResponse("202 none", matches));
  EXPECT_EQ(matches.GetSize(), 0);
  // A match line that cannot be read, a status cut short, a status that is not accepted, text
  // without a status, and nothing at all. With status 200 the single match must parse, while a bad
  // line in a 211 list is merely skipped.
  for (const char* body : {"200 r", "20", "403 Database entry is corrupt", "<html>", ""}) {
    SCOPED_TRACE(body);
    NetSetLastError(0);
    EXPECT_FALSE(CFreedbClient::ParseQueryResponse(body, matches));
    EXPECT_EQ(NetGetLastError(), WSAEPROTONOSUPPORT);
  }
}

TEST(FreedbRecord, ReadsEveryField) {
  CFreedbRecord record;
  // The fixture goes in as read from disk, while the client tests pass it through Crlf first, so
  // the parser has to cope with both forms.
  ASSERT_TRUE(record.ParseXmcd(Fixture("record-full.txt")));
  ASSERT_EQ(record.m_arFrameOffsets.GetSize(), 2);
  EXPECT_EQ(record.m_arFrameOffsets[0], 150);  // tab-indented
  EXPECT_EQ(record.m_arFrameOffsets[1], 14270);
  EXPECT_EQ(record.m_nDiscLength, 3600);
  EXPECT_EQ(record.m_nRevision, 3);
  // The words after "Submitted via:" land in three slots. The third is optional, as the minimal
  // record of the other tests has only two.
  EXPECT_EQ(record.m_strSubmitted[0], "testtool");
  EXPECT_EQ(record.m_strSubmitted[1], "1.0");
  EXPECT_EQ(record.m_strSubmitted[2], "beta");
  EXPECT_EQ(record.m_dwDiscId, 0x0c0e0e02u);
  EXPECT_EQ(record.m_strArtist, "Some Artist");
  EXPECT_EQ(record.m_strTitle, "PartOne");
  ASSERT_EQ(record.m_arTrackTitles.GetSize(), 2);
  EXPECT_EQ(record.m_arTrackTitles[0], "First Song");
  EXPECT_EQ(record.m_arTrackTitles[1], "Second \\n not a break");  // an escaped backslash, then n
  // Here the escapes were single ones, so they became a real line break and a real tab, unlike the
  // doubled backslash in the track title above.
  EXPECT_EQ(record.m_strExtData, "Line one\nLine two\tTabbed");
  ASSERT_EQ(record.m_arExtTrackData.GetSize(), 2);
  EXPECT_EQ(record.m_arExtTrackData[1], "Extra for two");
  ASSERT_EQ(record.m_arPlayOrder.GetSize(), 2);  // the trailing comma adds nothing
  EXPECT_EQ(record.m_arPlayOrder[1], 2);
  EXPECT_EQ(record.m_nYear, 1999);
  EXPECT_EQ(record.m_strGenre, "Rock");

  // Made before the Reset, to show below that clearing the original leaves the copy's contents in
  // place.
  CFreedbRecord copy(record);
  EXPECT_EQ(copy.m_arTrackTitles[0], "First Song");
  record.Reset();
  EXPECT_EQ(record.m_arTrackTitles.GetSize(), 0);
  EXPECT_EQ(record.m_nYear, 0);
  EXPECT_EQ(record.m_strSubmitted[2], "");
  EXPECT_EQ(copy.m_strGenre, "Rock");
}

TEST(FreedbRecord, ValidityRules) {
  // One title with its matching extended-data line. The two counts belong together, as the case
  // with ten titles and nine EXTT lines is refused.
  std::string titles = "TTITLE0=a\nEXTT0=\n";
  // Apart from the status and empty cases, each refused body lacks one required thing. The
  // written-out ones have no track lines, but that is not what fails them: a record without tracks
  // is parsed successfully in ContinuedFieldsAndTitleSplit.
  struct Case {
    const char* name;
    std::string body;
    BOOL ok;
  } cases[] = {
      {"minimal", Record(titles), TRUE},
      {"no submitted via", Record(titles, ""), FALSE},
      {"one word of submitted via", Record(titles, "# Submitted via: tool\n"), FALSE},
      {"more titles than extended data",
       Record("TTITLE0=a\nTTITLE1=b\nTTITLE2=c\nTTITLE3=d\nTTITLE4=e\nTTITLE5=f\nTTITLE6=g\nTTITLE7=h\nTTITLE8=i\n"
              "TTITLE9=j\nEXTT0=\nEXTT1=\nEXTT2=\nEXTT3=\nEXTT4=\nEXTT5=\nEXTT6=\nEXTT7=\nEXTT8=\n"),
       FALSE},
      {"status 401", "401 rock 0200b201 No such CD entry in database.\n", FALSE},
      {"status line only", "210 rock 0200b201", FALSE},
      {"no signature", "210 x\n# Track frame offsets:\n# 150\n# Disc length: 1\n# Submitted via: a b\nDISCID=00000001\n"
                       "DTITLE=a\n",
       FALSE},
      {"no frame offset", "210 x\n# xmcd\n# Track frame offsets:\n# Disc length: 1\n# Submitted via: a b\n"
                          "DISCID=00000001\nDTITLE=a\n",
       FALSE},
      {"short DISCID", "210 x\n# xmcd\n# Track frame offsets:\n# 150\n# Disc length: 1\n# Submitted via: a b\n"
                       "DISCID=0001\nDTITLE=a\n",
       FALSE},
      {"no DTITLE", "210 x\n# xmcd\n# Track frame offsets:\n# 150\n# Disc length: 1\n# Submitted via: a b\n"
                    "DISCID=00000001\n",
       FALSE},
      {"empty", "", FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFreedbRecord record;
    // Cleared for each case, so the code found after a failure was set by that very parse.
    NetSetLastError(0);
    EXPECT_EQ(CFreedbClient::ParseXmcdRecord(c.body, record), c.ok);
    if (!c.ok) {
      EXPECT_EQ(NetGetLastError(), WSAEPROTONOSUPPORT);
    }
  }
}

TEST(FreedbRecord, HostileTrackIndexesNeitherShrinkNorAllocate) {
  CFreedbRecord record;
  // The highest index comes first, so the array has three entries at once and the later TTITLE0
  // must not cut it back to one. The huge indexes are dropped instead of making room for them.
  // 4294967296 is 2 to the power 32, which would turn into index 0 if squeezed into 32 bits.
  ASSERT_TRUE(record.ParseXmcd(Record("TTITLE2=c\nTTITLE0=a\nTTITLE1=b\nTTITLE4000000000=huge\nTTITLE99999=x\n"
                                      "EXTT2=\nEXTT0=\nEXTT4294967296=\n")));
  ASSERT_EQ(record.m_arTrackTitles.GetSize(), 3);
  EXPECT_EQ(record.m_arTrackTitles[0], "a");
  EXPECT_EQ(record.m_arTrackTitles[2], "c");
  EXPECT_EQ(record.m_arExtTrackData.GetSize(), 3);
}

TEST(FreedbRecord, ContinuedFieldsAndTitleSplit) {
  CFreedbRecord record;
  // A key that appears again continues its value, joined with nothing in between. The blank at the
  // end of "Long " and the one before "Rock" must therefore survive, or the words would run
  // together.
  ASSERT_TRUE(record.ParseXmcd(Record("TTITLE0=Long \nTTITLE0=Title\nEXTT0=\nDGENRE=Prog\nDGENRE= Rock\n")));
  EXPECT_EQ(record.m_arTrackTitles[0], "Long Title");
  EXPECT_EQ(record.m_strGenre, "Prog Rock");
  CFreedbRecord noSplit;
  std::string body = Record("");
  // The 14 is the length of "Artist / Title". In a record only a slash with blanks around it
  // splits the line; otherwise artist and title both take the whole text. A query line differs: it
  // splits at a bare slash too, and without one leaves the artist empty.
  body.replace(body.find("Artist / Title"), 14, "Artist/Title");
  ASSERT_TRUE(noSplit.ParseXmcd(body));
  EXPECT_EQ(noSplit.m_strArtist, "Artist/Title");
  EXPECT_EQ(noSplit.m_strTitle, "Artist/Title");
}

TEST(FreedbRecord, UnescapesInOnePass) {
  EXPECT_EQ(UnescapeXmcdValue("a\\nb\\tc\\\\d"), "a\nb\tc\\d");
  // An escaped backslash followed by a plain "n". Decoding the backslashes first and the line
  // breaks in a second pass would wrongly make a line break of it.
  EXPECT_EQ(UnescapeXmcdValue("\\\\n"), "\\n");
  EXPECT_EQ(UnescapeXmcdValue("\\\\\\n"), "\\\n");
  // An unknown escape and a lone backslash at the end are kept as they are.
  EXPECT_EQ(UnescapeXmcdValue("\\x\\"), "\\x\\");
}

TEST(FreedbRecord, PlayOrder) {
  CFreedbRecord record;
  // The two lines join to "1,3,2". Parsing each line by itself would have to deal with the second
  // one's leading comma.
  ASSERT_TRUE(record.ParseXmcd(Record("PLAYORDER=1,3\nPLAYORDER=,2\n")));
  ASSERT_EQ(record.m_arPlayOrder.GetSize(), 3);
  EXPECT_EQ(record.m_arPlayOrder[0], 1);
  EXPECT_EQ(record.m_arPlayOrder[1], 3);
  EXPECT_EQ(record.m_arPlayOrder[2], 2);
}

TEST(FreedbSite, OptionsString) {
  CFreedbSite site;
  EXPECT_EQ(site.m_nPort, 80);
  EXPECT_EQ(site.m_strPath, "/~cddb/cddb.cgi");

  CStringArray extra;
  ReadFreedbOptions("", site, extra);
  EXPECT_EQ(site.m_strHost, kFreedbDefaultHost);
  EXPECT_EQ(site.m_nPort, 80);
  EXPECT_EQ(site.m_strPath, "/~cddb/cddb.cgi");
  EXPECT_EQ(site.m_strDescription, "Random freedb server");
  EXPECT_EQ(extra.GetSize(), 4);
  // Reading and writing are inverse here: the fields just read give the default string again.
  EXPECT_EQ(WriteFreedbOptions(site, extra), FreedbDefaultOptions());

  // The fields are host, port, path, description, a number and four more texts, each closed by a
  // back quote.
  ReadFreedbOptions("cddb.example`8880`/cgi`Mine`7`a`b`c`d`", site, extra);
  EXPECT_EQ(site.m_strHost, "cddb.example");
  EXPECT_EQ(site.m_nPort, 8880);
  EXPECT_EQ(extra[3], "d");
  // The fifth field is not carried along: 7 was read, but 0 is written. The other fields come back
  // unchanged.
  EXPECT_EQ(WriteFreedbOptions(site, extra), "cddb.example`8880`/cgi`Mine`0`a`b`c`d`");

  // Missing fields read as empty.
  ReadFreedbOptions("host`81`", site, extra);
  EXPECT_EQ(site.m_strHost, "host");
  EXPECT_EQ(site.m_nPort, 81);
  // The call before had left "/cgi" here, so a missing field clears the old value and does not
  // bring back the default path.
  EXPECT_EQ(site.m_strPath, "");
  EXPECT_EQ(extra[0], "");

  CArray<CFreedbSite> sites;
  // One entry stands in the array beforehand, to show that the built-in sites are appended: 1 + 4
  // = 5. The loop below starts at index 1 to pass over it.
  sites.Add(CFreedbSite());
  AddBuiltInFreedbSites(sites);
  ASSERT_EQ(sites.GetSize(), 5);
  EXPECT_EQ(sites[1].m_strHost, kFreedbDefaultHost);
  for (INT_PTR i = 1; i < 5; ++i) {
    EXPECT_EQ(sites[i].m_nPort, 80);
    EXPECT_EQ(sites[i].m_strPath, "/~cddb/cddb.cgi");
    EXPECT_EQ(sites[i].m_strDescription, "");
  }
}
