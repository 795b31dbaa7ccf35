/*
 * Keeps the user's word list in memory twice: as an ordered list, which is what gets written, and
 * as a set for lookups. The file holds the list as UTF-8 lines. open reads and parses the file,
 * create passes the given words through the same parser before writing them, and add writes the
 * whole new list.
 */
#include "aids/UserDictionary.h"

#include "platform/FileReplacement.h"

#include <QFile>

#include <exception>
#include <stdexcept>
#include <string>

namespace dayvell {
namespace {

// One word a line; blank lines and blanks around a word are dropped, and a
// file written elsewhere may end its lines with CR LF.
QStringList wordsOf(const QByteArray& bytes)
{
    QStringList words;
    for (const QString& line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString word = line.trimmed();
        // Duplicates are compared case-sensitively and the first one is kept, so lines "cat",
        // "Cat", "cat" give cat, Cat.
        if (!word.isEmpty() && !words.contains(word))
            words << word;
    }
    return words;
}

std::filesystem::path filePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray bytesOf(const QStringList& words)
{
    QByteArray bytes;
    for (const QString& word : words)
        bytes += word.toUtf8() + '\n';
    return bytes;
}

}  // namespace

UserDictionary::UserDictionary(QString path, QStringList words, FileSystem& files)
    : path_(std::move(path)), words_(std::move(words)), known_(words_.cbegin(), words_.cend()), files_(&files)
{}

UserDictionary UserDictionary::open(const QString& path, FileSystem& files)
{
    std::string bytes;
    try {
        bytes = files.open(filePath(path), platform::OpenMode::ReadOnly)->readAll();
    } catch (const std::exception& error) {
        throw std::runtime_error(QStringLiteral("Unable to read the user dictionary %1: %2")
                                     .arg(path, QString::fromLocal8Bit(error.what()))
                                     .toStdString());
    }
    return UserDictionary(path, wordsOf(QByteArray::fromStdString(bytes)), files);
}

UserDictionary UserDictionary::create(const QString& path, const QStringList& words, FileSystem& files)
{
    // Going through bytesOf and then wordsOf gives the same trimming and de-duplication as reading
    // a file: for example {" a ", "a", ""} becomes {"a"}.
    UserDictionary dictionary(path, wordsOf(bytesOf(words)), files);
    dictionary.write(dictionary.words_);
    return dictionary;
}

void UserDictionary::add(const QString& word)
{
    // A line break would split the word in two when the list is read back.
    QString added = word.trimmed();
    // Trimming comes first, so breaks at the ends are simply dropped; a break inside a word
    // becomes a blank, so "New\nYork" is stored as "New York".
    added.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (added.isEmpty() || known_.contains(added))
        return;
    // The list is copied and the copy written first. words_ and known_ change only after write
    // returns, so an exception from write leaves both as they were.
    QStringList words = words_;
    words << added;
    write(words);
    words_ = std::move(words);
    known_.insert(added);
}

void UserDictionary::write(const QStringList& words) const
{
    const QByteArray bytes = bytesOf(words);
    platform::replaceFileContents(*files_, filePath(path_), std::string_view(bytes.constData(), bytes.size()),
                                  platform::FileSync::Yes);
}

}  // namespace dayvell
