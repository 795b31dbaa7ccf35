/*
 * Tests the spelling checker and the user dictionary file behind it. Most tests run on a temporary
 * spelling folder with a small main dictionary, and the checker fixture opens that dictionary
 * before each test. The user dictionary also runs on a simulated disk through a file system that
 * counts its changes and can stop at any one of them. That shows a power cut leaves either the old
 * list or the new one.
 */
#include "support/SpellingFolder.h"

#include "aids/SpellingChecker.h"
#include "aids/UserDictionary.h"
#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using dayvell::SpellingChecker;
using dayvell::UserDictionary;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::SimulatedDisk;
using dayvell::testing::SpellingFolder;
using ::testing::HasSubstr;

namespace {

// Returns the message of the runtime_error the action throws, or a marker when it throws none, so
// tests can match on the text.
std::string failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<no error>";
}

class SpellingCheckerTest : public ::testing::Test {
protected:
    SpellingFolder folder;
    SpellingChecker checker;

    void SetUp() override { ASSERT_TRUE(checker.openMainDictionary(folder.mainDictionary())); }
};

}  // namespace

TEST_F(SpellingCheckerTest, LooksWordsUpWithTheDictionarysRules)
{
    // Covers capitals: a capitalised or all-capital form of a lower-case word passes, while a
    // lower-case form of a capitalised word does not. Also covers affixed forms, both apostrophes,
    // accented letters and a trailing apostrophe.
    const struct {
        const char* word;
        bool correct;
    } cases[] = {
        {"the", true},    {"The", true},    {"THE", true},   {"teh", false},  {"Paris", true},
        {"paris", false}, {"cats", true},   {"catz", false}, {"don't", true}, {"don’t", true},
        {"dont", false},  {"café", true},   {"naïve", true}, {"cafe", false}, {"hello'", true},
        {"cats'", true},  {"helo'", false}, {"a", true},     {"I", true},     {"i", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checker.isCorrect(QString::fromUtf8(c.word)), c.correct) << c.word;
}

TEST_F(SpellingCheckerTest, SuggestsAtMostTheChosenNumberInTheDictionarysOrder)
{
    const QStringList all = checker.suggestions(QStringLiteral("teh"));
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), "the");
    // With no limit set, at most kDefaultMaxSuggestions come back.
    EXPECT_LE(all.size(), SpellingChecker::kDefaultMaxSuggestions);
    EXPECT_TRUE(checker.suggestions(QStringLiteral("zzqxjv")).isEmpty());

    checker.setMaxSuggestions(1);
    EXPECT_EQ(checker.suggestions(QStringLiteral("teh")), QStringList{"the"});
    // A limit of 0 gives no suggestions at all.
    checker.setMaxSuggestions(0);
    EXPECT_TRUE(checker.suggestions(QStringLiteral("teh")).isEmpty());
    // A limit above kMostSuggestions is cut down to kMostSuggestions.
    checker.setMaxSuggestions(500);
    EXPECT_EQ(checker.maxSuggestions(), SpellingChecker::kMostSuggestions);
}

TEST_F(SpellingCheckerTest, SuggestionsKeepTheTypographicApostropheOfTheWord)
{
    // Each suggestion keeps the kind of apostrophe the misspelt word used.
    EXPECT_THAT(checker.suggestions(QString::fromUtf8("don’tt")).join('|').toStdString(), HasSubstr("don’t"));
    EXPECT_THAT(checker.suggestions(QStringLiteral("don'tt")).join('|').toStdString(), HasSubstr("don't"));
}

TEST_F(SpellingCheckerTest, AddedWordsAreKnownAtOnceAndToTheNextChecker)
{
    // The id returned here is what addWord needs; kNoDictionary means the dictionary could not be
    // made.
    const int id = checker.createUserDictionary(folder.userDictionary(), {});
    ASSERT_NE(id, SpellingChecker::kNoDictionary);
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("Dayvell")));
    checker.addWord(QStringLiteral("Dayvell"), id);
    checker.addWord(QString::fromUtf8("Zoë"), id);
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("Dayvell")));
    // An added word also passes in capitals, like a dictionary word.
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("DAYVELL")));
    // Each add reaches the file at once, one word per line in UTF-8.
    EXPECT_EQ(folder.read("dayvellu.dct"), "Dayvell\nZoë\n");

    // The user dictionary opened before the main one still counts.
    SpellingChecker next;
    EXPECT_NE(next.openUserDictionary(folder.userDictionary()), SpellingChecker::kNoDictionary);
    ASSERT_TRUE(next.openMainDictionary(folder.mainDictionary()));
    EXPECT_TRUE(next.isCorrect(QStringLiteral("Dayvell")));
    EXPECT_TRUE(next.isCorrect(QString::fromUtf8("Zoë")));
}

TEST_F(SpellingCheckerTest, AWordThatCannotBeStoredIsNotTaken)
{
    const int id = checker.createUserDictionary(folder.userDictionary(), {});
    ASSERT_TRUE(folder.folder.remove());
    // The failed add throws with the file's name and leaves the word unknown.
    EXPECT_THAT(failureOf([&] { checker.addWord(QStringLiteral("blorf"), id); }), HasSubstr("dayvellu.dct"));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("blorf")));
    // id + 1 names no user dictionary, so addWord throws.
    EXPECT_THAT(failureOf([&] { checker.addWord(QStringLiteral("blorf"), id + 1); }), HasSubstr("No user dictionary"));
}

TEST(SpellingCheckerOpenTest, UserDictionariesThatCannotBeReadOrWrittenHaveNoIdentifier)
{
    SpellingFolder folder;
    SpellingChecker checker;
    // open does not create a missing file, and create fails when its folder is missing.
    EXPECT_EQ(checker.openUserDictionary(folder.userDictionary()), SpellingChecker::kNoDictionary) << "missing";
    ASSERT_TRUE(QDir(folder.path()).mkdir("dayvellu.dct"));
    EXPECT_EQ(checker.openUserDictionary(folder.userDictionary()), SpellingChecker::kNoDictionary) << "a folder";
    EXPECT_EQ(checker.createUserDictionary(folder.filePath("missing/dayvellu.dct"), {}),
              SpellingChecker::kNoDictionary);
}

TEST(SpellingCheckerOpenTest, WithoutAMainDictionaryNoWordIsQuestioned)
{
    const struct {
        const char* name;
        std::function<void(SpellingFolder&)> spoil;
    } cases[] = {
        {"word file missing", [](SpellingFolder& f) { QFile::remove(f.mainDictionary()); }},
        {"affix file missing", [](SpellingFolder& f) { QFile::remove(f.filePath("dayvell.aff")); }},
        {"not a word file", [](SpellingFolder& f) { f.write("dayvell.dct", "the\ncat\n"); }},
        {"encoding unknown", [](SpellingFolder& f) { f.write("dayvell.aff", "SET KOI8-R\n"); }},
    };
    for (const auto& c : cases) {
        SpellingFolder folder;
        c.spoil(folder);
        SpellingChecker checker;
        EXPECT_FALSE(checker.openMainDictionary(folder.mainDictionary())) << c.name;
        EXPECT_TRUE(checker.isCorrect(QStringLiteral("teh"))) << c.name;
        EXPECT_TRUE(checker.suggestions(QStringLiteral("teh")).isEmpty()) << c.name;
    }
}

TEST(SpellingCheckerOpenTest, ALatin1DictionaryKnowsItsAccentedWords)
{
    const QDir data(QStringLiteral(DAYVELL_TEST_DATA "/spelling"));
    SpellingChecker checker;
    // Accented words in the Latin-1 dictionary must come through as the same Unicode words.
    ASSERT_TRUE(checker.openMainDictionary(data.filePath("latin1.dct")));
    EXPECT_TRUE(checker.isCorrect(QString::fromUtf8("café")));
    EXPECT_TRUE(checker.isCorrect(QString::fromUtf8("naïve")));
    EXPECT_FALSE(checker.isCorrect(QString::fromUtf8("cafë")));
    EXPECT_THAT(checker.suggestions(QString::fromUtf8("cafë")).join('|').toStdString(), HasSubstr("café"));
}

TEST(SpellingCheckerUserDictionaryTest, KeepsOneWordALineInUtf8)
{
    SpellingFolder folder;
    UserDictionary created = UserDictionary::create(folder.userDictionary(), {});
    EXPECT_EQ(folder.read("dayvellu.dct"), "");
    EXPECT_EQ(QFile::permissions(folder.userDictionary()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
        << "private to its owner, like the diary";
    // Adds are trimmed, duplicate and blank words are skipped, and a line break inside a word
    // becomes a space, so each line holds one word.
    created.add(QStringLiteral("  spaced  "));
    created.add(QStringLiteral("spaced"));
    created.add(QStringLiteral("   "));
    created.add(QStringLiteral("two\nlines"));
    EXPECT_EQ(folder.read("dayvellu.dct"), "spaced\ntwo lines\n");

    // Reading skips blank lines and repeated words, accepts CRLF line ends and a last line without
    // a break, and decodes UTF-8.
    folder.write("dayvellu.dct", "first\r\n\r\nZo\xc3\xab\nfirst\nlast");
    const UserDictionary opened = UserDictionary::open(folder.userDictionary());
    EXPECT_EQ(opened.words(), QStringList({"first", QString::fromUtf8("Zoë"), "last"}));
    EXPECT_TRUE(opened.contains(QStringLiteral("last")));
}

TEST(SpellingCheckerUserDictionaryTest, FailuresNameTheFileAndChangeNothing)
{
    SpellingFolder folder;
    EXPECT_THAT(failureOf([&] { UserDictionary::open(folder.userDictionary()); }), HasSubstr("dayvellu.dct"));
    EXPECT_THAT(failureOf([&] { UserDictionary::create(folder.filePath("missing/dayvellu.dct"), {}); }),
                HasSubstr("missing/dayvellu.dct"));

    UserDictionary dictionary = UserDictionary::create(folder.userDictionary(), {"kept"});
    ASSERT_TRUE(folder.folder.remove());
    // A failed add throws and leaves the words in memory as they were.
    EXPECT_THAT(failureOf([&] { dictionary.add(QStringLiteral("lost")); }), HasSubstr("dayvellu.dct"));
    EXPECT_EQ(dictionary.words(), QStringList{"kept"});
    EXPECT_FALSE(dictionary.contains(QStringLiteral("lost")));
}

TEST(SpellingCheckerUserDictionaryTest, APowerCutWhileAddingLeavesTheOldListOrTheNewOne)
{
    const QString path = QStringLiteral("folder/dayvellu.dct");
    const std::string before = "first\n";
    const std::string after = "first\nsecond\n";
    int changes = 0;
    {
        SimulatedDisk disk;
        disk.setContents(path.toStdString(), before);
        FaultInjectingFileSystem counting(disk);
        UserDictionary::open(path, counting).add(QStringLiteral("second"));
        changes = counting.changes();
    }
    ASSERT_GT(changes, 0);
    // The power fails at each change in turn, and once after the last.
    for (int stop = 1; stop <= changes + 1; ++stop) {
        SimulatedDisk disk;
        disk.setContents(path.toStdString(), before);
        FaultInjectingFileSystem faulty(disk);
        faulty.stopAtChange(stop);
        UserDictionary dictionary = UserDictionary::open(path, faulty);
        bool added = true;
        try {
            dictionary.add(QStringLiteral("second"));
        } catch (const std::runtime_error&) {
            added = false;
        }
        // After the cut, the file must hold the old list or the new one, never part of either.
        disk.powerCut();
        const std::string kept = disk.contents(path.toStdString());
        EXPECT_TRUE(kept == before || kept == after) << "power cut at change " << stop << ": " << kept;
        if (added) {
            EXPECT_EQ(kept, after) << "an add that returned is on the disk; change " << stop;
        }
        // The word in memory must match what reached the disk: known exactly when add returned.
        EXPECT_EQ(dictionary.contains(QStringLiteral("second")), added) << stop;
    }
}
