#pragma once

#include <QString>
#include <QStringList>

namespace dayvell {

// Puts a spelling checker's suggestions for a misspelt word in the order of the likeliest typing
// slip: a word differing in case only, then two neighbouring letters swapped, then one letter
// missing or extra (a doubled letter typed once, or once too often, before any other), then one
// letter changed, then the rest. Among equals a suggestion keeping the word's first letter comes
// first; otherwise the checker's own order stays.
QStringList orderedByLikelySlip(const QString& word, const QStringList& suggestions);

}  // namespace dayvell
