#pragma once

#include "platform/FileSystem.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace dayvell {

// The user's own spelling dictionary: a UTF-8 text file with one word a
// line, private to its owner. Every change replaces the whole file through
// the file-system layer, flushed to disk, so that a crash leaves either the
// old list or the new one.
class UserDictionary {
public:
    using FileSystem = platform::FileSystem;

    // Reads an existing list. Throws std::runtime_error naming the file when
    // it cannot be read.
    static UserDictionary open(const QString& path, FileSystem& files = FileSystem::posix());
    // Writes a new list of `words`, replacing any file of that name. Throws
    // std::runtime_error naming the file when it cannot be written.
    static UserDictionary create(const QString& path, const QStringList& words,
                                 FileSystem& files = FileSystem::posix());

    const QString& path() const { return path_; }
    const QStringList& words() const { return words_; }
    bool contains(const QString& word) const { return known_.contains(word); }

    // Adds a word (blanks around it dropped) to the list and the file; a word
    // already listed, or an empty one, changes nothing. When the file cannot
    // be written the list stays as it was and std::runtime_error names the file.
    void add(const QString& word);

private:
    UserDictionary(QString path, QStringList words, FileSystem& files);
    void write(const QStringList& words) const;

    QString path_;
    QStringList words_;
    QSet<QString> known_;
    FileSystem* files_;
};

}  // namespace dayvell
