/*
 * Sorts suggestions by a rank tuple that compares field by field. The fields are the kind of slip
 * between the case-folded word and the suggestion, then whether the first letter differs, then
 * whether a missing or extra letter is not a doubled one, and last the suggestion's original
 * position. The position makes every rank distinct, so std::sort keeps Hunspell's order among
 * otherwise equal suggestions.
 */
#include "aids/SuggestionOrder.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace dayvell {
namespace {

// Listed from likeliest to least likely; this order is the first key of the rank.
enum class Slip { CaseOnly, SwappedNeighbours, MissingOrExtraLetter, ChangedLetter, Other };

struct Difference {
    Slip slip = Slip::Other;
    bool doubledLetter = false;  // the missing or extra letter repeats its neighbour
};

Difference sameLengthDifference(const QString& a, const QString& b)
{
    std::vector<qsizetype> differing;
    // Stops at three differing positions, since three or more can only give Other.
    for (qsizetype i = 0; i < a.size() && differing.size() < 3; ++i)
        if (a[i] != b[i])
            differing.push_back(i);
    if (differing.empty())
        return {Slip::CaseOnly};
    if (differing.size() == 1)
        return {Slip::ChangedLetter};
    // "teh" and "the" differ at positions 1 and 2 with e and h crossed, so they count as swapped
    // neighbours.
    if (differing.size() == 2 && differing[1] == differing[0] + 1 && a[differing[0]] == b[differing[1]] &&
        a[differing[1]] == b[differing[0]])
        return {Slip::SwappedNeighbours};
    return {};
}

// `longer` holds one letter more than `shorter`.
Difference oneLetterDifference(const QString& longer, const QString& shorter)
{
    qsizetype extra = 0;
    // extra is the first position where the strings part; the rest of longer after it must equal
    // the rest of shorter from there. "writting" against "writing": extra is 4, "ing" matches
    // "ing", and the t before it makes the letter doubled.
    while (extra < shorter.size() && longer[extra] == shorter[extra])
        ++extra;
    if (QStringView(longer).mid(extra + 1) != QStringView(shorter).mid(extra))
        return {};
    const QChar letter = longer[extra];
    const bool doubled =
        (extra > 0 && longer[extra - 1] == letter) || (extra + 1 < longer.size() && longer[extra + 1] == letter);
    return {Slip::MissingOrExtraLetter, doubled};
}

Difference differenceBetween(const QString& word, const QString& suggestion)
{
    const QString a = word.toCaseFolded();
    const QString b = suggestion.toCaseFolded();
    if (a.size() == b.size())
        return sameLengthDifference(a, b);
    if (a.size() == b.size() + 1)
        return oneLetterDifference(a, b);
    if (b.size() == a.size() + 1)
        return oneLetterDifference(b, a);
    return {};
}

bool sameFirstLetter(const QString& word, const QString& suggestion)
{
    // Compares case-folded first characters, so "Apple" keeps the first letter of "apple".
    return !word.isEmpty() && !suggestion.isEmpty() && word.front().toCaseFolded() == suggestion.front().toCaseFolded();
}

}  // namespace

QStringList orderedByLikelySlip(const QString& word, const QStringList& suggestions)
{
    using Rank = std::tuple<Slip, bool, bool, qsizetype>;  // lower is likelier
    std::vector<std::pair<Rank, QString>> ranked;
    ranked.reserve(std::size_t(suggestions.size()));
    for (qsizetype i = 0; i < suggestions.size(); ++i) {
        const Difference difference = differenceBetween(word, suggestions[i]);
        // Both flags are negated so that the likelier case, false, sorts first.
        ranked.push_back(
            {{difference.slip, !sameFirstLetter(word, suggestions[i]), !difference.doubledLetter, i}, suggestions[i]});
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList ordered;
    ordered.reserve(suggestions.size());
    for (auto& [rank, suggestion] : ranked)
        ordered << std::move(suggestion);
    return ordered;
}

}  // namespace dayvell
