#pragma once

#include <QString>

namespace dayvell {

// Where the diary's backup copies go: key "Folder" of section "Backup" in
// DV.INI when it holds an absolute path, else the folder "Backups" of the
// program folder. DV.INI is only read here.
QString BackupFolder(const QString& programFolder);

}  // namespace dayvell
