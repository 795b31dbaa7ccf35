#pragma once

#include "store/engine/memo/MemoFile.h"
#include "tools/DiaryReader.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// A date whose text repair could not read, as the report names it.
struct LostText {
    std::string dateKey;  // empty when the date is not known either
    std::string line;  // "2001-03-06", "record 3 (2001-03-07, as the index gives it)"
    std::optional<std::uint32_t> recno;  // the damaged record, when the loss is one
};

// A text of the memo file put back on its date.
struct DatedText {
    std::string dateKey;
    std::uint32_t block = 0;
    std::string text;  // the entry's RTF
    std::string how;  // how its date is known, for the report
};

// Finds the dates of texts whose records were damaged or lost, so that
// repair puts them back in the table rather than under placeholder dates.
// A date is known in two ways:
// - a record whose date is damaged but whose memo reference reads takes the
//   date the index gives its record number, when the index agrees with
//   every readable record (it is then this table's index as it stands);
// - a sealed text opens only for the date it was sealed for, so a sealed
//   text that no record points to is tried against every date that lost
//   its text: a damaged record's own or the index's, and the date of an
//   entry whose text does not read.
// A plain text that no record points to carries no date of its own: it
// stays undated, as does a sealed one that opens for none of those dates.
class LostTextDates {
public:
    // `unreadable`: entries whose records read but whose texts do not. The
    // damaged records' losses are added before them, in record order.
    LostTextDates(const DiaryReader& reader, const std::vector<LostText>& unreadable);

    const std::vector<DatedText>& dated() const { return dated_; }
    // What is still lost once the dated texts took their places.
    const std::vector<LostText>& stillLost() const { return lost_; }
    // Whole texts of the memo file that no record points to and whose date
    // is not known, in the order found.
    const std::vector<engine::Memo>& undated() const { return undated_; }

private:
    static std::map<std::uint32_t, std::string> trustedIndexDates(const DiaryReader& reader);
    void noteDamagedRecords(const DiaryReader& reader);
    void dateDamagedRecords(const DiaryReader& reader);
    void dateSealedTexts(const DiaryReader& reader);
    void take(std::vector<LostText>::iterator hole, DatedText text);

    std::vector<LostText> lost_;
    std::vector<DatedText> dated_;
    std::vector<engine::Memo> undated_;
};

}  // namespace dayvell::tools
