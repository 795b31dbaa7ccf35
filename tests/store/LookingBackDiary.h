#pragma once

#include "store/DiaryStorage.h"
#include "store/engine/Table.h"
#include "support/TemporaryFolder.h"

#include <QDate>

#include <filesystem>
#include <memory>
#include <string>

namespace dayvell::testing {

inline std::string rtfEntry(const std::string& paragraphs)
{
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + paragraphs + "\\par}";
}

inline std::string keyOf(const QDate& date)
{
    return DiaryStorage::DateKey(date).toStdString();
}

// A diary table in a temporary folder, written through the engine as the program writes it, for
// the scans that read the diary's files beside it.
class LookingBackDiary {
public:
    LookingBackDiary()
    {
        engine::Table::create(tablePath(), {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}});
        engine::TableOptions options;
        options.syncWrites = false;
        options.keyCost = engine::MemoCipher::kQuickTestCost;
        table_ = std::make_unique<engine::Table>(tablePath(), options);
        table_->createIndexTag({}, "DATE", "date");
        table_->setDeletedHidden(true);
    }

    std::filesystem::path tablePath() const { return folder_.path() / "DAYVELL.DBF"; }
    engine::Table& table() { return *table_; }

    void add(const QDate& date, const std::string& rtf)
    {
        table_->append();
        table_->setFieldText("DATE", keyOf(date));
        table_->setMemoText("ENTRY", rtf);
        table_->post();
    }

    void replace(const QDate& date, const std::string& rtf)
    {
        table_->seek(keyOf(date));
        table_->edit();
        table_->setMemoText("ENTRY", rtf);
        table_->post();
    }

    // As the program removes an entry saved empty: blanked, then marked deleted.
    void remove(const QDate& date)
    {
        table_->seek(keyOf(date));
        table_->edit();
        table_->setFieldText("DATE", "");
        table_->setMemoText("ENTRY", "");
        table_->post();
        table_->deleteRecord();
    }

    void encrypt(const std::string& password)
    {
        table_->setPassword(password);
        table_->encryptAll();
    }

private:
    TemporaryFolder folder_;
    std::unique_ptr<engine::Table> table_;
};

}  // namespace dayvell::testing
