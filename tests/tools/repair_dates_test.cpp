#include "store/engine/index/CompoundIndexFile.h"
#include "tools/DiaryDamage.h"
#include "tools/DiaryReader.h"

#include <gmock/gmock.h>

#include <functional>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The middle entry spans several memo blocks and is formatted, so that a
// text put back in part or re-encoded shows.
const std::string kLongText = [] {
    std::string text = "\\b second\\b0 ";
    for (int word = 0; word < 60; ++word)
        text += "word" + std::to_string(word) + " ";
    return text;
}();

const std::map<QDate, std::string> kEntries = {
    {QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 6), kLongText}, {QDate(2001, 3, 7), "third"}};

struct DateCase {
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    QDate damaged;
    // Whether the date of the damaged entry's text is known, so that it
    // goes back on it: a plain text carries no date, a sealed one opens only
    // for its own.
    bool backWhenPlain;
    bool backWhenEncrypted;
};

const std::vector<DateCase>& dateCases()
{
    static const std::vector<DateCase> list = {
        {"date of the record damaged: the index gives it back",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(2) + 1, "xx\x01zz"); }, QDate(2001, 3, 6), true,
         true},
        {"memo reference of the record damaged",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(2) + 9, "    xx12zz"); }, QDate(2001, 3, 6), false,
         true},
        {"table cut inside the last record: the index keeps its date",
         [](const auto& d) { truncate(d / "DAYVELL.DBF", recordOffset(3) + 5); }, QDate(2001, 3, 7), false, true},
        {"date of the record damaged and the index gone",
         [](const auto& d) {
             patch(d / "DAYVELL.DBF", recordOffset(2) + 1, "xx\x01zz");
             std::filesystem::remove(d / "DAYVELL.CDX");
         },
         QDate(2001, 3, 6), false, false},
        {"date of the record damaged and the index stale",
         [](const auto& d) {
             patch(d / "DAYVELL.DBF", recordOffset(2) + 1, "xx\x01zz");
             // The first and last records swapped in the index: it no longer agrees with the table.
             auto tags = dayvell::engine::readCompoundIndex(d / "DAYVELL.CDX");
             std::swap(tags.front().entries.front().recno, tags.front().entries.back().recno);
             dayvell::engine::writeCompoundIndex(d / "DAYVELL.CDX", tags);
         },
         QDate(2001, 3, 6), false, false},
    };
    return list;
}

class RepairDatesTest : public ToolTest {};

}  // namespace

// A text whose record lost its date or its memo reference goes back on its
// date when that is known, whole, and sealed again in an encrypted diary;
// otherwise it waits among the recovered entries and repair says so.
TEST_F(RepairDatesTest, ATextWhoseDateIsKnownGoesBackOnIt)
{
    for (const DateCase& c : dateCases()) {
        for (const std::string diaryPassword : {"", "pass"}) {
            const bool encrypted = !diaryPassword.empty();
            SCOPED_TRACE(std::string(c.name) + (encrypted ? ", encrypted" : ", plain"));
            std::filesystem::remove_all(diary());
            writeDiary(kEntries, diaryPassword);
            std::map<QDate, QByteArray> expected = storedEntries(diaryPassword);
            c.apply(diary());
            password = diaryPassword;

            const ToolRun repair = run({"repair"});
            const bool back = encrypted ? c.backWhenEncrypted : c.backWhenPlain;
            EXPECT_EQ(repair.status, back ? 0 : 1) << repair.out << repair.err;
            const std::string day = c.damaged.toString(Qt::ISODate).toStdString();
            if (back) {
                EXPECT_THAT(repair.out, HasSubstr("kept: " + day + ": ")) << repair.out;
            } else {
                EXPECT_THAT(repair.out, HasSubstr("1 entry whose record was lost")) << repair.out;
                expected.erase(c.damaged);
            }
            EXPECT_EQ(storedEntries(diaryPassword), expected);
            if (encrypted) {
                for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
                    EXPECT_THAT(readBytes(diary() / name), Not(HasSubstr("word7 "))) << name;
                dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), tables());
                ASSERT_TRUE(storage.OpenDiaryFile());
                EXPECT_TRUE(storage.isEncrypted());
            }
            const ToolRun after = run({"check"});
            EXPECT_EQ(after.status, 0) << after.out;
            std::filesystem::remove_all(diary() / "Backups");
        }
    }
}
