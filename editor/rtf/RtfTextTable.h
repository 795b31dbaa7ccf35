#pragma once

#include <QList>

class QTextCursor;
class QTextTable;

namespace dayvell::rtf {

// Inserts an empty table of read RTF at the cursor, which moves into its first cell. A table that starts
// an empty paragraph takes the place of the paragraph break before it, as RTF has no paragraph there.
QTextTable* insertTextTable(QTextCursor& cursor, int rows, int columns);

// Columns as wide as the distances between the cells' right boundaries, in twips.
void setColumnWidths(QTextTable& table, const QList<int>& boundaries);

}  // namespace dayvell::rtf
