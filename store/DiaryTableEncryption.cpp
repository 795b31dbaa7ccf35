/*
 * Runs the change-password dialog's whole-table operations on the diary table that a DiaryStorage
 * holds open. For each operation, a ProgressConnection hands the caller's progress callback to the
 * table and clears it afterwards. After a decrypt or a password change, the storage's password is
 * updated to match the table, so later loads and saves use it.
 */
#include "store/DiaryTableEncryption.h"

namespace dayvell {
namespace {

// Hands the table's progress to `progress` for one operation.
class ProgressConnection {
public:
    ProgressConnection(engine::Table& table, const TableEncryption::Progress& progress) : table_(table)
    {
        table_.setProgressReceiver(progress);
    }
    // Clears the receiver on every exit, including a throw, so the table keeps no callback past
    // the operation.
    ~ProgressConnection() { table_.setProgressReceiver({}); }
    ProgressConnection(const ProgressConnection&) = delete;
    ProgressConnection& operator=(const ProgressConnection&) = delete;

private:
    engine::Table& table_;
};

}  // namespace

void DiaryTableEncryption::setPassword(const QString& password)
{
    storage_.setPassword(password);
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
    storage_.setPassword({});
}

void DiaryTableEncryption::encryptAll(const Progress& progress)
{
    engine::Table& table = storage_.DiaryTable();
    const ProgressConnection connection(table, progress);
    table.encryptAll();
}

void DiaryTableEncryption::reencryptAll(const QString& newPassword, const Progress& progress)
{
    engine::Table& table = storage_.DiaryTable();
    const ProgressConnection connection(table, progress);
    // The storage takes the new password only after the table is rewritten under it; if the
    // rewrite throws, the storage keeps the old one.
    table.changePassword(DiaryStorage::passwordBytes(newPassword).view());
    storage_.setPassword(newPassword);
}

}  // namespace dayvell
