#pragma once

#include <QString>

namespace dayvell {

// The sync folder of the diary: key "Folder" of section "Sync" in DV.INI,
// an absolute path; empty when none is set.
QString SyncFolder(const QString& programFolder);
// Sets it (empty: leaves the sync folder), keeping every other line of DV.INI.
// Throws std::runtime_error naming DV.INI when it cannot be written.
void SetSyncFolder(const QString& programFolder, const QString& syncFolder);

}  // namespace dayvell
