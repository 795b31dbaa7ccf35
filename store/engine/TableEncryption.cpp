/*
 * Encryption, decryption and re-keying share one path. Each builds a TableCopyPlan whose memo
 * header gains or loses the encryption settings and whose convertMemo is applied to every memo;
 * swapInCopy then writes the copy, reattaches the cursor and reopens the memo file. Checks that
 * can fail, such as a wrong password or a memo that does not open, run before the copy starts.
 * resealMovedMemos serves edits whose binding text changes, and forEachMemo walks every memo
 * reference of every record.
 */
#include "store/engine/Table.h"

#include "store/engine/EngineError.h"
#include "store/engine/memo/MemoReference.h"

// Encrypting, decrypting and re-keying every memo of the table: each is a
// whole-table rewrite swapped in through the commit marker.

namespace dayvell::engine {

bool Table::checkPassword(std::string_view candidate) const
{
    return sealing_.checkPassword(candidate);
}

std::optional<MemoCipher> Table::memoKey() const
{
    if (!sealing_.isEncrypted())
        return std::nullopt;
    return sealing_.key("hand its key to a reader");
}

MemoCipher::KeyDerivationCost Table::keyCost() const
{
    const auto& settings = sealing_.settings();
    // Settings exist only for an encrypted table; otherwise the configured cost for a new key is
    // returned.
    return settings ? settings->cost : options_.keyCost;
}

// A sealed memo is bound to the record's key text: when that changes, the
// memos that are not replaced are sealed again for the new text.
void Table::resealMovedMemos(std::map<std::size_t, std::string>& memos, std::string_view before, std::string_view after,
                             const MemoCipher& key) const
{
    // With the same binding text, the existing sealed memos still open, so nothing needs
    // resealing.
    if (sealing_.bindingText(before) == sealing_.bindingText(after))
        return;
    for (std::size_t index = 0; index < fields().size(); ++index) {
        // Memo fields already in `memos` are being replaced, so their old text is not needed.
        if (fields()[index].type != 'M' || memos.count(index) != 0)
            continue;
        const auto block =
            parseMemoReference(before.substr(table_->header().fieldOffsets[index], fields()[index].width));
        // A reference that does not parse, or block 0, gives no memo to carry over.
        if (!block || *block == 0)
            continue;
        Memo memo = memo_->read(*block);
        // Only sealed memos are bound to the text; a plain memo stays valid. The opened text is
        // added to `memos` as if the field had been set to it.
        if (memo.type == MemoBlockType::Sealed) {
            const std::string where =
                path().string() + ": record " + std::to_string(recordNumber()) + ", field " + fields()[index].name;
            // The memo is opened against `before`, the text it was sealed with.
            memos[index] = sealing_.open(key, memo.data, before, where);
        }
    }
}

void Table::forEachMemo(const std::function<void(std::uint32_t, std::string_view, const Memo&)>& visit) const
{
    const TableHeader& header = table_->header();
    for (std::uint32_t recno = 1; recno <= table_->recordCount(); ++recno) {
        const std::string_view record = table_->record(recno);
        for (std::size_t index = 0; index < fields().size(); ++index) {
            if (fields()[index].type != 'M')
                continue;
            const std::string_view reference = record.substr(header.fieldOffsets[index], fields()[index].width);
            const auto block = parseMemoReference(reference);
            // Unlike resealMovedMemos, a bad reference here stops the walk, because every memo
            // must be visited.
            if (!block)
                throw EngineError(path().string() + ": record " + std::to_string(recno) + ", field " +
                                  fields()[index].name + ": the memo reference \"" + std::string(reference) +
                                  "\" is not a block number");
            if (*block != 0)
                visit(recno, record, memo_->read(*block));
        }
    }
}

void Table::swapInCopy(const TableCopyPlan& plan, ProgressReporter& progress)
{
    TableRewriter rewriter(files(), names_, options_.clock());
    runSwap(rewriter, [&] {
        std::unique_ptr<platform::File> copy = rewriter.rewrite(*table_, memo_.get(), plan, progress);
        table_ = std::make_unique<TableFile>(std::move(copy), options_.syncWrites, options_.clock());
        cursor_.attach(*table_);
        openMemoFile();
        rewriter.finish();
    });
    // 100 is reported only after the swap has gone through.
    progress.report(100);
}

void Table::encryptAll()
{
    requireWritable("encrypt the table");
    const std::string failure = path().string() + ": cannot encrypt the table: ";
    if (!memo_)
        throw EngineError(failure + "it has no memo field");
    ProgressReporter progress(progress_);
    progress.report(0);
    if (isEncrypted()) {
        // The returned key is unused; the call serves only to throw when the password set does not
        // match.
        sealing_.key("encrypt the table");
        progress.report(100);
        return;
    }
    if (!sealing_.hasPassword())
        throw EngineError(failure + "no password is set");

    // convertMemo below seals every memo whatever its type, so a sealed memo in a plain table is
    // refused here, before any copy exists.
    forEachMemo([&](std::uint32_t recno, std::string_view, const Memo& memo) {
        if (memo.type == MemoBlockType::Sealed)
            throw EngineError(failure + "record " + std::to_string(recno) +
                              " holds a memo encrypted under a key the table does not keep");
    });

    // The settings carry the new key's salt and cost and are written into the copied memo header.
    const auto [settings, key] = sealing_.newKey(sealing_.password());
    TableCopyPlan plan;
    plan.memoHeader = memo_->header();
    settings.writeTo(*plan.memoHeader);
    plan.convertMemo = [&](std::uint32_t, std::string_view record, Memo memo) {
        return Memo{MemoBlockType::Sealed, sealing_.seal(key, memo.data, record)};
    };
    swapInCopy(plan, progress);
}

void Table::changePassword(std::string_view newPassword)
{
    requireWritable("change the password");
    if (newPassword.empty())
        throw EngineError(path().string() + ": cannot change the password to an empty one; decrypt the table instead");
    if (!isEncrypted()) {
        // The password is set first, because encryptAll seals under the password set.
        setPassword(newPassword);
        encryptAll();
        return;
    }
    ProgressReporter progress(progress_);
    progress.report(0);
    // This throws on a wrong password, before any copy is started.
    const MemoCipher oldKey = sealing_.key("change the password");
    const auto [settings, newKey] = sealing_.newKey(newPassword);

    TableCopyPlan plan;
    plan.memoHeader = memo_->header();
    settings.writeTo(*plan.memoHeader);
    // Each memo is opened and sealed again in memory; its text never reaches
    // a file in plain form. A memo that does not open abandons the copy.
    plan.convertMemo = [&](std::uint32_t recno, std::string_view record, Memo memo) {
        const std::string where = path().string() + ": cannot change the password: record " + std::to_string(recno);
        const std::string text =
            memo.type == MemoBlockType::Sealed ? sealing_.open(oldKey, memo.data, record, where) : memo.data;
        return Memo{MemoBlockType::Sealed, sealing_.seal(newKey, text, record)};
    };
    swapInCopy(plan, progress);
    // The password is set only after the swap succeeds, so a failed rewrite leaves the old
    // password matching the files.
    setPassword(newPassword);
}

void Table::decryptAll()
{
    requireWritable("decrypt the table");
    ProgressReporter progress(progress_);
    progress.report(0);
    if (!isEncrypted()) {
        progress.report(100);
        return;
    }
    const MemoCipher key = sealing_.key("decrypt the table");
    auto decrypted = [&](std::uint32_t recno, std::string_view record, const Memo& memo) {
        const std::string where = path().string() + ": cannot decrypt the table: record " + std::to_string(recno);
        return sealing_.open(key, memo.data, record, where);
    };
    // Every memo must open before the first plain text is written, so that a
    // memo that does not leaves no plain text behind, not even in a copy.
    forEachMemo([&](std::uint32_t recno, std::string_view record, const Memo& memo) {
        if (memo.type == MemoBlockType::Sealed)
            decrypted(recno, record, memo);
    });

    TableCopyPlan plan;
    plan.memoHeader = memo_->header();
    // The copied memo header carries no encryption settings.
    EncryptionSettings::eraseFrom(*plan.memoHeader);
    plan.convertMemo = [&](std::uint32_t recno, std::string_view record, Memo memo) {
        // Text memos pass through unchanged.
        if (memo.type != MemoBlockType::Sealed)
            return memo;
        return Memo{MemoBlockType::Text, decrypted(recno, record, memo)};
    };
    swapInCopy(plan, progress);
}

}  // namespace dayvell::engine
