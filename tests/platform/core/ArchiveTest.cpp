/*
 * Pins down the byte format of CArchive and how it behaves on damaged input. The tests build
 * expected or hostile streams from small byte helpers, write through Store, read through Load and
 * compare bytes, values or the cause of the exception. Two serializable classes supply the
 * objects, whose classes and instances share one index table within a stream. The global
 * allocation functions are replaced for the whole program, so that one test can measure the
 * largest block requested while a bad stream is read.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "platform/Core.h"

// The largest single allocation since the last reset: hostile streams must
// fail before they allocate what their counts promise.
static std::atomic<std::size_t> g_largestAllocation{0};

// Raises the recorded maximum without a lock. When another thread changes the value first,
// compare_exchange_weak loads the new one into seen, and the loop ends once that is at least size.
// A request for 0 bytes becomes 1, because malloc(0) may return null, which the throwing forms of
// new would take for a failure.
static void* CountedAlloc(std::size_t size) noexcept {
  std::size_t seen = g_largestAllocation.load();
  while (size > seen && !g_largestAllocation.compare_exchange_weak(seen, size)) {
  }
  return std::malloc(size ? size : 1);
}

// Every plain form is replaced, so that each allocation meets its own release.
void* operator new(std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = CountedAlloc(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The size is not needed, as free finds the block by its address alone; the sized forms exist so
// that they too end in free.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<BYTE>;

// Two record classes of the test's own, each with one 32-bit field.
class CTestRecord : public CObject {
  DECLARE_SERIAL(CTestRecord)
 public:
  // The only field that is stored, so a record's data takes 4 bytes in the stream.
  LONG m_nValue = 0;
  UINT m_nSchemaSeen = 0;
  UINT m_nSchemaAgain = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_nValue;
    } else {
      // The schema is asked for twice on purpose: the first call gives the one from the stream,
      // the second must give -1. Storing leaves both fields at 0.
      m_nSchemaSeen = ar.GetObjectSchema();
      m_nSchemaAgain = ar.GetObjectSchema();
      ar >> m_nValue;
    }
  }
};
// VERSIONABLE_SCHEMA lets records stored under another number, such as 300, be read; Serialize
// then sees that number instead of 420.
IMPLEMENT_SERIAL(CTestRecord, CObject, VERSIONABLE_SCHEMA | 420)

class CTestOther : public CObject {
  DECLARE_SERIAL(CTestOther)
 public:
  void Serialize(CArchive& ar) override {
    // The fixed 7 makes this object's data recognizable as a single byte in an expected stream.
    BYTE b = 7;
    if (ar.IsStoring()) ar << b; else ar >> b;
  }
};
IMPLEMENT_SERIAL(CTestOther, CObject, VERSIONABLE_SCHEMA | 440)

template <class Fn>
Bytes Store(Fn&& write) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  write(ar);
  // The archive buffers what it is given, so it has to be closed before the file's bytes are
  // taken.
  ar.Close();
  return file.Data();
}

// Runs read on an archive over the given bytes. An exception from read passes through to the
// caller, which the tests for bad streams depend on.
template <class Fn>
void Load(const Bytes& bytes, Fn&& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Low byte first: 0x3456 becomes 56 34. Dword builds on this with the low word first, so
// 0x00012345 becomes 45 23 01 00.
Bytes Word(WORD w) { return {static_cast<BYTE>(w), static_cast<BYTE>(w >> 8)}; }
Bytes Dword(DWORD d) { return Concat({Word(static_cast<WORD>(d)), Word(static_cast<WORD>(d >> 16))}); }
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// What follows the tag 0xFFFF for a class seen for the first time: schema, name length and the
// name without a terminator. For CTestRecord that is 420, 11 and 11 characters.
Bytes ClassDescriptor(WORD schema, const std::string& name) {
  return Concat({Word(schema), Word(static_cast<WORD>(name.size())), Text(name)});
}

}  // namespace

// Lengths up to 254 take one byte. From 255 on, 0xFF announces a word, and from 65534 on, 0xFF
// 0xFFFF announces a DWORD. 65534 itself cannot use the word form, because 0xFFFE in that place
// marks a 16-bit string. 70000 is 0x11170, hence 70 11 01 00.
TEST(CArchive, CountedStringPrefixes) {
  struct Case {
    int length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},
      {254, {0xFE}},
      {255, {0xFF, 0xFF, 0x00}},
      {65533, {0xFF, 0xFD, 0xFF}},
      {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
      {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    CString s(std::string(static_cast<std::size_t>(c.length), 'x'));
    Bytes out = Store([&](CArchive& ar) { ar << s; });
    // This has to be a fatal check, as the next line takes iterators up to the prefix size and
    // would run past a shorter result.
    ASSERT_EQ(out.size(), c.prefix.size() + static_cast<std::size_t>(c.length)) << c.length;
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    CString back;
    Load(out, [&](CArchive& ar) { ar >> back; });
    EXPECT_EQ(back, s) << c.length;
  }
}

TEST(CArchive, SixteenBitStringsAreConverted) {
  // 0xFF 0xFFFE announces 16-bit characters: "A", "é", "€", a CJK character.
  Bytes in = Concat({{0xFF}, Word(0xFFFE), {0x04}, Word('A'), Word(0xE9), Word(0x20AC), Word(0x4E2D)});
  CString s;
  Load(in, [&](CArchive& ar) { ar >> s; });
  // The characters end up as in Windows-1252: é stays 0xE9, € becomes 0x80, and the CJK character,
  // which has no place there, becomes a question mark.
  EXPECT_EQ(s, "A\xE9\x80?");
  // The long form of the second prefix.
  std::u16string wide(300, u'z');
  // The length after the marker is encoded like any other, so 300 needs 0xFF and a word. It counts
  // characters, not bytes: 600 bytes follow.
  Bytes longIn = Concat({{0xFF}, Word(0xFFFE), {0xFF}, Word(300)});
  for (char16_t c : wide) longIn = Concat({longIn, Word(c)});
  Load(longIn, [&](CArchive& ar) { ar >> s; });
  EXPECT_EQ(s, CString(std::string(300, 'z')));
}

TEST(CArchive, NumbersAreLittleEndian) {
  Bytes out = Store([](CArchive& ar) {
    ar << static_cast<BYTE>(0x12) << static_cast<WORD>(0x3456) << static_cast<LONG>(-2) << static_cast<DWORD>(0x01020304);
  });
  EXPECT_EQ(out, (Bytes{0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01}));
  LONG l;
  DWORD d;
  BYTE b;
  WORD w;
  Load(out, [&](CArchive& ar) { ar >> b >> w >> l >> d; });
  EXPECT_EQ(l, -2);
  EXPECT_EQ(d, 0x01020304u);
}

// A count below 0xFFFF is a plain word. 0xFFFF is the escape for a DWORD, so the count 0xFFFF
// itself needs the long form.
TEST(CArchive, Counts) {
  struct Case {
    DWORD count;
    Bytes bytes;
  } cases[] = {
      {0, {0x00, 0x00}},
      {0xFFFE, {0xFE, 0xFF}},
      {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
      {0x12345, {0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteCount(c.count); }), c.bytes) << c.count;
    Bytes padded = c.bytes;
    // ReadCount holds the count against the bytes that are left, so a bare prefix would be
    // refused. One byte for each element matches the argument 1 below.
    padded.resize(padded.size() + c.count, 0);  // room for the elements
    DWORD_PTR back = 0;
    Load(padded, [&](CArchive& ar) { back = ar.ReadCount(1); });
    EXPECT_EQ(back, c.count);
  }
}

// The line end is not part of the returned line, a last line without one still counts, and a final
// line end adds no empty line. In "ab\rcd" the c after the CR is kept and closes the line, which
// leaves d for the next.
TEST(CArchive, ReadStringLineEnds) {
  struct Case {
    std::string stream;
    std::vector<std::string> lines;
  } cases[] = {
      {"1\n2048\nrest", {"1", "2048", "rest"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"ab\rcd", {"abc", "d"}},  // after a lone CR the next byte ends the line
      {"\n\n", {"", ""}},
      {"last", {"last"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    Load(Text(c.stream), [&](CArchive& ar) {
      CString line;
      while (ar.ReadString(line)) got.push_back(line.GetString());
    });
    EXPECT_EQ(got, c.lines) << c.stream;
  }
  EXPECT_EQ(Store([](CArchive& ar) { ar.WriteString("5\n"); }), Text("5\n"));
}

// Classes and objects draw their numbers from one sequence that starts at 1, while a null pointer
// is written as 0 and takes no number. 0xFFFF introduces a new class, 0x8000 plus an index names a
// known class and is followed by a new object, and a plain index refers back to an object. So b is
// 0x8001 with its data, and the second a is just 0x0002.
TEST(CArchive, ObjectTagsAndTheSharedIndexTable) {
  CTestRecord a, b, c;
  CTestOther other;
  CObArray array;
  array.Add(&a);
  array.Add(&other);
  array.Add(&b);
  array.Add(nullptr);
  Bytes out = Store([&](CArchive& ar) {
    array.Serialize(ar, nullptr);
    ar.WriteObject(&c);
    ar.WriteObject(&a);  // already written: a back-reference
  });
  // CTestRecord: class 1, object 2; CTestOther: class 3, object 4; b is object 5.
  Bytes expected = Concat({Word(4), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(0),
                           Word(0xFFFF), ClassDescriptor(440, "CTestOther"), {7},
                           Word(0x8001), Dword(0), Word(0x0000),
                           Word(0x8001), Dword(0), Word(0x0002)});
  EXPECT_EQ(out, expected);
  EXPECT_EQ(Store([](CArchive& ar) { CObArray empty; empty.Serialize(ar, nullptr); }), Word(0));
}

// The class takes index 1, so records[i] gets index i + 2. records[0x4000] is 0x4002 and fits in a
// word; records[0x8000] is 0x8002 and needs the escape 0x7FFF followed by a DWORD.
TEST(CArchive, BigTagsPastTheSmallRange) {
  // With 0x7FFF classes and objects before it, a record needs the long forms.
  std::vector<CTestRecord> records(0x8001);
  CObArray array;
  for (auto& r : records) array.Add(&r);
  Bytes out = Store([&](CArchive& ar) {
    array.Serialize(ar, nullptr);
    ar.WriteObject(&records[0x4000]);  // object index 0x4001 + 1: a small back-reference
    ar.WriteObject(&records[0x8000]);  // index 0x8002: a big back-reference
  });
  // The last element's tag: class 1 is small, so still 0x8001.
  Bytes tail(out.end() - 2 - 6, out.end());
  // The 2 and 6 bytes cut off above are exactly these two back-references, the short and the long
  // one.
  EXPECT_EQ(tail, Concat({Word(0x4002), Word(0x7FFF), Dword(0x8002)}));

  CObArray loaded;
  Load(out, [&](CArchive& ar) {
    loaded.Serialize(ar, RUNTIME_CLASS(CTestRecord));
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CTestRecord)), CArchiveException);  // owned by the array
  });
  EXPECT_EQ(loaded.GetSize(), 0x8001);
  // CObArray does not free its elements, as the arrays of local objects in these tests show, so
  // whoever loads one has to delete them.
  for (CObject* o : loaded) delete o;

  // A class index past 0x7FFF is written with bit 31 set in a DWORD.
  Bytes bigClass = Concat({Word(0x7FFF), Dword(0x80000001u)});
  // The long form carries the small index 1 here: 0x80000001 is bit 31 plus class 1. This tests
  // the reader's long branch without first filling the table with 32767 entries.
  Bytes stream = Concat({Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(5), bigClass, Dword(6)});
  Load(stream, [&](CArchive& ar) {
    std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CTestRecord), true));
    std::unique_ptr<CObject> second(ar.ReadObject(RUNTIME_CLASS(CTestRecord), true));
    EXPECT_EQ(static_cast<CTestRecord*>(second.get())->m_nValue, 6);
  });
}

TEST(CArchive, RoundTripKeepsObjectsAndSchemas) {
  CTestRecord a, b;
  a.m_nValue = 11;
  b.m_nValue = -3;
  CObArray array;
  array.Add(&a);
  array.Add(&b);
  Bytes out = Store([&](CArchive& ar) { array.Serialize(ar, nullptr); });
  CObArray loaded;
  Load(out, [&](CArchive& ar) { loaded.Serialize(ar, RUNTIME_CLASS(CTestRecord)); });
  ASSERT_EQ(loaded.GetSize(), 2);
  auto* la = static_cast<CTestRecord*>(loaded[0]);
  EXPECT_EQ(la->m_nValue, 11);
  EXPECT_EQ(la->m_nSchemaSeen, 420u);
  EXPECT_EQ(la->m_nSchemaAgain, static_cast<UINT>(-1));  // once, then -1
  EXPECT_EQ(static_cast<CTestRecord*>(loaded[1])->m_nValue, -3);
  for (CObject* o : loaded) delete o;
}

// The schema stands only in the class descriptor. The second record comes with the tag 0x8001 and
// no schema, so the reader has to remember 300 for that class.
TEST(CArchive, StoredSchemaThatDiffersHoldsForTheWholeStream) {
  Bytes in = Concat({Word(2), Word(0xFFFF), ClassDescriptor(300, "CTestRecord"), Dword(1), Word(0x8001), Dword(2)});
  CObArray loaded;
  Load(in, [&](CArchive& ar) { loaded.Serialize(ar, RUNTIME_CLASS(CTestRecord)); });
  ASSERT_EQ(loaded.GetSize(), 2);
  EXPECT_EQ(static_cast<CTestRecord*>(loaded[0])->m_nSchemaSeen, 300u);
  EXPECT_EQ(static_cast<CTestRecord*>(loaded[1])->m_nSchemaSeen, 300u);
  for (CObject* o : loaded) delete o;
}

// The first word of each stream is the array's count. After one good record the table holds the
// class as 1 and the object as 2, so 0x0001 used as an object, 0x8002 used as a class and a second
// 0x0002 all have to fail. A class name that is cut off counts as badClass, while cut-off record
// data counts as endOfFile.
TEST(CArchive, BadStreamsFail) {
  struct Case {
    const char* name;
    Bytes stream;
    CArchiveException::Cause cause;
  } cases[] = {
      {"unknown class", Concat({Word(1), Word(0xFFFF), ClassDescriptor(420, "CNoSuchRecord")}),
       CArchiveException::badClass},
      {"name of 64 bytes", Concat({Word(1), Word(0xFFFF), ClassDescriptor(420, std::string(64, 'C'))}),
       CArchiveException::badClass},
      {"class not accepted", Concat({Word(1), Word(0xFFFF), ClassDescriptor(440, "CTestOther"), {7}}),
       CArchiveException::badClass},
      {"object index not yet assigned", Concat({Word(1), Word(0x0005)}), CArchiveException::badIndex},
      {"class index 0", Concat({Word(1), Word(0x8000)}), CArchiveException::badIndex},
      {"class index not yet assigned", Concat({Word(1), Word(0x8003)}), CArchiveException::badIndex},
      {"object tag naming a class",
       Concat({Word(2), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(1), Word(0x0001)}),
       CArchiveException::badIndex},
      {"class tag naming an object",
       Concat({Word(2), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(1), Word(0x8002)}),
       CArchiveException::badIndex},
      {"object twice in an array",
       Concat({Word(2), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(1), Word(0x0002)}),
       CArchiveException::badIndex},
      {"short class name", Concat({Word(1), Word(0xFFFF), Word(420), Word(11), Text("CTest")}),
       CArchiveException::badClass},
      {"short record", Concat({Word(1), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Word(1)}),
       CArchiveException::endOfFile},
      {"count past the end", Concat({Word(3), Word(0)}), CArchiveException::endOfFile},
      {"empty stream", {}, CArchiveException::endOfFile},
  };
  for (const auto& c : cases) {
    // Declared outside the try block, so that objects read before the exception can still be
    // reached and deleted.
    CObArray loaded;
    try {
      Load(c.stream, [&](CArchive& ar) { loaded.Serialize(ar, RUNTIME_CLASS(CTestRecord)); });
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.name;
    }
    // What was read before the failure stays in the array; the rest is empty.
    for (CObject* o : loaded) delete o;
  }
}

TEST(CArchive, FailurePartWayLeavesTheRestEmpty) {
  // The second record has only 2 of its 4 data bytes. The array already has its full size of 3 by
  // then, but the half-read record must not appear in it.
  Bytes in = Concat({Word(3), Word(0xFFFF), ClassDescriptor(420, "CTestRecord"), Dword(9), Word(0x8001), Word(1)});
  CObArray loaded;
  Load(in, [&](CArchive& ar) { EXPECT_THROW(loaded.Serialize(ar, RUNTIME_CLASS(CTestRecord)), CArchiveException); });
  ASSERT_EQ(loaded.GetSize(), 3);
  ASSERT_NE(loaded[0], nullptr);
  EXPECT_EQ(static_cast<CTestRecord*>(loaded[0])->m_nValue, 9);
  EXPECT_EQ(loaded[1], nullptr);
  EXPECT_EQ(loaded[2], nullptr);
  delete loaded[0];
}

// Each stream promises far more than it holds. 65535 object pointers of 8 bytes would take about
// 512 KB and 60000 words 120000 bytes, so either would break the 64 KB limit if memory were
// reserved before the count is checked against the bytes left.
TEST(CArchive, HostileCountsFailBeforeAllocating) {
  struct Case {
    const char* name;
    Bytes stream;
    int what;  // 0 string, 1 object array, 2 string array, 3 word array
  } cases[] = {
      {"string of 4 GB in 20 bytes", Concat({{0xFF}, Word(0xFFFF), Dword(0xFFFFFFFE), Bytes(13, 'x')}), 0},
      {"16-bit string of 4 G characters", Concat({{0xFF}, Word(0xFFFE), {0xFF}, Word(0xFFFF), Dword(0x7FFFFFFF)}), 0},
      {"65535 objects in 10 bytes", Concat({Word(0xFFFF), Dword(0xFFFF), Bytes(4, 0)}), 1},
      {"4 G objects", Concat({Word(0xFFFF), Dword(0xFFFFFFFF)}), 1},
      {"string array of 4 G", Concat({Word(0xFFFF), Dword(0xFFFFFFF0), Bytes(4, 0)}), 2},
      {"word array of 60000 in 8 bytes", Concat({Word(60000), Bytes(6, 0)}), 3},
  };
  for (const auto& c : cases) {
    // Reset only after the table of cases is built, because every allocation through operator new
    // counts, whoever makes it.
    g_largestAllocation = 0;
    EXPECT_THROW(Load(c.stream,
                      [&](CArchive& ar) {
                        CString s;
                        CObArray objects;
                        CStringArray strings;
                        CWordArray words;
                        if (c.what == 0) ar >> s;
                        if (c.what == 1) objects.Serialize(ar, RUNTIME_CLASS(CTestRecord));
                        if (c.what == 2) strings.Serialize(ar);
                        if (c.what == 3) words.Serialize(ar);
                      }),
                 CArchiveException)
        << c.name;
    EXPECT_LT(g_largestAllocation.load(), 64u * 1024) << c.name;
  }
}

// Strings of 0 to 499 characters give both one-byte and three-byte prefixes and about 125 KB of
// text, so values fall at many different offsets. The raw block and the closing DWORD then show
// that Read and the operators go on from the same position.
TEST(CArchive, ReadsAcrossBufferRefillsAndRawBlocks) {
  std::vector<CString> strings;
  for (int i = 0; i < 500; ++i) strings.emplace_back(std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26)));
  Bytes block(10000);
  // The cast keeps the low byte, so the pattern repeats only after 256 bytes and a block shifted
  // by a few bytes would not compare equal.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<BYTE>(i * 7);
  Bytes out = Store([&](CArchive& ar) {
    for (const CString& s : strings) ar << s;
    ar.Write(block.data(), static_cast<UINT>(block.size()));
    ar << static_cast<DWORD>(0xCAFEBABE);
  });
  Load(out, [&](CArchive& ar) {
    for (const CString& s : strings) {
      CString back;
      ar >> back;
      ASSERT_EQ(back, s);
    }
    Bytes got(block.size());
    EXPECT_EQ(ar.Read(got.data(), static_cast<UINT>(got.size())), block.size());
    EXPECT_EQ(got, block);
    DWORD tail;
    ar >> tail;
    EXPECT_EQ(tail, 0xCAFEBABEu);
    BYTE more[4];
    // At the end of the data Read reports 0 bytes, whereas the >> operators throw endOfFile.
    EXPECT_EQ(ar.Read(more, 4), 0u);
    EXPECT_EQ(ar.GetRemaining(), 0u);
  });
}

TEST(CArchive, SecondArchiveOnTheSameFileAfterASeek) {
  // mkdtemp overwrites the six X in place, so this has to be a writable array and not a pointer to
  // a literal.
  char tmpl[] = "/tmp/vinacle-ar-XXXXXX";
  std::string path = std::string(mkdtemp(tmpl)) + "/settings.ini";
  {
    CFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    // Declared after f and therefore destroyed first, so the archive can still write its buffered
    // bytes while the file is open. The file is then closed before it is opened for reading.
    CArchive ar(&f, CArchive::store);
    ar << CString("first") << static_cast<LONG>(5);
  }
  CFile f(path.c_str(), CFile::modeRead);
  {
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ(s, "first");
  }
  // The first archive reads through a buffer of its own and may have taken more from f than the
  // string it returned. The file has to be set back before another archive can start at the first
  // byte.
  f.SeekToBegin();
  CArchive again(&f, CArchive::load);
  CString s;
  LONG n;
  again >> s >> n;
  EXPECT_EQ(s, "first");
  EXPECT_EQ(n, 5);
}
