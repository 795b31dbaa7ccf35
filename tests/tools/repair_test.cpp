/*
 * Runs the repair and check commands against diaries damaged on purpose, from tables of cases that
 * each pair a corrupting lambda with what the tool must report and keep. Each test writes a fresh
 * three-entry diary, applies one damage, runs check and then repair, and compares exit status,
 * output, the stored texts and the repair's backup folder against the case. Exit status 0 means
 * every entry was kept, 1 means damage was found or an entry was lost, and 2 means the command
 * refused and left the files as they were. Tests on encrypted diaries set `password` before each
 * run, and the tool reads it from standard input.
 */
#include "store/engine/CounterDamages.h"
#include "tools/DiaryDamage.h"
#include "tools/DiaryReader.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The diary every damage case starts from; a case's lost dates are erased from a copy of this map
// to give the texts repair must keep.
const std::map<QDate, std::string> kEntries = {
    {QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 6), "second"}, {QDate(2001, 3, 7), "third"}};

struct Damage {
    // Used as the scoped trace label, so a failure names its case.
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    // A substring that check's output must hold, so a change of wording breaks only the cases that
    // quote it.
    const char* checkSays;
    // Dates repair cannot save; an empty list means repair must exit 0, any date means it must
    // exit 1.
    std::vector<QDate> lost;
    // How repair lists what it could not save, when that is not the date.
    const char* lostRecord = nullptr;
};

// Built once, on first call, as a function-local static; each lambda captures nothing and damages
// only the diary folder it is given.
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
        {"header length off by one",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 8, std::string(1, '\x62')); },
         "the header length 98 disagrees with the field list",
         {}},
        {"date field renamed",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 32, "DATX"); },
         "its fields are DATX C 8 and ENTRY M 10",
         {}},
        {"memo field's type changed",
         [](const auto& d) { patch(d / "DAYVELL.DBF", 64 + 11, "C"); },
         "its fields are DATE C 8 and ENTRY C 10",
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
        // The index gives the record's date back.
        {"garbage record",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(1), "#xx\x01zz"); },
         "record 1 is damaged",
         {}},
        {"garbage record and no index",
         [](const auto& d) {
             // Overwriting record 1 from its first byte also wipes its date; with the index
             // removed next, nothing gives that date back, so repair lists the loss as record 1.
             patch(d / "DAYVELL.DBF", recordOffset(1), "#xx\x01zz");
             std::filesystem::remove(d / "DAYVELL.CDX");
         },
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
             // A real compound index is built for a table with only a NAME tag, so the copied file
             // is well formed yet has no DATE tag.
             const auto other = d / "other";
             std::filesystem::create_directories(other);
             dayvell::engine::Table::create(other / "OTHER.DBF", {{"NAME", 'C', 8, 0}, {"NOTE", 'M', 10, 0}});
             {
                 dayvell::engine::Table table(other / "OTHER.DBF");
                 table.createIndexTag({}, "NAME", "name");
             }
             std::filesystem::copy_file(other / "OTHER.CDX", d / "DAYVELL.CDX",
                                        std::filesystem::copy_options::overwrite_existing);
             // The scratch folder is removed so it does not stay inside the diary folder.
             std::filesystem::remove_all(other);
         },
         "DAYVELL.CDX: has no tag DATE",
         {}},
        {"stale index",
         [](const auto& d) {
             // Keys of other dates: the index of a diary that has since changed.
             const auto other = d / "other";
             // A diary holding one entry under another date gives an index whose keys cannot match
             // this table's records.
             std::filesystem::create_directories(other);
             {
                 dayvell::DiaryStorage storage(QString::fromStdString(other.string()));
                 // The return of OpenDiaryFile is not checked; a failure here shows up later as a
                 // wrong check message.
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

// For each case: check must exit 1, name the damage and change no byte; repair must keep every
// date not listed as lost; a second check must find nothing; and the repair's backup must hold the
// damaged files byte for byte.
TEST_F(RepairTest, CheckNamesTheDamageAndRepairSavesEveryReadableEntry)
{
    for (const Damage& damage : damages()) {
        SCOPED_TRACE(damage.name);
        // The whole folder goes first, so files one case added or removed, such as an index, never
        // carry over to the next.
        std::filesystem::remove_all(diary());
        writeDiary(kEntries);
        damage.apply(diary());
        // Taken after the damage and before any tool run, so both the unchanged check and the
        // backup comparison measure against the damaged bytes.
        const auto damaged = dayvell::engine::testing::folderImage(diary());

        const ToolRun check = run({"check"});
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_THAT(check.out, HasSubstr(damage.checkSays));
        EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), damaged) << "check changed the diary";

        const ToolRun repair = run({"repair"});
        EXPECT_EQ(repair.status, damage.lost.empty() ? 0 : 1) << repair.out << repair.err;
        // When a lost record has no readable date, repair lists it by record number; otherwise
        // each lost date must appear, indented by two spaces.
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

// Damage to an encrypted diary: the repaired diary is encrypted again under
// the same password and keeps every entry that opened; no plain byte of an
// entry reaches its files.
struct EncryptedDamage {
    // Used as the scoped trace label.
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    // The exit status repair must give for this case.
    int status;
    // The texts that must open under the password after repair.
    std::map<QDate, std::string> kept;
};

TEST_F(RepairTest, AnEncryptedDiaryStaysEncrypted)
{
    // Both cases expect status 0 with every entry kept, because each sealed text still opens under
    // its own date.
    const std::vector<EncryptedDamage> cases = {
        // The sealed text opens for its own date only, so it goes back there.
        {"memo pointer past the end",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(2) + 9, "    999999"); }, 0, kEntries},
        {"memo header with block size and next free block zeroed",
         [](const auto& d) { patch(d / "DAYVELL.FPT", 0, std::string(8, '\0')); }, 0, kEntries},
    };
    for (const EncryptedDamage& damage : cases) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(diary());
        writeDiary(kEntries, "pass");
        damage.apply(diary());
        // The tool reads this password from standard input; the check below proves it asked for
        // one.
        password = "pass";
        const ToolRun repair = run({"repair"});
        EXPECT_EQ(repair.status, damage.status) << repair.out << repair.err;
        EXPECT_TRUE(passwordAskedFromStandardInput.has_value()) << "no password was asked for";
        // The absence of the plain entry text from all three files shows that no rewritten entry
        // was stored unsealed.
        for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
            EXPECT_THAT(readBytes(diary() / name), Not(HasSubstr("third"))) << name;
        EXPECT_EQ(storedTexts("pass"), damage.kept);
        // Reopening through the program's storage checks that the repaired diary is also
        // recognised as encrypted, not only that its bytes lack plain text.
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()));
        ASSERT_TRUE(storage.OpenDiaryFile());
        EXPECT_TRUE(storage.isEncrypted());
        // Cleared so the next case's check that a password was asked is not satisfied by this run.
        passwordAskedFromStandardInput.reset();
    }
}

// Sealed entries whose key settings are gone, and which no backup copy
// keeps, cannot be opened: repair writes nothing rather than a plain, empty
// diary.
TEST_F(RepairTest, SealedEntriesWithoutTheirKeySettingsChangeNothing)
{
    writeDiary(kEntries, "pass");
    // With no backup folder yet, repair has nowhere to take the key settings from, so it must exit
    // 2 and leave every file as it was.
    patch(diary() / "DAYVELL.FPT", 0, std::string(512, '\0'));
    const auto before = dayvell::engine::testing::folderImage(diary());
    password = "pass";
    const ToolRun repair = run({"repair"});
    EXPECT_EQ(repair.status, 2) << repair.out;
    EXPECT_THAT(repair.err, HasSubstr("key settings"));
    EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), before);
}

// The key settings a backup copy keeps open the entries whose memo file lost
// its own: repair takes them once the password opens the entries under them,
// and the repaired diary is encrypted again. Settings of another diary (a
// copy made before a password change, say) open nothing and change nothing.
TEST_F(RepairTest, KeySettingsLostAreTakenFromABackupCopy)
{
    // The backup gives the diary its own copy of the memo file, and so of its key settings.
    writeDiary(kEntries, "pass");
    ASSERT_EQ(run({"backup"}).status, 0);
    const auto copy = diary() / "Backups" / "2024-05-06";
    const std::string keptMemo = readBytes(copy / "DAYVELL.FPT");

    // Another diary's settings, under the same password, in a copy named as newer.
    const auto mine = diary();
    const auto other = folder.path() / "other";
    // The real diary is moved aside so a second diary under the same password can be written at
    // the same path; its memo file then goes into a copy folder whose name sorts after the real
    // one, and the real diary is moved back.
    std::filesystem::rename(mine, other);
    writeDiary({{QDate(1999, 1, 1), "elsewhere"}}, "pass");
    const auto otherCopy = other / "Backups" / "2024-06-01";
    std::filesystem::create_directories(otherCopy);
    writeBytes(otherCopy / "DAYVELL.FPT", readBytes(diary() / "DAYVELL.FPT"));
    std::filesystem::remove_all(diary());
    std::filesystem::rename(other, mine);
    // The memo file's header is wiped only after both copies exist.
    patch(diary() / "DAYVELL.FPT", 0, std::string(512, '\0'));

    password = "pass";
    // With the diary's own copy gone, only the other diary's settings remain, and repair must
    // reject them.
    std::filesystem::remove(copy / "DAYVELL.FPT");
    // Only the three diary files are compared, since the backup folder is changed by this test
    // itself.
    auto diaryFiles = [this] {
        std::map<std::string, std::string> image;
        for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
            image[name] = readBytes(diary() / name);
        return image;
    };
    const auto damaged = diaryFiles();
    ToolRun repair = run({"repair"});
    EXPECT_EQ(repair.status, 2) << repair.out;
    EXPECT_THAT(repair.err, HasSubstr("none of the key settings the backup copies keep"));
    EXPECT_TRUE(diaryFiles() == damaged);
    // A refused repair writes no repair backup folder either.
    EXPECT_FALSE(std::filesystem::exists(diary() / "Backups" / "repair-20240506-143015"));

    // Restoring the own copy makes two sets of settings available; repair must pick the one that
    // opens these entries.
    writeBytes(copy / "DAYVELL.FPT", keptMemo);
    repair = run({"repair"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_THAT(repair.out, HasSubstr("2 sets of them were found in the backup copies"));
    EXPECT_THAT(repair.out, HasSubstr("under the key settings of the copy in " + copy.string()));
    EXPECT_EQ(storedTexts("pass"), kEntries);
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"})
        EXPECT_THAT(readBytes(diary() / name), Not(HasSubstr("third"))) << name;
    EXPECT_EQ(run({"check"}).status, 0);

    // The repaired diary keeps its key, so the same copy mends the same damage again.
    patch(diary() / "DAYVELL.FPT", 0, std::string(512, '\0'));
    EXPECT_THAT(run({"check"}).out, HasSubstr("Encrypted: yes (but the key settings that open the entries are lost"));
    // The earlier repair's folder is removed so this repair can write its copy under the same
    // folder name.
    std::filesystem::remove_all(diary() / "Backups" / "repair-20240506-143015");
    repair = run({"repair"});
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_EQ(storedTexts("pass"), kEntries);
}

TEST_F(RepairTest, AWrongPasswordChangesNothing)
{
    writeDiary(kEntries, "pass");
    const auto before = dayvell::engine::testing::folderImage(diary());
    // Any password other than the diary's must make repair exit 2 with no file changed.
    password = "wrong";
    const ToolRun repair = run({"repair"});
    EXPECT_EQ(repair.status, 2);
    EXPECT_THAT(repair.err, HasSubstr("Wrong password; nothing was changed"));
    EXPECT_EQ(dayvell::engine::testing::folderImage(diary()), before);
}

namespace {

// What the program reads, repair keeps: each date's text must hold these
// pieces, in this order.
struct Kept {
    // Used as the scoped trace label.
    const char* name;
    std::function<void(const std::filesystem::path& diary)> apply;
    const char* checkSays;
    const char* repairSays;
    // For each date, the pieces its text must hold in order; the stored diary must have exactly
    // these dates.
    std::map<QDate, std::vector<std::string>> texts;
    // Repair's expected exit status, 0 unless a case sets it.
    int status = 0;
};

// Overwrites the first four bytes found at memoOffset for that record with three zero bytes and
// then the given byte.
void setMemoType(const std::filesystem::path& diary, int recno, char type)
{
    patch(diary / "DAYVELL.FPT", memoOffset(diary, recno), std::string("\0\0\0", 3) + type);
}

const std::vector<Kept>& keptCases()
{
    static const std::vector<Kept> list = {
        {"deletion mark neither blank nor star",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(2), "X"); },
         "deletion mark is neither blank nor '*'",
         "A new table holds the 3 entries",
         {{QDate(2001, 3, 5), {"first"}}, {QDate(2001, 3, 6), {"second"}}, {QDate(2001, 3, 7), {"third"}}}},
        {"memo block of type 0 in a table that is rewritten",
         [](const auto& d) {
             // Pairing this memo block with a too-high record count makes repair write a new
             // table, so the block has to pass through the rewrite.
             setMemoType(d, 2, '\0');
             patch(d / "DAYVELL.DBF", 4, std::string("\xE8\x03", 2));
         },
         "the header counts 1000 records",
         "A new table holds the 3 entries",
         {{QDate(2001, 3, 5), {"first"}}, {QDate(2001, 3, 6), {"second"}}, {QDate(2001, 3, 7), {"third"}}}},
        {"second record for a date",
         [](const auto& d) { patch(d / "DAYVELL.DBF", recordOffset(3) + 1, "20010306"); },
         "record 3 is a second entry for this date",
         "2001-03-06: the second entry (record 3) was put below the first, under a line naming it",
         {{QDate(2001, 3, 5), {"first"}}, {QDate(2001, 3, 6), {"second", "record 3", "third"}}}},
        {"two records pointing at one memo",
         [](const auto& d) {
             // Record 2's ten-character memo reference is copied onto record 3, so both point at
             // one memo and record 3's own text can no longer be reached from the table.
             const std::string table = readBytes(d / "DAYVELL.DBF");
             patch(d / "DAYVELL.DBF", recordOffset(3) + 9, table.substr(recordOffset(2) + 9, 10));
         },
         "record 3 points to the memo of record 2",
         // The text record 3 lost its pointer to is kept among the recovered entries.
         "1 entry whose record was lost",
         {{QDate(2001, 3, 5), {"first"}}, {QDate(2001, 3, 6), {"second"}}, {QDate(2001, 3, 7), {"second"}}},
         1},
    };
    return list;
}

// Each search starts just past the end of the previous match, so pieces must appear in order and
// not overlap: for "second", "record 3", "third", a text holding "third" before "record 3" fails.
// An empty list always matches.
MATCHER_P(HoldsInOrder, pieces, "")
{
    std::size_t at = 0;
    for (const std::string& piece : pieces) {
        at = arg.find(piece, at);
        if (at == std::string::npos)
            return false;
        at += piece.size();
    }
    return true;
}

}  // namespace

TEST_F(RepairTest, KeepsWhatTheProgramShows)
{
    for (const Kept& c : keptCases()) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(diary());
        writeDiary(kEntries);
        c.apply(diary());

        const ToolRun check = run({"check"});
        EXPECT_EQ(check.status, 1) << check.out;
        EXPECT_THAT(check.out, HasSubstr(c.checkSays));

        const ToolRun repair = run({"repair"});
        EXPECT_EQ(repair.status, c.status) << repair.out << repair.err;
        EXPECT_THAT(repair.out, HasSubstr(c.repairSays));
        const auto stored = storedTexts();
        // The sizes are checked first because `at` below throws for a date that is missing.
        ASSERT_EQ(stored.size(), c.texts.size());
        for (const auto& [date, pieces] : c.texts)
            EXPECT_THAT(stored.at(date), HoldsInOrder(pieces)) << date.toString(Qt::ISODate).toStdString();
        const ToolRun after = run({"check"});
        EXPECT_EQ(after.status, 0) << after.out;
        std::filesystem::remove_all(diary() / "Backups");
    }
}

// A rewrite that a crash left with a copy that cannot be used: check rolls it
// back as the program would, keeps the copy aside and says so.
TEST_F(RepairTest, CheckNamesALeftoverRewriteWithADamagedCopy)
{
    writeDiary(kEntries);
    // A 50-byte head of the table as the leftover new copy and an empty packed file mimic a
    // rewrite stopped partway.
    writeBytes(diary() / "DAYVELL.DBF.new", readBytes(diary() / "DAYVELL.DBF").substr(0, 50));
    writeBytes(diary() / "DAYVELL.DBF.packed", "");
    const ToolRun check = run({"check"});
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_THAT(check.out, HasSubstr("an interrupted rewrite left copies that cannot be used"));
    // The copy that cannot be used is set aside under a new name, not deleted.
    EXPECT_TRUE(std::filesystem::exists(diary() / "DAYVELL.DBF.new.damaged"));
    EXPECT_EQ(storedTexts(), kEntries);
}

// A table whose records cannot be placed loses their dates, never their
// texts: every whole text of the memo file goes into a diary of recovered
// entries beside the repair's copy, sealed as it was when the diary is
// encrypted, and repair says so with exit status 1.
TEST_F(RepairTest, TextsWhoseRecordsAreLostAreRecoveredUnderPlaceholderDates)
{
    for (const std::string diaryPassword : {"", "pass"}) {
        SCOPED_TRACE(diaryPassword.empty() ? "plain" : "encrypted");
        std::filesystem::remove_all(diary());
        writeDiary(kEntries, diaryPassword);
        // Cutting the table this short leaves none of its records to place, so all three texts
        // must be recovered from the memo file alone.
        truncate(diary() / "DAYVELL.DBF", 50);
        password = diaryPassword;

        const ToolRun repair = run({"repair"});
        EXPECT_EQ(repair.status, 1) << repair.out << repair.err;
        EXPECT_THAT(repair.out, HasSubstr("3 entries whose record was lost"));
        // Placeholder dates are consecutive days, one for each recovered text, so three texts
        // cover three days.
        EXPECT_THAT(repair.out, HasSubstr("1900-01-01 to 1900-01-03"));
        const auto recovered = diary() / "Backups" / "repair-20240506-143015" / "recovered-entries";
        for (const auto& [name, bytes] : dayvell::engine::testing::folderImage(recovered)) {
            // Any group permission bit on a recovered file fails the test.
            EXPECT_EQ(std::filesystem::status(recovered / name).permissions() & std::filesystem::perms::group_all,
                      std::filesystem::perms::none);
            if (!diaryPassword.empty())
                EXPECT_THAT(bytes, Not(HasSubstr("third"))) << name << " holds plain text";
        }
        dayvell::tools::DiaryReader reader{dayvell::tools::DiaryFiles(recovered)};
        ASSERT_EQ(reader.entries().size(), 3u);
        EXPECT_EQ(reader.isEncrypted(), !diaryPassword.empty());
        EXPECT_TRUE(reader.structureProblems().empty());
        // In a plain diary the recovered texts are turned from RTF to trimmed plain text and
        // compared as a set, since the order of placeholder dates is not checked.
        if (diaryPassword.empty()) {
            std::set<std::string> texts;
            for (const auto& entry : reader.entries())
                texts.insert(dayvell::rtf::rtfToPlainText(QByteArray::fromStdString(reader.entryText(entry)))
                                 .trimmed()
                                 .toStdString());
            EXPECT_EQ(texts, (std::set<std::string>{"first", "second", "third"}));
        } else {
            // In an encrypted diary the texts are not read here; the password must open them,
            // which shows the diary's key went along.
            EXPECT_TRUE(reader.usePassword("pass")) << "the recovered entries keep the diary's key";
        }
    }
}

// The engine's table of damaged header counters, through repair: every entry
// the program could read before is there after, and the exit status says
// whether any was lost.
TEST_F(RepairTest, KeepsEveryEntryOfTheEnginesDamagedDiaries)
{
    using dayvell::engine::testing::counterDamages;
    using dayvell::engine::testing::kThreeEntries;
    // Each text is wrapped in a minimal RTF group both when written and when expected, so both
    // sides compare the same form.
    auto wrapped = [](const std::string& text) { return "{\\rtf1 " + text + "}"; };
    for (const auto& damage : counterDamages()) {
        SCOPED_TRACE(damage.name);
        std::filesystem::remove_all(diary());
        std::filesystem::create_directories(diary());
        // The diary is built directly through the engine, without a password, and its DATE index
        // tag is created after the entries are appended.
        dayvell::engine::Table::create(diary() / "DAYVELL.DBF", dayvell::engine::testing::diaryFields());
        {
            dayvell::engine::Table table(diary() / "DAYVELL.DBF");
            for (const auto& [date, text] : kThreeEntries)
                dayvell::engine::testing::appendEntry(table, date, wrapped(text));
            table.createIndexTag({}, "DATE", "date");
        }
        damage.apply(diary());

        const ToolRun repair = run({"repair"});
        // Status 0 only when the damage left all three entries readable, 1 when any was lost.
        EXPECT_EQ(repair.status, damage.readable.size() == kThreeEntries.size() ? 0 : 1) << repair.out << repair.err;
        std::map<std::string, std::string> expected;
        for (const auto& [date, text] : damage.readable)
            expected[date] = wrapped(text);
        dayvell::tools::DiaryReader reader{dayvell::tools::DiaryFiles(diary())};
        std::map<std::string, std::string> found;
        for (const auto& entry : reader.entries())
            found[entry.dateKey] = reader.entryText(entry);
        // Found and expected are keyed by date text, so an entry that went back under the wrong
        // date fails.
        EXPECT_EQ(found, expected);
        const ToolRun check = run({"check"});
        EXPECT_EQ(check.status, 0) << check.out;
        std::filesystem::remove_all(diary() / "Backups");
    }
}
