/*
 * Builds the list of counter disagreements for a table and its optional memo file. Table-level
 * problems (header length, record count) go into Findings as finished lines, while memo problems
 * are grouped by kind so that many records sharing one fault give a single line. Memo references
 * of live records are gathered first, their heads read in one batch, then each reference is
 * checked and the furthest memo end tracked, which the memo file's next free block is finally
 * tested against.
 */
#include "store/engine/CounterCheck.h"

#include "store/engine/memo/MemoReference.h"

#include <map>
#include <optional>

namespace dayvell::engine {
namespace {

// Disagreements of one kind are told once, with how many records share it.
class Findings {
public:
    // map's operator[] creates a Finding with count 0, so count++ == 0 holds only on a kind's
    // first record: its number and detail are kept and the kind is queued once; later records only
    // raise the count.
    void add(const std::string& kind, std::uint32_t recno, const std::string& detail)
    {
        Finding& finding = byKind_[kind];
        if (finding.count++ == 0) {
            finding.firstRecno = recno;
            finding.detail = detail;
            order_.push_back(kind);
        }
    }

    void addLine(const std::string& line) { lines_.push_back(line); }

    std::vector<std::string> lines(const std::string& memoName) const
    {
        // Plain lines come first; grouped lines follow in the order their kinds were first met,
        // not the map's alphabetical order.
        std::vector<std::string> all = lines_;
        for (const std::string& kind : order_) {
            const Finding& finding = byKind_.at(kind);
            std::string line =
                memoName + ": the memo of record " + std::to_string(finding.firstRecno) + " " + finding.detail;
            // Example: three records past the end give one line on the first, ending "(and 2 more
            // records past the end)".
            if (finding.count > 1)
                line += " (and " + std::to_string(finding.count - 1) + " more records " + kind + ")";
            all.push_back(line);
        }
        return all;
    }

private:
    struct Finding {
        std::size_t count = 0;
        std::uint32_t firstRecno = 0;
        std::string detail;
    };
    std::map<std::string, Finding> byKind_;
    std::vector<std::string> order_;
    std::vector<std::string> lines_;
};

std::string countsLine(const TableFile& table)
{
    if (table.countsMissingRecords())
        return table.path().filename().string() + ": " + table.header().missingRecordsText();
    // Offset of the record numbered one past the count, that is where the counted records end.
    const std::uint64_t countedEnd = table.header().recordOffset(table.recordCount() + 1);
    // The end mark, or one record and the end mark that an interrupted append left.
    if (table.fileSize() <= countedEnd + table.header().recordLength + 1)
        return {};
    // Example: 100-byte records whose counted part ends at byte 1000 accept file sizes up to 1101;
    // 1102 and more are reported.
    return table.path().filename().string() + ": the header counts " + std::to_string(table.recordCount()) +
           " records, but the file holds " + std::to_string(table.wholeRecordsInFile());
}

}  // namespace

std::vector<std::string> findCounterDisagreements(const TableFile& table, const MemoFile* memo)
{
    Findings findings;
    if (table.header().headerLengthDisagrees())
        findings.addLine(table.path().filename().string() + ": " + table.header().headerLengthText());
    if (std::string line = countsLine(table); !line.empty())
        findings.addLine(line);
    // Without a memo file only the table lines can exist, so the empty memo name is never printed.
    if (memo == nullptr)
        return findings.lines({});

    const TableHeader& header = table.header();
    const MemoFileHeader& memoHeader = memo->header();
    const std::uint64_t blockSize = memoHeader.blockSize;
    // Rounded up so a partial last block counts: a 1025-byte file of 512-byte blocks has 3 blocks.
    const std::uint64_t blocksInFile = (memo->size() + blockSize - 1) / blockSize;
    // Starting at the first data block means a next free block inside the header is reported below
    // even when no record has a memo.
    std::uint64_t endOfMemos = memoHeader.firstDataBlock();
    std::uint32_t lastMemoRecno = 0;

    // Records a count too low hides are not looked at: the count is reported already.
    struct Reference {
        std::uint32_t recno;
        std::uint32_t block;
    };
    std::vector<Reference> references;
    std::vector<std::uint32_t> blocks;
    for (std::uint32_t recno = 1; recno <= table.recordCount(); ++recno) {
        const std::string_view record = table.record(recno);
        // References held by deleted records are not checked at all.
        if (record[0] == TableHeader::kDeletedMark)
            continue;
        for (std::size_t i = 0; i < header.fields.size(); ++i) {
            if (header.fields[i].type != 'M')
                continue;
            const auto block = parseMemoReference(record.substr(header.fieldOffsets[i], header.fields[i].width));
            if (!block || *block == 0)
                continue;  // No memo, or a reference that reading the record reports.
            references.push_back({recno, *block});
            // blocks runs parallel to references, so heads[k] belongs to references[k].
            blocks.push_back(*block);
        }
    }
    const std::vector<std::optional<MemoBlockHead>> heads = memo->readHeads(blocks);

    for (std::size_t k = 0; k < references.size(); ++k) {
        const auto [recno, block] = references[k];
        const auto at = [block = block] { return "(block " + std::to_string(block) + ")"; };
        if (block < memoHeader.firstDataBlock()) {
            findings.add("pointing into the header", recno, at() + " lies inside the file header");
            continue;
        }
        // A block at or beyond the rounded-up block count, or one whose head could not be read, is
        // counted as past the end.
        if (block >= blocksInFile || !heads[k]) {
            findings.add("past the end", recno, at() + " lies past the end of the file, which was cut short");
            continue;
        }
        const MemoBlockHead& head = *heads[k];
        const std::uint64_t offset = std::uint64_t(block) * blockSize;
        if (head.length == 0) {
            findings.add("with empty memos", recno, at() + " is empty: its block was zeroed");
            continue;
        }
        // Head plus stated length must fit inside the file size.
        if (offset + kMemoBlockHeaderSize + head.length > memo->size()) {
            findings.add("running past the end", recno, at() + " runs past the end of the file, which was cut short");
            continue;
        }
        // Block after the memo's last, rounded up: if head and text take 1008 bytes of 512-byte
        // blocks, a memo at block 10 ends at block 12.
        const std::uint64_t end = block + (kMemoBlockHeaderSize + head.length + blockSize - 1) / blockSize;
        if (end > endOfMemos) {
            endOfMemos = end;
            lastMemoRecno = recno;
        }
    }

    const std::string memoName = memo->path().filename().string();
    std::vector<std::string> lines = findings.lines(memoName);
    // The next append goes to nextFreeBlock, so a value before the furthest memo end would
    // overwrite that memo, the one of lastMemoRecno.
    if (memoHeader.nextFreeBlock < endOfMemos)
        lines.push_back(memoName + ": the next free block " + std::to_string(memoHeader.nextFreeBlock) +
                        " lies inside the memo of record " + std::to_string(lastMemoRecno) + ", which ends at block " +
                        std::to_string(endOfMemos));
    // Equal to the block count is accepted: the next append then just extends the file.
    if (memoHeader.nextFreeBlock > blocksInFile)
        lines.push_back(memoName + ": the next free block " + std::to_string(memoHeader.nextFreeBlock) +
                        " lies past the end of the file, which has " + std::to_string(blocksInFile) + " blocks");
    return lines;
}

}  // namespace dayvell::engine
