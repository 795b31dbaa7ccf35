#pragma once

#include "aids/UserDictionary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Hunspell;

namespace dayvell {

// Checks words against a main dictionary in Hunspell's format and the
// user's own dictionaries (UserDictionary), and finds suggestions.
//
// The main dictionary is a Hunspell word file with its affix file beside it
// under the same base name ("dayvell.dct" with "dayvell.aff"), read by
// Hunspell itself once the files were found readable. Without a main
// dictionary every word counts as spelled correctly: no word is questioned
// merely because nothing can be looked up.
class SpellingChecker {
public:
    static constexpr int kDefaultMaxSuggestions = 10;
    static constexpr int kMostSuggestions = 220;
    static constexpr int kNoDictionary = -1;

    // The user dictionaries are kept through `files`.
    explicit SpellingChecker(platform::FileSystem& files = platform::FileSystem::posix());
    ~SpellingChecker();
    SpellingChecker(const SpellingChecker&) = delete;
    SpellingChecker& operator=(const SpellingChecker&) = delete;

    // Opens the main dictionary, closing the one open before. False when the
    // word file or its affix file cannot be read or is not a Hunspell
    // dictionary in UTF-8 or ISO 8859-1.
    bool openMainDictionary(const QString& wordFile);
    bool hasMainDictionary() const { return main_ != nullptr; }

    // An existing user dictionary, or a new one written from `words`. The
    // identifier of the dictionary, or kNoDictionary when it cannot be read
    // (written).
    int openUserDictionary(const QString& path);
    int createUserDictionary(const QString& path, const QStringList& words);

    // Whether the main or a user dictionary knows the word. Case follows the
    // main dictionary's rules (a word written in lower case is also right
    // capitalised or in capitals); a word ending in apostrophes (a closing
    // quote, a plural possessive) is right when it is right without them;
    // the typographic apostrophe counts as the typed one.
    bool isCorrect(const QString& word) const;

    // At most maxSuggestions() words, the likeliest slip first (orderedByLikelySlip), else in the
    // main dictionary's order.
    QStringList suggestions(const QString& word) const;
    int maxSuggestions() const { return maxSuggestions_; }
    // Takes 0 to kMostSuggestions; other values are clamped into that range.
    void setMaxSuggestions(int count);

    // Adds the word to a user dictionary and its file. Throws
    // std::runtime_error naming the file when it cannot be written (the word
    // is then not taken), or when the identifier names no open dictionary.
    void addWord(const QString& word, int dictionaryId);

    void closeDictionaries();

private:
    bool isKnown(const QString& word) const;
    std::string encoded(const QString& word) const;
    QString decoded(const std::string& word) const;
    void teachMain(const QString& word);

    platform::FileSystem& files_;
    std::unique_ptr<Hunspell> main_;
    bool mainIsUtf8_ = true;
    std::vector<UserDictionary> userDictionaries_;
    int maxSuggestions_ = kDefaultMaxSuggestions;
};

}  // namespace dayvell
