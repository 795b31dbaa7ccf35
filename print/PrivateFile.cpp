#include "print/PrivateFile.h"

#include <QFile>

#include <stdexcept>

namespace dayvell::print {

void makePrivateFile(const QString& path)
{
    constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
    QFile file(path);
    // NewOnly fails on any existing name, a symbolic link included; the
    // printer later truncates the file and keeps its mode.
    const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    if (made || file.setPermissions(kOwnerOnly))
        return;
    throw std::runtime_error(QStringLiteral("Cannot start printing on the file \"%1\": %2")
                                 .arg(path, file.errorString())
                                 .toLocal8Bit()
                                 .toStdString());
}

}  // namespace dayvell::print
