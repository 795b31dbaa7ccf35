#pragma once

namespace dayvell::platform {

// The names in a diary folder (ProgramPlaces says where the folder is). The
// table's memo file and index are named after the table
// (engine::TableFileNames).
inline constexpr char kDiaryTableName[] = "DAYVELL.DBF";
inline constexpr char kDiarySettingsName[] = "DV.INI";
// The words the user added to the spelling dictionary.
inline constexpr char kUserDictionaryName[] = "dayvellu.dct";
// The default place of the backup copies.
inline constexpr char kDiaryBackupsName[] = "Backups";

}  // namespace dayvell::platform
