/*
 * Groundwork for the command-line tool's tests: diaries written by the program's own storage in a
 * temporary folder, the tool run over them with its output captured, and the stored entries read
 * back. Every storage and tool run gets the same table options from `tables`: quick key work and a
 * clock fixed at 2024-05-06 14:30:15, so names and times derived from "now" are the same on every
 * run. `run` gives the tool a password reader that answers from the `password` field and, when
 * set, calls `whilePasswordIsAsked` first. The diary folder is always `folder`/"diary".
 */
#pragma once

#include "editor/rtf/RtfPlainText.h"
#include "store/DiaryStorage.h"
#include "store/engine/TableTestSupport.h"
#include "support/FixedClock.h"
#include "support/TemporaryFolder.h"
#include "tools/ToolRunner.h"

#include <gtest/gtest.h>

#include <QDate>

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dayvell::tools::testing {

using dayvell::testing::TemporaryFolder;
using engine::testing::readBytes;
using engine::testing::writeBytes;

struct ToolRun {
    // -1 marks a result whose tool has not run; `run` always overwrites it with the tool's status.
    int status = -1;
    std::string out;
    std::string err;
};

inline engine::TableOptions quickTables()
{
    engine::TableOptions options;
    options.keyCost = engine::MemoCipher::kQuickTestCost;
    return options;
}

// The text is inserted into the RTF as it stands, so rtfOf("kept") gives {\rtf1\ansi{\fonttbl{\f0
// Arial;}}\f0 kept\par}, and a backslash or brace in the text is read as RTF.
inline QByteArray rtfOf(const std::string& text)
{
    return QByteArray::fromStdString("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + text + "\\par}");
}

// A diary folder with entries written by the program's own storage, and the
// tool run over it.
class ToolTest : public ::testing::Test {
protected:
    std::filesystem::path diary() const { return folder.path() / "diary"; }

    void writeDiary(const std::map<QDate, std::string>& entries, const std::string& diaryPassword = {})
    {
        writeDiaryIn(diary(), entries, diaryPassword);
    }

    // A diary in another folder, as another computer's program writes it.
    void writeDiaryIn(const std::filesystem::path& where, const std::map<QDate, std::string>& entries,
                      const std::string& diaryPassword = {})
    {
        std::filesystem::create_directories(where);
        DiaryStorage storage(QString::fromStdString(where.string()), tables());
        ASSERT_TRUE(storage.OpenDiaryFile()) << storage.lastError().toStdString();
        // The password is set and the table encrypted before any entry is saved, so every entry
        // below goes into a table that is already encrypted.
        if (!diaryPassword.empty()) {
            storage.setPassword(QString::fromStdString(diaryPassword));
            storage.DiaryTable().encryptAll();
        }
        // std::map visits dates in ascending order, so entries are saved oldest first.
        for (const auto& [date, text] : entries) {
            storage.SetDiaryDate(date);
            storage.FindDateRecord();
            storage.SaveRichText(rtfOf(text), false);
        }
    }

    ToolRun run(std::vector<std::string> arguments, bool withDiary = true)
    {
        // The diary option is added after the test's own arguments, so a test that names its own
        // diary passes `withDiary` false.
        if (withDiary) {
            arguments.push_back("--diary");
            arguments.push_back(diary().string());
        }
        std::ostringstream out;
        std::ostringstream err;
        ToolContext context{out, err, (folder.path() / "default").string(), {}};
        // Records how the password was asked for, runs the test's hook at that moment, and answers
        // nothing when `password` is unset, as when no password is given.
        context.readPassword = [this](bool fromStandardInput) -> std::optional<dayvell::engine::Secret> {
            passwordAskedFromStandardInput = fromStandardInput;
            if (whilePasswordIsAsked)
                whilePasswordIsAsked();
            if (!password)
                return std::nullopt;
            return dayvell::engine::Secret(*password);
        };
        context.tableOptions = tables();
        ToolRun result;
        result.status = runTool(arguments, context);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    // The RTF of every entry, by date, read with the program's own storage.
    std::map<QDate, QByteArray> storedEntries(const std::string& diaryPassword = {})
    {
        DiaryStorage storage(QString::fromStdString(diary().string()), tables());
        EXPECT_TRUE(storage.OpenDiaryFile()) << storage.lastError().toStdString();
        // An empty string is passed when the diary has no password.
        storage.setPassword(QString::fromStdString(diaryPassword));
        std::map<QDate, QByteArray> entries;
        auto& table = storage.DiaryTable();
        for (table.first(); !table.atEnd(); table.next()) {
            // Each record's DATE field is turned into a QDate; if two records hold the same date,
            // the later one replaces the earlier in the map.
            const QDate date = storage.STOD(QString::fromStdString(table.fieldText("DATE")));
            entries[date] = QByteArray::fromStdString(table.memoText("ENTRY"));
        }
        return entries;
    }

    // The plain text of every entry, by date.
    std::map<QDate, std::string> storedTexts(const std::string& diaryPassword = {})
    {
        std::map<QDate, std::string> texts;
        for (const auto& [date, rtf] : storedEntries(diaryPassword))
            texts[date] = rtf::rtfToPlainText(rtf).trimmed().toStdString();
        return texts;
    }

    TemporaryFolder folder;
    std::optional<std::string> password;
    std::optional<bool> passwordAskedFromStandardInput;
    // Runs when a command asks for the password: a moment in the middle of it.
    std::function<void()> whilePasswordIsAsked;
    // The time the commands and the storage read.
    dayvell::testing::FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(14, 30, 15))};

    engine::TableOptions tables() const
    {
        engine::TableOptions options = quickTables();
        // The clock is the fixture's own, so a test that calls `clock.set` changes the time seen
        // by the tool and the storage from then on.
        options.timeSource = &clock;
        return options;
    }
};

}  // namespace dayvell::tools::testing
