/*
 * Checks how the program picks a folder for its resources and another for the diary. One suite
 * passes fixed PlaceFacts to choosePlaces, which weighs only those facts, and compares the
 * resources path, diary path and DiaryPlace it returns. The other suite clears the program's own
 * home variable and points HOME and XDG_DATA_HOME into a temporary folder. It then lets
 * placesOfProgram look at real files. Finally it asks earlierDiaryFolder, using the places
 * returned, whether an older diary lies elsewhere.
 */
#include "platform/ProgramPlaces.h"

#include "support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using dayvell::platform::choosePlaces;
using dayvell::platform::DiaryPlace;
using dayvell::platform::PlaceFacts;

// Each row is one rule. It holds the facts, in the order program folder, two flags, the program's
// home variable, XDG data home and home folder, then the expected resources folder, diary folder
// and kind of place. The case names read the first flag as a system layout and the second as a
// writable folder.
struct PlaceCase {
    const char* name;
    PlaceFacts facts;
    const char* resources;
    const char* diary;
    DiaryPlace place;
};

class ProgramPlacesChooseTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ProgramPlacesChooseTest, DiaryAndResourcesFolders)
{
    const PlaceCase& c = GetParam();
    // choosePlaces reads only c.facts, so these cases touch neither the disk nor the environment.
    const dayvell::platform::ProgramPlaces places = choosePlaces(c.facts);
    EXPECT_EQ(places.resources, c.resources);
    EXPECT_EQ(places.diary, c.diary);
    EXPECT_EQ(places.diaryPlace, c.place);
}

// Worked case: the home variable is empty and XDG data home is the relative "data". The diary then
// falls back to the default data folder under HOME, just as when XDG data home is empty. The last
// lambda names each instance after its case, so case names must stay unique and use only letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProgramPlacesChooseTest,
    ::testing::Values(PlaceCase{"RunCommandFolderKeepsItsDiary",
                                {"/home/ann/Dayvell", false, true, "", "", "/home/ann"},
                                "/home/ann/Dayvell",
                                "/home/ann/Dayvell",
                                DiaryPlace::ProgramFolder},
                      PlaceCase{"DayvellHomeWinsOverAWritableFolder",
                                {"/home/ann/Dayvell", false, true, "/srv/diary", "/x", "/home/ann"},
                                "/home/ann/Dayvell",
                                "/srv/diary",
                                DiaryPlace::DayvellHome},
                      PlaceCase{"PackagedProgramUsesDayvellHome",
                                {"/usr/bin", true, false, "/home/ann/Dayvell", "", "/home/ann"},
                                "/usr/share/dayvell",
                                "/home/ann/Dayvell",
                                DiaryPlace::DayvellHome},
                      PlaceCase{"PackagedProgramUsesXdgDataHome",
                                {"/usr/bin", true, false, "", "/data/ann", "/home/ann"},
                                "/usr/share/dayvell",
                                "/data/ann/Dayvell",
                                DiaryPlace::DataFolder},
                      PlaceCase{"WithoutXdgDataHomeTheDefaultDataFolder",
                                {"/usr/bin", true, false, "", "", "/home/ann"},
                                "/usr/share/dayvell",
                                "/home/ann/.local/share/Dayvell",
                                DiaryPlace::DataFolder},
                      PlaceCase{"RelativeXdgDataHomeIsIgnored",
                                {"/usr/bin", true, false, "", "data", "/home/ann"},
                                "/usr/share/dayvell",
                                "/home/ann/.local/share/Dayvell",
                                DiaryPlace::DataFolder},
                      // root may write /usr/bin, and a user ~/.local/bin: neither is a place for a diary.
                      PlaceCase{"WritableSystemLayoutStillUsesTheDataFolder",
                                {"/home/ann/.local/bin", true, true, "", "", "/home/ann"},
                                "/home/ann/.local/share/dayvell",
                                "/home/ann/.local/share/Dayvell",
                                DiaryPlace::DataFolder},
                      PlaceCase{"ReadOnlyFolderOfItsOwnUsesTheDataFolder",
                                {"/opt/dayvell", false, false, "", "", "/home/ann"},
                                "/opt/dayvell",
                                "/home/ann/.local/share/Dayvell",
                                DiaryPlace::DataFolder}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// Parent folders are created first, since an ofstream does not create them. The stream then writes
// one character and closes at the end of the statement, so the file is on disk before the next
// line runs.
void touch(const std::filesystem::path& file)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The real environment and folders, as the programs meet them.
class ProgramPlacesOnDiskTest : public ::testing::Test {
protected:
    dayvell::testing::TemporaryFolder root;

    // placesOfProgram reads the real environment. Each test therefore starts with the home
    // variable unset and with HOME and XDG_DATA_HOME inside its own temporary root. If the
    // variable were left set, it would decide the diary folder.
    void SetUp() override
    {
        ::unsetenv("DAYVELL_HOME");
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("HOME", (root / "home").c_str(), 1);
    }
};

TEST_F(ProgramPlacesOnDiskTest, PackageLayoutFindsItsFilesInShare)
{
    touch(root / "usr/share/dayvell/DAYVELL.HLP");
    std::filesystem::create_directories(root / "usr/bin");
    const auto places = dayvell::platform::placesOfProgram(root / "usr/bin");
    // Path equality compares element by element, and the result carries no "." or ".." parts, so
    // the expected share folder is normalized before comparing.
    EXPECT_EQ(places.resources, (root / "usr/share/dayvell").lexically_normal());
    EXPECT_EQ(places.diary, root / "data/Dayvell");
}

TEST_F(ProgramPlacesOnDiskTest, FolderHoldingItsOwnHelpKeepsTheDiary)
{
    // A run-command folder that happens to sit beside a share/dayvell keeps its own files.
    touch(root / "Dayvell/DAYVELL.HLP");
    touch(root / "share/dayvell/DAYVELL.HLP");
    const auto places = dayvell::platform::placesOfProgram(root / "Dayvell");
    EXPECT_EQ(places.resources, root / "Dayvell");
    EXPECT_EQ(places.diary, root / "Dayvell");
}

TEST_F(ProgramPlacesOnDiskTest, EarlierDiaryIsNamedOnlyWhileTheDataFolderHasNone)
{
    touch(root / "usr/share/dayvell/DAYVELL.HLP");
    std::filesystem::create_directories(root / "usr/bin");
    const auto places = dayvell::platform::placesOfProgram(root / "usr/bin");
    // With no diary in the data folder or under HOME, no folder is named.
    EXPECT_FALSE(dayvell::platform::earlierDiaryFolder(places, "DAYVELL.DBF")) << "no earlier diary";

    touch(root / "home/Dayvell/DAYVELL.DBF");
    EXPECT_EQ(dayvell::platform::earlierDiaryFolder(places, "DAYVELL.DBF"), root / "home/Dayvell");

    touch(root / "data/Dayvell/DAYVELL.DBF");
    EXPECT_FALSE(dayvell::platform::earlierDiaryFolder(places, "DAYVELL.DBF")) << "told once: a diary exists now";

    ::setenv("DAYVELL_HOME", (root / "home/Dayvell").c_str(), 1);
    std::filesystem::remove(root / "data/Dayvell/DAYVELL.DBF");
    // The places must be chosen again after setenv, because the variable is read when
    // placesOfProgram runs. The diary then lives where the variable points, so no earlier folder
    // is reported even though the data folder is empty again.
    const auto chosen = dayvell::platform::placesOfProgram(root / "usr/bin");
    EXPECT_FALSE(dayvell::platform::earlierDiaryFolder(chosen, "DAYVELL.DBF")) << "DAYVELL_HOME says where";
}

}  // namespace
