// Damaged diaries opened by the program: read-only, every readable entry
// shown, nothing written however the page is used, and mended by the tool.

#include "RecordedMessages.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "store/engine/TableTestSupport.h"
#include "store/engine/memo/MemoReference.h"
#include "support/WidgetParts.h"
#include "tools/ToolRunner.h"

#include <QAction>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace dayvell;
using dayvell::testing::part;
using engine::testing::folderImage;
using engine::testing::readBytes;
using engine::testing::writeBytes;

namespace {

// These are the byte sizes of the table written by writeDiary: the header, each record, and each
// memo block; they are used to find a record's memo field and a memo's first byte.
constexpr std::size_t kHeaderLength = 97;
constexpr std::size_t kRecordLength = 19;
constexpr std::size_t kBlockSize = 64;

// Three consecutive days, so that paging from 03-04 with Next visits each entry in order.
const std::map<QDate, QString> kEntries = {
    {QDate(2001, 3, 5), "first day"}, {QDate(2001, 3, 6), "second day"}, {QDate(2001, 3, 7), "third day"}};

engine::TableOptions quickTables()
{
    engine::TableOptions options;
    // The quick key cost is used both to write the diary and to open it, in the window and in the
    // repair tool alike, so the memos can be read each time.
    options.keyCost = engine::MemoCipher::kQuickTestCost;
    return options;
}

QByteArray rtfOf(const QString& text)
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + text.toLatin1() + "\\par}";
}

void patch(const std::filesystem::path& file, std::size_t at, const std::string& bytes)
{
    std::string content = readBytes(file);
    // replace with a count equal to bytes.size() overwrites in place, so the file keeps its length
    // whenever the patch fits inside it.
    content.replace(at, bytes.size(), bytes);
    writeBytes(file, content);
}

std::size_t recordOffset(int recno)
{
    // Records start after the header: record 1 at 97, record 3 at 97 + 2 * 19 = 135.
    return kHeaderLength + std::size_t(recno - 1) * kRecordLength;
}

std::uint32_t memoBlock(const std::filesystem::path& diary, int recno)
{
    const std::string table = readBytes(diary / "DAYVELL.DBF");
    // The memo reference sits 9 bytes into the record and is 10 bytes long; the test relies on it
    // parsing in a diary it has just written.
    return *engine::parseMemoReference(std::string_view(table).substr(recordOffset(recno) + 9, 10));
}

std::string big32(std::uint32_t value)
{
    // Most significant byte first, so 0xFFFFFFF0 becomes FF FF FF F0, as the first field of the
    // memo file is written.
    return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// One kind of damage: a name for the trace, how to apply it to the diary folder, text the
// read-only message must contain, and the days that stay unreadable, both in the window and after
// repair.
struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    const char* reason;
    std::vector<QDate> unreadable;
};

const std::vector<Damage>& damages()
{
    // The record count patches overwrite the count at byte 4 of the table: one byte 0x01 makes it
    // 1, E8 03 taken low byte first makes it 1000.
    static const std::vector<Damage> list = {
        {"next free block inside live data",
         [](const auto& d) { patch(d / "DAYVELL.FPT", 0, big32(memoBlock(d, 2))); },
         "lies inside the memo of record 3",
         {}},
        {"record count too low",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 4, std::string("\x01", 1)); },
         "the header counts 1 records, but the file holds 3",
         {}},
        {"record count too high",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 4, std::string("\xE8\x03", 2)); },
         "the header counts 1000 records, but the file holds only 3",
         {}},
        {"record count zero",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 4, std::string("\x00", 1)); },
         "the header counts 0 records, but the file holds 3",
         {}},
        {"next free block near 2^32",
         [](const auto& d) { patch(d / "DAYVELL.FPT", 0, big32(0xFFFFFFF0u)); },
         "the next free block 4294967280 lies past the end of the file",
         {}},
        {"memo file cut in half",
         [](const auto& d) {
             // Cutting the file halfway into record 2's memo block (for block 5, at 5 * 64 + 32 =
             // 352) loses that memo and every one after it, so 03-06 and 03-07 become unreadable.
             std::filesystem::resize_file(d / "DAYVELL.FPT", memoBlock(d, 2) * kBlockSize + kBlockSize / 2);
         },
         "lies past the end of the file",
         {QDate(2001, 3, 6), QDate(2001, 3, 7)}},
        {"zeroed memo block",
         [](const auto& d) { patch(d / "DAYVELL.FPT", memoBlock(d, 2) * kBlockSize, std::string(8, '\0')); },
         "the memo of record 2",
         {QDate(2001, 3, 6)}},
    };
    return list;
}

class DamagedDiaryTest : public ::testing::Test {
protected:
    std::filesystem::path diary() const { return folder.path() / "diary"; }

    void writeDiary()
    {
        // Each damage starts from a freshly written diary, so one case's damage or repair cannot
        // carry into the next.
        std::filesystem::remove_all(diary());
        std::filesystem::create_directories(diary());
        DiaryStorage storage(QString::fromStdString(diary().string()), quickTables());
        ASSERT_TRUE(storage.OpenDiaryFile()) << storage.lastError().toStdString();
        for (const auto& [date, text] : kEntries) {
            storage.SetDiaryDate(date);
            storage.FindDateRecord();
            storage.SaveRichText(rtfOf(text), false);
        }
    }

    std::unique_ptr<TMainScreen> openWindow()
    {
        const QString path = QString::fromStdString(diary().string());
        auto window = std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(path, quickTables()), path);
        window->show();
        // Processing events lets the window finish opening, so the message about the damage has
        // been recorded before the test checks it.
        QApplication::processEvents();
        return window;
    }

    int repair()
    {
        std::ostringstream out;
        std::ostringstream err;
        tools::ToolContext context{out, err, diary().string(), {}};
        context.tableOptions = quickTables();
        const int status = tools::runTool({"repair", "--diary", diary().string()}, context);
        // Both streams are kept together so that a failed expectation can show everything the tool
        // printed.
        repairOutput = out.str() + err.str();
        return status;
    }

    dayvell::testing::TemporaryFolder folder;
    std::string repairOutput;
};

TEST_F(DamagedDiaryTest, OpensReadOnlyShowsWhatCanBeReadWritesNothingAndRepairMendsIt)
{
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        writeDiary();
        damage.apply(diary());
        // This image of the damaged files is compared once the window is closed, to prove that
        // paging, typing, saving and closing wrote nothing.
        const auto damaged = folderImage(diary());
        {
            dayvell::testing::RecordedMessages messages;
            // Answering yes to the question asked on exit lets close proceed without stopping the
            // test.
            messages.exitAnswer = MessageResultYes;
            auto window = openWindow();
            ASSERT_TRUE(window->IsReadOnly());
            ASSERT_EQ(messages.informations.size(), 1);
            EXPECT_TRUE(messages.informations[0].contains("\"dayvell-tool repair\""));
            EXPECT_TRUE(messages.informations[0].contains(damage.reason)) << messages.informations[0].toStdString();
            EXPECT_FALSE(part<QAction>(*window, "mnuSecurity")->isEnabled());
            EXPECT_FALSE(part<QAction>(*window, "RebuildIndexes1")->isEnabled());

            // Paging from the day before the first entry to the day after the last.
            window->setDiaryDate(QDate(2001, 3, 4));
            window->FindDateRecord();
            window->LoadRichText();
            for (const auto& [date, text] : kEntries) {
                const bool readable =
                    std::find(damage.unreadable.begin(), damage.unreadable.end(), date) == damage.unreadable.end();
                // Typing before each move checks that an edited page of a read-only diary is
                // dropped rather than written when the page changes.
                QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), "typed over");
                try {
                    window->NextButtonClick();
                    EXPECT_TRUE(readable) << date.toString().toStdString() << " read";
                    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText().trimmed(), text);
                } catch (const std::exception&) {
                    EXPECT_FALSE(readable) << date.toString().toStdString() << " did not read";
                    window->setDiaryDate(date);
                }
                if (readable) {
                    // A search from the first record must find only the readable entry's own day;
                    // FindDateRecord then puts the window back on that day before the next step.
                    const auto found = window->Store()->FindEntryContaining(text, SearchStart::FirstRecord);
                    EXPECT_EQ(found, std::optional<QDate>(date)) << "searching " << text.toStdString();
                    window->FindDateRecord();
                }
            }
            QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), "typed over");
            window->SaveButtonClick();
            window->NextButtonClick();
            // Saving through the store directly, bypassing the window, must also fail on a
            // read-only diary.
            EXPECT_THROW(window->Store()->SaveRichText(rtfOf("saved over"), false), std::exception);
            window->close();
        }
        EXPECT_EQ(folderImage(diary()), damaged) << "a file of the damaged diary changed";

        // The tool's status may be 0 or 1, presumably because a repair that drops data may finish
        // with 1.
        EXPECT_LE(repair(), 1) << repairOutput;
        DiaryStorage mended(QString::fromStdString(diary().string()), quickTables());
        ASSERT_TRUE(mended.OpenDiaryFile()) << mended.lastError().toStdString();
        // An empty reason means the mended diary opens writable.
        EXPECT_EQ(mended.readOnlyReason(), QString()) << repairOutput;
        for (const auto& [date, text] : kEntries) {
            mended.SetDiaryDate(date);
            mended.FindDateRecord();
            const bool readable =
                std::find(damage.unreadable.begin(), damage.unreadable.end(), date) == damage.unreadable.end();
            EXPECT_EQ(mended.EntryFound(), readable) << date.toString().toStdString();
            if (readable) {
                EXPECT_TRUE(mended.LoadRichText().contains(text.toLatin1()));
            }
        }
        // 03-08 has no entry; saving a new day shows the mended table and memo file accept new
        // writes.
        mended.SetDiaryDate(QDate(2001, 3, 8));
        mended.FindDateRecord();
        EXPECT_NO_THROW(mended.SaveRichText(rtfOf("a new day"), false));
    }
}

}  // namespace
