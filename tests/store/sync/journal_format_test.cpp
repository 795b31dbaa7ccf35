/*
 * Tests the journal's byte format and entry packing. Records and headers must read back as
 * written. Every cut-off prefix of a record reads as Incomplete, and any altered byte from offset
 * 4 onward reads as Damaged. A header of a newer format is reported with its version, and a
 * first-format header reads with copiedEnd 0. packEntry must shrink repetitive RTF and round-trip
 * it, while unpackEntry throws SyncError on damaged input.
 */
#include "store/sync/EntryPacking.h"
#include "store/sync/JournalFormat.h"

#include <gtest/gtest.h>

using namespace dayvell::sync;

namespace {

JournalRecord sampleRecord()
{
    JournalRecord record;
    record.dateKey = "20240229";
    record.version = {0x123456789abcULL << 16 | 7, 0xfeedfacecafebeefULL};
    // Two seen versions, so the length of the list is exercised as well as its values.
    record.seen = {{42, 1}, {43, 2}};
    record.payload = "{\\rtf1 a leap day}";
    return record;
}

}  // namespace

TEST(JournalFormat, RecordReadsBackAsWritten)
{
    const JournalRecord record = sampleRecord();
    const std::string bytes = record.encode();
    // read.size must equal the encoded length, so a reader can step to the next record by it.
    const RecordRead read = decodeRecord(bytes);
    ASSERT_EQ(read.status, ReadStatus::Whole);
    EXPECT_EQ(read.size, bytes.size());
    EXPECT_EQ(read.record.dateKey, record.dateKey);
    EXPECT_EQ(read.record.version, record.version);
    EXPECT_EQ(read.record.seen, record.seen);
    EXPECT_EQ(read.record.payload, record.payload);
    EXPECT_EQ(read.record.kind, RecordKind::Entry);
}

TEST(JournalFormat, EveryTornLengthOfARecordIsIncompleteNeverWrong)
{
    const std::string bytes = sampleRecord().encode();
    // Lengths 0 to size-1 are all tried; each must read as Incomplete, never as Damaged or Whole.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_EQ(decodeRecord(std::string_view(bytes).substr(0, length)).status, ReadStatus::Incomplete) << length;
}

TEST(JournalFormat, AnyChangedByteOfAWholeRecordIsDamage)
{
    const std::string bytes = sampleRecord().encode();
    // Each pass alters one copy at a single offset by XOR with 0x20, starting at offset 4.
    for (std::size_t at = 4; at < bytes.size(); ++at) {
        std::string altered = bytes;
        altered[at] = static_cast<char>(altered[at] ^ 0x20);
        EXPECT_EQ(decodeRecord(altered).status, ReadStatus::Damaged) << at;
    }
}

TEST(JournalFormat, HeaderReadsBackAndANewerFormatIsNamed)
{
    JournalHeader header;
    header.computer = 99;
    header.incarnation = 5;
    // A name with a non-ASCII letter, to check that its bytes survive the round trip.
    header.computerName = "Küchenrechner";
    header.sealing = JournalHeader::Sealing{{2, 64 << 10}, std::string(16, 's'), std::string(62, 'k')};
    header.copiedEnd = 123456;
    std::string bytes = header.encode();
    const HeaderRead read = decodeHeader(bytes);
    ASSERT_EQ(read.status, ReadStatus::Whole);
    EXPECT_EQ(read.header.computerName, header.computerName);
    EXPECT_EQ(read.header.incarnation, 5u);
    ASSERT_TRUE(read.header.sealing);
    EXPECT_EQ(read.header.sealing->cost, header.sealing->cost);
    EXPECT_EQ(read.header.sealing->keyCheck, header.sealing->keyCheck);
    EXPECT_EQ(read.header.copiedEnd, 123456u);
    EXPECT_EQ(read.header.format, JournalHeader::kFormatVersion);

    // One byte short of the whole header reads as Incomplete.
    EXPECT_EQ(decodeHeader(std::string_view(bytes).substr(0, bytes.size() - 1)).status, ReadStatus::Incomplete);
    bytes[9] = JournalHeader::kFormatVersion + 1;  // the format version's low byte
    const HeaderRead newer = decodeHeader(bytes);
    EXPECT_EQ(newer.status, ReadStatus::Damaged);
    // The header is still reported as Damaged, but newerFormat names the version found, so a
    // caller can say which format it cannot read.
    EXPECT_EQ(newer.newerFormat, JournalHeader::kFormatVersion + 1);
    // Text that is no journal at all is Damaged, not Incomplete.
    EXPECT_EQ(decodeHeader("not a journal at all").status, ReadStatus::Damaged);
}

// A header of the first format ends after the sealing; one written later
// ends in where the records a rewrite kept end. Each is read as it was.
TEST(JournalFormat, AHeaderWithoutTheCopiedEndReadsAsNone)
{
    JournalHeader header;
    // Format 1 is encoded without copiedEnd, and decoding it gives copiedEnd 0.
    header.format = 1;
    header.computer = 7;
    header.computerName = "Laptop";
    const HeaderRead read = decodeHeader(header.encode());
    ASSERT_EQ(read.status, ReadStatus::Whole);
    EXPECT_EQ(read.header.format, 1);
    EXPECT_EQ(read.header.copiedEnd, 0u);
}

TEST(JournalFormat, APackedEntryReadsBackAndDamageToItIsNamed)
{
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 0; i < 200; ++i)
        rtf += "\\b bold\\b0  and plain words, day after day\\par ";
    rtf += "}";
    const std::string packed = packEntry(rtf);
    // The RTF repeats one phrase 200 times, so the packed form must be less than a third of its
    // size.
    EXPECT_LT(packed.size() * 3, rtf.size());
    EXPECT_EQ(unpackEntry(packed, "test"), rtf);
    // An empty text also packs and unpacks.
    EXPECT_EQ(unpackEntry(packEntry(""), "test"), "");
    for (const std::string& damaged :
         {packed.substr(0, packed.size() - 1), packed + "x", std::string("not packed"), std::string()}) {
        EXPECT_THROW(unpackEntry(damaged, "test"), SyncError) << damaged.size();
    }
}
