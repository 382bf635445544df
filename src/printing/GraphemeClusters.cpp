/*
 * Cuts a text into grapheme clusters with ICU and lists where each ends, in UTF-16 units: "e",
 * U+0301, "x" gives 2 and 3.
 */
#include "printing/GraphemeClusters.h"

#include "util/AppError.h"

#include <unicode/ubrk.h>

#include <limits>
#include <memory>

namespace {

struct CloseBreakIterator {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};

}  // namespace

namespace GraphemeClusters {

QList<qsizetype> ends(const QString& text) {
    QList<qsizetype> found;
    if (text.isEmpty()) return found;
    // ICU takes the length as int32_t; a longer text would be cut short by the cast below.
    if (text.size() > std::numeric_limits<int32_t>::max()) throw AppError(QStringLiteral("A receipt text is too long to be printed"));
    static_assert(sizeof(UChar) == sizeof(char16_t));
    UErrorCode status = U_ZERO_ERROR;
    // The root locale: the clusters are the same in every language.
    const std::unique_ptr<UBreakIterator, CloseBreakIterator> clusters(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status));
    if (U_FAILURE(status) || !clusters) throw AppError(QStringLiteral("A receipt text could not be cut into characters"));
    // The first ubrk_next moves past the boundary at 0, so only ends are listed, the last being
    // the text's size.
    for (int32_t end = ubrk_next(clusters.get()); end != UBRK_DONE; end = ubrk_next(clusters.get())) found.append(end);
    return found;
}

}  // namespace GraphemeClusters
