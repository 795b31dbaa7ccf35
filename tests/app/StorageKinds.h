#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dayvell::testing {

// Window tests run against entries kept in memory and against the diary table itself.
enum class Storage { Memory, Table };

inline std::string storageName(const ::testing::TestParamInfo<Storage>& info)
{
    return info.param == Storage::Memory ? "Memory" : "Table";
}

}  // namespace dayvell::testing
