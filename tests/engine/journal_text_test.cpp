#include "journal_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace stampwright {
namespace {

// Reused by every change line. Its second field is the largest unsigned 64-bit value, so the
// widest number must survive the text round trip.
const FileIdentity kIdentity{2049, 18446744073709551615u, 42, 1215876482, 123456789};

// Returns a single change line for the rename, always with kIdentity.
std::string Change(std::string_view oldPath, std::string_view newPath) {
    std::string line;
    AppendChangeLine(line, kIdentity, oldPath, newPath);
    return line;
}

TEST(JournalText, EveryByteOfANameRoundTripsAndNoneBreaksTheLayout) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    // All 256 byte values, once escaped, hold no tab or newline, the journal's field and line
    // separators, and unescape back byte for byte.
    std::string escaped;
    AppendEscaped(escaped, bytes);
    EXPECT_EQ(escaped.find('\t'), std::string::npos);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    std::string back;
    ASSERT_TRUE(Unescape(escaped, back));
    EXPECT_EQ(back, bytes);
}

TEST(JournalText, ReadsBackWhatItWrote) {
    // The run folder holds a tab, and the second change holds a backslash, quotes and high bytes.
    // All of them must come back unchanged.
    const std::string text = JournalHead(1230807787, "/home/u/Pictures\tTrip") +
                             Change("/p/IMG_0001.JPG", "/p/20080712_153012_MV_0001.JPG") +
                             Change("/p/a\\b \"c\".jpg", "/p/\xff\x01.jpg");
    const JournalContents run = ParseJournal(text);
    ASSERT_TRUE(run.valid);
    EXPECT_TRUE(run.problems.empty());
    EXPECT_EQ(run.started, 1230807787);
    EXPECT_EQ(run.runFolder, "/home/u/Pictures\tTrip");
    ASSERT_EQ(run.changes.size(), 2u);
    EXPECT_EQ(run.changes[0].identity, kIdentity);
    EXPECT_EQ(run.changes[1].oldPath, "/p/a\\b \"c\".jpg");
    EXPECT_EQ(run.changes[1].newPath, "/p/\xff\x01.jpg");
    EXPECT_EQ(run.changes[1].line, 4u);
    // With every line whole, completeBytes covers the whole text.
    EXPECT_EQ(run.completeBytes, text.size());
}

// What the lines after a change say of it: that it failed (right after it), that it was
// taken back (naming its line), and the whole-run line of journals written before changes
// were taken back one by one, which users still have on disk.
TEST(JournalText, MarksOfFailedAndTakenBackChanges) {
    const std::string head = JournalHead(0, "/");
    const std::string a = Change("/p/a.jpg", "/p/x.jpg"); // line 3
    const std::string b = Change("/p/b.jpg", "/p/y.jpg"); // line 4 or later
    const auto back = [](std::size_t line) {
        std::string text;
        AppendTakenBackLine(text, line);
        return text;
    };
    struct Row {
        const char* what;
        std::string text;
        std::vector<bool> failed;
        std::vector<bool> takenBack;
        std::size_t problems;
    };
    const Row rows[] = {
        {"nothing after", head + a + b, {false, false}, {false, false}, 0},
        {"second failed", head + a + b + FailedLine(17), {false, true}, {false, false}, 0},
        {"first failed", head + a + FailedLine(17) + b, {true, false}, {false, false}, 0},
        {"first taken back", head + a + b + back(3), {false, false}, {true, false}, 0},
        {"both taken back at two times",
         head + a + b + back(4) + back(3),
         {false, false},
         {true, true},
         0},
        {"a failed change is never taken back",
         head + a + FailedLine(2) + b + back(3) + back(5),
         {true, false},
         {false, true},
         0},
        {"back names no change",
         head + a + b + back(9) + back(2),
         {false, false},
         {false, false},
         0},
        {"failed with no change before it", head + FailedLine(17) + a, {false}, {false}, 1},
        {"failed twice", head + a + FailedLine(17) + FailedLine(17), {true}, {false}, 1},
        {"old journal taken back whole",
         head + a + FailedLine(17) + b + "undone\t1230900000\n",
         {true, false},
         {false, true},
         0},
    };
    for (const Row& row : rows) {
        const JournalContents run = ParseJournal(row.text);
        ASSERT_EQ(run.changes.size(), row.failed.size()) << row.what;
        for (std::size_t i = 0; i < run.changes.size(); ++i) {
            EXPECT_EQ(run.changes[i].failed, row.failed[i]) << row.what << " " << i;
            EXPECT_EQ(run.changes[i].takenBack, row.takenBack[i]) << row.what << " " << i;
        }
        EXPECT_EQ(run.problems.size(), row.problems) << row.what;
    }
}

// A movie patched in place is marked made once its every field and its time are back in
// order; without the mark a kill may have cut the patching short, which undo must allow for.
TEST(JournalText, ChangesInPlaceMadeWhole) {
    const std::string head = JournalHead(0, "/");
    std::string write;
    // The write line records kIdentity before and after, and one patch at offset 40.
    AppendWriteLine(write, kIdentity, "/p/clip.mp4",
                    RecordedWrite{kIdentity, {{40, std::string("\x01\x02", 2), "\x03\x04"}}});
    const std::string rename = Change("/p/a.jpg", "/p/x.jpg");
    struct Row {
        const char* what;
        std::string text;
        bool made;
        std::size_t problems;
    };
    // Only a write line followed by a made line counts as made. Without the mark, or after a
    // failed line, it stays not made with no problem. A second made line, or one after a rename,
    // adds a problem.
    const Row rows[] = {
        {"made", head + write + MadeLine(), true, 0},
        {"cut by a kill", head + write, false, 0},
        {"failed", head + write + FailedLine(5), false, 0},
        {"made twice", head + write + MadeLine() + MadeLine(), true, 1},
        {"a rename is never made in place", head + rename + MadeLine(), false, 1},
    };
    for (const Row& row : rows) {
        const JournalContents run = ParseJournal(row.text);
        ASSERT_EQ(run.changes.size(), 1u) << row.what;
        EXPECT_EQ(run.changes[0].made, row.made) << row.what;
        EXPECT_EQ(run.problems.size(), row.problems) << row.what;
    }
}

// A run of several cameras names each camera before its changes; a camera counts as renamed
// only where a change of its files was made.
TEST(JournalText, CamerasOfARunOfSeveral) {
    const auto camera = [](std::string_view name) {
        std::string line;
        AppendCameraLine(line, name);
        return line;
    };
    // The second camera's name holds a tab and a newline, which its line must escape. The closing
    // bare camera line has no name and counts as a problem. Each change belongs to the last camera
    // line before it, counted from 0.
    const std::string text = JournalHead(0, "/") + camera("Anna") + Change("/a/1.jpg", "/a/x.jpg") +
                             Change("/a/2.jpg", "/a/y.jpg") + camera("Party (Canon\tEOS\n80D)") +
                             Change("/p/1.jpg", "/p/x.jpg") + FailedLine(17) +
                             camera("Party (no camera recorded)") + Change("/p/2.jpg", "/p/y.jpg") +
                             "camera\n";
    const JournalContents run = ParseJournal(text);
    ASSERT_TRUE(run.valid);
    EXPECT_EQ(run.cameras, (std::vector<std::string>{"Anna", "Party (Canon\tEOS\n80D)",
                                                     "Party (no camera recorded)"}));
    ASSERT_EQ(run.changes.size(), 4u);
    const std::vector<std::optional<std::size_t>> cameras = {0, 0, 1, 2};
    for (std::size_t i = 0; i < run.changes.size(); ++i)
        EXPECT_EQ(run.changes[i].camera, cameras[i]) << i;
    EXPECT_EQ(run.problems.size(), 1u); // the camera line without its name
    EXPECT_TRUE(run.changes[2].failed);
    // With no camera line, each change's camera stays empty.
    EXPECT_EQ(ParseJournal(JournalHead(0, "/") + Change("/a/1.jpg", "/a/x.jpg")).changes[0].camera,
              std::nullopt);
}

TEST(JournalText, DamagedAndHostileJournals) {
    const std::string head = JournalHead(0, "/");
    const std::string good = Change("/p/a.jpg", "/p/b.jpg");
    struct Row {
        const char* what;
        std::string text;
        bool valid;
        std::size_t changes;
        std::string problem; // a piece of the one problem expected; empty for none
    };
    // A head that does not match makes the journal invalid, with no changes. A damaged change line
    // keeps the journal valid but is dropped and named by its line number, while a last line cut
    // short is dropped with no problem. Paths must be absolute, must name a file, and old and new
    // must lie in the same folder.
    const Row rows[] = {
        {"last line cut by a kill", head + good + good.substr(0, 20), true, 1, ""},
        {"empty file", "", false, 0, "not an undo journal"},
        {"another file", "[StampwrightDefaults]\nDirectory=/\n", false, 0, "not an undo journal"},
        {"run line damaged", "stampwright undo journal 1\nrun\tx\t/\n" + good, false, 0,
         "not an undo journal"},
        {"too few fields", head + "R\t1\t2\n" + good, true, 1, "line 3 is damaged"},
        {"number with letters", head + "R\t1\t2x\t3\t4\t5\t/p/a\t/p/b\n", true, 0,
         "line 3 is damaged"},
        {"unknown escape", head + "R\t1\t2\t3\t4\t5\t/p/\\q\t/p/b\n", true, 0, "line 3 is damaged"},
        {"other folder", head + Change("/p/a.jpg", "/etc/a.jpg"), true, 0,
         "line 3 was refused: its old and new names lie in different folders"},
        {"deeper folder", head + Change("/p/a.jpg", "/p/q/a.jpg"), true, 0, "different folders"},
        {"relative path", head + Change("p/a.jpg", "p/b.jpg"), true, 0, "not absolute"},
        {"dot-dot name", head + Change("/p/a.jpg", "/p/.."), true, 0, "names no file"},
        {"folder only", head + Change("/p/a.jpg", "/p/"), true, 0, "names no file"},
    };
    for (const Row& row : rows) {
        const JournalContents run = ParseJournal(row.text);
        EXPECT_EQ(run.valid, row.valid) << row.what;
        EXPECT_EQ(run.changes.size(), row.changes) << row.what;
        if (row.problem.empty()) {
            EXPECT_TRUE(run.problems.empty()) << row.what;
        } else {
            ASSERT_EQ(run.problems.size(), 1u) << row.what;
            EXPECT_NE(run.problems[0].find(row.problem), std::string::npos)
                << row.what << ": " << run.problems[0];
        }
    }
}

TEST(JournalText, CompleteBytesEndAtTheLastWholeLine) {
    const std::string whole = JournalHead(0, "/") + Change("/p/a.jpg", "/p/b.jpg");
    // A trailing partial line is left out of completeBytes.
    EXPECT_EQ(ParseJournal(whole + "R\t1\t2").completeBytes, whole.size());
}

TEST(JournalText, WrittenTimesKeepEveryOldAndNewByteAndACutLineIsDropped) {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes.push_back(static_cast<char>(byte));
    // A write keeps its identity after the change and patches of offset, old bytes and new bytes.
    // Offsets above the signed 32-bit range, empty byte strings, a tab and a newline must all come
    // back.
    const RecordedWrite write{
        {2049, 7, 43, 1215876482, 5},
        {{20, bytes, "new"}, {4000000000u, "", ""}, {4000000001u, "\t", "\n"}}};
    std::string line;
    AppendWriteLine(line, kIdentity, "/p/IMG\t1.JPG", write);
    const std::string text = JournalHead(1230807787, "/p") + line + FailedLine(30) + line;
    // Dropping the final newline cuts the second write line, which is ignored with no problem. The
    // failed line before it still marks the first write.
    const JournalContents run = ParseJournal(text.substr(0, text.size() - 1));
    ASSERT_EQ(run.changes.size(), 1u) << "the second change was cut by a kill";
    EXPECT_TRUE(run.problems.empty());
    const JournalChange& change = run.changes[0];
    EXPECT_EQ(change.identity, kIdentity);
    EXPECT_EQ(change.oldPath, "/p/IMG\t1.JPG");
    // A write changes the file in place, so its new path is its old one.
    EXPECT_EQ(change.newPath, change.oldPath);
    EXPECT_TRUE(change.failed);
    ASSERT_TRUE(change.written);
    EXPECT_EQ(change.written->after, write.after);
    EXPECT_EQ(change.written->patches, write.patches);

    for (const std::size_t cut : {line.size() - 4, std::size_t{60}}) {
        const JournalContents damaged =
            ParseJournal(JournalHead(1, "/p") + line.substr(0, cut) + "\n");
        EXPECT_TRUE(damaged.changes.empty()) << cut;
        EXPECT_EQ(damaged.problems.size(), 1u) << cut;
    }
}

} // namespace
} // namespace stampwright
