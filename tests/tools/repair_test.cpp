#include "store/engine/memo/MemoReference.h"
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

#include <functional>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr std::size_t kHeaderLength = 97;
constexpr std::size_t kRecordLength = 19;

const std::map<QDate, std::string> kEntries = {
    {QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 6), "second"}, {QDate(2001, 3, 7), "third"}};

std::size_t recordOffset(int recno)
{
    return kHeaderLength + std::size_t(recno - 1) * kRecordLength;
}

// The byte offset in the memo file of record `recno`'s entry.
std::size_t memoOffset(const std::filesystem::path& diary, int recno)
{
    const std::string table = readBytes(diary / "DAYVELL.DBF");
    const auto block = dayvell::engine::parseMemoReference(std::string_view(table).substr(recordOffset(recno) + 9, 10));
    return std::size_t(*block) * 64;
}

void patch(const std::filesystem::path& file, std::size_t offset, const std::string& bytes)
{
    std::string content = readBytes(file);
    content.replace(offset, bytes.size(), bytes);
    writeBytes(file, content);
}

void truncate(const std::filesystem::path& file, std::size_t length)
{
    std::filesystem::resize_file(file, length);
}

struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    const char* checkSays;
    std::vector<QDate> lost;
    // How repair lists what it could not save, when that is not the date.
    const char* lostRecord = nullptr;
};

const std::vector<Damage>& damages()
{
    static const std::vector<Damage> list = {
        {"truncated table",
         [](const auto& d) { truncate(d / "DAYVELL.DBF", recordOffset(3) + 5); },
         "counts 3 records, but the file holds only 2",
         {QDate(2001, 3, 7)},
         "record 3"},
        {"record count too high",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 4, std::string("\xE8\x03", 2)); },
         "the header counts 1000 records, but the file holds only 3",
         {}},
        {"bad table header",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 0, std::string(1, '\x42')); },
         "unknown version byte",
         {}},
        {"memo pointer past the end",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(2) + 9, "    999999"); },
         "2001-03-06: memo block 999999 lies past the end",
         {QDate(2001, 3, 6)}},
        {"garbage block",
         [](const auto& d) { patch(d / "DAYVELL.FPT", memoOffset(d, 2), "GARBAGE!"); },
         "2001-03-06: memo block",
         {QDate(2001, 3, 6)}},
        {"garbage record",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(1), "#xx\x01zz"); },
         "record 1 is damaged",
         {QDate(2001, 3, 5)},
         "record 1"},
        {"truncated memo file",
         [](const auto& d) { truncate(d / "DAYVELL.FPT", memoOffset(d, 3) + 20); },
         "2001-03-07: memo block",
         {QDate(2001, 3, 7)}},
        {"bad memo header",
         [](const auto& d) { patch(d / "DAYVELL.FPT", 6, std::string("\0\0", 2)); },
         "DAYVELL.FPT: damaged header",
         {}},
        {"missing index",
         [](const auto& d) { std::filesystem::remove(d / "DAYVELL.CDX"); },
         "DAYVELL.CDX: is missing",
         {}},
        {"garbage index",
         [](const auto& d) { writeBytes(d / "DAYVELL.CDX", std::string(1024, '\x55')); },
         "DAYVELL.CDX: cannot be read",
         {}},
        {"foreign index",
         [](const auto& d) {
             const auto other = d / "other";
             std::filesystem::create_directories(other);
             dayvell::engine::Table::create(other / "OTHER.DBF", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}});
             {
                 dayvell::engine::Table table(other / "OTHER.DBF");
                 table.createIndexTag({}, "NAME", "name");
             }
             std::filesystem::copy_file(other / "OTHER.CDX", d / "DAYVELL.CDX",
                                        std::filesystem::copy_options::overwrite_existing);
             std::filesystem::remove_all(other);
         },
         "DAYVELL.CDX: has no tag DATE",
         {}},
        {"stale index",
         [](const auto& d) {
             // Keys of other dates: the index of a diary that has since changed.
             const auto other = d / "other";
             std::filesystem::create_directories(other);
             {
                 dayvell::DiaryStorage storage(QString::fromStdString(other.string()));
                 storage.OpenDiaryFile();
                 storage.SetDiaryDate(QDate(1990, 1, 1));
                 storage.SaveRichText(rtfOf("x"), false);
             }
             std::filesystem::copy_file(other / "DAYVELL.CDX", d / "DAYVELL.CDX",
                                        std::filesystem::copy_options::overwrite_existing);
             std::filesystem::remove_all(other);
         },
         "the tag DATE disagrees with the table",
         {}},
    };
    return list;
}

class RepairTest : public ToolTest {};

}  // namespace

TEST_F(RepairTest, CheckNamesTheDamageAndRepairSavesEveryReadableEntry)
{
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(diary());
        writeDiary(kEntries);
        damage.apply(diary());
        const auto damaged = dayvell::engine::testing::folderImage(diary());

        const ToolRun check = run({"check"});
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_THAT(check.out, HasSubstr(damage.checkSays));
        EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), damaged) << "check changed the diary";

        const ToolRun repair = run({"repair"});
        EXPECT_EQ(repair.status, damage.lost.empty() ? 0 : 1) << repair.out << repair.err;
        if (damage.lostRecord) {
            EXPECT_THAT(repair.out, HasSubstr(std::string("  ") + damage.lostRecord));
        } else {
            for (const QDate& date : damage.lost)
                EXPECT_THAT(repair.out, HasSubstr("  " + date.toString(Qt::ISODate).toStdString()));
        }

        std::map<QDate, std::string> expected = kEntries;
        for (const QDate& date : damage.lost)
            expected.erase(date);
        EXPECT_EQ(storedTexts(), expected);
        const ToolRun after = run({"check"});
        EXPECT_EQ(after.status, 0) << after.out;

        // The damaged files are kept as they were.
        const auto backup = diary() / "Backups" / "repair-20240506-143015";
        for (const auto& [name, bytes] : damaged)
            EXPECT_EQ(readBytes(backup / name), bytes) << name;
        std::filesystem::remove_all(diary() / "Backups");
    }
}

TEST_F(RepairTest, AnEncryptedDiaryStaysEncrypted)
{
    writeDiary(kEntries, "pass");
    patch(diary() / "DAYVELL.DBF", recordOffset(2) + 9, "    999999");
    password = "pass";
    const ToolRun repair = run({"repair"});
    EXPECT_EQ(repair.status, 1) << repair.out << repair.err;
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
        EXPECT_THAT(readBytes(diary() / name), Not(HasSubstr("third"))) << name;
    EXPECT_EQ(storedTexts("pass"),
              (std::map<QDate, std::string>{{QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 7), "third"}}));
}

TEST_F(RepairTest, AWrongPasswordChangesNothing)
{
    writeDiary(kEntries, "pass");
    const auto before = dayvell::engine::testing::folderImage(diary());
    password = "wrong";
    const ToolRun repair = run({"repair"});
    EXPECT_EQ(repair.status, 2);
    EXPECT_THAT(repair.err, HasSubstr("Wrong password; nothing was changed"));
    EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), before);
}
