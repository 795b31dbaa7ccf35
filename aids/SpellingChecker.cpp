/*
 * Combines a Hunspell main dictionary with the user dictionaries. Every word read into or added to
 * a user dictionary is also taught to the Hunspell object in memory, so that Hunspell's case rules
 * and suggestions cover it. Opening a main dictionary replays the words of the user dictionaries
 * already open, so the order in which dictionaries are opened does not matter. Words pass to and
 * from Hunspell as bytes in its encoding, UTF-8 or Latin-1, through encoded and decoded.
 */
#include "aids/SpellingChecker.h"

#include "aids/SuggestionOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace dayvell {
namespace {

constexpr QChar kApostrophe = QLatin1Char('\'');
constexpr QChar kTypographicApostrophe = QChar(0x2019);

QString withTypedApostrophes(QString word)
{
    // Lookups and additions always use the typed apostrophe, so a word written with either
    // apostrophe matches the same entry.
    return word.replace(kTypographicApostrophe, kApostrophe);
}

// The first bytes of a file (at most `count`); nothing when it cannot be read.
std::optional<std::string> startOf(platform::FileSystem& files, const QString& path, std::uint64_t count)
{
    try {
        // The path is encoded with QFile::encodeName, as it is for Hunspell later, so the check
        // reads the same file. Any exception from opening or reading counts as unreadable.
        const auto file = files.open(QFile::encodeName(path).toStdString(), platform::OpenMode::ReadOnly);
        // Reads no more than the file holds: a 10-byte file asked for 64 bytes yields 10.
        std::string bytes(std::min(count, file->size()), '\0');
        file->readAt(0, bytes.data(), bytes.size());
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// A Hunspell word file starts with the number of its words.
bool startsWithWordCount(platform::FileSystem& files, const QString& wordFile)
{
    const std::optional<std::string> start = startOf(files, wordFile, 64);
    if (!start)
        return false;
    const QString text = QString::fromLatin1(start->data(), qsizetype(start->size()));
    bool isNumber = false;
    // Only the first line counts, trimmed of spaces and a carriage return, so "12345\r" passes. A
    // file starting with text fails, because toInt then leaves isNumber false.
    const int count = text.section(QLatin1Char('\n'), 0, 0).trimmed().toInt(&isNumber);
    return isNumber && count >= 0;
}

}  // namespace

SpellingChecker::SpellingChecker(platform::FileSystem& files) : files_(files) {}

SpellingChecker::~SpellingChecker() = default;

bool SpellingChecker::openMainDictionary(const QString& wordFile)
{
    // The old dictionary is released first, so after a failed open there is no main dictionary and
    // isCorrect accepts every word.
    main_.reset();
    const QFileInfo words(wordFile);
    const QString affixFile = words.dir().filePath(words.completeBaseName() + QStringLiteral(".aff"));
    // Both files are checked through files_ before Hunspell, which opens them itself, is
    // constructed.
    if (!startsWithWordCount(files_, wordFile) || !startOf(files_, affixFile, 1))
        return false;
    auto dictionary =
        std::make_unique<Hunspell>(QFile::encodeName(affixFile).constData(), QFile::encodeName(wordFile).constData());
    const QString encoding = QString::fromStdString(dictionary->get_dict_encoding()).toUpper();
    // Only these two encodings are kept, since encoded and decoded convert only UTF-8 and Latin-1.
    // The name is compared upper-cased, so "utf-8" passes too.
    if (encoding != QLatin1String("UTF-8") && encoding != QLatin1String("ISO8859-1"))
        return false;
    main_ = std::move(dictionary);
    // This must be set before the replay below, which encodes each word with it.
    mainIsUtf8_ = encoding == QLatin1String("UTF-8");
    for (const UserDictionary& user : userDictionaries_)
        for (const QString& word : user.words())
            teachMain(word);
    return true;
}

int SpellingChecker::openUserDictionary(const QString& path)
{
    try {
        userDictionaries_.push_back(UserDictionary::open(path, files_));
    } catch (const std::runtime_error&) {
        return kNoDictionary;
    }
    for (const QString& word : userDictionaries_.back().words())
        teachMain(word);
    // The identifier is the position in userDictionaries_: the first dictionary gets 0, the next
    // 1. closeDictionaries empties the list, so numbering starts again at 0.
    return int(userDictionaries_.size()) - 1;
}

int SpellingChecker::createUserDictionary(const QString& path, const QStringList& words)
{
    try {
        userDictionaries_.push_back(UserDictionary::create(path, words, files_));
    } catch (const std::runtime_error&) {
        return kNoDictionary;
    }
    for (const QString& word : userDictionaries_.back().words())
        teachMain(word);
    return int(userDictionaries_.size()) - 1;
}

bool SpellingChecker::isCorrect(const QString& word) const
{
    if (!main_)
        return true;
    QString typed = withTypedApostrophes(word);
    if (isKnown(typed))
        return true;
    // "dogs'" is checked again as "dogs". A lone "'" chops to empty and fails. The size test skips
    // a repeated lookup when nothing was chopped, since the apostrophe replacement keeps the
    // length.
    while (typed.endsWith(kApostrophe))
        typed.chop(1);
    return !typed.isEmpty() && typed.size() < word.size() && isKnown(typed);
}

bool SpellingChecker::isKnown(const QString& word) const
{
    // User dictionaries are asked first, with the word as written. Callers reach here only after
    // checking main_, so main_ is not checked again.
    for (const UserDictionary& user : userDictionaries_)
        if (user.contains(word))
            return true;
    const std::string bytes = encoded(word);
    // Empty bytes mean a Latin-1 dictionary cannot hold the word, which then counts as unknown
    // without asking Hunspell.
    return !bytes.empty() && main_->spell(bytes);
}

QStringList SpellingChecker::suggestions(const QString& word) const
{
    if (!main_ || maxSuggestions_ == 0)
        return {};
    const std::string bytes = encoded(withTypedApostrophes(word));
    if (bytes.empty())
        return {};
    // Suggestions follow the apostrophe the text is written with.
    const bool typographic = word.contains(kTypographicApostrophe);
    QStringList found;
    // Each suggestion is decoded from the dictionary's encoding. It takes the typographic
    // apostrophe when the word was written with one.
    for (const std::string& suggestion : main_->suggest(bytes)) {
        QString text = decoded(suggestion);
        if (typographic)
            text.replace(kApostrophe, kTypographicApostrophe);
        found << text;
    }
    // Ordering runs on the full list before trimming, so a likely slip that Hunspell listed beyond
    // the limit can still be kept.
    found = orderedByLikelySlip(word, found);
    if (found.size() > maxSuggestions_)
        found.resize(maxSuggestions_);
    return found;
}

void SpellingChecker::setMaxSuggestions(int count)
{
    // For example, 500 becomes 220 and -3 becomes 0.
    maxSuggestions_ = std::clamp(count, 0, kMostSuggestions);
}

void SpellingChecker::addWord(const QString& word, int dictionaryId)
{
    if (dictionaryId < 0 || dictionaryId >= int(userDictionaries_.size()))
        throw std::runtime_error(
            QStringLiteral("No user dictionary is open under the number %1").arg(dictionaryId).toStdString());
    UserDictionary& user = userDictionaries_[std::size_t(dictionaryId)];
    // If add throws, the next line is never reached, so Hunspell is not taught the word either.
    user.add(word);
    teachMain(word.trimmed());
}

void SpellingChecker::closeDictionaries()
{
    main_.reset();
    // The identifiers handed out before no longer name a dictionary, so addWord throws for them.
    userDictionaries_.clear();
}

void SpellingChecker::teachMain(const QString& word)
{
    if (!main_)
        return;
    // A word the Latin-1 dictionary cannot encode stays out of Hunspell; isKnown still finds it in
    // the user dictionary.
    if (const std::string bytes = encoded(withTypedApostrophes(word)); !bytes.empty())
        main_->add(bytes);
}

// Empty when the dictionary's encoding cannot hold the word, which it then cannot know.
std::string SpellingChecker::encoded(const QString& word) const
{
    if (mainIsUtf8_)
        return word.toStdString();
    // A character above U+00FF has no Latin-1 byte, so the whole word is refused.
    if (std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.unicode() > 0xFF; }))
        return {};
    return word.toLatin1().toStdString();
}

QString SpellingChecker::decoded(const std::string& word) const
{
    return mainIsUtf8_ ? QString::fromStdString(word) : QString::fromLatin1(word.data(), qsizetype(word.size()));
}

}  // namespace dayvell
