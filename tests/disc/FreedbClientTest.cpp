// The CDDB client against a scripted server on 127.0.0.1.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "CddbTestServer.h"
#include "disc/FreedbClient.h"

namespace {

// Fixed names, so that the request bytes can be pinned.
class TestClient : public CFreedbClient {
 public:
  // In milliseconds. It keeps the cases with a silent server short, but bounds only the wait for
  // more data, not the whole reply.
  TestClient() { m_nTimeout = 400; }
  CString GetUserName() override { return "john_smith"; }
  CString GetHostName() override { return "box"; }
};

// The disc id, the number of tracks, the frame offset of the track and the disc length in seconds.
// The id fits the rest: at 75 frames a second offset 150 is second 2, whose digit sum gives 02;
// 180 - 2 = 178 seconds is 00b2; one track gives 01.
const char kQuery[] = "cddb+query+0200b201+1+150+180";

// Expects text with bare line feeds. Text that already had CR LF would come out with two carriage
// returns.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Read in binary mode, so the bytes reach the server script unchanged. A file that cannot be
// opened gives an empty text, and the checks on the parsed record then fail.
std::string Fixture(const char* name) {
  std::ifstream in(std::string(TEST_DATA_DIR) + "/cddb/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The port varies from run to run, so requests compared byte for byte take it from the server
// object.
CFreedbSite Local(int port) { return CFreedbSite("127.0.0.1", port, "/~cddb/cddb.cgi", ""); }

// A port on which nothing listens.
int ClosedPort() {
  // The probe is given a port and releases it again when it goes out of scope on return.
  CddbTestServer probe({});
  return probe.Port();
}

}  // namespace

TEST(FreedbClient, QueryRequestIsPinnedByteForByte) {
  CddbTestServer server({CddbScriptedReply::Http("202 No match for disc ID 0200b201.\r\n")});
  TestClient client;
  CArray<CFreedbMatch> matches;
  // Zero means that the reply was understood. A disc the server does not know is no error; it just
  // leaves no matches.
  ASSERT_EQ(client.Query(Local(server.Port()), kQuery, matches), 0);
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0],
            "GET /~cddb/cddb.cgi?cmd=cddb+query+0200b201+1+150+180&hello=john_smith+box+MfcCDDB+1.22&proto=5 "
            "HTTP/1.0\r\nHost: 127.0.0.1:" +
                std::to_string(server.Port()) + "\r\n\r\n");
}

// The client's own names: the login name and the machine's name, each with
// every character but ASCII letters and digits made "_", and nothing else
// about the user or the machine, as the server receives them.
TEST(FreedbClient, SendsTheLoginAndMachineNamesAndNothingMore) {
  // The expected names are worked out here from the system calls, not from the client's own
  // functions. "Unknown" stands in when the system gives no name.
  std::string login = "Unknown", machine = "Unknown";
  if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name) login = pw->pw_name;
  // Zeroed, and one byte is held back from the call, so the name is terminated even if it fills
  // the rest.
  char buffer[260] = {};
  if (gethostname(buffer, sizeof buffer - 1) == 0 && buffer[0]) machine = buffer;
  // Goes over pointers so that both strings are changed in place; "my-box.lan" would become
  // "my_box_lan". The test against 127 is needed because isalnum may accept further letters in
  // some locales.
  for (std::string* name : {&login, &machine})
    for (char& c : *name)
      if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127) c = '_';
  CddbTestServer server({CddbScriptedReply::Http("202 No match for disc ID 0200b201.\r\n"),
                         CddbScriptedReply::Http(Crlf(Fixture("record-full.txt")) + ".\r\n")});
  // The plain client, not TestClient, because its own name functions are what is being checked.
  CFreedbClient client;
  client.m_nTimeout = 2000;
  CArray<CFreedbMatch> matches;
  ASSERT_EQ(client.Query(Local(server.Port()), kQuery, matches), 0);
  CFreedbRecord record;
  ASSERT_TRUE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", record));
  // Both requests must end in exactly this text, so anything further about the user or machine
  // would break the comparison.
  const std::string hello = "&hello=" + login + "+" + machine + "+MfcCDDB+1.22&proto=5 HTTP/1.0\r\nHost: 127.0.0.1:" +
                            std::to_string(server.Port()) + "\r\n\r\n";
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0], "GET /~cddb/cddb.cgi?cmd=cddb+query+0200b201+1+150+180" + hello);
  EXPECT_EQ(server.Requests()[1], "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+0c0e0e02" + hello);
}

TEST(FreedbClient, ReadRequestIsPinnedByteForByte) {
  CddbTestServer server({CddbScriptedReply::Http(Crlf(Fixture("record-full.txt")) + ".\r\n")});
  TestClient client;
  CFreedbRecord record;
  ASSERT_TRUE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", record));
  // The disc id is sent as eight lower-case hex digits with its leading zero: 0x0c0e0e02 becomes
  // 0c0e0e02.
  EXPECT_EQ(server.Requests()[0],
            "GET /~cddb/cddb.cgi?cmd=cddb+read+rock+0c0e0e02&hello=john_smith+box+MfcCDDB+1.22&proto=5 "
            "HTTP/1.0\r\nHost: 127.0.0.1:" +
                std::to_string(server.Port()) + "\r\n\r\n");
}

TEST(FreedbClient, HostHeaderLeavesOutTheDefaultPort) {
  // The request text is built without a connection, so the host name is never looked up.
  TestClient client;
  CFreedbSite site("cddb.example", 80, "/~cddb/cddb.cgi", "");
  EXPECT_EQ(client.QueryRequest(site, "cddb+query+1"),
            "GET /~cddb/cddb.cgi?cmd=cddb+query+1&hello=john_smith+box+MfcCDDB+1.22&proto=5 HTTP/1.0\r\n"
            "Host: cddb.example\r\n\r\n");
}

TEST(FreedbClient, NamesAreSentWithOnlyLettersAndDigits) {
  EXPECT_EQ(FreedbSafeName("John Smith"), "John_Smith");
  // One byte above 127 becomes one underscore, like the dot and the hyphen.
  EXPECT_EQ(FreedbSafeName("a.b-c\xE9"), "a_b_c_");
  CFreedbClient client;
  // This uses the real names of the machine running the test, so only the form can be checked: no
  // blank that would split the request line, and the fixed tail.
  CString hello = client.GetHelloCommand();
  EXPECT_EQ(hello.Find(' '), -1);
  EXPECT_NE(hello.Find("+MfcCDDB+1.22&proto=5"), -1);
}

// One scripted reply with what Query must make of it. The number of matches is counted after the
// call, with one entry already in the array beforehand, so a 1 beside a failure means that the
// array was left alone.
struct QueryCase {
  const char* name;
  CddbScriptedReply reply;
  int result;
  int error;  // the last error after the query; 0: not checked
  int matches;
};

class FreedbQuery : public testing::TestWithParam<QueryCase> {};

TEST_P(FreedbQuery, GivesTheResultOfTheReply) {
  const QueryCase& c = GetParam();
  CddbTestServer server({c.reply});
  TestClient client;
  CArray<CFreedbMatch> matches;
  matches.Add(CFreedbMatch());  // emptied when a reply was parsed
  // Cleared so that a code left by an earlier test cannot satisfy the check below.
  NetSetLastError(0);
  EXPECT_EQ(client.Query(Local(server.Port()), kQuery, matches), c.result);
  if (c.error) {
    EXPECT_EQ(NetGetLastError(), c.error);
  }
  EXPECT_EQ(matches.GetSize(), c.matches);
}

// The three lines cover a slash with blanks around it, a bare slash, and no slash at all.
const char kThreeMatches[] =
    "211 Found inexact matches, list follows (until terminating `.')\r\n"
    "rock 7a0b8c09 Artist / Title\r\n"
    "misc 7a0b8c0a Up/Down\r\n"
    "jazz 7a0b8c0b Only A Title\r\n"
    ".\r\n";
const char kOneMatch[] = "200 rock 7a0b8c09 Some Artist / A Long Title Split Across Many Small Pieces\r\n";

// Result 0 is a reply that was understood, 5 one that arrived but made no sense, and 4 one that
// never became complete. With 5 the array is emptied, with 4 it keeps its old entry. The cases in
// bytes send the same replies one byte at a time, so the client must not take a partial status
// line or list for the whole.
INSTANTIATE_TEST_SUITE_P(
    Replies, FreedbQuery,
    testing::Values(
        QueryCase{"OneExactMatch", CddbScriptedReply::Http(kOneMatch), 0, 0, 1},
        QueryCase{"ThreeMatches", CddbScriptedReply::Http(kThreeMatches), 0, 0, 3},
        // No terminator: the status line ends the reply, though the server
        // keeps the connection open.
        QueryCase{"NoMatch", CddbScriptedReply::Http("202 No match for disc ID 0200b201.\r\n", 0, 0, true), 0, 0,
                  0},
        QueryCase{"NoHandshake", CddbScriptedReply::Http("409 No handshake\r\n"), 5, WSAEPROTONOSUPPORT, 0},
        QueryCase{"ServerError", CddbScriptedReply::Http("500 Command syntax error\r\n"), 5, WSAEPROTONOSUPPORT,
                  0},
        QueryCase{"NotCddb",
                  CddbScriptedReply::Text("HTTP/1.0 404 Not Found\r\n\r\n<html><body>Not Found</body></html>"), 5,
                  WSAEPROTONOSUPPORT, 0},
        QueryCase{"NoHeaderEnd", CddbScriptedReply::Text("211 matches\r\nrock 7a0b8c09 A / B\r\n.\r\n"), 5,
                  WSAEPROTONOSUPPORT, 0},
        QueryCase{"MatchesInBytes", CddbScriptedReply::Http(kThreeMatches, 1, 1), 0, 0, 3},
        QueryCase{"ExactMatchInBytes", CddbScriptedReply::Http(kOneMatch, 1, 1), 0, 0, 1},
        QueryCase{"Silence", CddbScriptedReply::Text("", 0, 0, true), 4, WSAETIMEDOUT, 1},
        QueryCase{"ClosedEarly", CddbScriptedReply::Text(""), 4, 0, 1},
        QueryCase{"ClosedInsideMatchList",
                  CddbScriptedReply::Http("211 Found inexact matches\r\nrock 7a0b8c09 Artist / Title\r\n"), 4, 0, 1}),
    [](const testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

TEST(FreedbClient, MatchFieldsComeFromTheReply) {
  // The replies are used in order, one for each query.
  CddbTestServer server({CddbScriptedReply::Http(kThreeMatches), CddbScriptedReply::Http(kOneMatch, 1, 1)});
  TestClient client;
  CArray<CFreedbMatch> matches;
  ASSERT_EQ(client.Query(Local(server.Port()), kQuery, matches), 0);
  ASSERT_EQ(matches.GetSize(), 3);
  EXPECT_EQ(matches[0].m_strCategory, "rock");
  EXPECT_EQ(matches[0].m_dwDiscId, 0x7a0b8c09u);
  EXPECT_EQ(matches[1].m_strArtist, "Up");
  EXPECT_EQ(matches[1].m_strTitle, "Down");
  // Without a slash the whole text is the title, and the artist stays empty.
  EXPECT_EQ(matches[2].m_strArtist, "");
  EXPECT_EQ(matches[2].m_strTitle, "Only A Title");
  // A one-match line that arrives byte by byte is read whole.
  ASSERT_EQ(client.Query(Local(server.Port()), kQuery, matches), 0);
  ASSERT_EQ(matches.GetSize(), 1);
  EXPECT_EQ(matches[0].m_strTitle, "A Long Title Split Across Many Small Pieces");
}

TEST(FreedbClient, TrickleIsCutByTheDeadline) {
  // A byte every 100 ms keeps the idle time-out away, but not the deadline
  // of the whole reply.
  CddbTestServer server({CddbScriptedReply::Http(std::string(30, 'x'), 1, 100)});
  TestClient client;
  // Thirty bytes at 100 ms each take about three seconds, well past this one-second limit, while
  // each gap stays under the 400 ms time-out.
  client.m_nDeadline = 1000;
  CArray<CFreedbMatch> matches;
  EXPECT_EQ(client.Query(Local(server.Port()), kQuery, matches), 4);
  EXPECT_EQ(NetGetLastError(), WSAETIMEDOUT);
}

TEST(FreedbClient, ReplyLargerThanTheCapFails) {
  CddbTestServer server({CddbScriptedReply::Http("211 list\r\n" + std::string(40000, 'y'), 0, 0, true)});
  TestClient client;
  // The reply is over 40000 bytes, so it must fail at this limit. The buffer is expected to stop
  // at exactly 16384, not one step beyond it.
  client.m_nMaxReply = 16384;
  CArray<CFreedbMatch> matches;
  EXPECT_EQ(client.Query(Local(server.Port()), kQuery, matches), 4);
  EXPECT_EQ(client.m_nBufferSize, 16384);
}

TEST(FreedbClient, UnresolvableNameIsTriedTwice) {
  int lookups = 0;
  // Replaces the lookup for the whole program, so no real name server is asked and the calls can
  // be counted.
  HostResolver old = SetHostResolver([&](const char*, DWORD&) {
    ++lookups;
    return FALSE;
  });
  TestClient client;
  CArray<CFreedbMatch> matches;
  EXPECT_EQ(client.Query(CFreedbSite("no.such.host", 80, "/~cddb/cddb.cgi", ""), kQuery, matches), 2);
  EXPECT_EQ(NetGetLastError(), WSAEINVAL);
  EXPECT_EQ(lookups, 2);
  // The old resolver has to come back before "lookups" goes out of scope, since the replacement
  // refers to it. The checks above are EXPECTs, which do not leave the function early and skip
  // this.
  SetHostResolver(old);
}

TEST(FreedbClient, RefusedConnectionIsTriedTwice) {
  TestClient client;
  CArray<CFreedbMatch> matches;
  // The result is 2, the same as for a name that cannot be resolved; the last error tells the two
  // apart.
  EXPECT_EQ(client.Query(Local(ClosedPort()), kQuery, matches), 2);
  EXPECT_EQ(NetGetLastError(), WSAECONNREFUSED);
  CFreedbRecord record;
  EXPECT_FALSE(client.ReadRecord(Local(ClosedPort()), 1, "rock", record));
}

TEST(FreedbClient, AbortEndsAWaitAtOnce) {
  CddbTestServer server({CddbScriptedReply::Text("", 0, 0, true)});
  CNetAbort abort;
  TestClient client;
  // Far longer than the limit checked below, so only the abort can end the wait in time.
  client.m_nTimeout = 20000;
  client.SetAbort(&abort);
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    abort.Abort();
  });
  auto start = std::chrono::steady_clock::now();
  CArray<CFreedbMatch> matches;
  EXPECT_EQ(client.Query(Local(server.Port()), kQuery, matches), 4);
  EXPECT_EQ(NetGetLastError(), WSAEINTR);
  // Well before the 20-second time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // A thread still joinable when it is destroyed ends the program, and this one also uses the
  // local abort object.
  canceller.join();
}

TEST(FreedbClient, ReadsARecord) {
  // Pieces of seven bytes cut through lines and line ends, so the record has to be put together
  // before it is parsed.
  CddbTestServer server({CddbScriptedReply::Http(Crlf(Fixture("record-full.txt")) + ".\r\n", 7, 1)});
  TestClient client;
  CFreedbRecord record;
  ASSERT_TRUE(client.ReadRecord(Local(server.Port()), 0x12345678, "rock", record));
  // The fixture carries the id 0c0e0e02, and the requested one replaces it in the record.
  EXPECT_EQ(record.m_dwDiscId, 0x12345678u);  // the requested id
  EXPECT_EQ(record.m_strArtist, "Some Artist");
  EXPECT_EQ(record.m_strTitle, "PartOne");
  ASSERT_EQ(record.m_arTrackTitles.GetSize(), 2);
  EXPECT_EQ(record.m_arTrackTitles[1], "Second \\n not a break");
  EXPECT_EQ(record.m_nYear, 1999);
}

TEST(FreedbClient, LargeRecordGrowsTheBufferByChunks) {
  std::string record = Crlf(Fixture("record-full.txt"));
  std::string extra;
  // Comment lines add length without adding fields, so the parsed record must come out with the
  // same two titles.
  for (int i = 0; extra.size() + record.size() < 9000; ++i) extra += "# filler comment line " + std::to_string(i) + "\r\n";
  record.insert(record.find("#\r\n"), extra);
  std::string body = record + ".\r\n";
  // The header is written out here because the size checks need the length of the whole reply,
  // header included.
  std::string reply = "HTTP/1.0 200 OK\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n" + body;
  // The two limits pin the buffer size expected below. The reply is too long for two steps of 4096
  // bytes and fits into three, 3 * 4096 = 12288, with a byte to spare.
  ASSERT_GT(reply.size(), 8191u);
  ASSERT_LT(reply.size(), 12287u);
  CddbTestServer server({CddbScriptedReply::Text(reply)});
  TestClient client;
  CFreedbRecord parsed;
  ASSERT_TRUE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", parsed));
  EXPECT_EQ(client.m_nBufferSize, 12288);
  EXPECT_EQ(parsed.m_arTrackTitles.GetSize(), 2);
}

TEST(FreedbClient, RecordReadFailures) {
  // The three replies serve the three reads in turn: a status that is not a record, no answer at
  // all, and a record without its signature and header comments.
  CddbTestServer server({CddbScriptedReply::Http("401 rock 0c0e0e02 No such CD entry in database.\r\n"),
                         CddbScriptedReply::Text("", 0, 0, true),
                         CddbScriptedReply::Http("210 rock 0c0e0e02\r\nDTITLE=A / B\r\n.\r\n")});
  TestClient client;
  CFreedbRecord record;
  EXPECT_FALSE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", record));
  EXPECT_EQ(NetGetLastError(), WSAEPROTONOSUPPORT);
  EXPECT_FALSE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", record));  // silence
  // A silent server leaves this code after ReadRecord, whereas Query leaves WSAETIMEDOUT.
  EXPECT_EQ(NetGetLastError(), WSAEPROTONOSUPPORT);
  EXPECT_FALSE(client.ReadRecord(Local(server.Port()), 0x0c0e0e02, "rock", record));  // not valid
  EXPECT_EQ(NetGetLastError(), WSAEPROTONOSUPPORT);
}

TEST(FreedbClient, Utf8RepliesAtLevelSixBecomeWindows1252) {
  std::string record = Crlf(Fixture("record-full.txt"));
  // The 11 is the length of "Some Artist". The new name holds a two-byte letter, the three-byte
  // euro sign and a Chinese character.
  record.replace(record.find("Some Artist"), 11, "Tr\xC3\xB6ll \xE2\x82\xAC \xE4\xB8\x80");
  CddbTestServer server({CddbScriptedReply::Http(record + ".\r\n"), CddbScriptedReply::Http(record + ".\r\n")});
  TestClient client;
  client.m_nProtocol = 6;
  CFreedbRecord parsed;
  ASSERT_TRUE(client.ReadRecord(Local(server.Port()), 1, "rock", parsed));
  // C3 B6 becomes the single byte F6 and E2 82 AC becomes 80. The last character has no place in
  // Windows-1252 and turns into a question mark.
  EXPECT_EQ(parsed.m_strArtist, "Tr\xF6ll \x80 ?");
  EXPECT_NE(server.Requests()[0].find("&proto=6 "), std::string::npos);
  // At level 5 the bytes stay as the server sent them.
  TestClient level5;
  CFreedbRecord raw;
  ASSERT_TRUE(level5.ReadRecord(Local(server.Port()), 1, "rock", raw));
  // The first three bytes are "T", "r" and the first half of the two-byte letter, so nothing was
  // converted.
  EXPECT_EQ(raw.m_strArtist.Left(3), "Tr\xC3");
}
