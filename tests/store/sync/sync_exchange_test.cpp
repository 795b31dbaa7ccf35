/*
 * Tests of the sync exchange, in which simulated computers share one simulated disk and one fixed
 * clock. Each computer records changes into the files of the sync folder and exchanges them into
 * its own diary. The tests check which entries end up in those diaries and what each exchange
 * reports: stored, waiting and kept-apart dates, and problems. Some tests call composeKeptApart
 * directly, checking how two texts of one date are joined into one page. One test checks how
 * SyncState::fileFor names the state file of a diary folder.
 */
#include "SyncTestSupport.h"

#include "platform/SimulatedDisk.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/KeptApartText.h"
#include "store/sync/SyncFolderFiles.h"
#include "store/sync/SyncState.h"

#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfWriter.h"

#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace dayvell;
using namespace dayvell::sync;
using namespace dayvell::sync::testing;

namespace {

// Both computers use the same disk and the same clock. A change reaches the other computer only
// through files on that disk, and advancing the clock moves time for both.
class SyncExchangeTest : public ::testing::Test {
protected:
    // Runs before any test body calls open(); opening against a missing folder throws, as the last
    // fixture test shows.
    void SetUp() override { disk.createFolder("/sync"); }

    // Gives the raw bytes of the exchange's own journal, so tests can measure it or copy it whole
    // or cut short.
    std::string journalBytes(const SyncExchange& exchange) const { return disk.contents(exchange.journalPath()); }

    engine::testing::SimulatedDisk disk;
    // Time moves only when a test calls advance(), so changes recorded between two advances carry
    // the same time.
    dayvell::testing::FixedClock clock{std::chrono::milliseconds(1'700'000'000'000)};
    Computer laptop{disk, "Laptop", clock};
    Computer desktop{disk, "Desktop", clock};
};

}  // namespace

// Three records for two dates: stored counts dates, and the last record of 20240102 is the one the
// diary gets.
TEST_F(SyncExchangeTest, ChangesOfOneComputerReachTheOther)
{
    auto a = laptop.open();
    auto b = desktop.open();
    a->recordChange("20240101", "{\\rtf1 new year}");
    a->recordChange("20240102", "{\\rtf1 second}");
    a->recordChange("20240102", "{\\rtf1 second, amended}");
    const ExchangeReport report = b->exchange(desktop.diary);
    EXPECT_EQ(report.stored.size(), 2u);
    EXPECT_EQ(report.computers, 2);
    EXPECT_TRUE(report.problems.empty());
    EXPECT_EQ(desktop.diary.entries, (std::map<std::string, std::string>{{"20240101", "{\\rtf1 new year}"},
                                                                         {"20240102", "{\\rtf1 second, amended}"}}));

    // A delete follows; and nothing already applied is stored again.
    a->recordChange("20240101", std::nullopt);
    // The counter is reset so that only stores made by the next exchange are counted. The delete
    // gives one store, and the two dates applied before are not stored again.
    desktop.diary.stores = 0;
    EXPECT_EQ(b->exchange(desktop.diary).stored.size(), 1u);
    EXPECT_EQ(desktop.diary.stores, 1);
    EXPECT_FALSE(desktop.diary.entries.contains("20240101"));
    // With nothing new in any journal, an exchange right after stores nothing.
    EXPECT_TRUE(b->exchange(desktop.diary).stored.empty());
}

// The desktop records 60 s after the laptop, so its text is the newest. Both pages become the
// newest text followed by the laptop's text under a line naming the laptop.
TEST_F(SyncExchangeTest, ChangesMadeApartKeepBothTextsAndBothComputersShowTheSame)
{
    auto a = laptop.open();
    auto b = desktop.open();
    a->recordChange("20240301", "{\\rtf1 laptop text}");
    clock.advance(std::chrono::milliseconds(60'000));
    b->recordChange("20240301", "{\\rtf1 desktop text}");
    // Each diary already shows its own computer's text, as if the editor had saved it, before any
    // exchange.
    laptop.diary.entries["20240301"] = "{\\rtf1 laptop text}";
    desktop.diary.entries["20240301"] = "{\\rtf1 desktop text}";

    const ExchangeReport onA = a->exchange(laptop.diary);
    const ExchangeReport onB = b->exchange(desktop.diary);
    const std::string expected = "{\\rtf1 desktop text}|Also written on Laptop:{\\rtf1 laptop text}";
    EXPECT_EQ(laptop.diary.entries["20240301"], expected);
    EXPECT_EQ(desktop.diary.entries["20240301"], expected);
    // Both sides report the date as kept apart, not only the side that received the later change.
    EXPECT_EQ(onA.keptApart, std::vector<std::string>{"20240301"});
    EXPECT_EQ(onB.keptApart, std::vector<std::string>{"20240301"});

    // Editing the joined page on one computer settles it on both.
    a->recordChange("20240301", "{\\rtf1 settled}");
    // The laptop recorded this after its exchange had given it the joined page, so the desktop
    // takes it as a plain replacement.
    b->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.entries["20240301"], "{\\rtf1 settled}");
}

// The desktop deletes a page it has seen, while the laptop edits it without having seen the
// delete. No clock advance separates them, yet the edit is what the diary ends with.
TEST_F(SyncExchangeTest, AnEditWinsOverADeleteMadeApart)
{
    auto a = laptop.open();
    auto b = desktop.open();
    a->recordChange("20240401", "{\\rtf1 first}");
    b->exchange(desktop.diary);
    b->recordChange("20240401", std::nullopt);
    desktop.diary.entries.erase("20240401");
    a->recordChange("20240401", "{\\rtf1 kept}");
    b->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.entries["20240401"], "{\\rtf1 kept}");
}

TEST_F(SyncExchangeTest, AJournalDeliveredInPartIsReadUpToItsLastWholeRecord)
{
    auto a = laptop.open();
    a->recordChange("20240501", "{\\rtf1 one}");
    a->recordChange("20240502", "{\\rtf1 two}");
    const std::string whole = journalBytes(*a);
    const std::string name = SyncFolderFiles::journalName(a->computer());
    // Closes the laptop's exchange before its journal is copied.
    a.reset();

    // The other computer's copy of the folder: the journal arrives a few bytes short.
    disk.createFolder("/copy");
    // The last 5 bytes are cut off, so the second record is incomplete and only the first may be
    // applied.
    disk.setContents("/copy/" + name, whole.substr(0, whole.size() - 5));
    // A reader named Desktop whose sync folder is /copy.
    Computer reader{disk, "Desktop", clock, "/copy"};
    auto b = reader.open();
    b->exchange(reader.diary);
    EXPECT_EQ(reader.diary.entries, (std::map<std::string, std::string>{{"20240501", "{\\rtf1 one}"}}));
    // Once the whole file is there, the next exchange applies the second record. The cut-off
    // record was therefore not counted as read.
    disk.setContents("/copy/" + name, whole);
    b->exchange(reader.diary);
    EXPECT_EQ(reader.diary.entries.size(), 2u);
}

TEST_F(SyncExchangeTest, AnEncryptedDiaryLeavesNoPlainTextInTheSyncFolderAndAWrongPasswordAppliesNothing)
{
    auto a = laptop.open("tulip");
    a->recordChange("20240601", "{\\rtf1 hollyhock secret}");
    // Scans every file under /sync for a word of the entry's text. None may hold it in plain form.
    for (const auto& [path, bytes] : disk.allContents()) {
        if (path.string().starts_with("/sync")) {
            EXPECT_EQ(bytes.find("hollyhock"), std::string::npos) << path;
        }
    }
    auto same = desktop.open("tulip");
    same->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.entries["20240601"], "{\\rtf1 hollyhock secret}");

    Computer other{disk, "Other", clock};
    // A wrong password applies nothing, and the first problem must mention "another password".
    auto wrong = other.open("rose");
    const ExchangeReport report = wrong->exchange(other.diary);
    EXPECT_TRUE(other.diary.entries.empty());
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.front().find("another password"), std::string::npos) << report.problems.front();

    Computer plain{disk, "Plain", clock};
    // Opened without a password on an encrypted folder: nothing is applied and a problem is
    // reported.
    auto none = plain.open();
    EXPECT_TRUE(plain.diary.entries.empty());
    const ExchangeReport plainReport = none->exchange(plain.diary);
    EXPECT_TRUE(plain.diary.entries.empty());
    EXPECT_FALSE(plainReport.problems.empty());
}

TEST_F(SyncExchangeTest, APasswordChangeResealsTheJournalAndTheOthersFollowOnceTheyChangeToo)
{
    auto a = laptop.open("tulip");
    auto b = desktop.open("tulip");
    a->recordChange("20240701", "{\\rtf1 before}");
    b->exchange(desktop.diary);
    // After the laptop's change, its records are sealed under the new password. The desktop, still
    // on the old one, reports a problem and leaves 20240702 unapplied.
    a->changePassword("lilac");
    a->recordChange("20240702", "{\\rtf1 after}");
    const ExchangeReport stale = b->exchange(desktop.diary);
    EXPECT_FALSE(stale.problems.empty());
    EXPECT_FALSE(desktop.diary.entries.contains("20240702"));
    // Once the desktop changes to the same password, the next exchange has no problems. Both the
    // new record and the one from before the change are there.
    b->changePassword("lilac");
    const ExchangeReport fresh = b->exchange(desktop.diary);
    EXPECT_TRUE(fresh.problems.empty());
    EXPECT_EQ(desktop.diary.entries["20240702"], "{\\rtf1 after}");
    EXPECT_EQ(desktop.diary.entries["20240701"], "{\\rtf1 before}");
}

// A change read before this computer's password changed, and waiting for
// its page, is still opened with the key it was read under: the diary never
// gets the sealed bytes as its text.
TEST_F(SyncExchangeTest, AChangeWaitingAcrossAPasswordChangeIsStoredAsItsText)
{
    auto a = laptop.open("tulip");
    auto b = desktop.open("tulip");
    a->recordChange("20240703", "{\\rtf1 written before}");
    // The predicate marks every date as under typing, so the change is read but left waiting.
    const ExchangeReport waited = b->exchange(desktop.diary, [](const std::string&) { return true; });
    ASSERT_EQ(waited.waiting, std::vector<std::string>{"20240703"});
    b->changePassword("lilac");
    // The laptop's journal is still sealed under the old password, so a problem is reported. The
    // change already read is still stored as its text.
    const ExchangeReport report = b->exchange(desktop.diary);
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.front().find("another password"), std::string::npos) << report.problems.front();
    ASSERT_TRUE(desktop.diary.entries.contains("20240703"));
    EXPECT_EQ(desktop.diary.entries["20240703"], "{\\rtf1 written before}");
}

// The tool imports an entry on the desktop while a change of the same date
// from the laptop has arrived and is not applied yet: the imported text has
// not seen it, so both stand on both computers.
TEST_F(SyncExchangeTest, AChangeRecordedFromTheDiaryStandsBesideOneNotAppliedYet)
{
    auto a = laptop.open();
    a->recordChange("20241210", "{\\rtf1 walked with Anna}");
    laptop.diary.entries["20241210"] = "{\\rtf1 walked with Anna}";
    // The desktop's entry is written 1 s later, so it is the newest text and comes first on the
    // joined page.
    clock.advance(std::chrono::milliseconds(1000));
    auto b = desktop.open();
    desktop.diary.entries["20241210"] = "{\\rtf1 phoned mother}";
    // Records the desktop diary's entries as changes, though the laptop's change for the same date
    // has not been applied.
    b->recordDiary(desktop.diary);
    b->exchange(desktop.diary);
    a->exchange(laptop.diary);
    const std::string expected = "{\\rtf1 phoned mother}|Also written on Laptop:{\\rtf1 walked with Anna}";
    EXPECT_EQ(desktop.diary.entries["20241210"], expected);
    EXPECT_EQ(laptop.diary.entries["20241210"], expected);
}

TEST_F(SyncExchangeTest, AJournalOfANewerFormatIsRefusedByName)
{
    auto a = laptop.open();
    a->recordChange("20240801", "{\\rtf1 x}");
    std::string bytes = journalBytes(*a);
    // One byte of the laptop's journal is changed, and the copy is written under another journal
    // name in the sync folder.
    bytes[9] = 9;
    disk.setContents("/sync/dayvell-00000000000000ff.journal", bytes);
    auto b = desktop.open();
    const ExchangeReport report = b->exchange(desktop.diary);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems.front().find("newer version"), std::string::npos);
    // Only the altered copy is refused; the laptop's own journal is still read, so its one entry
    // arrives.
    EXPECT_EQ(desktop.diary.entries.size(), 1u);
}

// 50 rounds over 4 dates make 200 records. Compaction must keep only the latest per date and
// shrink the journal below a tenth of its size.
TEST_F(SyncExchangeTest, CompactionKeepsTheLatestRecordPerDateAndReadersFollowTheNewFile)
{
    auto a = laptop.open();
    auto b = desktop.open();
    for (int round = 0; round < 50; ++round)
        for (int day = 10; day < 14; ++day)
            a->recordChange("202409" + std::to_string(day), "{\\rtf1 round " + std::to_string(round) + "}");
    b->exchange(desktop.diary);
    const std::size_t before = journalBytes(*a).size();
    a->compactWhenLarge();
    EXPECT_LT(journalBytes(*a).size() * 10, before);
    a->recordChange("20240910", "{\\rtf1 after compaction}");
    b->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.entries["20240910"], "{\\rtf1 after compaction}");
    // The untouched dates keep their round-49 text.
    EXPECT_EQ(desktop.diary.entries["20240913"], "{\\rtf1 round 49}");

    // A new computer reads the compacted journal from scratch.
    Computer late{disk, "Late", clock};
    // A computer with no progress reads only the compacted journal and must reach the same
    // entries.
    late.open()->exchange(late.diary);
    EXPECT_EQ(late.diary.entries, desktop.diary.entries);
}

TEST_F(SyncExchangeTest, JoiningWithEntriesOnBothSidesLosesNothing)
{
    auto a = laptop.open();
    laptop.diary.entries = {
        {"20200101", "{\\rtf1 only laptop}"}, {"20200102", "{\\rtf1 same}"}, {"20200103", "{\\rtf1 laptop version}"}};
    // Each side joins with three entries of its own. Equal texts for a date stay one, and
    // different texts keep both.
    a->join(laptop.diary);
    desktop.diary.entries = {
        {"20200102", "{\\rtf1 same}"}, {"20200103", "{\\rtf1 desktop version}"}, {"20200104", "{\\rtf1 only desktop}"}};
    auto b = desktop.open();
    b->join(desktop.diary);
    a->exchange(laptop.diary);
    // After only the laptop's exchange, both diaries hold the union of four dates. The desktop's
    // join must therefore have taken in the laptop's entries.
    EXPECT_EQ(laptop.diary.entries, desktop.diary.entries);
    EXPECT_EQ(laptop.diary.entries.size(), 4u);
    EXPECT_EQ(laptop.diary.entries["20200102"], "{\\rtf1 same}");
    const std::string both = laptop.diary.entries["20200103"];
    EXPECT_NE(both.find("laptop version"), std::string::npos);
    EXPECT_NE(both.find("desktop version"), std::string::npos);
}

TEST_F(SyncExchangeTest, AChangeForAPageUnderTypingWaitsAndIsThenKeptBesideTheTyping)
{
    auto a = laptop.open();
    auto b = desktop.open();
    a->recordChange("20241001", "{\\rtf1 from laptop}");
    const ExchangeReport report =
        b->exchange(desktop.diary, [](const std::string& date) { return date == "20241001"; });
    EXPECT_EQ(report.waiting, std::vector<std::string>{"20241001"});
    EXPECT_TRUE(desktop.diary.entries.empty());
    // The typing is saved without having seen the waiting change: both texts stay.
    clock.advance(std::chrono::milliseconds(1000));
    // Typed 1 s later without having seen the waiting change, so both texts stand with the
    // desktop's first.
    b->recordChange("20241001", "{\\rtf1 typed on desktop}");
    desktop.diary.entries["20241001"] = "{\\rtf1 typed on desktop}";
    b->exchange(desktop.diary);
    EXPECT_EQ(desktop.diary.entries["20241001"],
              "{\\rtf1 typed on desktop}|Also written on Laptop:{\\rtf1 from laptop}");
}

TEST_F(SyncExchangeTest, AppliedProgressSurvivesAReopenAndUnappliedChangesAreAppliedThen)
{
    auto a = laptop.open();
    a->recordChange("20241101", "{\\rtf1 one}");
    {
        // This first desktop exchange is closed at the end of the block, before the second change
        // is recorded.
        auto b = desktop.open();
        b->exchange(desktop.diary);
    }
    a->recordChange("20241102", "{\\rtf1 two}");
    desktop.diary.stores = 0;
    auto b = desktop.open();
    b->exchange(desktop.diary);
    // Reopened, the desktop stores only the new date. The applied progress was kept across the
    // reopen.
    EXPECT_EQ(desktop.diary.stores, 1);
    EXPECT_EQ(desktop.diary.entries.size(), 2u);
}

TEST_F(SyncExchangeTest, AJournalWrittenByTwoComputersIsSplitNotMerged)
{
    auto a = laptop.open();
    a->recordChange("20241201", "{\\rtf1 laptop}");
    // Writes the laptop's state to its state file, which is copied next.
    a->saveState();
    // A second computer starts from a copy of the laptop's state: the same id.
    disk.setContents("/state-Twin/sync.state", disk.contents("/state-Laptop/sync.state"));
    Computer twin{disk, "Twin", clock};
    auto t = twin.open();
    t->recordChange("20241202", "{\\rtf1 twin}");
    // The laptop notices before it writes again, and moves to a journal of its own.
    a->recordChange("20241203", "{\\rtf1 laptop again}");
    // By its next record the laptop has taken an id of its own, apart from the twin's.
    EXPECT_NE(a->computer(), t->computer());
    auto b = desktop.open();
    b->exchange(desktop.diary);
    // The desktop gets all three entries, from both writers.
    EXPECT_EQ(desktop.diary.entries.size(), 3u);
}

TEST_F(SyncExchangeTest, AMissingSyncFolderIsAClearError)
{
    Computer lost{disk, "Lost", clock, "/nowhere"};
    try {
        lost.open();
        // Reached only if open() returned instead of throwing.
        FAIL() << "opened a missing folder";
    } catch (const SyncError& error) {
        // The error text must name the missing folder.
        EXPECT_NE(std::string(error.what()).find("/nowhere"), std::string::npos);
    }
}

TEST(SyncExchangeKeptApartText, TheOtherTextFollowsTheLineNamingWhereAndWhen)
{
    // The first text is the newest one shown on the page. The laptop's text follows a line naming
    // the laptop and a time.
    const std::string joined = composeKeptApart(
        {{"Desktop", 0, "{\\rtf1 newest words}"}, {"Laptop", 1'700'000'000'000, "{\\rtf1 older words}"}});
    const QString text = rtf::rtfToPlainText(QByteArray::fromStdString(joined));
    const qsizetype newest = text.indexOf(QStringLiteral("newest words"));
    const qsizetype line = text.indexOf(QStringLiteral("Also written on Laptop at "));
    const qsizetype older = text.indexOf(QStringLiteral("older words"));
    EXPECT_GE(newest, 0);
    EXPECT_GT(line, newest);
    EXPECT_GT(older, line);
}

namespace {

// One block per paragraph, with insertBlock only between paragraphs, so the document has exactly
// as many paragraphs as given.
std::string rtfOf(const QStringList& paragraphs)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(paragraphs[i]);
    }
    return rtf::writeRtf(document).toStdString();
}

// The page as paragraphs, the line of each other text as "LINE".
QStringList paragraphsOf(const std::string& rtf)
{
    QStringList paragraphs;
    // The plain text is split into paragraphs. The laptop's line is turned into "LINE", so its
    // time does not matter, and blank paragraphs are dropped while the others are trimmed.
    for (const QString& paragraph : rtf::rtfToPlainText(QByteArray::fromStdString(rtf)).split(u'\n')) {
        if (paragraph.startsWith(QStringLiteral("Also written on Laptop at ")))
            paragraphs.append(QStringLiteral("LINE"));
        else if (!paragraph.trimmed().isEmpty())
            paragraphs.append(paragraph.trimmed());
    }
    return paragraphs;
}

}  // namespace

// Below the line come the paragraphs of the other text the page does not
// show yet, in their order; shared ones show once, as often as either has them.
TEST(SyncExchangeKeptApartText, TheOtherTextAddsOnlyWhatThePageDoesNotShow)
{
    struct Case {
        const char* name;
        QStringList newest;
        QStringList other;
        QStringList page;
    };
    // Each case gives the newest text, the other text, and the expected page. For example, "two
    // words" and " two words " count as one paragraph, so only "more" goes below the line.
    const std::vector<Case> cases = {
        {"one paragraph changed", {"a", "b", "c"}, {"a", "b, amended", "c"}, {"a", "b", "c", "LINE", "b, amended"}},
        {"added at both ends", {"a", "b"}, {"first", "a", "b", "last"}, {"a", "b", "LINE", "first", "last"}},
        {"blank lines around", {"a"}, {"a", "", "", "new", "", "newer", ""}, {"a", "LINE", "new", "newer"}},
        {"a repeated paragraph", {"same", "x"}, {"same", "same", "x"}, {"same", "x", "LINE", "same"}},
        {"spaces alone differ", {"two  words"}, {" two words ", "more"}, {"two  words", "LINE", "more"}},
        {"nothing shared", {"mine"}, {"yours"}, {"mine", "LINE", "yours"}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::string page =
            composeKeptApart({{"Desktop", 0, rtfOf(each.newest)}, {"Laptop", 0, rtfOf(each.other)}});
        EXPECT_EQ(paragraphsOf(page), each.page);
    }
    // An other text that adds nothing leaves the newest as it was.
    const std::string newest = rtfOf({"a", "b"});
    // The other text holds only the same paragraphs in another order plus a blank. The result must
    // be the newest text byte for byte, with no line added.
    EXPECT_EQ(composeKeptApart({{"Desktop", 0, newest}, {"Laptop", 0, rtfOf({"b", "", "a"})}}), newest);
}

// Two computers edit one date apart, see both texts kept on the page, and
// each edits that merged page apart again, three times over: every text
// written on either shows once, never inside the other's copy again.
TEST_F(SyncExchangeTest, APageMergedAndEditedApartAgainHoldsEachTextOnce)
{
    // Set before open() so both exchanges join pages with the real composer.
    laptop.composer = composeKeptApart;
    desktop.composer = composeKeptApart;
    auto a = laptop.open();
    auto b = desktop.open();
    const std::string date = "20240315";
    // Appends one paragraph to whatever page the computer's diary holds for the date, then records
    // and stores the result as the editor would.
    const auto save = [&](Computer& computer, SyncExchange& exchange, const QString& paragraph) {
        const auto stored = computer.diary.entries.find(date);
        QStringList paragraphs;
        if (stored != computer.diary.entries.end())
            paragraphs = rtf::rtfToPlainText(QByteArray::fromStdString(stored->second)).split(u'\n');
        // Trailing empty paragraphs are removed so the new paragraph follows the last text
        // directly.
        while (!paragraphs.isEmpty() && paragraphs.back().isEmpty())
            paragraphs.removeLast();
        paragraphs.append(paragraph);
        const std::string rtf = rtfOf(paragraphs);
        exchange.recordChange(date, rtf);
        computer.diary.entries[date] = rtf;
    };
    QStringList written;
    for (int round = 0; round < 4; ++round) {
        const QString mine = QStringLiteral("laptop wrote this in round %1").arg(round);
        const QString yours = QStringLiteral("desktop wrote this in round %1").arg(round);
        save(laptop, *a, mine);
        // The desktop's save is always 60 s after the laptop's, so it is the newest in every
        // round.
        clock.advance(std::chrono::milliseconds(60'000));
        save(desktop, *b, yours);
        clock.advance(std::chrono::milliseconds(60'000));
        written << mine << yours;
        const ExchangeReport onA = a->exchange(laptop.diary);
        b->exchange(desktop.diary);
        SCOPED_TRACE("round " + std::to_string(round));
        // Both pages must be identical after each round, before counting texts.
        ASSERT_EQ(laptop.diary.entries[date], desktop.diary.entries[date]);
        EXPECT_EQ(onA.keptApart, std::vector<std::string>{date});
        const QString page = rtf::rtfToPlainText(QByteArray::fromStdString(laptop.diary.entries[date]));
        // Every paragraph written so far appears exactly once, never duplicated through an earlier
        // joined copy.
        for (const QString& text : written)
            EXPECT_EQ(page.count(text), 1) << text.toStdString() << "\n" << page.toStdString();
    }
}
namespace {

// A diary whose entry of one date cannot be read (a damaged memo, say).
class DiaryWithAnUnreadableEntry final : public EntryTarget {
public:
    MapDiary readable;
    std::string unreadable;

    std::optional<std::string> storedEntry(const std::string& dateKey) override
    {
        if (dateKey == unreadable)
            throw std::runtime_error("the memo of " + dateKey + " is damaged");
        return readable.storedEntry(dateKey);
    }
    void storeEntry(const std::string& dateKey, const std::optional<std::string>& rtf) override
    {
        readable.storeEntry(dateKey, rtf);
    }
    std::vector<std::string> storedDates() override { return readable.storedDates(); }
};

}  // namespace

TEST_F(SyncExchangeTest, AnEntryThatCannotBeReadIsSkippedAndReportedAndTriedAgainLater)
{
    auto a = laptop.open();
    a->recordChange("20240701", "{\\rtf1 one}");
    a->recordChange("20240702", "{\\rtf1 two}");
    a->recordChange("20240703", "{\\rtf1 three}");
    auto b = desktop.open();
    DiaryWithAnUnreadableEntry diary;
    diary.unreadable = "20240702";

    // The exchange stores the readable dates and reports one problem naming the date and the
    // thrown message.
    const ExchangeReport report = b->exchange(diary);
    EXPECT_EQ(report.stored, (std::vector<std::string>{"20240701", "20240703"}));
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_NE(report.problems.front().find("20240702"), std::string::npos) << report.problems.front();
    EXPECT_NE(report.problems.front().find("damaged"), std::string::npos) << report.problems.front();

    diary.unreadable.clear();
    // Once readable, the skipped date is applied on the next exchange; it was not marked as done.
    EXPECT_EQ(b->exchange(diary).stored, std::vector<std::string>{"20240702"});
    EXPECT_EQ(diary.readable.entries.size(), 3u);
}

// The window names the diary's folder with a closing slash, the tool without:
// both must find the one state of that diary, or the window would write as a
// computer of its own beside the tool.
TEST(SyncExchangeStateFile, OneDiaryFolderHasOneStateHoweverItIsNamed)
{
    // Four spellings of the same folder map to the same state file, while Dayvell2 gets its own,
    // not a prefix match.
    const std::filesystem::path state = SyncState::fileFor("/state", "/home/anna/Dayvell");
    for (const char* name :
         {"/home/anna/Dayvell/", "/home/anna/Dayvell/.", "/home/anna/./Dayvell", "/home/anna/x/../Dayvell"})
        EXPECT_EQ(SyncState::fileFor("/state", name), state) << name;
    EXPECT_NE(SyncState::fileFor("/state", "/home/anna/Dayvell2"), state);
}
