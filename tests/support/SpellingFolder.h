#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace dayvell::testing {

// A program folder holding a small main dictionary (tests/data/spelling) as
// dayvell.dct with its affix file dayvell.aff, and no user dictionary yet.
struct SpellingFolder {
    QTemporaryDir folder;

    SpellingFolder()
    {
        const QDir data(QStringLiteral(DAYVELL_TEST_DATA "/spelling"));
        for (const char* name : {"dayvell.dct", "dayvell.aff"})
            QFile::copy(data.filePath(QLatin1String(name)), filePath(name));
    }

    QString path() const { return folder.path(); }
    QString filePath(const char* name) const { return folder.filePath(QLatin1String(name)); }
    QString mainDictionary() const { return filePath("dayvell.dct"); }
    QString userDictionary() const { return filePath("dayvellu.dct"); }

    QByteArray read(const char* name) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
};

}  // namespace dayvell::testing
