/*
 * Tests loading and saving the ladder against real files in a temporary folder. A typical test
 * writes a file image, loads it into the process-wide table, changes a step through the setters,
 * saves, and compares the bytes on disk with an image built by hand. The order matters, because a
 * save merges this session's changes with what the file holds by then, so some tests alter the
 * file between load and save. The failing saves also check what must stay behind: the old file
 * untouched, no temporary file beside it and, in some cases, a rescue file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <random>

#include "storage/ladder.h"
#include "storage/ladder_cells.h"
#include "tests/ladder_fixtures.h"
#include "tests/support.h"

namespace {

// One step's record in file order.
Bytes record(float discount, int16_t n0, int16_t n1, int16_t n2, int16_t n3) {
    // The outermost braces are the list of records, here a list of one, so the result is always 12
    // bytes.
    return ladderBytes({{discount, {n0, n1, n2, n3}}});
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated. Only the low 8
// bits of each generated number are used.
std::vector<uint8_t> randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<uint8_t>(gen());
    return bytes;
}

// Saves as the calculator does: false when the ladder is not in its file,
// with the first message (the file and why) in *error.
bool save(std::string* error, const char* path = ladderFileName, bool force = false) {
    // The messages are joined with a newline between them and none at the end, and the old text is
    // cleared first. A test can therefore match the first message from position 0, and an empty
    // string means there was no message.
    LadderSave s = saveLadderFile(path, force);
    error->clear();
    for (const std::string& line : s.messages) *error += (error->empty() ? "" : "\n") + line;
    return s.saved;
}

// GoogleTest builds a new fixture for each test. The members are constructed in the order written
// and destroyed in reverse, so the console outlives both folders.
class Ladder : public ::testing::Test {
  protected:
    TestConsole testConsole;
    TempFolder folder;
    RescueFolder rescued;
};

// Each short is stored low byte first: FE FF is 0xFFFE, which is -2 only when read as signed, and
// 2C 01 is 0x012C, or 300.
TEST_F(Ladder, RecordsAreLittleEndianFloatAndSignedShorts) {
    // 35.0f is 0x420C0000; next steps 1, -2, 300, 32767.
    writeBytes("domrek.tab", {0x00, 0x00, 0x0C, 0x42, 0x01, 0x00, 0xFE, 0xFF, 0x2C, 0x01, 0xFF, 0x7F});
    loadLadder();
    EXPECT_EQ(ladderCount(), 1);
    EXPECT_EQ(ladderDiscount(1), 35.0f);
    EXPECT_EQ(ladderNextStep(1, 0), 1);
    EXPECT_EQ(ladderNextStep(1, 1), -2);
    EXPECT_EQ(ladderNextStep(1, 2), 300);
    EXPECT_EQ(ladderNextStep(1, 3), 32767);
    EXPECT_EQ(ladderNextStep(1, 7), 32767);  // 3 or more claims share one entry
    EXPECT_FALSE(ladderChanged());
}

TEST_F(Ladder, FileSizesGiveCompleteRecordsOnly) {
    struct Case {
        size_t bytes;
        int steps;
        size_t surplus;
    } cases[] = {{0, 0, 0}, {11, 0, 0}, {25, 2, 0}, {372, 31, 0}, {373, 31, 1}, {480, 31, 108}, {485, 31, 113}};
    // 25 bytes are two records and one byte left over, which is dropped because it comes before
    // step 31. From 372 bytes (31 * 12) on, everything further counts as surplus: 373 leaves 1
    // byte, 480 leaves 108.
    for (const Case& c : cases) {
        // 41 records are 492 bytes, more than the largest case, so the resize only cuts and never
        // pads with zeros.
        auto bytes = numberedRecords(41);
        bytes.resize(c.bytes);
        writeBytes("domrek.tab", bytes);
        loadLadder();
        EXPECT_EQ(ladderCount(), c.steps) << c.bytes;
        EXPECT_EQ(ladderSurplusSize(), c.surplus) << c.bytes;
        if (c.steps > 0) {
            // Record k counts from 0 and holds k + 0.5, so step n holds n - 0.5: with 25 bytes the
            // last step is 2, at 1.5.
            EXPECT_EQ(ladderDiscount(c.steps), static_cast<float>(c.steps) - 0.5f) << c.bytes;
        }
        EXPECT_EQ(ladderDiscount(c.steps + 1), 0.0f) << c.bytes;
    }
}

TEST_F(Ladder, NoFileIsAnEmptyLadderAndAnUnchangedOneIsNotWritten) {
    loadLadder();
    EXPECT_EQ(ladderCount(), 0);
    EXPECT_EQ(ladderDiscount(1), 0.0f);
    EXPECT_EQ(ladderNextStep(1, 0), 0);
    std::string error;
    EXPECT_FALSE(loadLadderFile("domrek.tab", &error));
    EXPECT_EQ(error, "domrek.tab: cannot read the ladder: No such file or directory");

    // Setting a step raises the count to that step even when the value is the same, but only a
    // different value marks the ladder as changed.
    setLadderDiscount(20, 0.0f);  // equals what slot 20 holds
    EXPECT_EQ(ladderCount(), 20);
    EXPECT_FALSE(ladderChanged());
    // True here means there was nothing to write, not that a file exists: the folder stays empty.
    EXPECT_TRUE(save(&error));
    EXPECT_TRUE(folder.names().empty());
}

TEST_F(Ladder, AWholeSaveWritesExactlyTheStepsAndTruncatesALongerFile) {
    writeBytes("domrek.tab", numberedRecords(10));
    // The file is not loaded first, so the table starts empty and setting step 3 makes it three
    // steps long, with steps 1 and 2 all zero.
    setLadderNextStep(3, 1, 5);
    EXPECT_EQ(ladderCount(), 3);
    EXPECT_TRUE(ladderChanged());
    std::string error;
    // Forced, the save writes the table as it stands instead of merging: 36 bytes replace the 120
    // in the file.
    ASSERT_TRUE(save(&error, ladderFileName, true)) << error;
    std::vector<uint8_t> expected(24, 0);
    auto step3 = record(0.0f, 0, 5, 0, 0);
    expected.insert(expected.end(), step3.begin(), step3.end());
    EXPECT_EQ(readBytes("domrek.tab"), expected);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
}

TEST_F(Ladder, SavingAnUnchangedLadderTouchesNothing) {
    // A directory in the file's place would make any write fail.
    ASSERT_EQ(mkdir("domrek.tab", 0755), 0);
    loadLadder();
    setLadderDiscount(4, 0.0f);
    std::string error;
    EXPECT_TRUE(save(&error));
    EXPECT_TRUE(error.empty());
}

TEST_F(Ladder, AnyBytesRoundTripExactly) {
    // NaN payloads, odd next steps and a trailing piece after step 31 all
    // come back byte for byte.
    for (size_t size : {size_t{36}, size_t{372}, size_t{400}, size_t{1 << 20}}) {
        // The sizes avoid a broken record before step 31, which would not be written back: 36 is
        // three whole records, 372 is exactly 31, and the larger two run past step 31.
        auto bytes = randomBytes(size, static_cast<unsigned>(size));
        writeBytes("domrek.tab", bytes);
        ASSERT_TRUE(loadLadderFile("domrek.tab"));
        std::string error;
        // The table is unchanged since loading, so without force there would be nothing to write.
        ASSERT_TRUE(save(&error, "copy.tab", true)) << error;
        EXPECT_EQ(readBytes("copy.tab"), bytes) << size;
    }
}

TEST_F(Ladder, RecordsAfterStep31AreKeptWhenAStepChanges) {
    auto bytes = numberedRecords(40);
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});  // a trailing piece
    writeBytes("domrek.tab", bytes);
    loadLadder();
    ASSERT_EQ(ladderCount(), 31);
    setLadderDiscount(2, 99.0f);
    setLadderNextStep(31, 2, -9);
    std::string error;
    ASSERT_TRUE(save(&error)) << error;

    // Step n starts at byte (n - 1) * 12, so step 2 is at 12 and step 31 at 360. The values not
    // set keep their numbered pattern; in step 31 only the third next step changes, from 1030 to
    // -9.
    auto expected = bytes;
    auto step2 = record(99.0f, 1, -1, 1001, 7);
    std::copy(step2.begin(), step2.end(), expected.begin() + 12);
    auto step31 = record(30.5f, 30, -30, -9, 7);
    std::copy(step31.begin(), step31.end(), expected.begin() + 30 * 12);
    EXPECT_EQ(readBytes("domrek.tab"), expected);
}

TEST_F(Ladder, RecordsAfterStep31ChangedByAnotherSaveAreKept) {
    auto bytes = numberedRecords(40);
    writeBytes("domrek.tab", bytes);
    loadLadder();
    // Another instance changes only a byte past step 31 meanwhile.
    auto theirs = bytes;
    // Byte 423 lies in step 36. Flipping a bit, rather than storing a fixed value, makes sure that
    // the byte differs from the loaded one.
    theirs[35 * 12 + 3] ^= 0x40;
    writeBytes("domrek.tab", theirs);
    setLadderDiscount(2, 99.0f);
    std::string error;
    ASSERT_TRUE(save(&error)) << error;
    // The expected image starts from the other instance's file, not the loaded one: the save must
    // take the surplus as it is on disk at that moment.
    auto expected = theirs;
    auto step2 = record(99.0f, 1, -1, 1001, 7);
    std::copy(step2.begin(), step2.end(), expected.begin() + 12);
    EXPECT_EQ(readBytes("domrek.tab"), expected);
}

// What follows step 31 is not held in memory: it stays in the file and
// every byte of it reaches the file a save writes, whichever way the save
// goes, and the rescue file when it fails.
TEST_F(Ladder, RecordsAfterStep31StayOnDiskAndEveryByteIsCarriedOver) {
    Bytes steps = numberedRecords(31);
    // The shift binds before the |, giving 3145728 + 5 bytes. The first number divides by 12, so 5
    // bytes remain after the last whole record.
    Bytes tail = randomBytes(3 << 20 | 5, 7);  // not a whole number of records
    Bytes theirTail = randomBytes(1 << 20, 8);
    struct Case {
        const char* name;
        // What happens to the file between load and save.
        void (*meanwhile)(const Bytes& steps, const Bytes& theirTail);
        bool saved;
        bool theirs;  // the file's new tail is kept, not the loaded one
    } cases[] = {
        {"replaced beside", [](const Bytes&, const Bytes&) {}, true, false},
        {"hard-linked, in place", [](const Bytes&, const Bytes&) { ASSERT_EQ(link("domrek.tab", "other.tab"), 0); },
         true, false},
        {"removed meanwhile", [](const Bytes&, const Bytes&) { ASSERT_EQ(unlink("domrek.tab"), 0); }, true, false},
        {"saved by another instance",
         [](const Bytes& s, const Bytes& t) {
             Bytes b = s;
             b.insert(b.end(), t.begin(), t.end());
             writeBytes("domrek.tab", b);
         },
         true, true},
        {"write-protected, rescued", [](const Bytes&, const Bytes&) { ASSERT_EQ(chmod("domrek.tab", 0444), 0); },
         false, false},
    };
    for (const Case& c : cases) {
        TempFolder inner;
        RescueFolder rescue;
        // The table belongs to the process, not to the folder, so without this a case would start
        // with the change made by the one before.
        resetLadder();
        Bytes file = steps;
        file.insert(file.end(), tail.begin(), tail.end());
        writeBytes("domrek.tab", file);
        loadLadder();
        EXPECT_TRUE(currentLadder().surplus.empty()) << c.name;
        EXPECT_EQ(ladderSurplusSize(), tail.size()) << c.name;
        // A failing ASSERT inside one of these functions returns from that function only; the case
        // then still runs on.
        c.meanwhile(steps, theirTail);
        setLadderDiscount(3, 99.0f);
        std::string error;
        EXPECT_EQ(save(&error), c.saved) << c.name << ": " << error;
        Bytes expected = steps;
        auto step3 = record(99.0f, 2, -2, 1002, 7);
        std::copy(step3.begin(), step3.end(), expected.begin() + 2 * 12);
        const Bytes& kept = c.theirs ? theirTail : tail;
        expected.insert(expected.end(), kept.begin(), kept.end());
        if (c.saved) {
            EXPECT_TRUE(readBytes("domrek.tab") == expected) << c.name;
            // Only the hard-link case makes this second name. Both names must show the new bytes,
            // which holds only if the save wrote into the existing file instead of putting a new
            // one in its place.
            if (access("other.tab", F_OK) == 0) {
                EXPECT_TRUE(readBytes("other.tab") == expected) << c.name;
            }
        } else {
            // The rescue file holds the ladder with the change and the full tail, while the
            // protected file still has the bytes from before.
            ASSERT_EQ(rescue.files().size(), 1u) << c.name << ": " << error;
            EXPECT_TRUE(readBytes(rescue.files()[0]) == expected) << c.name;
            EXPECT_TRUE(readBytes("domrek.tab") == file) << c.name;
        }
    }
}

TEST_F(Ladder, StepsOutsideTheTableReadAsEmptyAndCannotBeSet) {
    writeBytes("domrek.tab", numberedRecords(5));
    loadLadder();
    // 0 and 32 lie just outside the table, and -32768 and 32767 are the ends of what a stored next
    // step can hold. A setter must ignore them without even raising the count.
    for (int step : {-32768, -1, 0, 32, 99, 32767}) {
        EXPECT_EQ(ladderDiscount(step), 0.0f) << step;
        for (int claims : {0, 1, 3, 9}) EXPECT_EQ(ladderNextStep(step, claims), 0) << step;
        setLadderDiscount(step, 50.0f);
        setLadderNextStep(step, 0, 4);
        EXPECT_EQ(ladderCount(), 5) << step;
        EXPECT_FALSE(ladderChanged()) << step;
    }
    // A negative number of claims reads the entry for no claims.
    EXPECT_EQ(ladderNextStep(3, -1), ladderNextStep(3, 0));

    // A next step outside the table is kept as stored and leads to the
    // empty step.
    setLadderNextStep(2, 0, 99);
    EXPECT_EQ(ladderNextStep(2, 0), 99);
    EXPECT_EQ(ladderDiscount(ladderNextStep(2, 0)), 0.0f);
    EXPECT_EQ(ladderNextStep(ladderNextStep(2, 0), 0), 0);
}

TEST_F(Ladder, SaveFollowsASymbolicLinkAndKeepsPermissionBits) {
    ASSERT_EQ(mkdir("real", 0755), 0);
    writeBytes("real/ladder.tab", numberedRecords(3));
    ASSERT_EQ(chmod("real/ladder.tab", 0640), 0);
    ASSERT_EQ(symlink("real/ladder.tab", "domrek.tab"), 0);
    loadLadder();
    ASSERT_EQ(ladderCount(), 3);
    setLadderDiscount(1, 12.5f);
    std::string error;
    ASSERT_TRUE(save(&error)) << error;

    // lstat looks at the link itself and stat at the file it points to. Together they show that
    // the link was not replaced by a regular file.
    struct stat st;
    ASSERT_EQ(lstat("domrek.tab", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat("real/ladder.tab", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    auto expected = numberedRecords(3);
    auto step1 = record(12.5f, 0, 0, 1000, 7);
    std::copy(step1.begin(), step1.end(), expected.begin());
    EXPECT_EQ(readBytes("real/ladder.tab"), expected);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"domrek.tab", "real"}));
    // One entry means that no temporary file stayed beside the real file, in the folder the link
    // leads to.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("real"), std::filesystem::directory_iterator()), 1);
}

TEST_F(Ladder, ANewFileGetsTheUmasksBits) {
    mode_t old = umask(027);
    setLadderDiscount(1, 1.0f);
    std::string error;
    bool saved = save(&error);
    // The umask holds for the whole process, so it is put back before the ASSERT, which would
    // leave the test on failure. The expected 0640 is 0666 without the bits of 027.
    umask(old);
    ASSERT_TRUE(saved) << error;
    struct stat st;
    ASSERT_EQ(stat("domrek.tab", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Each way a save can fail leaves the old ladder (if any) as it was, no
// temporary file, and a message naming the file and the reason.
TEST_F(Ladder, FailedSavesLeaveEverythingAsItWas) {
    struct Case {
        const char* name;
        void (*prepare)();
        const char* reason;
    } cases[] = {
        {"directory", [] { ASSERT_EQ(mkdir("domrek.tab", 0755), 0); }, "Is a directory"},
        {"dangling link", [] { ASSERT_EQ(symlink("missing/ladder.tab", "domrek.tab"), 0); }, "broken symbolic link"},
        {"not a regular file", [] { ASSERT_EQ(mkfifo("domrek.tab", 0644), 0); }, "not a regular file"},
    };
    for (const Case& c : cases) {
        TempFolder inner;
        resetLadder();
        c.prepare();
        // Opening a FIFO in the ordinary way waits for a writer, and there is none here, so this
        // case also needs the load and the save not to block.
        loadLadder();
        EXPECT_EQ(ladderCount(), 0) << c.name;
        setLadderDiscount(2, 10.0f);
        std::string error;
        EXPECT_FALSE(save(&error)) << c.name;
        // Searching backwards from position 0 can match only at the start, so the first message
        // must begin with this text; what follows the reason is left open.
        EXPECT_EQ(error.rfind(std::string("domrek.tab: cannot write the ladder: ") + c.reason, 0), 0u) << error;
        EXPECT_EQ(inner.names(), std::vector<std::string>{"domrek.tab"}) << c.name;
    }
}

TEST_F(Ladder, AFullDiskLeavesTheOldFileIntact) {
    // A file size limit fails the write the way a full disk does, also for
    // root.
    auto old = numberedRecords(4);
    writeBytes("domrek.tab", old);
    loadLadder();
    // Setting step 31 makes the ladder 372 bytes long, well over the limit of 100 set below; the
    // four steps alone, 48 bytes, would have fitted.
    setLadderDiscount(31, 5.0f);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards. Passing it
    // also raises SIGXFSZ, which ends a process by default; the write returns an error only where
    // that signal is ignored or handled.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool ok = save(&error);
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(ok);
    // The rescue file may go up to the hard limit, which this one leaves open.
    EXPECT_EQ(error.rfind("domrek.tab: cannot write the ladder: File too large\n", 0), 0u) << error;
    EXPECT_EQ(rescued.files().size(), 1u) << error;
    EXPECT_EQ(readBytes("domrek.tab"), old);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
}

TEST_F(Ladder, AFileTooLongToKeepIsReadButNotRewritten) {
    // One byte more than the 31 steps and the largest surplus together.
    const off_t size = off_t{ladderMaxStep * ladderRecordSize} + off_t(ladderSurplusLimit) + 1;
    writeBytes("domrek.tab", numberedRecords(2));
    // Lengthening a file this way fills it with zeros, so steps 3 to 31 load as empty records and
    // the count becomes 31.
    ASSERT_EQ(truncate("domrek.tab", size), 0);  // sparse, so cheap
    std::string error;
    // The load reports failure and still fills the table, so the steps can be read; only saving is
    // refused.
    EXPECT_FALSE(loadLadderFile("domrek.tab", &error));
    EXPECT_EQ(ladderCount(), 31);
    EXPECT_EQ(ladderDiscount(2), 1.5f);
    setLadderDiscount(1, 5.0f);
    EXPECT_FALSE(save(&error));
    EXPECT_NE(error.find("domrek.tab: cannot write the ladder: it was not read completely"), std::string::npos)
        << error;
    struct stat st;
    ASSERT_EQ(stat("domrek.tab", &st), 0);
    EXPECT_EQ(st.st_size, size);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"domrek.tab"});
}

TEST_F(Ladder, ResetEmptiesEverything) {
    // 35 records leave 48 bytes of surplus, so the reset has a surplus, a count, a change and step
    // values to clear.
    writeBytes("domrek.tab", numberedRecords(35));
    loadLadder();
    setLadderDiscount(3, 1.0f);
    resetLadder();
    EXPECT_EQ(ladderCount(), 0);
    EXPECT_FALSE(ladderChanged());
    EXPECT_EQ(ladderSurplusSize(), 0u);
    EXPECT_EQ(ladderDiscount(3), 0.0f);
    EXPECT_EQ(ladderNextStep(3, 1), 0);
}

}  // namespace
