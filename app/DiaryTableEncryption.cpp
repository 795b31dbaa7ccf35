/*
 * Implements TableEncryption over the storage's diary table. Queries and bulk operations go to the
 * table, and the storage's password is kept in step after each change. A ProgressConnection routes
 * the table's progress to the caller's receiver for one operation only.
 */
#include "app/DiaryTableEncryption.h"

namespace dayvell {
namespace {

// Hands the table's progress to `progress` for one operation.
class ProgressConnection {
public:
    ProgressConnection(engine::Table& table, const TableEncryption::Progress& progress) : table_(table)
    {
        table_.setProgressReceiver(progress);
    }
    // Restoring an empty receiver in the destructor stops the reports even when the operation
    // throws.
    ~ProgressConnection() { table_.setProgressReceiver({}); }
    ProgressConnection(const ProgressConnection&) = delete;
    ProgressConnection& operator=(const ProgressConnection&) = delete;

private:
    engine::Table& table_;
};

}  // namespace

bool DiaryTableEncryption::isEncrypted() const
{
    return storage_.isEncrypted();
}

bool DiaryTableEncryption::checkPassword(std::string_view candidate) const
{
    return storage_.DiaryTable().checkPassword(candidate);
}

PasswordHashCost DiaryTableEncryption::keyCost() const
{
    const engine::MemoCipher::KeyDerivationCost cost = storage_.DiaryTable().keyCost();
    // Copies the engine's key-derivation cost into a PasswordHashCost field by field.
    return {cost.opsLimit, cost.memLimit};
}

void DiaryTableEncryption::setPassword(std::string_view password)
{
    storage_.setPassword(engine::Secret(password));
}

void DiaryTableEncryption::refresh()
{
    storage_.DiaryTable().reread();
}

void DiaryTableEncryption::decryptAll(const Progress& progress)
{
    engine::Table& table = storage_.DiaryTable();
    const ProgressConnection connection(table, progress);
    table.decryptAll();
    // A plain diary needs no password: it is wiped with the keys it gave.
    storage_.setPassword(engine::Secret());
}

void DiaryTableEncryption::encryptAll(const Progress& progress)
{
    engine::Table& table = storage_.DiaryTable();
    const ProgressConnection connection(table, progress);
    table.encryptAll();
}

void DiaryTableEncryption::reencryptAll(std::string_view newPassword, const Progress& progress)
{
    engine::Table& table = storage_.DiaryTable();
    const ProgressConnection connection(table, progress);
    // The storage takes the new password only after changePassword returns; if changePassword
    // throws, the storage keeps the old password.
    table.changePassword(newPassword);
    storage_.setPassword(engine::Secret(newPassword));
}

}  // namespace dayvell
