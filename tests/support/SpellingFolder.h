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
        QFile::copy(data.filePath(QStringLiteral("dayvell.dct")), mainDictionary());
        QFile::copy(data.filePath(QStringLiteral("dayvell.aff")), filePath("dayvell.aff"));
    }

    // The folder with the given word file and affix file as its main dictionary (the installed
    // program's English one, for instance).
    SpellingFolder(const QString& wordFile, const QString& affixFile)
    {
        QFile::copy(wordFile, mainDictionary());
        QFile::copy(affixFile, filePath("dayvell.aff"));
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
