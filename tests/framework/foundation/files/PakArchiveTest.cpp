// The archive side of the file access layer, with the entry table filled by a test subclass (no archive format is
// read in this system), and the names under which the table keeps paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "framework/foundation/PakInterface.h"
#include "framework/foundation/StringUtils.h"
#include "tests/framework/platform/ios/files/FileTestSupport.h"

using FileTest::Bytes;
using FileTest::FreshFolders;
using FileTest::ScratchFolder;
using FileTest::WriteText;

namespace {

// Fills the table the way an archive reader would.
class TestArchive : public PakInterface {
public:
    PakCollection* Add(std::vector<uint8_t> bytes) { return AddCollection(std::move(bytes)); }
    // The offset and size count bytes within the collection. The answer is false when the base
    // class refuses the entry, for instance because its range runs past the collection's end.
    bool Entry(PakCollection* collection, std::string_view name, int64_t time, int32_t offset, int32_t size) {
        return AddEntry(collection, name, time, offset, size);
    }
    // Decides whether the ordinary reads decode with the key. FReadKeyed decodes whatever this
    // says.
    void EnableKey(bool enabled) { mKeyEnabled = enabled; }
};

// XOR undoes itself, so the step that encodes the text here is the same one a keyed read uses to
// get it back.
Bytes Keyed(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    for (uint8_t& byte : bytes) byte ^= PakInterface::kDefaultArchiveKey;
    return bytes;
}

// Every test starts with a newly filled archive installed as the program's file access layer, so
// the free PakF functions and mArchive work on the same table.
class PakArchive : public ::testing::Test {
protected:
    void SetUp() override {
        auto archive = std::make_unique<TestArchive>();
        // The plain pointer is taken before the archive is moved into ReplacePakInterface at the
        // end, because the unique_ptr is empty after that.
        mArchive = archive.get();
        //                        0      5                   19       23
        const std::string text = "hello"
                                 "one\r\ntwo\nthree"
                                 "a\r\nb"
                                 "abcdefghij";
        // The texts are 5, 14, 4 and 10 bytes long, which puts the keyed text at 33. The offsets
        // and sizes of the entries below depend on this layout, so a changed text means changed
        // numbers.
        Bytes bytes(text.begin(), text.end());
        const Bytes secret = Keyed("secret");
        bytes.insert(bytes.end(), secret.begin(), secret.end());  // at 33
        PakCollection* collection = mArchive->Add(std::move(bytes));
        ASSERT_TRUE(mArchive->Entry(collection, "images/a.png", 1111, 0, 5));
        // Stored with a backslash but opened with a slash further down; both spellings lead to the
        // same normalised name.
        ASSERT_TRUE(mArchive->Entry(collection, "text\\lines.txt", 2222, 5, 14));
        ASSERT_TRUE(mArchive->Entry(collection, "text/crlf.txt", 3333, 19, 4));
        ASSERT_TRUE(mArchive->Entry(collection, "images/sub/b.png", 4444, 23, 10));
        // Entries may overlap: these 9 bytes take in all of a.png and the first 4 of lines.txt.
        // The different size tells this entry from a.png in the load test.
        ASSERT_TRUE(mArchive->Entry(collection, "images/c.jpg", 5555, 0, 9));
        ASSERT_TRUE(mArchive->Entry(collection, "secret.txt", 6666, 33, 6));
        ReplacePakInterface(std::move(archive));
    }
    // An interface without entries takes over, so later tests do not find this table. The archive
    // belongs to the replaced interface, so mArchive must not be used after this.
    void TearDown() override { ReplacePakInterface(std::make_unique<PakInterface>()); }

    // Goes through PakFGetC, so the text comes without the carriage returns that call skips in
    // archive entries. A result of -1 ends the loop.
    static std::string ReadAll(PakFile* file) {
        std::string text;
        for (int c = PakFGetC(file); c != -1; c = PakFGetC(file)) text += static_cast<char>(c);
        return text;
    }

    TestArchive* mArchive = nullptr;
};

// A unique_ptr does not call its deleter for null, so a failed open can be held in a Handle too.
struct Closer {
    void operator()(PakFile* file) const { PakFClose(file); }
};
using Handle = std::unique_ptr<PakFile, Closer>;

}  // namespace

TEST_F(PakArchive, EntriesOpenUnderAnySpellingOfTheirNameInReadModesOnly) {
    // All four spellings come down to IMAGES\A.PNG: letter case and separator kind do not count,
    // doubled separators become one, "x/.." cancels out, and the resource folder's own path is
    // dropped from the front.
    for (const std::string& name : {std::string("images/a.png"), std::string("IMAGES\\A.PNG"),
                                    std::string("images//x/../a.png"), FreshFolders::Resources() + "Images/A.png"}) {
        Handle file(PakFOpen(name.c_str(), "rb", 2));
        ASSERT_NE(file, nullptr) << name;
        // A handle with a record reads from the archive table; for a file opened from disk this is
        // null.
        EXPECT_NE(file->record, nullptr);
        EXPECT_EQ(ReadAll(file.get()), "hello") << name;
    }
    for (const char* mode : {"r", "RT", "Rb"}) EXPECT_NE(Handle(PakFOpen("images/a.png", mode, 2)), nullptr) << mode;
    // Modes that would write, update or append are refused, and so is an empty one. Order 2 looks
    // in archives only, so no disk file can answer in their place.
    for (const char* mode : {"wb", "r+", "a", ""}) EXPECT_EQ(Handle(PakFOpen("images/a.png", mode, 2)), nullptr);
    EXPECT_EQ(Handle(PakFOpen("images/missing.png", "rb", 2)), nullptr);
    EXPECT_NE(Handle(PakFOpen("images/a.png", "rb", -1)), nullptr);  // default order: archives, then disk
}

TEST_F(PakArchive, SeeksAnswerZeroAndStayWithinTheEntry) {
    Handle file(PakFOpen("images/a.png", "rb", 0));
    ASSERT_NE(file, nullptr);
    // A successful seek in an archive entry gives 0, as fseek does, and not the new position that
    // a disk file's seek gives.
    EXPECT_EQ(PakFSeek(file.get(), 2, SEEK_SET), 0);
    EXPECT_EQ(PakFTell(file.get()), 2);
    // 2 + 100 would be 102, so the position stops at 5, the size of "hello".
    EXPECT_EQ(PakFSeek(file.get(), 100, SEEK_CUR), 0);
    EXPECT_EQ(PakFTell(file.get()), 5);
    EXPECT_TRUE(PakFEof(file.get()));
    // Two before the end is position 3, the second 'l' of "hello". Reading it moves to 4, and
    // putting it back returns to 3.
    EXPECT_EQ(PakFSeek(file.get(), -2, SEEK_END), 0);
    EXPECT_EQ(PakFGetC(file.get()), 'l');
    PakUnGetC('l', file.get());
    EXPECT_EQ(PakFTell(file.get()), 3);
}

TEST_F(PakArchive, CharacterReadsSkipCarriageReturnsAndLinesEndAtLineFeeds) {
    Handle crlf(PakFOpen("text/crlf.txt", "rb", 2));
    ASSERT_NE(crlf, nullptr);
    // The four stored bytes a, CR, LF, b give three characters, even though the mode is binary.
    EXPECT_EQ(ReadAll(crlf.get()), "a\nb");

    Handle lines(PakFOpen("text/lines.txt", "rb", 2));
    ASSERT_NE(lines, nullptr);
    char buffer[16];
    std::vector<std::string> read;
    while (mArchive->FGetS(buffer, 15, lines.get()) != nullptr) read.emplace_back(buffer);
    // The carriage return of "one" is dropped while the line feeds stay. The last line ends with
    // the entry and so has no line feed.
    EXPECT_EQ(read, (std::vector<std::string>{"one\n", "two\n", "three"}));

    PakFSeek(lines.get(), 0, SEEK_SET);
    // The limit counts characters without the terminator, unlike that of fgets: a limit of 2 gives
    // "on" plus a zero, three bytes in all. That is why the loop above passes 15 for a buffer of
    // 16.
    ASSERT_NE(mArchive->FGetS(buffer, 2, lines.get()), nullptr);
    EXPECT_STREQ(buffer, "on");
    wchar_t wide[4] = {L'k', 0, 0, 0};
    EXPECT_EQ(mArchive->FGetSWide(wide, 3, lines.get()), wide);
    EXPECT_EQ(wide[0], L'k');  // the wide line read reads nothing
}

TEST_F(PakArchive, ReadsCopyWhatIsLeftAndCountWholeItems) {
    Handle file(PakFOpen("images/sub/b.png", "rb", 2));
    ASSERT_NE(file, nullptr);
    char buffer[40] = {};
    // Ten bytes hold two whole items of 4 and half of a third, so the count is 2 while all ten
    // bytes arrive. A disk file leaves such a rest unread.
    EXPECT_EQ(PakFRead(buffer, 4, 10, file.get()), 2);
    EXPECT_STREQ(buffer, "abcdefghij");  // the partial third item is copied too
    EXPECT_TRUE(PakFEof(file.get()));
    PakFSeek(file.get(), 0, SEEK_SET);
    // An item size of zero copies nothing and leaves the position where it was.
    EXPECT_EQ(PakFRead(buffer, 0, 10, file.get()), 0);
    EXPECT_EQ(PakFTell(file.get()), 0);
}

TEST_F(PakArchive, TheKeyAppliesOnlyWhenArchivesAreKeyedOrWhenAskedFor) {
    char buffer[7] = {};
    Handle file(PakFOpen("secret.txt", "rb", 2));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(PakFRead(buffer, 1, 6, file.get()), 6);
    // With the key switched off the bytes come out as stored, still XORed.
    EXPECT_EQ(Bytes(buffer, buffer + 6), Keyed("secret"));  // this platform stores archives plainly
    PakFSeek(file.get(), 0, SEEK_SET);
    // This call decodes even though the key is off. Only 6 of the 7 buffer bytes are written, so
    // the last one still ends the string.
    EXPECT_EQ(mArchive->FReadKeyed(buffer, 1, 6, file.get()), 6);
    EXPECT_STREQ(buffer, "secret");

    mArchive->EnableKey(true);
    PakFSeek(file.get(), 0, SEEK_SET);
    // With the key on, both the character read and the block read decode. The first takes 's' and
    // the second goes on with the other five.
    EXPECT_EQ(PakFGetC(file.get()), 's');
    EXPECT_EQ(PakFRead(buffer, 1, 5, file.get()), 5);
    EXPECT_EQ(std::string(buffer, 5), "ecret");

    const uint8_t* data = nullptr;
    int32_t size = 0;
    PakFile* handle = nullptr;
    ASSERT_TRUE(mArchive->LoadArchiveFileData("secret.txt", &data, &size, &handle));
    // The stored bytes cannot be handed out as they are while the key is on. The data therefore
    // lives in the handle's copy and is valid only until that handle is closed.
    ASSERT_NE(handle, nullptr);  // a decoded copy, owned by the handle
    EXPECT_TRUE(handle->OwnsData());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "secret");
    PakFClose(handle);

    // The key stays enabled here, but XOR with zero changes nothing, so the read gives the stored
    // byte.
    mArchive->SetKey(0);  // a zero key is no key
    PakFSeek(file.get(), 0, SEEK_SET);
    EXPECT_EQ(PakFGetC(file.get()), Keyed("s")[0]);
}

TEST_F(PakArchive, WholeEntriesLoadInPlaceAndSearchOrdersChooseTheSide) {
    ScratchFolder folder;
    // The same name now exists on both sides with different content, so the bytes show which side
    // answered.
    WriteText(FreshFolders::Resources() + "images/a.png", "from disk");
    const uint8_t* data = nullptr;
    int32_t size = 0;
    PakFile* handle = nullptr;

    // Order 0 tries the archives first, then the disk. A null handle together with success means
    // there is nothing to close.
    ASSERT_TRUE(mArchive->LoadFileDataInOrder("images/a.png", &data, &size, &handle, 0));
    EXPECT_EQ(handle, nullptr);  // read in place from the archive's bytes
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "hello");

    // Order 1 turns this round and tries the disk first. Data from disk comes with a handle that
    // keeps the bytes alive and has to be closed.
    ASSERT_TRUE(mArchive->LoadFileDataInOrder("images/a.png", &data, &size, &handle, 1));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), "from disk");
    PakFClose(handle);

    // c.jpg is in the table only. Order 3 looks on disk alone and fails, while order 1 falls back
    // to the archive.
    EXPECT_FALSE(mArchive->LoadFileDataInOrder("images/c.jpg", &data, &size, &handle, 3));
    ASSERT_TRUE(mArchive->LoadFileDataInOrder("images/c.jpg", &data, &size, &handle, 1));
    EXPECT_EQ(size, 9);
    EXPECT_EQ(handle, nullptr);

    Handle disk(PakFOpen("images/a.png", "rb", 1));
    ASSERT_NE(disk, nullptr);
    EXPECT_EQ(disk->record, nullptr);
    // The resource folder is shared, so the file is taken away by hand before another test could
    // find it.
    std::remove((FreshFolders::Resources() + "images/a.png").c_str());
}

TEST_F(PakArchive, SearchesWalkTheTableInNameOrder) {
    // Gathers the name and folder flag of each match. FindFirstFile already fills in the first
    // result, which is why the loop adds before it asks for the next. A null search means no match
    // and leaves nothing to close.
    const auto names = [&](const char* pattern) {
        std::vector<std::pair<std::string, bool>> found;
        Kavo::FileFindData result;
        PFindData* search = mArchive->FindFirstFile(pattern, &result);
        if (search == nullptr) return found;
        do found.emplace_back(result.name, result.isFolder);
        while (mArchive->FindNextFile(search, &result));
        EXPECT_TRUE(mArchive->FindClose(search));
        return found;
    };
    using Found = std::vector<std::pair<std::string, bool>>;
    // The star also matches across separators, so the entry in images/sub is found. It is reported
    // by its last name part and flagged as a folder because it lies deeper than the pattern.
    EXPECT_EQ(names("images/*.png"), (Found{{"A.PNG", false}, {"B.PNG", true}}));
    // The order is that of the full names: IMAGES\C.JPG comes before IMAGES\SUB\B.PNG, so C.JPG
    // precedes B.PNG.
    EXPECT_EQ(names("images/*"), (Found{{"A.PNG", false}, {"C.JPG", false}, {"B.PNG", true}}));
    EXPECT_EQ(names("images\\*.*"), names("images/*"));
    // Without a wildcard the pattern still matches as the beginning of a name. As it has no
    // separator, the results keep their folder part and are not flagged as folders.
    EXPECT_EQ(names("text"), (Found{{"TEXT\\CRLF.TXT", false}, {"TEXT\\LINES.TXT", false}}));
    EXPECT_TRUE(names("sounds/*").empty());

    Kavo::FileFindData result;
    PFindData* search = mArchive->FindFirstFile("secret*", &result);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(result.writeTime, 6666);
    EXPECT_EQ(result.size, 6);
    mArchive->FindClose(search);
    EXPECT_FALSE(mArchive->FindNextFile(nullptr, &result));
}

TEST_F(PakArchive, FileExistsLooksWhereTheOrderSays) {
    WriteText(FreshFolders::Resources() + "disk-only.txt", "x");
    int64_t time = 0;
    EXPECT_TRUE(mArchive->FileExists(&time, "IMAGES/C.JPG", 2));
    EXPECT_EQ(time, 5555);
    EXPECT_FALSE(mArchive->FileExists(&time, "images/c.jpg", 3));
    EXPECT_FALSE(mArchive->FileExists(&time, "disk-only.txt", 2));
    // The archives do not have this name, so order 0 goes on to the disk and the time is that of
    // the file there.
    EXPECT_TRUE(mArchive->FileExists(&time, "disk-only.txt", 0));
    EXPECT_NE(time, 0);
    std::remove((FreshFolders::Resources() + "disk-only.txt").c_str());
}

TEST_F(PakArchive, EntriesOutsideTheirArchiveAreRefusedAndNoArchiveFormatIsRead) {
    PakCollection* small = mArchive->Add(Bytes(10));
    // The collection has 10 bytes. Offset 5 with size 6 would end at 11 and is refused, while 5
    // with 5 ends exactly at 10 and fits below.
    EXPECT_FALSE(mArchive->Entry(small, "past-the-end", 0, 5, 6));
    EXPECT_FALSE(mArchive->Entry(small, "negative", 0, -1, 2));
    // The end of this range, 4294967294, does not fit in 32 signed bits. A sum that wrapped round
    // to -2 would look as if it lay inside the collection.
    EXPECT_FALSE(mArchive->Entry(small, "huge", 0, 2147483647, 2147483647));
    // The range is fine here; the empty name alone gets the entry refused.
    EXPECT_FALSE(mArchive->Entry(small, "", 0, 0, 1));
    EXPECT_TRUE(mArchive->Entry(small, "fits", 0, 5, 5));
    EXPECT_FALSE(mArchive->AddArchive("main.pak"));
    EXPECT_EQ(mArchive->EchoInt(-7), -7);
    EXPECT_EQ(mArchive->GetDefaultSearchOrder(), 0);

    mArchive->ClearArchives();
    // Order 2 keeps the disk out, so null shows that the entries from SetUp are gone.
    EXPECT_EQ(Handle(PakFOpen("images/a.png", "rb", 2)), nullptr);
}

// ---- Names ------------------------------------------------------------------------------------------------------

struct NameCase {
    std::string path;
    std::string name;
};

class PakNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(PakNames, NormaliseToUpperCaseBackslashNames) {
    EXPECT_EQ(PakInterface::NormalizePath(GetParam().path), GetParam().name);
}

// A ".." removes the part before it and simply vanishes when none is left, so "../../x" gives X
// and "x/.." gives an empty name. In "..x" the dots belong to the name. A leading separator is
// kept, and the byte 0xE9 stays as it is because only ASCII letters change case.
INSTANTIATE_TEST_SUITE_P(Paths, PakNames,
                         ::testing::Values(NameCase{"data/../Images/x.png", "IMAGES\\X.PNG"},
                                           NameCase{"DATA\\images\\X.PNG", "DATA\\IMAGES\\X.PNG"},
                                           NameCase{"a//b\\\\c", "A\\B\\C"}, NameCase{"a/b/../c", "A\\C"},
                                           NameCase{"a/b/../../c", "C"}, NameCase{"../../x", "X"}, NameCase{"x/..", ""},
                                           NameCase{"..x", "..X"}, NameCase{"a.b/c.d", "A.B\\C.D"},
                                           NameCase{"/abs/x", "\\ABS\\X"}, NameCase{"caf\xe9.txt", "CAF\xe9.TXT"},
                                           NameCase{"", ""}));

TEST(PakNamesResourceFolder, ThePrefixOfTheResourceFolderIsDroppedWhateverItsCaseAndSeparators) {
    std::string folder = FreshFolders::Resources();
    EXPECT_EQ(PakInterface::NormalizePath(folder + "images/x.png"), "IMAGES\\X.PNG");
    EXPECT_EQ(PakInterface::NormalizePath(folder + "data/../Images/x.png"), "IMAGES\\X.PNG");
    // An upper-case, backslashed copy of the folder must still be recognised as the prefix, so the
    // comparison cannot go byte by byte.
    std::string shouted = Kavo::StringToUpper(folder);
    std::replace(shouted.begin(), shouted.end(), '/', '\\');
    EXPECT_EQ(PakInterface::NormalizePath(shouted + "DATA\\..\\images\\X.PNG"), "IMAGES\\X.PNG");
}

TEST(PakNamesLength, ALongPathNormalisesWhole) {
    std::string path;
    std::string name;
    for (int i = 0; i < 150; ++i) {
        path += "dir/";
        name += "DIR\\";
    }
    ASSERT_EQ(path.size(), 600u);
    EXPECT_EQ(PakInterface::NormalizePath(path), name);
    // The ".." takes off the last "DIR\", 4 of the 600 characters, and FILE follows the 596 that
    // remain.
    EXPECT_EQ(PakInterface::NormalizePath(path + "../file"), name.substr(0, 596) + "FILE");
}
