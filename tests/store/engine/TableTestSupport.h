#pragma once

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/dbf/FieldDefinition.h"
#include "support/FileBytes.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace dayvell::engine::testing {

using dayvell::testing::readBytes;
using dayvell::testing::TemporaryFolder;
using dayvell::testing::writeBytes;

inline std::vector<FieldDefinition> diaryFields()
{
    return {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}};
}

inline void appendEntry(Table& table, const std::string& date, const std::string& text)
{
    table.append();
    table.setFieldText("DATE", date);
    table.setMemoText("ENTRY", text);
    table.post();
}

// The dates of the visible records in the active order, first to last.
inline std::vector<std::string> datesInOrder(Table& table)
{
    std::vector<std::string> dates;
    for (table.first(); !table.atEnd(); table.next())
        dates.push_back(table.fieldText("DATE"));
    return dates;
}

// The bytes of every file in a folder, by name.
inline std::map<std::string, std::string> folderImage(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> image;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        image[entry.path().filename().string()] = readBytes(entry.path());
    return image;
}

// The message of the EngineError the action raises.
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EngineError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no EngineError was raised";
    return {};
}

}  // namespace dayvell::engine::testing
